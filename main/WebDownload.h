// Fetching from the maker's web server over HTTP with libcurl's blocking interface: pages into
// memory or into files, the product list check, and the software update's supporting files.
// Runs on the calling thread and shows nothing; the one product-list message goes through the
// sink the caller passes (the window's message component).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

// Download statuses.
enum : int {
    dlOk = 0,               // the whole body of a 2xx answer arrived
    dlNoSession = -1,       // no HTTP session could be set up
    dlCannotOpen = -2,      // unreachable, refused, not http(s), non-2xx answer, cut short
    dlCannotWriteFile = -3, // DownloadPageToFile only: the target could not be written
};

// Appends the body of address to stream. Only a complete 2xx answer is appended: on any
// failure the stream is left as it was. Bodies over MaxStreamDownloadBytes count as failed.
int DownloadPageToStream(const QString& address, QByteArray& stream);
inline constexpr qint64 MaxStreamDownloadBytes = qint64(64) << 20;

// Fetches address into the file at path. The body goes to a temporary file beside it that
// replaces path only once the whole 2xx answer arrived, so a failed, refused or cut-short
// download leaves an existing file untouched. On dlCannotWriteFile, fileError holds a text
// naming the path, for the error box.
int DownloadPageToFile(const QString& address, const QString& path, QString* fileError = nullptr);

using MessageSink = std::function<void(const QString&)>;
inline const QString GarbledMessage =
    QStringLiteral("The information was garbled. Please try again later.");

// Checks stream as a product list ("Start=Product.htm", "LineCount=n", entries,
// "End=Product.htm"; lines split at CR, LF or CR LF, a NUL byte ends the text). Valid: list
// holds the entries' addresses in text order and the result is true. Garbled: showMessage
// gets GarbledMessage once, list holds the split lines, and the result is false.
bool ParseProductList(const QByteArray& stream, QStringList& list, const MessageSink& showMessage);

// The characters after the last "/" of address; empty when it ends with "/" or has none.
QString UrlFileName(const QString& address);

// The names the update may write into the install folder: a plain file name (not empty, not
// "." or "..", none of \ / : * ? " < > |) of a page, style sheet or picture (".htm", ".html",
// ".css", ".gif", ".jpg", ".jpeg", ".png", any letter case). Programs, keyword files and
// logs are never replaced by a download.
bool IsSupportingFileName(const QString& name);

// Server addresses. base is the scheme and host (a trailing "/" is allowed).
inline const QString UpdateServerValueName = QStringLiteral("Update Server");
inline const QString DefaultUpdateServer = QStringLiteral("http://www.tallowmere.com");
inline const QString ProductListPath = QStringLiteral("/php/updates/vstnewproducts.php");
inline const QString VersionPagePath = QStringLiteral("/php/updates/update_vistrel.php");
QString ServerAddress(const QString& base, const QString& path);
// The version page for this program, an empty installation id and time as the system's
// long time text (appended as it stands).
QString VersionPageAddress(const QString& base, const QTime& time);
QString LongTimeText(const QTime& time);

// The registry string "Update Server" under the product key, or DefaultUpdateServer.
QString UpdateServerBase();

// Step 1 of the software update: the product list, then each listed supporting file into
// folder. listFetched runs once the list has been fetched (whatever came back);
// beforeFile(i) runs before the i-th address is looked at, skipped ones included.
struct SupportingFilesHooks {
    MessageSink showMessage;
    std::function<void()> listFetched;
    std::function<void(int)> beforeFile;
};
struct SupportingFilesResult {
    bool listValid = false;
    QStringList fetched; // file names written into the folder
    QStringList skipped; // addresses whose file name may not be written
    QStringList failed;  // addresses that could not be fetched; any old file is kept
    QString fileError;   // a file could not be written: the update stopped there
};
SupportingFilesResult FetchSupportingFiles(const QString& base, const QString& folder,
                                           const SupportingFilesHooks& hooks);
