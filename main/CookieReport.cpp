/*
 * Builds the cookie report grid from a file list. Each cookie's origin comes from scanning its
 * file and its date from the record's packed time, while cookies outside the allowed hours
 * collapse into one marker row per consecutive run. The settings snapshot from
 * CurrentCookieReportOptions feeds CookieReportRows, which calls the two column helpers for each
 * cookie.
 */
#include "CookieReport.h"

#include "CookieOrigin.h"
#include "FileMaster.h"
#include "LocaleFormat.h"
#include "Settings.h"

CookieReportOptions CurrentCookieReportOptions() {
    CookieReportOptions options;
    options.UseTimePeriods = UseTimePeriods;
    options.HourFlags = HourFlags;
    options.Today = QDate::currentDate();
    options.Locale = QLocale();
    return options;
}

std::optional<QString> CookieOriginText(const QString& fullPath, const QString& name) {
    const std::optional<QString> origin = FindOriginInFile(fullPath);
    if (!origin)
        return std::nullopt;
    // Empty means the file was readable but named no host, so the file name is shown instead.
    return origin->isEmpty() ? QStringLiteral("Name:  ") + name
                             : QStringLiteral("Origin: ") + *origin;
}

QString CookieDateText(const QDateTime& written, const QDate& today, const QLocale& locale) {
    const QString time = TwelveHourTime(written.time(), locale);
    if (written.date() == today)
        return QStringLiteral("Today at ") + time;
    return YearMonthDay(written.date(), locale) + QLatin1Char(' ') + time;
}

QList<CookieRow> CookieReportRows(const TFileMasterList& cookies,
                                  const CookieReportOptions& options,
                                  const std::function<void()>& rowAdded) {
    // Rows are added ahead of the write position: the grid starts with one empty row, and an
    // unreadable file's row stays free for the next record, so empty rows gather at the end.
    QList<CookieRow> rows{CookieRow()};
    // Example: readable A, unreadable B and readable C give [A, C, empty, empty]; B's appended row
    // is never written and drifts to the end.
    int nextFree = 0;
    bool inOutsideRun = false;
    for (const TFileMaster* record : cookies) {
        const quint32 packed = static_cast<quint32>(record->Time);
        // Checked only when time periods are on; a false flag for the record's hour puts the
        // cookie outside the limits.
        if (options.UseTimePeriods &&
            !options.HourFlags[static_cast<size_t>(DosHour(record->Time))]) {
            // Only the first cookie of a consecutive run adds a row, written at once with an empty
            // origin column; rowAdded is not called for it.
            if (!inOutsideRun) {
                rows.append(CookieRow());
                rows[nextFree++].Dated = OutsideTimeLimits;
            }
            inOutsideRun = true;
            continue;
        }
        inOutsideRun = false;
        rows.append(CookieRow());
        if (rowAdded)
            rowAdded();
        // The file is read only for cookies inside the hours.
        const std::optional<QString> origin = CookieOriginText(record->FullPath(), record->Name());
        if (!origin)
            continue;
        // The high 16 bits of the packed value go to DosDate and the low 16 to DosTime.
        const QDateTime written(DosDate(static_cast<quint16>(packed >> 16)),
                                DosTime(static_cast<quint16>(packed & 0xffff)));
        rows[nextFree++] = {*origin, CookieDateText(written, options.Today, options.Locale)};
    }
    return rows;
}

QStringList CookieMemoLines() {
    return {
        QStringLiteral("What are Cookies ?"),
        QString(),
        QStringLiteral("There is good news"),
        QStringLiteral("...  and bad news."),
        QString(),
        QStringLiteral("Cookies can be a helpful tool a website uses to keep track of your comings "
                       "and goings.  Like sticky notes, they can help the site remember you even "
                       "if you do not log in with a user name."),
        QString(),
        QStringLiteral("Some advertising companies use cookies to track your Internet surfing.  A "
                       "\"good\" advertising team that contracts with hundreds of sites can "
                       "eventually figure out a lot about you. They can track what sites you "
                       "visit. They can track how long you stay."),
        QString(),
        QStringLiteral("All that they need you to do is for YOU to help them.  Give them your "
                       "name, or your phone number, or your address, and you are nailed."),
        QString(),
        QStringLiteral("\"The watchers keep their eyes on you while you sleep, and they are "
                       "still looking when you wake.\""),
    };
}
