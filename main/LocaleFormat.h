// Number, date and time texts in the user's locale, shared by the lists and logs.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Whole number with the locale's thousands separators, no decimals ("3,000,000,000").
// Separators are shown even where the locale object would omit them (the "C" locale).
QString FormatThousands(quint64 value, const QLocale& locale = QLocale());

// The locale's abbreviated month name (1 to 12).
QString ShortMonthName(int month, const QLocale& locale = QLocale());

// "h:nn am/pm": 12-hour clock without a leading zero, two-digit minutes, the locale's
// am or pm text ("2:05 PM").
QString TwelveHourTime(const QTime& time, const QLocale& locale = QLocale());

// "yyyy mmm dd": year, abbreviated month name, two-digit day ("2024 May 07").
QString YearMonthDay(const QDate& date, const QLocale& locale = QLocale());

// The locale's short date, and its long time without a time-zone part (the times shown
// with it carry no zone). Empty for an invalid date or time.
QString ShortDateText(const QDate& date, const QLocale& locale = QLocale());
QString LongTimeText(const QTime& time, const QLocale& locale = QLocale());

// MS-DOS packed date (bits 15-9 years since 1980, 8-5 month, 4-0 day) and time (bits 15-11
// hours, 10-5 minutes, 4-0 seconds / 2). Invalid fields give an invalid QDate / QTime.
QDate DosDate(quint16 packed);
QTime DosTime(quint16 packed);
