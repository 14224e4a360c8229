/*
 * Implements the registry routines over one SQLite file, where keys are rows in a keys table and
 * values are rows in vals, each tagged with a root code and a lower-cased path. Each public
 * routine opens its own Store. Reads query the file directly; changes are wrapped in Store::write,
 * which begins an immediate transaction, makes the schema on first write, and commits or rolls
 * back. Statement wraps one prepared query and turns a failed prepare into a query that yields no
 * rows and reports failure. storedValue decodes a row and marks it unreadable when its kind text
 * or column type disagree, and readers then fall back to the kind's default.
 */
#include "stdRegistryCalls.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <sqlite3.h>

#include "stdRegistrySystemKeys.h"
#include "stdSystemMessage.h"

namespace {

// Each Store reads this when it opens, so a change affects only connections opened after it.
std::atomic<int> busyTimeoutMs{5000};

// Keys are rows of their own so that an empty key exists; values name their key by its
// lower-cased path, so a branch delete is two prefix deletes.
const char* const SchemaSql = "CREATE TABLE IF NOT EXISTS keys("
                              " root INTEGER NOT NULL, path_lc TEXT NOT NULL, name TEXT NOT NULL,"
                              " UNIQUE(root, path_lc));"
                              "CREATE TABLE IF NOT EXISTS vals("
                              " root INTEGER NOT NULL, key_lc TEXT NOT NULL,"
                              " name_lc TEXT NOT NULL, name TEXT NOT NULL,"
                              " kind TEXT NOT NULL, data,"
                              " UNIQUE(root, key_lc, name_lc));"
                              "PRAGMA user_version = 1;";

// LocalMachine stores 1 and CurrentUser stores 0. The code is part of each table's uniqueness, so
// the same path under the two roots is two separate keys.
int rootCode(RegRoot root) {
    return root == RegRoot::LocalMachine ? 1 : 0;
}

// Catches RegKind values outside the enumeration, such as one cast from an integer. The switch has
// no default, so each listed kind returns true and anything else reaches the false.
bool isKnownKind(RegKind kind) {
    switch (kind) {
    case RegKind::Integer:
    case RegKind::Float:
    case RegKind::DateTime:
    case RegKind::Boolean:
    case RegKind::String:
    case RegKind::ExpandString:
        return true;
    }
    return false;
}

// Kinds that share a stored representation read each other, as on Windows: a boolean is a
// number, a date-time is a double, an unexpanded string is a string.
enum class Storage { Number, Real, Text };
// Integer and Boolean fall to the default, Number, so an integer row answers reads of either kind.
Storage storageOf(RegKind kind) {
    switch (kind) {
    case RegKind::Float:
    case RegKind::DateTime:
        return Storage::Real;
    case RegKind::String:
    case RegKind::ExpandString:
        return Storage::Text;
    default:
        return Storage::Number;
    }
}

// Compares the stored kind text exactly with RegistryKindName. A row spelled any other way, such
// as "integer", leaves kind untouched and returns false.
bool kindFromName(const QString& name, RegKind& kind) {
    for (RegKind k : {RegKind::Integer, RegKind::Float, RegKind::DateTime, RegKind::Boolean,
                      RegKind::String, RegKind::ExpandString})
        if (RegistryKindName(k) == name) {
            kind = k;
            return true;
        }
    return false;
}

// Example: DateTime gives 0.0, ExpandString gives an empty string, Boolean gives false, and
// Integer gives a qint64 zero.
QVariant defaultOf(RegKind kind) {
    switch (storageOf(kind)) {
    case Storage::Real:
        return 0.0;
    case Storage::Text:
        return QString();
    case Storage::Number:
        break;
    }
    return kind == RegKind::Boolean ? QVariant(false) : QVariant(qint64(0));
}

// "A\B", "/a/b", "\A\B\" all name the same key; parts keep the caller's spelling.
struct KeyName {
    QStringList parts;
    QString lower;
};
// Example: "/Software//Tallowmere Software/" gives parts {"Software", "Tallowmere Software"} and
// lower "software\tallowmere software". An empty or all-separator path gives no parts and an empty
// lower.
KeyName keyName(const QString& keyPath) {
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    KeyName k;
    k.parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    k.lower = k.parts.join(QLatin1Char('\\')).toLower();
    return k;
}

// Owns one prepared statement. When preparation fails, stmt_ stays null, so binds are ignored,
// next() returns false and failed() reports true.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, qint64 v) {
        if (stmt_)
            sqlite3_bind_int64(stmt_, index, v);
        return *this;
    }
    Statement& bind(int index, double v) {
        if (stmt_)
            sqlite3_bind_double(stmt_, index, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed at
    // the end of this block.
    Statement& bind(int index, const QString& v) {
        if (stmt_) {
            const QByteArray utf8 = v.toUtf8();
            sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    // True while a row is there; false at the end or on an error (see failed()).
    bool next() {
        if (!stmt_)
            return false;
        const int rc = sqlite3_step(stmt_);
        // Each step overwrites failed_, so it reflects only the latest call.
        failed_ = rc != SQLITE_ROW && rc != SQLITE_DONE;
        return rc == SQLITE_ROW;
    }
    // Runs a statement that returns no rows.
    bool run() {
        // A failed prepare and a step error both count as failure; a step that returns a row
        // counts as success.
        next();
        return stmt_ && !failed_;
    }
    bool failed() const { return !stmt_ || failed_; }

    // These accessors read the current row, so they are valid only after next() has returned true.
    int type(int col) const { return sqlite3_column_type(stmt_, col); }
    qint64 integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    double real(int col) const { return sqlite3_column_double(stmt_, col); }
    QString text(int col) const {
        // A NULL column yields a null pointer and zero bytes, which becomes an empty QString.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, col));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

struct StoredValue {
    QString name;
    RegKind kind = RegKind::Integer;
    QVariant value;
    bool readable = false; // false when the row is damaged (unknown kind, wrong column type)
};

// Reads name, kind and data from three consecutive columns starting at nameCol. Example: kind
// "Float" over an INTEGER column 3 is readable as 3.0, but kind "Integer" over a REAL column is
// not. On any mismatch readable stays false, and kind stays Integer when the kind text itself is
// unknown.
StoredValue storedValue(const Statement& q, int nameCol) {
    StoredValue v;
    v.name = q.text(nameCol);
    if (!kindFromName(q.text(nameCol + 1), v.kind))
        return v;
    const int col = nameCol + 2;
    const int type = q.type(col);
    switch (storageOf(v.kind)) {
    case Storage::Number:
        if (type != SQLITE_INTEGER)
            return v;
        // A Boolean comes back as true or false; every other number kind comes back as a qint64.
        v.value =
            v.kind == RegKind::Boolean ? QVariant(q.integer(col) != 0) : QVariant(q.integer(col));
        break;
    case Storage::Real:
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return v;
        v.value = q.real(col);
        break;
    case Storage::Text:
        if (type != SQLITE_TEXT)
            return v;
        v.value = q.text(col);
        break;
    }
    v.readable = true;
    return v;
}

// One connection for one routine. A database that is missing (for reads), not a database,
// or not writable counts as absent: reads give defaults, writes fail.
class Store {
public:
    enum class Access { Read, Write };

    // Only a writer creates the folder and the file. A reader opens without CREATE, so a missing
    // file fails the open and leaves the Store unusable. A file that opens read-only is closed
    // too, leaving db_ null.
    explicit Store(Access access) {
        const QString path = RegistryDatabasePath();
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (access == Access::Write) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            flags |= SQLITE_OPEN_CREATE;
        }
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) !=
                SQLITE_OK ||
            sqlite3_db_readonly(db_, "main") != 0) {
            close();
            return;
        }
        // When another process holds the lock, the connection waits up to the shared timeout
        // instead of failing at once.
        sqlite3_busy_timeout(db_, busyTimeoutMs.load());
    }
    ~Store() { close(); }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool usable() const { return db_ != nullptr; }
    sqlite3* db() const { return db_; }

    // One write transaction around body(); the schema is made on first use. Any failure
    // rolls back the whole transaction, so no half-written value stays.
    template <typename Body> bool write(Body body) {
        // BEGIN IMMEDIATE takes the write lock before body() runs its checks. Any check inside
        // body, such as "key exists" or "value found", therefore still holds when its write
        // follows.
        if (!db_ || !exec("BEGIN IMMEDIATE"))
            return false;
        bool ok = ensureSchema() && body();
        // A COMMIT that fails is followed by a ROLLBACK as well.
        ok = ok && exec("COMMIT");
        if (!ok)
            exec("ROLLBACK");
        return ok;
    }

    // An empty lower names the root itself, which counts as existing whenever the database opened.
    bool keyExists(RegRoot root, const QString& lower) {
        if (lower.isEmpty())
            return usable();
        Statement q(db_, "SELECT 1 FROM keys WHERE root = ?1 AND path_lc = ?2");
        return q.bind(1, qint64(rootCode(root))).bind(2, lower).next();
    }

    // Creates the key and every missing key above it.
    bool createKey(RegRoot root, const KeyName& key) {
        // Example: parts {"Software","Tallowmere Software"} inserts "software", then
        // "software\tallowmere software". Rows already present are kept, so the first spelling
        // stored for each name stays. An empty parts list inserts nothing and returns true.
        QString lower;
        for (const QString& part : key.parts) {
            lower += (lower.isEmpty() ? QString() : QStringLiteral("\\")) + part.toLower();
            Statement q(db_, "INSERT INTO keys(root, path_lc, name) VALUES(?1, ?2, ?3)"
                             " ON CONFLICT DO NOTHING");
            if (!q.bind(1, qint64(rootCode(root))).bind(2, lower).bind(3, part).run())
                return false;
        }
        return true;
    }

    // found is false when the value is missing or the database cannot be read.
    StoredValue value(RegRoot root, const QString& keyLower, const QString& name, bool& found) {
        Statement q(db_, "SELECT name, kind, data FROM vals"
                         " WHERE root = ?1 AND key_lc = ?2 AND name_lc = ?3");
        found = q.bind(1, qint64(rootCode(root))).bind(2, keyLower).bind(3, name.toLower()).next();
        return found ? storedValue(q, 0) : StoredValue{};
    }

    // With replace, an existing value of that name takes the new kind and data but keeps its first
    // spelling of the name. Without replace, an existing value is left untouched and run() still
    // returns true.
    bool putValue(RegRoot root, const QString& keyLower, const QString& name, RegKind kind,
                  const QVariant& value, bool replace) {
        Statement q(db_, replace ? "INSERT INTO vals(root, key_lc, name_lc, name, kind, data)"
                                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO UPDATE"
                                   " SET kind = excluded.kind, data = excluded.data"
                                 : "INSERT INTO vals(root, key_lc, name_lc, name, kind, data)"
                                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING");
        q.bind(1, qint64(rootCode(root))).bind(2, keyLower).bind(3, name.toLower()).bind(4, name);
        q.bind(5, RegistryKindName(kind));
        switch (storageOf(kind)) {
        case Storage::Number:
            // A Boolean is stored as 1 or 0. Other numbers go through toLongLong, so a QVariant
            // that cannot convert stores 0.
            q.bind(6, kind == RegKind::Boolean ? qint64(value.toBool() ? 1 : 0)
                                               : qint64(value.toLongLong()));
            break;
        case Storage::Real:
            q.bind(6, value.toDouble());
            break;
        case Storage::Text:
            q.bind(6, value.toString());
            break;
        }
        return q.run();
    }

    // Counts the rows changed by the most recent statement on this connection. DeleteRegistryValue
    // uses it to detect a delete that matched nothing.
    int changes() const { return sqlite3_changes(db_); }

private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == 0; }

    // A user_version of zero means the schema was never made; SchemaSql then creates both tables
    // and sets the version to 1, inside write's transaction.
    bool ensureSchema() {
        Statement version(db_, "PRAGMA user_version");
        if (!version.next())
            return false;
        return version.integer(0) != 0 || exec(SchemaSql);
    }

    // sqlite3_close_v2 accepts a null handle, so close() also works after a failed open and when
    // the destructor runs it again.
    void close() {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
};

} // namespace

// An unset or relative XDG_CONFIG_HOME is ignored in favour of ~/.config, as the XDG base
// directory rules require.
QString RegistryDatabasePath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/tallowmere/registry.sqlite");
}

// Connections already open keep the timeout they were opened with.
void SetRegistryBusyTimeout(int milliseconds) {
    busyTimeoutMs = milliseconds;
}

// These spellings are what the kind column stores and what kindFromName matches, so renaming one
// makes existing rows of that kind unreadable.
QString RegistryKindName(RegKind kind) {
    switch (kind) {
    case RegKind::Integer:
        return QStringLiteral("Integer");
    case RegKind::Float:
        return QStringLiteral("Float");
    case RegKind::DateTime:
        return QStringLiteral("DateTime");
    case RegKind::Boolean:
        return QStringLiteral("Boolean");
    case RegKind::String:
        return QStringLiteral("String");
    case RegKind::ExpandString:
        return QStringLiteral("ExpandString");
    }
    return QString();
}

// Creating a key that already exists succeeds and changes nothing.
bool CreateRegistryKey(RegRoot root, const QString& keyPath) {
    const KeyName key = keyName(keyPath);
    Store store(Store::Access::Write);
    return store.write([&] { return store.createKey(root, key); });
}

void GetRegistryValue(RegRoot root, const QString& keyPath, RegKind kind, QVariant& value,
                      const QString& valueName) {
    bool found = false;
    StoredValue stored;
    {
        Store store(Store::Access::Read);
        if (store.usable())
            stored = store.value(root, keyName(keyPath).lower, valueName, found);
    }
    // An unknown kind leaves value unchanged and shows a message whether or not a row was found.
    if (!isKnownKind(kind)) {
        ShowSystemMessage(found ? QStringLiteral("GetregistryValue: unexpected var type")
                                : QStringLiteral("GetRegistryValue : unexpected var type"));
        return;
    }
    // Example: a Boolean true read as Integer gives 1, and an Integer 5 read as Boolean gives
    // true. A String read as Integer has a different storage, so it yields 0.
    if (found && stored.readable && storageOf(stored.kind) == storageOf(kind)) {
        if (kind == RegKind::Boolean)
            value = stored.value.toLongLong() != 0;
        else if (kind == RegKind::Integer)
            value = stored.value.toLongLong();
        else
            value = stored.value;
        return;
    }
    value = defaultOf(kind);
}

bool RegistryKeyExists(RegRoot root, const QString& keyPath) {
    Store store(Store::Access::Read);
    return store.usable() && store.keyExists(root, keyName(keyPath).lower);
}

// found only reports that a matching row exists, so a value whose row is unreadable still counts
// as existing.
bool RegistryValueExists(RegRoot root, const QString& keyPath, const QString& valueName) {
    Store store(Store::Access::Read);
    bool found = false;
    if (store.usable())
        store.value(root, keyName(keyPath).lower, valueName, found);
    return found;
}

// Without mayCreate, both the key and a value of that name must already exist, so the call can
// only overwrite. With mayCreate, the key and any missing keys above it are created. An unknown
// kind stores no value, still commits any key creation, returns true and then shows a message.
bool SetRegistryValue(RegRoot root, const QString& keyPath, bool mayCreate, const QVariant& value,
                      const QString& valueName, RegKind kind) {
    const KeyName key = keyName(keyPath);
    bool badKind = false;
    Store store(Store::Access::Write);
    const bool written = store.write([&] {
        if (mayCreate) {
            if (!store.createKey(root, key))
                return false;
        } else {
            bool found = false;
            if (!store.keyExists(root, key.lower))
                return false;
            store.value(root, key.lower, valueName, found);
            if (!found)
                return false;
        }
        if (!isKnownKind(kind)) {
            badKind = true;
            return true;
        }
        return store.putValue(root, key.lower, valueName, kind, value, true);
    });
    // The box comes after the transaction, so no other program waits on it.
    if (badKind && written)
        ShowSystemMessage(QStringLiteral("SetRegistryValue: unexpected var type"));
    return written;
}

// An empty path would name the root, so it is refused; the whole store cannot be deleted this way.
bool DeleteRegistryKey(RegRoot root, const QString& keyPath) {
    const KeyName key = keyName(keyPath);
    if (key.lower.isEmpty())
        return false;
    // The trailing separator keeps "software\a" from matching "software\ab" while still matching
    // "software\a\b".
    const QString branch = key.lower + QLatin1Char('\\');
    Store store(Store::Access::Write);
    return store.write([&] {
        // Returning false here rolls back and reports that the key was missing.
        if (!store.keyExists(root, key.lower))
            return false;
        // The prefix test uses substr rather than a pattern, so '_' and '%' in key names match
        // only themselves.
        Statement values(store.db(), "DELETE FROM vals WHERE root = ?1 AND"
                                     " (key_lc = ?2 OR substr(key_lc, 1, length(?3)) = ?3)");
        Statement keys(store.db(), "DELETE FROM keys WHERE root = ?1 AND"
                                   " (path_lc = ?2 OR substr(path_lc, 1, length(?3)) = ?3)");
        for (Statement* q : {&values, &keys})
            if (!q->bind(1, qint64(rootCode(root))).bind(2, key.lower).bind(3, branch).run())
                return false;
        return true;
    });
}

// Returns false when the key is missing or no value of that name was deleted, so deleting an
// absent value reports failure.
bool DeleteRegistryValue(RegRoot root, const QString& keyPath, const QString& valueName) {
    const KeyName key = keyName(keyPath);
    Store store(Store::Access::Write);
    return store.write([&] {
        if (!store.keyExists(root, key.lower))
            return false;
        Statement q(store.db(),
                    "DELETE FROM vals WHERE root = ?1 AND key_lc = ?2 AND name_lc = ?3");
        return q.bind(1, qint64(rootCode(root)))
                   .bind(2, key.lower)
                   .bind(3, valueName.toLower())
                   .run() &&
               store.changes() > 0;
    });
}

// A missing, unreadable or differently stored value reads as 0.
qint64 RegReadInteger(RegRoot root, const QString& keyPath, const QString& valueName) {
    QVariant v;
    GetRegistryValue(root, keyPath, RegKind::Integer, v, valueName);
    return v.toLongLong();
}

// A missing, unreadable or differently stored value reads as false.
bool RegReadBoolean(RegRoot root, const QString& keyPath, const QString& valueName) {
    QVariant v;
    GetRegistryValue(root, keyPath, RegKind::Boolean, v, valueName);
    return v.toBool();
}

// A missing, unreadable or differently stored value reads as an empty string.
QString RegReadString(RegRoot root, const QString& keyPath, const QString& valueName) {
    QVariant v;
    GetRegistryValue(root, keyPath, RegKind::String, v, valueName);
    return v.toString();
}

// Rows come back in insertion order, and rows that fail to decode are left out rather than given
// defaults. An unusable database gives an empty list.
QList<RegistryEntry> RegistryListValues(RegRoot root, const QString& keyPath) {
    QList<RegistryEntry> entries;
    Store store(Store::Access::Read);
    if (!store.usable())
        return entries;
    Statement q(store.db(),
                "SELECT name, kind, data FROM vals WHERE root = ?1 AND key_lc = ?2 ORDER BY rowid");
    q.bind(1, qint64(rootCode(root))).bind(2, keyName(keyPath).lower);
    while (q.next()) {
        const StoredValue v = storedValue(q, 0);
        if (v.readable)
            entries.append({v.name, v.kind, v.value});
    }
    return entries;
}

bool SeedSystemKeys() {
    // This first check runs without a write lock, so the common case of an already seeded store
    // costs only a read.
    if (RegistryKeyExists(RegRoot::CurrentUser, ShellFoldersKey))
        return true;
    const QList<RegistrySeed> seeds = SystemKeySeeds();
    Store store(Store::Access::Write);
    return store.write([&] {
        // Another program may have seeded since the check above.
        if (store.keyExists(RegRoot::CurrentUser, ShellFoldersKey.toLower()))
            return true;
        // The Shell Folders key is created even if no seed falls under it, so the next start finds
        // it and skips seeding.
        if (!store.createKey(RegRoot::CurrentUser, keyName(ShellFoldersKey)))
            return false;
        for (const RegistrySeed& seed : seeds) {
            const KeyName key = keyName(seed.keyPath);
            // Seeds are written without replace, so they never overwrite a value that already
            // exists.
            if (!store.createKey(seed.root, key) ||
                !store.putValue(seed.root, key.lower, seed.name, RegKind::String, seed.value,
                                false))
                return false;
        }
        return true;
    });
}
