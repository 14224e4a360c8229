// The Cookies page report and the zip contents list, driven through the real window over
// cookie files and zip archives made here.
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <zlib.h>

#include "CookieReport.h"
#include "FileMaster.h"
#include "LocaleFormat.h"
#include "NumberFormat.h"
#include "ScanEngine.h"
#include "Settings.h"
#include "TZip.h"
#include "TestSupport.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

namespace {

using testsupport::Home;

// The date is converted to Unix seconds and then to the packed DOS date and time that the records
// carry.
qint32 DosTimeOf(const QDateTime& t) { return DosDateTimeFromUnix(t.toSecsSinceEpoch()); }

struct ZipEntry {
    QByteArray name;
    QByteArray data;
};

// A stored (uncompressed) archive with local headers, central directory and end record.
QByteArray MakeZip(const QList<ZipEntry>& entries) {
    // This is a packed DOS time of 14:05:30. Seconds are stored halved, so 30 becomes 15.
    const quint16 time = (14 << 11) | (5 << 5) | (30 / 2);
    // This is a packed DOS date of 2021-06-17, with the year counted from 1980.
    const quint16 date = ((2021 - 1980) << 9) | (6 << 5) | 17;
    QByteArray local, central;
    QDataStream l(&local, QIODevice::WriteOnly), c(&central, QIODevice::WriteOnly);
    l.setByteOrder(QDataStream::LittleEndian);
    c.setByteOrder(QDataStream::LittleEndian);
    for (const ZipEntry& e : entries) {
        // Each central entry points back at its local header through this offset, which is the
        // length of local data written so far.
        const quint32 offset = local.size();
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()),
                                  e.data.size());
        const quint32 size = e.data.size();
        const quint16 nameLength = e.name.size();
        // The local header records version 20, no flags and method 0 (stored). Compressed and
        // uncompressed sizes are the same, and the extra field is empty.
        l << quint32(0x04034B50) << quint16(20) << quint16(0) << quint16(0) << time << date << crc
          << size << size << nameLength << quint16(0);
        l.writeRawData(e.name.constData(), e.name.size());
        l.writeRawData(e.data.constData(), e.data.size());
        // The central entry repeats the time, CRC, sizes and name length, with empty extra and
        // comment fields, zero attributes and the local header's offset.
        c << quint32(0x02014B50) << quint16(20) << quint16(20) << quint16(0) << quint16(0)
          << time << date << crc << size << size << nameLength << quint16(0) << quint16(0)
          << quint16(0) << quint16(0) << quint32(0) << offset;
        c.writeRawData(e.name.constData(), e.name.size());
    }
    QByteArray end;
    QDataStream d(&end, QIODevice::WriteOnly);
    d.setByteOrder(QDataStream::LittleEndian);
    // The end record gives the entry count twice, the central directory's size, and its start.
    // That start equals local.size() because the central directory follows the local data
    // directly.
    d << quint32(0x06054B50) << quint16(0) << quint16(0) << quint16(entries.size())
      << quint16(entries.size()) << quint32(central.size()) << quint32(local.size())
      << quint16(0);
    return local + central + end;
}

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetRegistry();
        TspSkinMessage::ClearScript();
        // A fresh folder under the test home is made per test; QTemporaryDir replaces the XXXXXX.
        files = std::make_unique<QTemporaryDir>(Home() + "/files-XXXXXX");
        // The globals are set directly, with no settings load. Name order fixes the row order, so
        // "user@caps" comes before "user@example" and a.txt to d.txt come in order.
        SortOrder = soName;
        UseTimePeriods = false;
        HourFlags.fill(false);
        window = std::make_unique<TfrmMain>();
    }
    void TearDown() override { window.reset(); }

    // A record over files/name (the file itself is written only when bytes are given).
    void AddRecord(quint8 category, const QString& name, qint32 time,
                   const std::optional<QByteArray>& bytes) {
        // When no bytes are given, no file is written and the record has size 0. This makes an
        // entry whose file cannot be read.
        if (bytes) {
            ASSERT_TRUE(testsupport::WriteFile(Path(name), *bytes));
        }
        window->CategoryList(category)->Add(TFileMaster::Create(
            MakeFolderRef(QFile::encodeName(files->path() + "/").toStdString()),
            QFile::encodeName(name).toStdString(), bytes ? bytes->size() : 0, time, faArchive,
            category, false));
    }
    QString Path(const QString& name) const { return files->path() + "/" + name; }

    // Reads the two grid columns, treating a cell with no item as an empty string.
    QStringList GridRow(int row) const {
        QStringList texts;
        for (int c = 0; c < 2; ++c) {
            const QTableWidgetItem* item = window->gridCookies->item(row, c);
            texts << (item ? item->text() : QString());
        }
        return texts;
    }
    // Reads the six columns that match the captions checked in the archive test.
    QStringList ZipRowAt(int row) const {
        QStringList texts;
        const QTreeWidgetItem* item = window->listZipContents->topLevelItem(row);
        for (int c = 0; c < 6; ++c)
            texts << item->text(c);
        return texts;
    }

    std::unique_ptr<QTemporaryDir> files;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(ReportsTest, CookieGridListsOriginsNamesDatesAndFigures) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime yesterday(now.date().addDays(-1), QTime(10, 15));
    AddRecord(catCookies, "user@example[1].txt", DosTimeOf(now),
              QByteArray("id\n12345\nwww.example.com/\n1536\n"));
    AddRecord(catCookies, "user@caps[1].txt", DosTimeOf(yesterday),
              QByteArray("ID\n1\nWWW.CAPS.COM/\n1536\n"));
    AddRecord(catCookies, "gone.txt", DosTimeOf(now), std::nullopt);

    // The page is shown twice. Each showing must rebuild the grid to the same five rows rather
    // than append to it.
    for (int showing = 0; showing < 2; ++showing) {
        window->ShowPage(window->tabHome);
        window->ShowPage(window->tabCookies);
        // Header, two rows, the closing empty row and one for the unreadable file.
        ASSERT_EQ(window->gridCookies->rowCount(), 5);
    }
    EXPECT_EQ(GridRow(0), (QStringList{CookieHeaderOrigin, CookieHeaderDated}));
    EXPECT_EQ(window->gridCookies->columnWidth(0), 230);
    EXPECT_EQ(window->gridCookies->columnWidth(1), 140);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(GridRow(1), (QStringList{"Name:  user@caps[1].txt",
                                       CookieDateText(DosDateTimeToDateTime(DosTimeOf(yesterday)),
                                                      today)}));
    EXPECT_TRUE(GridRow(1)[1].startsWith(QString::number(yesterday.date().year())));
    // The trailing slash of the stored host is not shown.
    EXPECT_EQ(GridRow(2)[0], "Origin: www.example.com");
    EXPECT_TRUE(GridRow(2)[1].startsWith("Today at ")) << GridRow(2)[1].toStdString();
    EXPECT_EQ(GridRow(3), (QStringList{"", ""}));
    EXPECT_EQ(GridRow(4), (QStringList{"", ""}));

    EXPECT_EQ(window->lblStatLabel1->text(), "Cookies Found");
    // The count covers all three records, including gone.txt, which has no file.
    EXPECT_EQ(window->lblStatNumber1->text(), FormatNumber9(3));
    EXPECT_EQ(window->lblStatLabel2->text(), "N/A");
    EXPECT_EQ(window->lblStatLabel3->text(), "N/A");
    EXPECT_EQ(window->lblStatNumber2->text(), FormatNumber9(0));
    const QStringList memo = window->memoCookies->toPlainText().split('\n');
    EXPECT_EQ(memo.first(), "What are Cookies ?");
    EXPECT_TRUE(memo.last().startsWith('"') && memo.last().endsWith('"'));
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());
}

TEST_F(ReportsTest, CookiesOutsideTheChosenHoursFoldIntoOneMarkerRow) {
    UseTimePeriods = true;
    HourFlags[9] = true;
    const QDate day(2020, 3, 4);
    const QByteArray cookie("id\n1\nsite.net/\n");
    // Only hour 9 is enabled. a (9:30) and d (9:45) are inside; b (11:00) and c (13:00) are
    // outside and share the single marker row between them. With the header and the closing row,
    // that makes 5 rows.
    AddRecord(catCookies, "a.txt", DosTimeOf(QDateTime(day, QTime(9, 30))), cookie);
    AddRecord(catCookies, "b.txt", DosTimeOf(QDateTime(day, QTime(11, 0))), cookie);
    AddRecord(catCookies, "c.txt", DosTimeOf(QDateTime(day, QTime(13, 0))), cookie);
    AddRecord(catCookies, "d.txt", DosTimeOf(QDateTime(day, QTime(9, 45))), cookie);
    window->ShowPage(window->tabCookies);

    ASSERT_EQ(window->gridCookies->rowCount(), 5);
    EXPECT_EQ(GridRow(1)[0], "Origin: site.net");
    EXPECT_EQ(GridRow(2), (QStringList{"", "outside time limits"}));
    EXPECT_EQ(GridRow(3)[0], "Origin: site.net");
    // A date in another year starts with the year.
    EXPECT_TRUE(GridRow(3)[1].startsWith("2020 ")) << GridRow(3)[1].toStdString();
    EXPECT_EQ(window->lblStatNumber1->text(), FormatNumber9(4));
}

TEST_F(ReportsTest, ClickingAnArchiveListsItsEntries) {
    const qint32 time = DosTimeOf(QDateTime::currentDateTime());
    const QByteArray zip = MakeZip({{"readme.txt", "hello"}, {"docs/", ""},
                                    {"docs/a.txt", QByteArray(1234, 'a')}});
    AddRecord(catZips, "good.zip", time, zip);
    // Cut inside the second local header (the first entry takes 30 + 10 + 5 bytes).
    AddRecord(catZips, "short.zip", time, zip.left(45 + 10));
    AddRecord(catZips, "vanished.zip", time, std::nullopt);
    CategoryPage* page = window->PageOf(catZips);
    window->ShowPage(window->tabZips);
    EXPECT_EQ(window->listZipContents->parentWidget(), page->viewerArea);
    const QTreeWidgetItem* header = window->listZipContents->headerItem();
    const QStringList captions{"Name", "Date", "Time", "Comp. Size", "Uncomp. Size", "Path"};
    const int widths[] = {100, 70, 70, 85, 85, 150};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(header->text(c), captions[c]);
        EXPECT_EQ(window->listZipContents->columnWidth(c), widths[c]);
    }

    // Selecting a row in the page's list fills the contents list for that archive.
    page->checkList->setCurrentRow(0);  // good.zip
    ASSERT_EQ(window->listZipContents->topLevelItemCount(), 3);
    ZipFile first;
    first.LastModDate = ((2021 - 1980) << 9) | (6 << 5) | 17;
    // The seconds field is 15, the halved form of the 30 seconds written by MakeZip.
    first.LastModTime = (14 << 11) | (5 << 5) | 15;
    const ZipRow expectedDate = ZipRowTexts(first);
    EXPECT_EQ(ZipRowAt(0), (QStringList{"readme.txt", expectedDate.Date, expectedDate.Time, "5",
                                        "5", ""}));
    // The directory entry "docs/" shows an empty name. Its path is shown with a backslash, as is
    // the path of the file inside it.
    EXPECT_EQ(ZipRowAt(1)[0], "");
    EXPECT_EQ(ZipRowAt(1)[5], "docs\\");
    EXPECT_EQ(ZipRowAt(2)[0], "a.txt");
    // The compressed size equals 1234, because the entries are stored, and it is shown with
    // thousands grouping.
    EXPECT_EQ(ZipRowAt(2)[3], FormatThousands(1234));
    EXPECT_EQ(ZipRowAt(2)[5], "docs\\");
    EXPECT_EQ(window->listZipContents->topLevelItem(2)->textAlignment(3) & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(page->details->text(), TfrmMain::FileDetailsLine(page->files->Item(0)));

    page->checkList->setCurrentRow(1);  // short.zip
    ASSERT_EQ(window->listZipContents->topLevelItemCount(), 1);
    EXPECT_EQ(ZipRowAt(0)[0], "readme.txt");
    // A missing archive empties the list and shows no message.
    page->checkList->setCurrentRow(2);  // vanished.zip
    EXPECT_EQ(window->listZipContents->topLevelItemCount(), 0);
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());

    // Another panel can borrow the one list; the Zipped Files page takes it back on a click.
    QFrame other;
    QLineEdit otherDetails;
    // Showing contents for another panel reparents the single list widget into that panel.
    // Selecting a row on the Zipped Files page moves it back into that page's viewer area.
    window->ShowZipContents(page->files->Item(0), &other, &otherDetails);
    EXPECT_EQ(window->listZipContents->parentWidget(), &other);
    EXPECT_EQ(window->listZipContents->topLevelItemCount(), 3);
    page->checkList->setCurrentRow(0);
    EXPECT_EQ(window->listZipContents->parentWidget(), page->viewerArea);
}

} // namespace
