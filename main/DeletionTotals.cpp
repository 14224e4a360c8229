// Kept apart from the file operations so that programs and tests using only those need
// no registry.
#include "Collect.h"

#include "Settings.h"
#include "stdRegistryCalls.h"

DeletionTotals ReadDeletionTotals() {
    return {RegReadInteger(RegRoot::CurrentUser, ProductKey, TotalFilesDeletedValue),
            RegReadInteger(RegRoot::CurrentUser, ProductKey, TotalSpaceSavedValue)};
}

bool AddDeletionTotals(quint64 files, quint64 bytes) {
    const DeletionTotals before = ReadDeletionTotals();
    // Summed as unsigned, so an overflow wraps instead of being undefined; the result is stored
    // back as signed 64-bit.
    const qint64 bytesAfter = static_cast<qint64>(static_cast<quint64>(before.Bytes) + bytes);
    const qint64 filesAfter = static_cast<qint64>(static_cast<quint64>(before.Files) + files);
    // Both values are written even when the first write fails, so a false result can leave one
    // total updated and the other not.
    const bool bytesStored = SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, bytesAfter,
                                              TotalSpaceSavedValue, RegKind::Integer);
    const bool filesStored = SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, filesAfter,
                                              TotalFilesDeletedValue, RegKind::Integer);
    return bytesStored && filesStored;
}
