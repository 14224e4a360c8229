// Typed key/value store shared by the three programs, in place of the system registry.
// One SQLite database holds both roots; key paths and value names are case-insensitive
// and case-preserving. Reads never fail: a missing or unreadable value yields the kind's
// default. Every routine is one short transaction that opens and closes what it needs.
#pragma once

#include <QString>
#include <QVariant>

enum class RegRoot { CurrentUser, LocalMachine };

// The five value kinds, plus the unexpanded-string kind that reads like a string.
enum class RegKind { Integer, Float, DateTime, Boolean, String, ExpandString };

// Key paths use "\" between parts as the callers spell them ("Software\Tallowmere Software");
// "/" is accepted too, and a leading separator means the same as none.
bool CreateRegistryKey(RegRoot root, const QString& keyPath);
void GetRegistryValue(RegRoot root, const QString& keyPath, RegKind kind, QVariant& value,
                      const QString& valueName);
bool RegistryKeyExists(RegRoot root, const QString& keyPath);
bool RegistryValueExists(RegRoot root, const QString& keyPath, const QString& valueName);
bool SetRegistryValue(RegRoot root, const QString& keyPath, bool mayCreate, const QVariant& value,
                      const QString& valueName, RegKind kind);
bool DeleteRegistryKey(RegRoot root, const QString& keyPath);
bool DeleteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName);

// Shorthands over GetRegistryValue for the common kinds.
qint64 RegReadInteger(RegRoot root, const QString& keyPath, const QString& valueName);
bool RegReadBoolean(RegRoot root, const QString& keyPath, const QString& valueName);
QString RegReadString(RegRoot root, const QString& keyPath, const QString& valueName);

// One stored value, as listed by RegistryListValues.
struct RegistryEntry {
    QString name;
    RegKind kind;
    QVariant value;
};
QList<RegistryEntry> RegistryListValues(RegRoot root, const QString& keyPath);
// "Integer", "Float", "DateTime", "Boolean", "String" or "ExpandString".
QString RegistryKindName(RegKind kind);

// $XDG_CONFIG_HOME/tallowmere/registry.sqlite (default ~/.config/tallowmere/).
QString RegistryDatabasePath();

// Seeds the values the system would own (the shell folders, the Program Files folder) from
// this machine, once: only when the database has no Shell Folders key yet. The programs
// call it at start-up before they read those values. True when the key exists afterwards.
bool SeedSystemKeys();

// How long a routine waits for another process's transaction before it gives up
// (default 5000 ms). Tests shorten it.
void SetRegistryBusyTimeout(int milliseconds);
