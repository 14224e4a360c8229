// The cookie report: one row per cookie file with the site it came from and when it was
// written, cookies outside the chosen hours folded into marker rows.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class TFileMasterList;

// Grid texts and layout.
inline const QString CookieHeaderOrigin =
    QStringLiteral("            Origin or Name of the Cookie");
inline const QString CookieHeaderDated = QStringLiteral("               Dated");
inline constexpr int CookieColumnWidths[2] = {230, 140};
inline constexpr int CookieRowHeight = 16;
inline const QString CookieGridHint =
    QStringLiteral("Set time limits in the \"More Preferences\"section.");
inline const QString OutsideTimeLimits = QStringLiteral("outside time limits");

// One grid row below the header: column 0 and column 1.
struct CookieRow {
    QString Origin;
    QString Dated;
    bool operator==(const CookieRow&) const = default;
};

struct CookieReportOptions {
    bool UseTimePeriods = false;
    std::array<bool, 24> HourFlags{};
    QDate Today;
    QLocale Locale;
};
// The hour filter of the program-wide settings, today's date and the user's locale.
CookieReportOptions CurrentCookieReportOptions();

// Column 0 of a cookie file's row: "Origin: " and the host, or "Name:  " and the file's
// name when no line names a host. nullopt when the file cannot be read.
std::optional<QString> CookieOriginText(const QString& fullPath, const QString& name);

// Column 1: "Today at h:nn am/pm" on today's date, otherwise "yyyy mmm dd h:nn am/pm".
QString CookieDateText(const QDateTime& written, const QDate& today,
                       const QLocale& locale = QLocale());

// The rows below the header for the list in its present order (sort it first). The last
// rows are empty: one, plus one per cookie file that could not be read, so the grid has
// 1 + size() rows. rowAdded runs after each cookie file's row is added (pump messages there).
QList<CookieRow> CookieReportRows(const TFileMasterList& cookies,
                                  const CookieReportOptions& options,
                                  const std::function<void()>& rowAdded = {});

// The explanation beside the grid, one entry per memo line.
QStringList CookieMemoLines();
