/*
 * Turns numbers, dates and times into display text, mostly through QLocale, and unpacks MS-DOS
 * date and time words; the functions stand alone except that YearMonthDay uses ShortMonthName.
 */
#include "LocaleFormat.h"

QString FormatThousands(quint64 value, const QLocale& locale) {
    // The option is cleared on a copy, so the caller's locale keeps its own options.
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(value);
}

QString ShortMonthName(int month, const QLocale& locale) {
    return locale.monthName(month, QLocale::ShortFormat);
}

QString TwelveHourTime(const QTime& time, const QLocale& locale) {
    // Hour 0 shows as 12 with the am text, and hour 14 as 2 with the pm text.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? locale.amText() : locale.pmText());
}

QString YearMonthDay(const QDate& date, const QLocale& locale) {
    return QStringLiteral("%1 %2 %3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(ShortMonthName(date.month(), locale))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString ShortDateText(const QDate& date, const QLocale& locale) {
    return date.isValid() ? locale.toString(date, QLocale::ShortFormat) : QString();
}

namespace {
// The locale's long time format less its time-zone field ("t") and the blanks around it;
// quoted literal text is kept as it is.
QString LongTimeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        // The apostrophe itself is kept and toggles the quoted state, so a 't' inside quotes
        // survives.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            result += c;
    }
    // trimmed drops only the blanks left at the ends, so "HH:mm:ss t" becomes "HH:mm:ss".
    return result.trimmed();
}
} // namespace

QString LongTimeText(const QTime& time, const QLocale& locale) {
    return time.isValid() ? locale.toString(time, LongTimeFormatWithoutZone(locale)) : QString();
}

QDate DosDate(quint16 packed) {
    // Example: 22695 has year field 44, month 5 and day 7, giving 2024-05-07.
    return QDate(1980 + (packed >> 9), (packed >> 5) & 0x0f, packed & 0x1f);
}

QTime DosTime(quint16 packed) {
    return QTime(packed >> 11, (packed >> 5) & 0x3f, (packed & 0x1f) * 2);
}
