// The cookie origin search over the lines of arbitrary bytes, and over a single line with
// each domain text.
#include <QString>

#include "CookieOrigin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString origin = FindOriginInText(bytes);
    // An origin is a host run followed by one of the four domain texts, taken from the input.
    if (!origin.isEmpty() && (origin.size() < 5 || !bytes.contains(origin.toLatin1())))
        __builtin_trap();
    const QString line = QString::fromLatin1(bytes);
    for (const char* domain : {".com", ".net", ".org", ".edu"}) {
        QString found;
        if (FindCookieOrigin(line, QLatin1String(domain), found) &&
            !found.endsWith(QLatin1String(domain)))
            __builtin_trap();
    }
    return 0;
}
