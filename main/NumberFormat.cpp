/*
 * Formats signed numbers for columns and trims leading blanks.
 */
#include "NumberFormat.h"

#include <QLocale>

#include "LocaleFormat.h"

QString FormatNumber9(qint64 value) {
    const QLocale locale = QLocale::system();
    // Unsigned negation gives the magnitude even for the most negative qint64.
    const QString digits = value < 0 ? locale.negativeSign() +
                                           FormatThousands(0 - static_cast<quint64>(value), locale)
                                     : FormatThousands(static_cast<quint64>(value), locale);
    return digits.rightJustified(9, ' ');
}

QString TrimLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    // The loop stops before the last character, so "   " becomes " ".
    while (i < text.size() - 1 && text[i] == ' ')
        ++i;
    return text.mid(i);
}
