// vistrel-inspect zip / cookie: the rows the Zipped Files and Cookies pages would show.
#include "ToolCommands.h"

#include "CookieReport.h"
#include "TZip.h"

#include <QFileInfo>
#include <QLocale>
#include <cstdio>

int InspectZip(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: vistrel-inspect zip FILE\n");
        return 2;
    }
    TZipFile zip;
    zip.OnReadFile = [](const ZipFile& entry) {
        const ZipRow row = ZipRowTexts(entry, QLocale::c());
        const int d = entry.LastModDate, t = entry.LastModTime;
        std::printf("%s\t%04d-%02d-%02d\t%02d:%02d:%02d\t%s\t%s\t%s\n", qPrintable(row.Name),
                    ((d >> 9) & 0x7f) + 1980, (d >> 5) & 0x0f, d & 0x1f, (t >> 11) & 0x1f,
                    (t >> 5) & 0x3f, (t & 0x1f) * 2, qPrintable(row.CompSize),
                    qPrintable(row.UncompSize), qPrintable(row.Path));
    };
    // A file that cannot be opened or is cut short lists what was read, like the page.
    return zip.ReadZip(QString::fromLocal8Bit(argv[0])) == ZipReadResult::CannotOpen ? 1 : 0;
}

int InspectCookie(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: vistrel-inspect cookie FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[0]);
    const std::optional<QString> text = CookieOriginText(path, QFileInfo(path).fileName());
    if (!text) {
        std::fprintf(stderr, "vistrel-inspect cookie: cannot read %s\n", argv[0]);
        return 1;
    }
    std::printf("%s\n", qPrintable(*text));
    return 0;
}
