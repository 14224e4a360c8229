// A small geometric lamp: a circle or a square of the control's shorter side, centred,
// filled with one colour and outlined in black.
#pragma once

#include <QPainter>
#include <QWidget>

class TShape : public QWidget {
public:
    enum class Kind { Circle, Square };

    explicit TShape(QWidget* parent = nullptr) : QWidget(parent) {}

    Kind Shape() const { return kind; }
    void SetShape(Kind k) {
        kind = k;
        update();
    }
    QColor Brush() const { return fill; }
    void SetBrush(const QColor& colour) {
        fill = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, kind == Kind::Circle);
        painter.setPen(Qt::black);
        painter.setBrush(fill);
        const int side = qMin(width(), height()) - 1;
        const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
        if (kind == Kind::Circle)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }

private:
    Kind kind = Kind::Circle;
    QColor fill = Qt::white;
};
