/*
 * Scans text line by line for the first host name ending in .com, .net, .org or .edu. The text,
 * file and line searches all lead to FindCookieOrigin, which walks backwards from the domain over
 * host characters.
 */
#include "CookieOrigin.h"

#include <QFile>
#include <QIODevice>
#include <initializer_list>

namespace {

bool IsHostChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.';
}

// One line as text. Host names are ASCII, so one character per byte loses nothing.
QString LineText(QByteArray line) {
    // The newline goes first, so a CRLF ending loses both characters.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

} // namespace

bool FindCookieOrigin(const QString& line, const QString& domain, QString& origin) {
    const qsizetype p = line.indexOf(domain, 0, Qt::CaseSensitive);
    if (p < 0)
        return false;
    qsizetype start = p;
    while (start > 0 && IsHostChar(line[start - 1]))
        --start;
    if (start == p)
        return false;
    origin = line.mid(start, p - start + domain.size());
    return true;
}

bool FindOriginInLine(const QString& line, QString& origin) {
    // A quick test: every domain text holds a dot.
    if (!line.contains(QLatin1Char('.')))
        return false;
    for (const char* domain : {".com", ".net", ".org", ".edu"})
        if (FindCookieOrigin(line, QLatin1String(domain), origin))
            return true;
    return false;
}

QString FindOriginInText(const QByteArray& text) {
    QString origin;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        // end points past the newline, or to the end of the text for a last line without one.
        end = end < 0 ? text.size() : end + 1;
        if (FindOriginInLine(LineText(text.mid(start, end - start)), origin))
            return origin;
        start = end;
    }
    return QString();
}

std::optional<QString> FindOriginInFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString origin;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (line.isEmpty())
            break; // the file shrank while we read it
        if (FindOriginInLine(LineText(line), origin))
            return origin;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Empty, unlike nullopt, means the file was read but named no host.
    return QString();
}
