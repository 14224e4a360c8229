// Downloads, the product list check and the update's supporting files, against a real HTTP
// server on 127.0.0.1.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "WebDownload.h"

using testsupport::LocalHttpServer;

namespace {

// ReadAll returns the text "<missing>" when the file cannot be opened, so a missing file fails the
// content checks instead of comparing as empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every list body in this file is built between these exact-case marker lines; the lower-case case
// below shows the parser rejects any other spelling.
const QByteArray Start = "Start=Product.htm";
const QByteArray End = "End=Product.htm";

} // namespace

// Each body is served under its own path (/list1, /list2, ...), downloaded byte for byte and then
// parsed, so a failure can be traced to the download or to the parser. The count must equal the
// number of lines: in the CR/LF case the seven are start, count, first address, note, the empty
// line between two CRs, second address and end. A final break after the end line is allowed, but a
// blank line after it is counted. The "five characters" case shows the address is copied from a
// fixed place in the line: with "abcdeHtmlSource=" in front, the kept text starts at "urce=".
TEST(ProductList, FetchedListsAreCheckedLineByLine) {
    struct Case {
        const char* what;
        QByteArray body;
        bool valid;
        QStringList addresses;
    };
    const Case cases[] = {
        {"three lines, no address", Start + "\r\nLineCount=3\r\n" + End + "\r\n", true, {}},
        {"count one too high", Start + "\r\nLineCount=4\r\n" + End + "\r\n", false, {}},
        {"blank line after the end", Start + "\r\nLineCount=3\r\n" + End + "\r\n\r\n", false, {}},
        {"start line in lower case",
         "start=product.htm\r\nLineCount=3\r\n" + End + "\r\n",
         false,
         {}},
        {"count with a leading zero", Start + "\r\nLineCount=03\r\n" + End + "\r\n", false, {}},
        {"empty body", "", false, {}},
        {"NUL before the last line",
         Start + "\r\nLineCount=3\r\n" + QByteArray(1, '\0') + End + "\r\n",
         false,
         {}},
        {"five characters ahead of the key",
         Start + "\r\nLineCount=4\r\nabcdeHtmlSource=http://h/a.htm\r\n" + End,
         true,
         {"urce=http://h/a.htm"}},
        {"an empty line between two breaks left out of the count",
         Start + "\rLineCount=6\nHtmlSource=http://h/1.htm\r\nnote\r\rHtmlSource=http://h/2.gif\n" +
             End,
         false,
         {}},
        {"CR, LF and CR LF breaks; other lines ignored; text order kept",
         Start + "\rLineCount=7\nHtmlSource=http://h/1.htm\r\nnote\r\rHtmlSource=http://h/2.gif\n" +
             End + "\r\n",
         true,
         {"http://h/1.htm", "http://h/2.gif"}},
    };
    LocalHttpServer server;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray path = "/list" + QByteArray::number(++n);
        server.Serve(path, c.body);
        QByteArray stream;
        ASSERT_EQ(DownloadPageToStream(server.Url(path), stream), dlOk);
        EXPECT_EQ(stream, c.body);
        // The list starts non-empty so a valid parse must replace its contents rather than append
        // to them.
        QStringList list{"left over"};
        QStringList messages;
        // Messages are collected through the callback; an invalid list must report exactly one
        // GarbledMessage and a valid one none.
        const bool valid = ParseProductList(stream, list, [&](const QString& m) { messages << m; });
        EXPECT_EQ(valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(list, c.addresses);
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(messages, QStringList{GarbledMessage});
        }
    }
}

// The expected name is the text after the last '/', and it is empty when there is no slash or the
// address ends in one. A backslash is not a separator, so "y\z" stays whole.
TEST(ProductList, UrlFileName) {
    const struct {
        const char* address;
        const char* name;
    } cases[] = {
        {"http://h/dir/", ""},
        {"no-slash-here", ""},
        {"http://h/pages/Products.htm", "Products.htm"},
        {"http://h/x/y\\z", "y\\z"},
        {"/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlFileName(c.address), QString(c.name)) << c.address;
}

// Four failing sources are tried: a closed port, a 404 status, the /cut reply and a file: address.
// Each must return dlCannotOpen for both entry points and leave the existing file and the caller's
// buffer unchanged.
TEST(Download, FailuresLeaveTheTargetUntouched) {
    LocalHttpServer server;
    server.Serve("/gone", LocalHttpServer::Reply{404, "<html>not here</html>"});
    server.Serve("/cut", LocalHttpServer::Reply{200, "half of it", true});
    server.Serve("/fine", "<html>new</html>");
    QTemporaryDir dir;
    const QString target = dir.filePath("Products.htm");
    ASSERT_TRUE(testsupport::WriteFile(target, "old content"));

    const QString unreachable =
        QStringLiteral("http://127.0.0.1:%1/page.htm").arg(LocalHttpServer::ClosedPort());
    for (const QString& address : {unreachable, server.Url("/gone"), server.Url("/cut"),
                                   QStringLiteral("file:///etc/hostname")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(DownloadPageToFile(address, target), dlCannotOpen);
        EXPECT_EQ(ReadAll(target), "old content");
        QByteArray stream = "kept";
        EXPECT_EQ(DownloadPageToStream(address, stream), dlCannotOpen);
        EXPECT_EQ(stream, "kept");
    }
    // Only the target is in the folder, so a failed download leaves no partial or temporary file
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Products.htm"});

    EXPECT_EQ(DownloadPageToFile(server.Url("/fine"), target), dlOk);
    EXPECT_EQ(ReadAll(target), "<html>new</html>");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Products.htm"});
}

TEST(Update, FetchesOnlySupportingFilesOfPlainNames) {
    LocalHttpServer server;
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.filePath("Vistrel"), "the program"));
    const QStringList entries = {server.Url("/files/Products.htm"), server.Url("/files/Vistrel"),
                                 server.Url("/files/x/y\\z"), server.Url("/files/box.gif"),
                                 server.Url("/files/")};
    // LineCount is the five addresses plus three: the start line, the count line itself and the
    // end line.
    QByteArray list = Start + "\r\nLineCount=" + QByteArray::number(entries.size() + 3) + "\r\n";
    for (const QString& e : entries)
        list += "HtmlSource=" + e.toUtf8() + "\r\n";
    list += End + "\r\n";
    server.Serve(ProductListPath.toUtf8(), list);
    server.Serve("/files/Products.htm", "<html>products</html>");
    server.Serve("/files/box.gif", "GIF89a...");
    server.Serve("/files/Vistrel", "#!/bin/sh\necho replaced\n");

    QList<int> looked;
    int listFetched = 0;
    SupportingFilesHooks hooks;
    hooks.listFetched = [&] { ++listFetched; };
    // beforeFile is called with the index of each listed entry, including the skipped ones, so the
    // expected indices are 0 to 4.
    hooks.beforeFile = [&](int i) { looked << i; };
    const SupportingFilesResult result =
        FetchSupportingFiles(server.Base() + "/", dir.path(), hooks);

    EXPECT_TRUE(result.listValid);
    EXPECT_EQ(listFetched, 1);
    EXPECT_EQ(looked, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(result.fetched, (QStringList{"Products.htm", "box.gif"}));
    // The skipped entries are the one named Vistrel, the one whose name holds a backslash and the
    // one ending in '/' with an empty name. They are reported by their full address, in list
    // order.
    EXPECT_EQ(result.skipped, (QStringList{entries[1], entries[2], entries[4]}));
    EXPECT_TRUE(result.fileError.isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath("Products.htm")), "<html>products</html>");
    EXPECT_EQ(ReadAll(dir.filePath("box.gif")), "GIF89a...");
    EXPECT_EQ(ReadAll(dir.filePath("Vistrel")), "the program");
    // The skipped program was never even asked for.
    EXPECT_FALSE(server.RequestedTargets().contains("/files/Vistrel"));
}

TEST(Update, StopsAtAFileThatCannotBeWritten) {
    LocalHttpServer server;
    QTemporaryDir dir;
    // The "folder" is a file, so nothing can be created in it, root or not.
    const QString folder = dir.filePath("not-a-folder");
    ASSERT_TRUE(testsupport::WriteFile(folder, "x"));
    // Five lines: start, count, two addresses and an end line with no break after it.
    server.Serve(ProductListPath.toUtf8(),
                 Start + "\r\nLineCount=5\r\nHtmlSource=" + server.Url("/a.htm").toUtf8() +
                     "\r\nHtmlSource=" + server.Url("/b.htm").toUtf8() + "\r\n" + End);
    server.Serve("/a.htm", "a");
    server.Serve("/b.htm", "b");

    // Default-constructed hooks: the fetch must work with no callbacks set.
    const SupportingFilesResult result = FetchSupportingFiles(server.Base(), folder, {});
    EXPECT_TRUE(result.listValid);
    EXPECT_TRUE(result.fetched.isEmpty());
    EXPECT_TRUE(result.fileError.contains(folder + "/a.htm")) << result.fileError.toStdString();
    // The fetch stops at the first file that cannot be written, so the second address is never
    // requested.
    EXPECT_FALSE(server.RequestedTargets().contains("/b.htm"));
}

// With nothing listening, the list cannot be fetched: listValid is false and showMessage is called
// once with GarbledMessage.
TEST(Update, UnreachableServerGivesOneGarbledMessage) {
    QStringList messages;
    SupportingFilesHooks hooks;
    hooks.showMessage = [&](const QString& m) { messages << m; };
    QTemporaryDir dir;
    const SupportingFilesResult result = FetchSupportingFiles(
        QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::ClosedPort()), dir.path(),
        hooks);
    EXPECT_FALSE(result.listValid);
    EXPECT_EQ(messages, QStringList{GarbledMessage});
}

TEST(Update, VersionPageAddress) {
    const QTime time(14, 35, 7);
    const QString address = VersionPageAddress("http://updates.example/", time);
    // The address is the given base followed by a fixed query, and it ends with LongTimeText of
    // the time; the check on "35:07" holds whatever hour format the locale uses.
    EXPECT_TRUE(address.startsWith(
        "http://updates.example/php/updates/update_vistrel.php?ver=vst130&guid=&date="))
        << address.toStdString();
    EXPECT_TRUE(address.endsWith(LongTimeText(time)));
    EXPECT_TRUE(LongTimeText(time).contains("35:07"));
}
