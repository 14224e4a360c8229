// Cookie report: the origin search over a cookie file's lines, the date texts, and the
// rows of real cookie files with their write times set here.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "CookieOrigin.h"
#include "CookieReport.h"
#include "FileMaster.h"
#include "TestSupport.h"

namespace {
// A fixed locale keeps the expected date texts the same on any machine.
const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);
}

TEST(Cookies, FindCookieOriginTable) {
    struct Case {
        const char* line;
        const char* domain;
        const char* origin; // nullptr: no origin
    };
    const Case cases[] = {
        {"www.example.com/", ".com", "www.example.com"},
        {"ads.tracker-1.net/path", ".net", "ads.tracker-1.net"},
        {"WWW.EXAMPLE.COM/", ".com", nullptr}, // domains are case-sensitive
        {"WWW.EXAMPLE.com/", ".com", "WWW.EXAMPLE.com"},
        {"visit .com now", ".com", nullptr},          // a blank before the domain
        {"/cgi/site.org", ".org", "site.org"},        // "/" is no host character
        {"a_b[c]^`\\.edu", ".edu", "a_b[c]^`\\.edu"}, // the characters between Z and a
        {"{x}.com", ".com", nullptr},                 // "}" lies above "z"
        {"www.company.com/", ".com", "www.com"},      // only the first occurrence counts
        {"example.org", ".com", nullptr},
        {".com", ".com", nullptr},
    };
    for (const Case& c : cases) {
        // Preset so each case can check that a failed search leaves the value untouched.
        QString origin = "unchanged";
        const bool found = FindCookieOrigin(c.line, c.domain, origin);
        EXPECT_EQ(found, c.origin != nullptr) << c.line;
        EXPECT_EQ(origin, c.origin ? QString(c.origin) : QString("unchanged")) << c.line;
    }
}

TEST(Cookies, OriginSearchGoesByDomainThenByLine) {
    QString origin;
    // ".com" after a blank fails; the same line is then tried with ".net".
    EXPECT_TRUE(FindOriginInLine("x .com y.net/", origin));
    EXPECT_EQ(origin, "y.net");
    EXPECT_FALSE(FindOriginInLine("no dot here", origin));
    // Lines are tried in order; CR LF and bare LF both end lines.
    EXPECT_EQ(FindOriginInText("id\r\n12345\r\nvisit .com\r\nshop.example.org/\r\nz.com/\r\n"),
              "shop.example.org");
    EXPECT_EQ(FindOriginInText("a\nb.edu/\n"), "b.edu");
    EXPECT_EQ(FindOriginInText("UPPER.COM/\n"), "");
    // The length-8 constructor keeps the embedded zero byte, and the search still reaches "y.com"
    // after it.
    EXPECT_EQ(FindOriginInText(QByteArray("x\0y.com/", 8)), "y.com");
}

TEST(Cookies, DateTexts) {
    const QDate today(2024, 5, 7);
    EXPECT_EQ(CookieDateText(QDateTime(today, QTime(14, 5)), today, UsEnglish), "Today at 2:05 PM");
    // Hour 0 is shown as 12 AM.
    EXPECT_EQ(CookieDateText(QDateTime(today, QTime(0, 9)), today, UsEnglish), "Today at 12:09 AM");
    // Yesterday is not "Today", so the full date is written.
    EXPECT_EQ(CookieDateText(QDateTime(today.addDays(-1), QTime(12, 0)), today, UsEnglish),
              "2024 May 06 12:00 PM");
    // The month abbreviation follows the German locale while the AM/PM time form stays the same.
    EXPECT_EQ(CookieDateText(QDateTime(QDate(2023, 12, 25), QTime(9, 30)), today,
                             QLocale(QLocale::German, QLocale::Germany)),
              "2023 Dez. 25 9:30 AM");
}

namespace {

// Cookie files live under the test home; each list entry carries the same moment as the file's
// write time, converted to a DOS date and time.
struct CookieFixture {
    QString folder = testsupport::Home() + "/cookies/";
    TFileMasterList list;

    // A cookie file written at the given local time today; nullptr content: no file.
    void Add(const char* name, const char* content, int hour, int minute) {
        const QString path = folder + name;
        const QDateTime t(QDate::currentDate(), QTime(hour, minute));
        if (content) {
            EXPECT_TRUE(testsupport::WriteFile(path, content));
            EXPECT_TRUE(testsupport::SetMTime(path, t.toSecsSinceEpoch()));
        }
        // The entry is added even when no file was written, so the list can name a file that does
        // not exist.
        list.Add(TFileMaster::Create(MakeFolderRef(folder.toStdString()), name, 100,
                                     DosDateTimeFromUnix(t.toSecsSinceEpoch()), faArchive, 9,
                                     false));
    }
};

// HourFlags is indexed by hour of day; Today is the current date, so the times set by Add come out
// as "Today at ...".
CookieReportOptions Options(bool useTimePeriods, std::initializer_list<int> hours = {}) {
    CookieReportOptions o;
    o.UseTimePeriods = useTimePeriods;
    for (int h : hours)
        o.HourFlags[size_t(h)] = true;
    o.Today = QDate::currentDate();
    o.Locale = UsEnglish;
    return o;
}

} // namespace

TEST(Cookies, ReportRowsWithoutTimeLimits) {
    CookieFixture f;
    f.Add("user@site.txt", "id\n42\nwww.site.com/\n", 9, 30);
    f.Add("user@caps.txt", "ID\nWWW.CAPS.COM/\n", 14, 5);
    int added = 0;
    const QList<CookieRow> rows = CookieReportRows(f.list, Options(false), [&] { ++added; });
    // The upper-case file yields no origin, so its row falls back to the file name; the report
    // ends with an empty row.
    const QList<CookieRow> expected = {
        {"Origin: www.site.com", "Today at 9:30 AM"},
        {"Name:  user@caps.txt", "Today at 2:05 PM"},
        {"", ""},
    };
    EXPECT_EQ(rows, expected);
    // Two cookie files give two callback calls.
    EXPECT_EQ(added, 2);
    // A second showing gives the same rows.
    EXPECT_EQ(CookieReportRows(f.list, Options(false)), expected);
}

TEST(Cookies, HourFilterFoldsRunsIntoMarkerRows) {
    CookieFixture f;
    f.Add("a.txt", "a.com/\n", 9, 30);
    f.Add("b.txt", "b.com/\n", 11, 0);
    f.Add("c.txt", "c.com/\n", 12, 59);
    f.Add("d.txt", "d.com/\n", 9, 45);
    f.Add("e.txt", "e.com/\n", 15, 0);
    // Only hour 9 is selected: b at 11:00 and c at 12:59 fold into a single marker row, and e at
    // 15:00 into another.
    const QList<CookieRow> rows = CookieReportRows(f.list, Options(true, {9}));
    const QList<CookieRow> expected = {
        {"Origin: a.com", "Today at 9:30 AM"},
        {"", OutsideTimeLimits},
        {"Origin: d.com", "Today at 9:45 AM"},
        {"", OutsideTimeLimits},
        {"", ""},
    };
    EXPECT_EQ(rows, expected);
}

TEST(Cookies, UnreadableCookieFileLeavesAnEmptyRowAtTheEnd) {
    CookieFixture f;
    f.Add("a.txt", "a.net/\n", 10, 0);
    f.Add("gone.txt", nullptr, 10, 5);
    f.Add("c.txt", "c.org/\n", 10, 10);
    const QList<CookieRow> rows = CookieReportRows(f.list, Options(false));
    // The missing file gets no row of its own, only an extra empty row at the end.
    const QList<CookieRow> expected = {
        {"Origin: a.net", "Today at 10:00 AM"},
        {"Origin: c.org", "Today at 10:10 AM"},
        {"", ""},
        {"", ""},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(CookieOriginText(f.folder + "gone.txt", "gone.txt"), std::nullopt);
    // A folder path also gives no origin text.
    EXPECT_EQ(CookieOriginText(f.folder, "folder"), std::nullopt);
}

TEST(Cookies, MemoEndsWithAQuotation) {
    const QStringList memo = CookieMemoLines();
    // The memo has exactly 12 lines.
    ASSERT_EQ(memo.size(), 12);
    EXPECT_EQ(memo.first(), "What are Cookies ?");
    EXPECT_TRUE(memo.last().startsWith('"') && memo.last().endsWith('"'));
}
