#include "Settings.h"

QString InstallDir;
quint32 MinFileSize = 0;
quint8 SortOrder = 0;
bool UseTimePeriods = false;
std::array<bool, 24> HourFlags{};
bool CollectionWarning = false;
bool DeletionWarning = false;
QStringList CheckedKeywords;
bool KeywordsLoaded = false;
void LoadSettings() {}
