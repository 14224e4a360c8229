/*
 * Helpers that reset the test's registry and home folders, write files, set modification times and
 * turn local dates into epoch seconds. All paths come from the HOME variable that the test main
 * sets for each process.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <sys/stat.h>
#include <utime.h>

#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"

namespace testsupport {

QString Home() { return QString::fromLocal8Bit(qgetenv("HOME")); }

void ResetRegistry() {
    const QString db = RegistryDatabasePath();
    // The database's side files with these suffixes go too, so no leftover state carries over into
    // the next access.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(db + suffix);
}

void ResetInstallation() {
    for (const char* dir : {"/.local", "/work"})
        QDir(Home() + dir).removeRecursively();
    ResetRegistry();
    SeedSystemKeys();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return f.write(bytes) == bytes.size();
}

bool SetMTime(const QString& path, qint64 seconds) {
    struct utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
    return utime(QFile::encodeName(path).constData(), &times) == 0;
}

qint64 LocalSeconds(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // -1 lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace testsupport
