// vistrel-inspect scan: runs the engine on the given roots and prints its figures.
#include "ToolCommands.h"

#include "FileMaster.h"
#include "Folders.h"
#include "ScanEngine.h"
#include "Settings.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

// Options may be mixed with roots in any order; an option that needs a value but comes last falls
// through to the unknown-option branch and exits with 2.
int InspectScan(int argc, char** argv) {
    std::set<int> categories;
    int phase = 3;
    bool list = false;
    QStringList roots;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--categories") && i + 1 < argc) {
            // Items that are not numbers become category 0, since toInt returns 0 on failure.
            for (const QString& c : QString(argv[++i]).split(',', Qt::SkipEmptyParts))
                categories.insert(c.toInt());
        } else if (!std::strcmp(a, "--min-size") && i + 1 < argc) {
            // Sets the engine's global MinFileSize directly, so it applies to the walk below.
            MinFileSize = QString(argv[++i]).toUInt();
        } else if (!std::strcmp(a, "--phase") && i + 1 < argc) {
            phase = std::atoi(argv[++i]);
        } else if (!std::strcmp(a, "--list")) {
            list = true;
        } else if (a[0] == '-') {
            std::fprintf(stderr, "vistrel-inspect scan: unknown option %s\n", a);
            return 2;
        } else {
            roots << QString::fromLocal8Bit(a);
        }
    }
    // A non-numeric --phase gives 0 from atoi and is rejected here with the usage text.
    if (roots.isEmpty() || (phase != 2 && phase != 3)) {
        std::fprintf(stderr, "usage: vistrel-inspect scan [--categories LIST] [--min-size N] "
                             "[--phase 2|3] [--list] ROOT...\n");
        return 2;
    }
    const std::vector<TScanItem> items = PhaseScanItems(
        phase, [&](quint8 c) { return categories.empty() || categories.count(c) > 0; });

    TFileMasterList found;
    ScanPhase = phase;
    if (phase == 2)
        InternetFolders = roots;
    // The counters are globals, so they are reset before the walk to report this run only.
    ResetScanCounters();
    PrepareWalk(roots, &found, &items, nullptr, nullptr, nullptr);
    RunPhase();

    std::printf("files_scanned=%llu files_selected=%llu bytes_selected=%llu\n",
                static_cast<unsigned long long>(FilesScanned),
                static_cast<unsigned long long>(FilesSelected),
                static_cast<unsigned long long>(BytesSelected));
    // Sizes are summed per category from the found records; counts come from the engine's
    // CategoryCounts, and only categories 1 to 9 print.
    std::array<qint64, 10> bytes{};
    for (const TFileMaster* r : found)
        bytes[r->Category] += r->Size;
    for (int c = 1; c <= 9; ++c)
        std::printf("category=%d count=%llu bytes=%lld\n", c,
                    static_cast<unsigned long long>(CategoryCounts[static_cast<size_t>(c)]),
                    static_cast<long long>(bytes[static_cast<size_t>(c)]));
    if (list) {
        for (const TFileMaster* r : found) {
            // The record keeps the packed local time; the listing wants epoch seconds.
            const int d = r->Time >> 16, t = r->Time & 0xffff;
            std::tm tm = {};
            // Date bits 9-15 hold years since 1980, so +80 gives tm's years since 1900: d = 0x5A21
            // gives 45, so tm_year 125, month 1 so tm_mon 0, and day 1.
            tm.tm_year = ((d >> 9) & 0x7f) + 80;
            tm.tm_mon = ((d >> 5) & 0x0f) - 1;
            tm.tm_mday = d & 0x1f;
            tm.tm_hour = (t >> 11) & 0x1f;
            tm.tm_min = (t >> 5) & 0x3f;
            // Seconds are stored halved, in 2-second steps.
            tm.tm_sec = (t & 0x1f) * 2;
            // -1 lets mktime decide daylight saving for this local time.
            tm.tm_isdst = -1;
            const std::string path = r->FullPathBytes();
            std::printf("%d\t%lld\t%lld\t%s\n", r->Category, static_cast<long long>(r->Size),
                        static_cast<long long>(std::mktime(&tm)), path.c_str());
        }
    }
    return 0;
}
