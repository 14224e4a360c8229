// The zip contents reader over arbitrary bytes, with the row texts of every entry it reports.
#include <QBuffer>
#include <QLocale>

#include "TZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    TZipFile zip;
    qsizetype textLength = 0;
    zip.OnReadFile = [&](const ZipFile& entry) {
        const ZipRow row = ZipRowTexts(entry, locale);
        textLength += row.Name.size() + row.Path.size() + row.Date.size() + row.Time.size();
    };
    zip.ReadZip(buffer);
    // Every entry costs at least its 30 header bytes, and names are kept to 256 bytes.
    if (static_cast<size_t>(zip.FileCount()) * 30 > size)
        __builtin_trap();
    for (const ZipFile& entry : zip.Entries())
        if (entry.EntryName.size() > 256 || entry.EntryName.contains('\0'))
            __builtin_trap();
    return textLength < 0;
}
