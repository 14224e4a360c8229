// vistrel-inspect registry KEY: lists the values of one key, read-only.
#include "ToolCommands.h"

#include <QLocale>
#include <QString>
#include <cstdio>

#include "stdRegistryCalls.h"

namespace {

// Strips a leading root name ("HKLM\...", "HKEY_CURRENT_USER/..."); HKCU when none.
RegRoot TakeRoot(QString& key) {
    // A prefix counts only when the whole name is followed by the end of the text or a separator,
    // so "HKLMX\a" keeps HKCU and its full text, while "hklm\Software" becomes "\Software" under
    // LocalMachine: the separator stays on the key.
    const std::pair<const char*, RegRoot> prefixes[] = {
        {"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},
        {"HKLM", RegRoot::LocalMachine},
        {"HKEY_CURRENT_USER", RegRoot::CurrentUser},
        {"HKCU", RegRoot::CurrentUser},
    };
    for (const auto& [prefix, root] : prefixes) {
        const qsizetype n = qstrlen(prefix);
        if (key.startsWith(QLatin1String(prefix), Qt::CaseInsensitive) &&
            (key.size() == n || key[n] == '\\' || key[n] == '/')) {
            key = key.mid(n);
            return root;
        }
    }
    return RegRoot::CurrentUser;
}

// One value on one line: tabs, line ends and backslashes in text are escaped.
QString Shown(const RegistryEntry& e) {
    switch (e.kind) {
    case RegKind::Boolean:
        return e.value.toBool() ? "true" : "false";
    case RegKind::Float:
    case RegKind::DateTime:
        // Float and DateTime values print as the shortest decimal that reads back to the same
        // double.
        return QString::number(e.value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case RegKind::Integer:
        return QString::number(e.value.toLongLong());
    default:
        break;
    }
    QString text = e.value.toString();
    // Backslashes are doubled first, so the escapes written next are not doubled again: a value
    // a<TAB>b\c prints as a\tb\\c.
    text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
    return text;
}

} // namespace

int InspectRegistry(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: vistrel-inspect registry KEY   (HKEY_CURRENT_USER, or "
                             "HKLM\\...)\n");
        return 2;
    }
    QString key = QString::fromLocal8Bit(argv[0]);
    const RegRoot root = TakeRoot(key);
    if (!RegistryKeyExists(root, key)) {
        std::fprintf(stderr, "vistrel-inspect registry: no such key: %s\n", argv[0]);
        return 1;
    }
    for (const RegistryEntry& e : RegistryListValues(root, key)) {
        // Name, kind name and value are tab separated; since Shown escapes tabs and line ends in
        // text, the value part cannot add a column or break the line.
        const QString line = e.name + '\t' + RegistryKindName(e.kind) + '\t' + Shown(e) + '\n';
        std::fputs(line.toUtf8().constData(), stdout);
    }
    return 0;
}
