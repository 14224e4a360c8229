// Helpers shared by the suites: a throw-away home with its own configuration folder (so
// the registry database is fresh), and small file makers.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace testsupport {

// The temporary HOME that TestMain set up for this process; XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_CACHE_HOME lie inside it.
QString Home();

// Removes the registry database, so the next access starts empty.
void ResetRegistry();
// A user who never installed anything: no ~/.local or ~/work, a fresh registry with the
// system keys seeded.
void ResetInstallation();

// Writes bytes to path, creating parent folders. Returns false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);
// Sets a file's last-write time (seconds since the epoch).
bool SetMTime(const QString& path, qint64 seconds);
// Seconds since the epoch of a local date and time (month 1 to 12).
qint64 LocalSeconds(int year, int month, int day, int hour, int minute);

// Lets events run for a while (timers, queued calls) without blocking on any of them.
inline void Wait(int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Little-endian fields, for the file formats the tests write by hand.
inline QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace testsupport
