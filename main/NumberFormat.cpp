#include "NumberFormat.h"

#include <QLocale>

QString FormatNumber9(qint64 value) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value).rightJustified(9, ' ');
}

QString TrimLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() - 1 && text[i] == ' ')
        ++i;
    return text.mid(i);
}
