// A small HTTP/1.1 server on 127.0.0.1 for the download tests: it answers GET requests from
// a table of paths on its own thread, one connection at a time, and closes each connection
// after its answer. Unknown paths get 404.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Owns the listening socket and the worker thread for its whole life: the constructor binds,
// listens and starts the worker, and the destructor sets stopping, joins and only then closes the
// listener.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool cutShort = false; // announce more bytes than are sent, then hang up
    };

    LocalHttpServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname below reads the chosen one back
        // into port, which Base and Url use.
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // The worker starts last, so Run only ever sees a bound, listening socket and a settled
        // port.
        worker = std::thread([this] { Run(); });
    }
    ~LocalHttpServer() {
        // Run checks this flag once per loop, and poll's 50 ms timeout limits how long join waits
        // when no client is connected.
        stopping = true;
        worker.join();
        ::close(listener);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // path without the query ("/php/updates/vstnewproducts.php").
    void Serve(const QByteArray& path, const Reply& reply) {
        // The worker reads replies under the same mutex; serving a path a second time replaces the
        // earlier reply.
        std::lock_guard lock(mutex);
        replies[path] = reply;
    }
    // A plain 200 answer that is not cut short.
    void Serve(const QByteArray& path, const QByteArray& body) { Serve(path, Reply{200, body}); }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    QString Url(const QString& path) const { return Base() + path; }
    // Requests received so far, counted as soon as a request has been read.
    int RequestCount() const { return requests.load(); }
    QList<QByteArray> RequestedTargets() {
        std::lock_guard lock(mutex);
        return targets;
    }

    // A port on 127.0.0.1 where nothing listens.
    static quint16 ClosedPort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

private:
    void Run() {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            // A timeout (0) or an error (negative) loops back to check stopping, so accept is only
            // called when a connection is waiting and never blocks.
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection >= 0) {
                Answer(connection);
                ::close(connection);
            }
        }
    }

    void Answer(int connection) {
        QByteArray request;
        char buffer[4096];
        // Reads only up to the blank line after the headers, so any request body is ignored; if
        // the peer hangs up first, no answer is sent and Run closes the socket.
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, got);
        }
        // For "GET /a?x=1 HTTP/1.1" the second word is "/a?x=1"; a line with fewer words gives an
        // empty target.
        const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
        const QByteArray target = requestLine.value(1);
        // Cuts the query off, so "/a?x=1" is looked up as "/a".
        const QByteArray path =
            target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        Reply reply{404, "not found"};
        {
            std::lock_guard lock(mutex);
            targets << target;
            // An unknown path keeps the 404 default set above.
            reply = replies.value(path, reply);
        }
        // Counted after the target is recorded, so a 404 is counted as well.
        ++requests;
        // With a 5-byte body and cutShort, Content-Length says 1005 but only 5 body bytes follow
        // before the connection closes, so the client sees a truncated download.
        const qsizetype announced = reply.body.size() + (reply.cutShort ? 1000 : 0);
        QByteArray answer =
            "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\n" +
            "Content-Type: text/html\r\nContent-Length: " + QByteArray::number(announced) +
            "\r\nConnection: close\r\n\r\n" + reply.body;
        // send may write only part of the buffer, so this loops until everything is out;
        // MSG_NOSIGNAL turns a peer that has hung up into an error return instead of SIGPIPE.
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t n = ::send(connection, answer.constData() + sent,
                                     size_t(answer.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    int listener = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::mutex mutex;
    QMap<QByteArray, Reply> replies;
    QList<QByteArray> targets;
    std::thread worker;
};

} // namespace testsupport
