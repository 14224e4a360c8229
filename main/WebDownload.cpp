/*
 * Wraps one blocking libcurl GET in Fetch, which passes each body piece of a 2xx answer to a sink
 * and reports an Outcome. DownloadPageToStream sinks into a capped buffer; DownloadPageToFile
 * sinks into a QSaveFile opened at the first piece. The list helpers split the downloaded bytes,
 * check the start, count and end lines, and keep the HtmlSource addresses. FetchSupportingFiles
 * chains them: it fetches and parses the list, then downloads each address with an allowed file
 * name into the folder, stopping at the first write failure.
 */
#include "WebDownload.h"

#include <QLocale>
#include <QSaveFile>
#include <curl/curl.h>

namespace {

const char* const UserAgent = "GetWebPage";
const char* const AllowedProtocols = "http,https";
// Redirects are capped at five and, through the two protocol options, limited to http and https.
constexpr long MaxRedirects = 5;
constexpr long ConnectTimeoutSeconds = 30;
// A transfer that moves less than one byte per second for a minute has stalled.
constexpr long StallSeconds = 60;

// The first and last lines a valid product list must have, the key of its line count and the
// prefix of each address line.
const QString StartLine = QStringLiteral("Start=Product.htm");
const QString EndLine = QStringLiteral("End=Product.htm");
const QString CountKey = QStringLiteral("LineCount=");
const QString SourceKey = QStringLiteral("HtmlSource=");
// Sent as the ver value of the version page address.
const QString VersionCode = QStringLiteral("vst130");

// Receives the body; returns false to abort the transfer.
using BodySink = std::function<bool(const char* data, qsizetype size)>;

// Handed to the write callback as user data; sinkFailed lets a sink's refusal be told apart from a
// network failure, since both make curl_easy_perform fail.
struct Transfer {
    CURL* curl = nullptr;
    BodySink sink;
    bool sinkFailed = false;
};

bool Successful(CURL* curl) {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // The code is 0 until a status line has arrived, so that case counts as failure too.
    return code >= 200 && code <= 299;
}

size_t ReceiveBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    // Returning any count other than bytes makes libcurl abort the transfer with a write error.
    const size_t bytes = size * count;
    if (!Successful(transfer->curl))
        return 0; // an error page is not the file asked for
    if (!transfer->sink(data, static_cast<qsizetype>(bytes))) {
        transfer->sinkFailed = true;
        return 0;
    }
    return bytes;
}

void InitCurlOnce() {
    // A function-local static runs curl_global_init once, on the first fetch; its result is not
    // checked further.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    Q_UNUSED(done);
}

struct Outcome {
    int status = dlOk;
    bool sinkFailed = false;
};

// One blocking GET. Proxies come from the standard environment variables (http_proxy,
// https_proxy, all_proxy, no_proxy), which libcurl reads by itself.
Outcome Fetch(const QString& address, const BodySink& sink) {
    InitCurlOnce();
    Outcome outcome;
    // An empty address fails as dlCannotOpen before any session is made.
    if (address.isEmpty()) {
        outcome.status = dlCannotOpen;
        return outcome;
    }
    Transfer transfer;
    transfer.curl = curl_easy_init();
    if (!transfer.curl) {
        outcome.status = dlNoSession;
        return outcome;
    }
    transfer.sink = sink;
    CURL* curl = transfer.curl;
    // The UTF-8 bytes of the address go to libcurl as they stand, without escaping.
    const QByteArray url = address.toUtf8();
    // Always from the server: tell caches on the way not to answer from their store.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StallSeconds);
    // Keeps libcurl's timeouts from relying on signals, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ReceiveBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode result = curl_easy_perform(curl);
    // A non-2xx answer fails even when the transfer completed; for example, a 404 with an empty
    // body never reaches ReceiveBody.
    if (result != CURLE_OK || !Successful(curl))
        outcome.status = dlCannotOpen;
    outcome.sinkFailed = transfer.sinkFailed;
    // The handle goes first, because it still refers to the header list.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return outcome;
}

// Splits text the way the program's string lists do: a line ends at CR, LF or CR LF, a
// break at the very end starts no further line, and a NUL byte ends the text.
QStringList SplitListLines(const QByteArray& bytes) {
    // A NUL ends the text: "a\0b" gives only "a".
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < end;) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines << QString::fromLatin1(bytes.constData() + start, i - start);
        // CR LF counts as one break, while a lone CR or LF breaks on its own: "a\r\rb" gives "a",
        // "" and "b", and "a\r\n" gives only "a".
        i += (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < end)
        lines << QString::fromLatin1(bytes.constData() + start, end - start);
    return lines;
}

bool IsGarbled(const QStringList& lines) {
    // The count covers every line, including the start, count and end lines, so a list with two
    // entries needs "LineCount=5".
    return lines.isEmpty() || lines.first() != StartLine || lines.last() != EndLine ||
           lines.size() < 2 || lines[1] != CountKey + QString::number(lines.size());
}

QString FileErrorText(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

} // namespace

int DownloadPageToStream(const QString& address, QByteArray& stream) {
    QByteArray body;
    const Outcome outcome = Fetch(address, [&](const char* data, qsizetype size) {
        // The cap is checked before each piece is appended, so a body one byte over the cap fails.
        if (body.size() + size > MaxStreamDownloadBytes)
            return false;
        body.append(data, size);
        return true;
    });
    if (outcome.status != dlOk || outcome.sinkFailed)
        return outcome.status == dlNoSession ? dlNoSession : dlCannotOpen;
    stream.append(body);
    return dlOk;
}

int DownloadPageToFile(const QString& address, const QString& path, QString* fileError) {
    // The temporary file is made when the first bytes of a good answer arrive, so an
    // unreachable server never touches the folder.
    QSaveFile file(path);
    QString error;
    // Opens at the first call and returns true at once on later ones; an open failure is recorded
    // in error.
    auto openOnce = [&] {
        if (file.isOpen())
            return true;
        if (file.open(QIODevice::WriteOnly))
            return true;
        error = FileErrorText(path, file.errorString());
        return false;
    };
    const Outcome outcome = Fetch(address, [&](const char* data, qsizetype size) {
        if (!openOnce())
            return false;
        if (file.write(data, size) == size)
            return true;
        error = FileErrorText(path, file.errorString());
        return false;
    });
    if (outcome.status == dlOk && !outcome.sinkFailed) {
        // An empty 2xx body never calls the sink, so this open still creates the file, and the
        // empty answer gives an empty file.
        if (openOnce() && file.commit())
            return dlOk;
        // Here the commit failed without an error recorded earlier.
        if (error.isEmpty())
            error = FileErrorText(path, file.errorString());
    }
    file.cancelWriting(); // the temporary file goes, path stays as it was
    // A recorded file error wins over the download status: a write failure also makes the fetch
    // fail, yet it is reported as dlCannotWriteFile.
    if (!error.isEmpty()) {
        if (fileError)
            *fileError = error;
        return dlCannotWriteFile;
    }
    return outcome.status == dlNoSession ? dlNoSession : dlCannotOpen;
}

bool ParseProductList(const QByteArray& stream, QStringList& list, const MessageSink& showMessage) {
    // list keeps the split lines when the text is garbled.
    list = SplitListLines(stream);
    if (IsGarbled(list)) {
        if (showMessage)
            showMessage(GarbledMessage);
        return false;
    }
    QStringList addresses;
    for (const QString& line : std::as_const(list)) {
        if (line.contains(SourceKey))
            addresses << line.mid(SourceKey.size());
    }
    list = addresses;
    return true;
}

QString UrlFileName(const QString& address) {
    const qsizetype slash = address.lastIndexOf(u'/');
    return slash < 0 ? QString() : address.mid(slash + 1);
}

bool IsSupportingFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    }
    const QString lower = name.toLower();
    // The suffix is tested on the lower-cased name, so "Logo.PNG" passes and "setup.exe" does not.
    for (const char* ext : {".htm", ".html", ".css", ".gif", ".jpg", ".jpeg", ".png"}) {
        if (lower.endsWith(QLatin1String(ext)))
            return true;
    }
    return false;
}

QString ServerAddress(const QString& base, const QString& path) {
    QString address = base;
    while (address.endsWith(u'/'))
        address.chop(1);
    return address + path;
}

QString LongTimeText(const QTime& time) {
    // The locale's long time format without its time-zone part, e.g. "2:35:07 PM".
    const QString longFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    for (const QChar c : longFormat) {
        if (c == u'\'')
            quoted = !quoted;
        // Letters inside single quotes, and the quotes themselves, are kept; only an unquoted "t"
        // is dropped, so "h:mm:ss AP t" becomes "h:mm:ss AP" after trimming.
        if (quoted || c != u't')
            format += c;
    }
    return QLocale::system().toString(time, format.trimmed());
}

QString VersionPageAddress(const QString& base, const QTime& time) {
    // The time text is appended without escaping, and guid stays empty.
    return ServerAddress(base, VersionPagePath) + QStringLiteral("?ver=") + VersionCode +
           QStringLiteral("&guid=") + QStringLiteral("&date=") + LongTimeText(time);
}

SupportingFilesResult FetchSupportingFiles(const QString& base, const QString& folder,
                                           const SupportingFilesHooks& hooks) {
    SupportingFilesResult result;
    QByteArray stream;
    // The status is ignored: a failed fetch leaves stream empty, which ParseProductList reports as
    // garbled.
    DownloadPageToStream(ServerAddress(base, ProductListPath), stream);
    if (hooks.listFetched)
        hooks.listFetched();
    QStringList addresses;
    result.listValid = ParseProductList(stream, addresses, hooks.showMessage);
    if (!result.listValid)
        return result;
    for (int i = 0; i < addresses.size(); ++i) {
        if (hooks.beforeFile)
            hooks.beforeFile(i);
        const QString& address = addresses[i];
        const QString name = UrlFileName(address);
        if (!IsSupportingFileName(name)) {
            result.skipped << address;
            continue;
        }
        QString error;
        const int status = DownloadPageToFile(address, folder + u'/' + name, &error);
        if (status == dlOk) {
            result.fetched << name;
        } else if (status == dlCannotWriteFile) {
            result.fileError = error;
            // Later addresses are neither fetched nor listed.
            break;
        } else {
            // DownloadPageToFile keeps any old file when a fetch fails, so these are only listed.
            result.failed << address;
        }
    }
    return result;
}
