// Downloads against a real HTTP server on 127.0.0.1 run by the test: pages into memory and
// files, failures that leave targets untouched, the product list check and the update's
// supporting files.
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "WebDownload.h"

namespace {

// Answers each request with the raw bytes routed to its request target, then closes.
class TestServer {
public:
    // Port 0 in the zeroed address lets the system pick a free loopback port, and getsockname
    // reads it back so Url can build addresses. The worker starts last, once the listener is
    // ready.
    TestServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        listen(listener, 16);
        worker = std::thread([this] { Serve(); });
    }
    // The worker polls every 50 ms, so it sees stop within about that long. It is joined before
    // the listener is closed, so it never polls a closed socket.
    ~TestServer() {
        stop = true;
        worker.join();
        close(listener);
    }

    // raw is the whole answer, status line included, and is sent exactly as given. The mutex
    // guards routes because the worker reads them at the same time.
    void Route(const QByteArray& target, const QByteArray& raw) {
        QMutexLocker lock(&mutex);
        routes[target] = raw;
    }
    // An empty path gives the base address with no trailing slash. The tests also use that form as
    // a proxy address.
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }
    // Returns a copy taken under the lock, so callers can loop over it while the worker keeps
    // adding requests.
    QList<QByteArray> Requests() {
        QMutexLocker lock(&mutex);
        return requests;
    }
    // The trailing space makes the match exact, so "/f/a" does not match a request for "/f/a.htm".
    bool Asked(const QByteArray& target) {
        for (const QByteArray& head : Requests())
            if (head.startsWith("GET " + target + " "))
                return true;
        return false;
    }

private:
    // Serves one client at a time: read the head, send the routed answer, close. Only the head up
    // to the blank line is read. A client that closes early leaves a partial head, which is still
    // recorded.
    void Serve() {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            QByteArray head;
            char buf[4096];
            while (!head.contains("\r\n\r\n")) {
                const ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                head.append(buf, n);
            }
            const QByteArray target = head.split(' ').value(1);
            QByteArray raw;
            {
                QMutexLocker lock(&mutex);
                requests << head;
                // Any target without a route gets the 404 answer.
                raw = routes.count(target) ? routes[target] : NotFound();
            }
            // MSG_NOSIGNAL keeps a client that has already hung up from raising SIGPIPE in the
            // test process. Shutting down and closing ends the connection, which the Connection:
            // close answers rely on.
            send(client, raw.constData(), raw.size(), MSG_NOSIGNAL);
            shutdown(client, SHUT_RDWR);
            close(client);
        }
    }

public:
    // Content-Length matches the body exactly, so the client sees a complete page.
    static QByteArray Ok(const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray NotFound() {
        const QByteArray body = "<html>Not here</html>";
        return "HTTP/1.1 404 Not Found\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    // Declares ten times the bytes actually sent before the connection closes, so the client gets
    // a body cut short.
    static QByteArray CutShort(const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size() * 10) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    // location may be relative, as "/page" and "/loop" are, or an absolute address with another
    // scheme.
    static QByteArray Redirect(const QByteArray& location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    int listener = -1;
    quint16 port = 0;
    // stop is atomic because the destructor sets it while the worker reads it.
    std::atomic<bool> stop{false};
    std::thread worker;
    QMutex mutex;
    // routes and requests are shared with the worker and are only touched under mutex.
    std::map<QByteArray, QByteArray> routes;
    QList<QByteArray> requests;
};

// Only 127.0.0.1 is reached, never through a proxy of the machine running the tests.
class DirectConnections : public ::testing::Environment {
    // Runs once before any test. ProxyComesFromTheEnvironment sets http_proxy itself and removes
    // it again.
    void SetUp() override {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            qunsetenv(name);
    }
};
// gtest takes ownership of the environment. The pointer exists only so that registration runs at
// static initialisation.
const auto* const directConnections = ::testing::AddGlobalTestEnvironment(new DirectConnections);

// A port nothing listens on.
QString UnreachableUrl() {
    // The socket binds only to learn a free loopback port. It is closed without ever listening
    // before the address is returned.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return QStringLiteral("http://127.0.0.1:%1/list").arg(ntohs(addr.sin_port));
}

// A file that cannot be opened reads as "<missing>", so an expectation on its contents fails with
// a visible value.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A server with the usual failure answers routed.
struct FailingRoutes {
    const char* what;
    QString url;
};
QList<FailingRoutes> RouteFailures(TestServer& server) {
    // The body ends a tenth of the way through its declared length.
    server.Route("/cut", TestServer::CutShort("<html>half"));
    // An answer with no status line at all.
    server.Route("/garbled", "this is no HTTP answer\r\n\r\n<html>");
    // A redirect from http to the file scheme.
    server.Route("/to-file", TestServer::Redirect("file:///etc/hostname"));
    // Redirects to itself forever.
    server.Route("/loop", TestServer::Redirect("/loop"));
    // A 500 with a complete body, so the status alone must make it fail.
    server.Route("/error500", "HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\nOops");
    // Every entry must fail the same way in the download tests. The last three never reach this
    // server.
    return {
        {"404", server.Url("/nothing")},
        {"cut short", server.Url("/cut")},
        {"garbled answer", server.Url("/garbled")},
        {"redirect to a local file", server.Url("/to-file")},
        {"endless redirects", server.Url("/loop")},
        {"server error", server.Url("/error500")},
        {"unreachable", UnreachableUrl()},
        {"empty address", QString()},
        {"not http", QStringLiteral("file:///etc/hostname")},
    };
}

} // namespace

TEST(WebDownload, StreamGetsTheWholeBodyAppended) {
    TestServer server;
    server.Route("/page", TestServer::Ok("<html>hello</html>"));
    server.Route("/moved", TestServer::Redirect("/page"));
    // The redirect is followed to the same page. Each result is appended after the text already in
    // the buffer.
    for (const char* path : {"/page", "/moved"}) {
        QByteArray stream = "before:";
        EXPECT_EQ(DownloadPageToStream(server.Url(path), stream), dlOk) << path;
        EXPECT_EQ(stream, "before:<html>hello</html>") << path;
    }
    // Only the first request is checked for the two headers.
    const QByteArray head = server.Requests().value(0);
    EXPECT_TRUE(head.contains("User-Agent: GetWebPage\r\n"));
    EXPECT_TRUE(head.contains("Cache-Control: no-cache\r\n"));
}

TEST(WebDownload, StreamIsUntouchedOnEveryFailure) {
    TestServer server;
    for (const FailingRoutes& f : RouteFailures(server)) {
        QByteArray stream = "kept";
        // Every failure, whether transport, status, scheme or address, comes back as dlCannotOpen.
        EXPECT_EQ(DownloadPageToStream(f.url, stream), dlCannotOpen) << f.what;
        EXPECT_EQ(stream, "kept") << f.what;
    }
}

TEST(WebDownload, ProxyComesFromTheEnvironment) {
    TestServer proxy;
    // The route key is the absolute address a client sends to a proxy. example.invalid never has
    // to resolve, since the request goes to the proxy.
    proxy.Route("http://example.invalid/list", TestServer::Ok("via proxy"));
    qputenv("http_proxy", proxy.Url("").toUtf8());
    QByteArray stream;
    const int status = DownloadPageToStream("http://example.invalid/list", stream);
    // Unset before the expectations, so later tests in the process run without the proxy.
    qunsetenv("http_proxy");
    EXPECT_EQ(status, dlOk);
    EXPECT_EQ(stream, "via proxy");
}

TEST(WebDownload, FileIsReplacedOnlyByACompleteDownload) {
    TestServer server;
    server.Route("/page.htm", TestServer::Ok("new page"));
    QTemporaryDir dir;
    const QString target = dir.filePath("Products.htm");
    ASSERT_TRUE(WriteBytes(target, "old page"));

    for (const FailingRoutes& f : RouteFailures(server)) {
        EXPECT_EQ(DownloadPageToFile(f.url, target), dlCannotOpen) << f.what;
        EXPECT_EQ(ReadAll(target), "old page") << f.what;
        // A failed download to a path that does not exist must not create it.
        EXPECT_EQ(DownloadPageToFile(f.url, dir.filePath("absent.htm")), dlCannotOpen) << f.what;
    }
    // Hidden files are listed too, so a temporary file left over from any attempt would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Products.htm"});

    EXPECT_EQ(DownloadPageToFile(server.Url("/page.htm"), target), dlOk);
    EXPECT_EQ(ReadAll(target), "new page");
    // After a success the folder still holds only the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Products.htm"});
}

TEST(WebDownload, FileThatCannotBeWrittenIsReportedWithItsPath) {
    TestServer server;
    server.Route("/page.htm", TestServer::Ok("new page"));
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.filePath("plainfile"), "x"));
    // A target whose parent is a plain file cannot be created.
    const QString target = dir.filePath("plainfile/page.htm"); // its folder is a file

    QString error;
    // The error text must name the target path.
    EXPECT_EQ(DownloadPageToFile(server.Url("/page.htm"), target, &error), dlCannotWriteFile);
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    // Nothing reached: the folder is never looked at.
    EXPECT_EQ(DownloadPageToFile(UnreachableUrl(), target, &error), dlCannotOpen);
}

TEST(ProductList, LinesAreCheckedAndEntriesKept) {
    struct Case {
        const char* what;
        QByteArray text;
        bool valid;
        QStringList list;
    };
    const Case cases[] = {
        {"three lines", "Start=Product.htm\r\nLineCount=3\r\nEnd=Product.htm\r\n", true, {}},
        {"no final break", "Start=Product.htm\r\nLineCount=3\r\nEnd=Product.htm", true, {}},
        {"LF and CR breaks", "Start=Product.htm\nLineCount=3\rEnd=Product.htm\n", true, {}},
        {"entries in order, other lines dropped",
         "Start=Product.htm\r\nLineCount=6\r\nHtmlSource=http://h/a.htm\r\nremark\r\n"
         "HtmlSource=http://h/b.gif\r\nEnd=Product.htm\r\n",
         true,
         {"http://h/a.htm", "http://h/b.gif"}},
        {"five characters before the key",
         "Start=Product.htm\r\nLineCount=4\r\n12345HtmlSource=http://h/a.htm\r\nEnd=Product.htm",
         true,
         {"urce=http://h/a.htm"}},
        {"empty", "", false, {}},
        {"count 4",
         "Start=Product.htm\r\nLineCount=4\r\nEnd=Product.htm\r\n",
         false,
         {"Start=Product.htm", "LineCount=4", "End=Product.htm"}},
        {"blank line after the end",
         "Start=Product.htm\r\nLineCount=3\r\nEnd=Product.htm\r\n\r\n",
         false,
         {"Start=Product.htm", "LineCount=3", "End=Product.htm", ""}},
        {"lower-case start",
         "start=Product.htm\r\nLineCount=3\r\nEnd=Product.htm\r\n",
         false,
         {"start=Product.htm", "LineCount=3", "End=Product.htm"}},
        {"leading zero in the count",
         "Start=Product.htm\r\nLineCount=03\r\nEnd=Product.htm",
         false,
         {"Start=Product.htm", "LineCount=03", "End=Product.htm"}},
        {"NUL before the last line",
         QByteArray("Start=Product.htm\r\nLineCount=3\r\n\0End=Product.htm\r\n", 50),
         false,
         {"Start=Product.htm", "LineCount=3"}},
        {"an HTML error page",
         "<html><body>404</body></html>",
         false,
         {"<html><body>404</body></html>"}},
    };
    for (const Case& c : cases) {
        QStringList messages;
        // The list starts with a stale entry to show it is replaced, not appended to. A valid list
        // with no entries comes back empty.
        QStringList list{"stale"};
        EXPECT_EQ(ParseProductList(c.text, list, [&](const QString& m) { messages << m; }), c.valid)
            << c.what;
        EXPECT_EQ(list, c.list) << c.what;
        // Only a failed check sends a message, and it sends exactly one.
        EXPECT_EQ(messages, c.valid ? QStringList() : QStringList{GarbledMessage}) << c.what;
    }
}

TEST(ProductList, FileNamesFromAddresses) {
    // The name is whatever follows the last '/', query included. A backslash is not a separator,
    // and an address with no '/' or ending in one gives an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"http://h/dir/", ""},
        {"no-slash", ""},
        {"http://h/a/Products.htm", "Products.htm"},
        {"http://h/x/y\\z", "y\\z"},
        {"http://h/a.php?f=b.htm", "a.php?f=b.htm"},
    };
    for (const auto& [address, name] : names)
        EXPECT_EQ(UrlFileName(address), name) << address;

    // In these cases, names ending in htm, html, css, jpg, jpeg, png or gif pass in any case. The
    // last extension counts, so page.htm.exe fails. A slash, a backslash or any of : * ? " < > |
    // fails a name even with a good extension.
    const std::pair<const char*, bool> allowed[] = {
        {"Products.htm", true},
        {"style.CSS", true},
        {"pic.jpeg", true},
        {"a.PNG", true},
        {"help.html", true},
        {"x.gif", true},
        {"y.jpg", true},
        {"", false},
        {".", false},
        {"..", false},
        {"Vistrel", false},
        {"y\\z.htm", false},
        {"a:b.htm", false},
        {"a*.htm", false},
        {"a?.htm", false},
        {"a\".htm", false},
        {"a<.htm", false},
        {"a>.htm", false},
        {"a|.htm", false},
        {"a/b.htm", false},
        {"KeywordList.txt", false},
        {"Vistrel.sh", false},
        {"page.htm.exe", false},
    };
    for (const auto& [name, ok] : allowed)
        EXPECT_EQ(IsSupportingFileName(name), ok) << name;
}

TEST(ProductList, ServerAddresses) {
    // A trailing slash on the server address is not doubled.
    EXPECT_EQ(ServerAddress("http://h/", ProductListPath),
              "http://h/php/updates/vstnewproducts.php");
    EXPECT_EQ(ServerAddress("http://h", ProductListPath),
              "http://h/php/updates/vstnewproducts.php");
    const QTime time(14, 35, 7);
    // The guid field is left empty and the time goes last, in the form LongTimeText gives it.
    const QString version = VersionPageAddress("http://h", time);
    EXPECT_TRUE(
        version.startsWith("http://h/php/updates/update_vistrel.php?ver=vst130&guid=&date="))
        << version.toStdString();
    EXPECT_TRUE(version.endsWith(LongTimeText(time)));
    // Only minutes and seconds are checked, so the hour's form is left to LongTimeText.
    EXPECT_TRUE(LongTimeText(time).contains("35:07")) << LongTimeText(time).toStdString();
}

TEST(SoftwareUpdate, FetchesAllowedFilesAndSkipsTheRest) {
    TestServer server;
    // There is no trailing slash, so each entry's address is base + "/f/...".
    const QByteArray base = server.Url("").toUtf8();
    // LineCount 9 counts Start, LineCount, the six HtmlSource lines and End.
    const QByteArray list = "Start=Product.htm\r\nLineCount=9\r\n"
                            "HtmlSource=" +
                            base +
                            "/f/Products.htm\r\n"
                            "HtmlSource=" +
                            base +
                            "/f/Vistrel\r\n"
                            "HtmlSource=" +
                            base +
                            "/f/logo.gif\r\n"
                            "HtmlSource=" +
                            base +
                            "/f/x/y\\z\r\n"
                            "HtmlSource=" +
                            base +
                            "/f/gone.htm\r\n"
                            "HtmlSource=" +
                            base +
                            "/f/KeywordList.txt\r\n"
                            "End=Product.htm\r\n";
    server.Route("/php/updates/vstnewproducts.php", TestServer::Ok(list));
    server.Route("/f/Products.htm", TestServer::Ok("products"));
    server.Route("/f/logo.gif", TestServer::Ok("GIF89a"));
    server.Route("/f/Vistrel", TestServer::Ok("#!/bin/sh\n"));
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.filePath("gone.htm"), "old"));
    ASSERT_TRUE(WriteBytes(dir.filePath("Vistrel"), "program"));

    QStringList messages, events;
    SupportingFilesHooks hooks;
    hooks.showMessage = [&](const QString& m) { messages << m; };
    hooks.listFetched = [&] { events << "list"; };
    hooks.beforeFile = [&](int i) { events << QString::number(i); };
    // Passed Url("/") here but Url("") in the other tests. ServerAddress gives the same list
    // address for both.
    const SupportingFilesResult r = FetchSupportingFiles(server.Url("/"), dir.path(), hooks);

    EXPECT_TRUE(r.listValid);
    EXPECT_EQ(r.fetched, (QStringList{"Products.htm", "logo.gif"}));
    EXPECT_EQ(r.skipped,
              (QStringList{base + "/f/Vistrel", base + "/f/x/y\\z", base + "/f/KeywordList.txt"}));
    EXPECT_EQ(r.failed, QStringList{base + "/f/gone.htm"});
    EXPECT_TRUE(r.fileError.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    // beforeFile is called for each of the six entries in list order, skipped ones included, and
    // always after listFetched.
    EXPECT_EQ(events, (QStringList{"list", "0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(ReadAll(dir.filePath("Products.htm")), "products");
    EXPECT_EQ(ReadAll(dir.filePath("logo.gif")), "GIF89a");
    EXPECT_EQ(ReadAll(dir.filePath("gone.htm")), "old");
    EXPECT_EQ(ReadAll(dir.filePath("Vistrel")), "program");
    EXPECT_FALSE(server.Asked("/f/Vistrel"));
    // The two downloads plus the two files written beforehand: nothing else is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(SoftwareUpdate, GarbledOrMissingListFetchesNothing) {
    TestServer server;
    server.Route("/php/updates/vstnewproducts.php", TestServer::Ok("<html>maintenance</html>"));
    // A list that fails the check and a server that cannot be reached give the same result: the
    // garbled message, listFetched once, no file hooks and an empty folder.
    for (const QString& base : {server.Url(""), UnreachableUrl()}) {
        QTemporaryDir dir;
        QStringList messages;
        int listFetched = 0, files = 0;
        SupportingFilesHooks hooks;
        hooks.showMessage = [&](const QString& m) { messages << m; };
        hooks.listFetched = [&] { ++listFetched; };
        hooks.beforeFile = [&](int) { ++files; };
        const SupportingFilesResult r = FetchSupportingFiles(base, dir.path(), hooks);
        EXPECT_FALSE(r.listValid);
        EXPECT_EQ(messages, QStringList{GarbledMessage});
        EXPECT_EQ(listFetched, 1);
        EXPECT_EQ(files, 0);
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(SoftwareUpdate, AFileThatCannotBeWrittenEndsTheUpdate) {
    TestServer server;
    const QByteArray base = server.Url("").toUtf8();
    server.Route("/php/updates/vstnewproducts.php",
                 TestServer::Ok("Start=Product.htm\r\nLineCount=5\r\nHtmlSource=" + base +
                                "/f/a.htm\r\nHtmlSource=" + base + "/f/b.htm\r\nEnd=Product.htm"));
    server.Route("/f/a.htm", TestServer::Ok("a"));
    server.Route("/f/b.htm", TestServer::Ok("b"));
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.filePath("notafolder"), "x"));

    const SupportingFilesResult r =
        FetchSupportingFiles(server.Url(""), dir.filePath("notafolder"), {});
    EXPECT_TRUE(r.listValid);
    EXPECT_TRUE(r.fetched.isEmpty());
    // fileError names the path that could not be written.
    EXPECT_TRUE(r.fileError.contains("notafolder/a.htm")) << r.fileError.toStdString();
    // The first write failure stops the update before b.htm is requested.
    EXPECT_FALSE(server.Asked("/f/b.htm"));
}
