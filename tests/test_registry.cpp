// The registry store on a real SQLite file: kinds and defaults, key handling, damaged and
// busy databases, and two processes writing at once.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

#include "TestSupport.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"
#include "stdSystemMessage.h"

using testsupport::ResetRegistry;
using testsupport::WriteFile;

namespace {

// Shorthands for the two roots, which the name tests show to be separate stores.
const RegRoot CU = RegRoot::CurrentUser;
const RegRoot LM = RegRoot::LocalMachine;

// Seeds the variant with "untouched" so a test can tell whether GetRegistryValue wrote into it at
// all; for an unknown kind it stays as it is, and otherwise a missing value comes back as the
// requested kind's default.
QVariant Read(RegRoot root, const QString& key, RegKind kind, const QString& name) {
    QVariant v(QStringLiteral("untouched"));
    GetRegistryValue(root, key, kind, v, name);
    return v;
}

// The child half of the two-process tests: the parent starts this executable again with
// only this test enabled, and passes the database folder and the job in the environment.
const char* const ChildJobVar = "VISTREL_REGISTRY_CHILD_JOB";
// Carries the folder that the child copies into XDG_CONFIG_HOME before its first registry call, so
// both sides open the same database.
const char* const ChildConfigVar = "VISTREL_REGISTRY_CHILD_CONFIG";
// Values written by each racing child; the parent expects twice this many under Software\Race.
const int RaceWrites = 150;

// Checks that a database the process cannot write counts as absent.
void ExpectUnwritableBehaviour() {
    EXPECT_EQ(RegReadInteger(CU, "Software\\Kept", "Number"), 0);
    EXPECT_FALSE(RegistryKeyExists(CU, "Software\\Kept"));
    EXPECT_FALSE(RegistryValueExists(CU, "Software\\Kept", "Number"));
    // Even with the create flag set, the write is refused rather than making a fresh database
    // elsewhere.
    EXPECT_FALSE(SetRegistryValue(CU, "Software\\Kept", true, 8, "Number", RegKind::Integer));
    EXPECT_FALSE(CreateRegistryKey(CU, "Software\\New"));
    // Listing gives an empty list, not an error.
    EXPECT_TRUE(RegistryListValues(CU, "Software\\Kept").isEmpty());
}

// Every test starts from ResetRegistry and collects system messages in order. TearDown drops the
// handler because its lambda captures this fixture, and it puts back the 5000 ms busy timeout that
// the locked-database test lowers.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRegistry();
        messages.clear();
        SetSystemMessageHandler([this](const QString& text) { messages << text; });
    }
    void TearDown() override {
        SetSystemMessageHandler({});
        SetRegistryBusyTimeout(5000);
    }
    // Message texts in arrival order; tests compare the whole list, so any extra message fails
    // them.
    QStringList messages;
};

// An empty stored means the value is never written. expected carries its own meta type, so a case
// pins down both the value and the type it is returned as.
struct ReadCase {
    const char* what;
    std::optional<std::pair<RegKind, QVariant>> stored;
    RegKind readAs;
    QVariant expected;
};

TEST_F(Registry, ReadsEachKindWithDefaultsAndSharedRepresentations) {
    const ReadCase cases[] = {
        {"missing integer", {}, RegKind::Integer, qint64(0)},
        {"missing boolean", {}, RegKind::Boolean, false},
        {"missing string", {}, RegKind::String, QString()},
        {"missing expand string", {}, RegKind::ExpandString, QString()},
        {"missing float", {}, RegKind::Float, 0.0},
        {"missing date-time", {}, RegKind::DateTime, 0.0},
        {"integer where text stored", {{RegKind::String, "abc"}}, RegKind::Integer, qint64(0)},
        {"string where integer stored", {{RegKind::Integer, 7}}, RegKind::String, QString()},
        {"integer where float stored", {{RegKind::Float, 1.5}}, RegKind::Integer, qint64(0)},
        {"float where text stored", {{RegKind::String, "1.5"}}, RegKind::Float, 0.0},
        {"boolean written reads as 1", {{RegKind::Boolean, true}}, RegKind::Integer, qint64(1)},
        {"integer 5 reads as true", {{RegKind::Integer, 5}}, RegKind::Boolean, true},
        {"integer 0 reads as false", {{RegKind::Integer, 0}}, RegKind::Boolean, false},
        {"64-bit integer",
         {{RegKind::Integer, qint64(1) << 40}},
         RegKind::Integer,
         qint64(1) << 40},
        {"float", {{RegKind::Float, 2.25}}, RegKind::Float, 2.25},
        {"date-time as float", {{RegKind::DateTime, 45000.5}}, RegKind::Float, 45000.5},
        {"expand string unexpanded",
         {{RegKind::ExpandString, "$HOME/x"}},
         RegKind::String,
         QString("$HOME/x")},
        {"unicode string",
         {{RegKind::String, QString("Grüße/ü")}},
         RegKind::String,
         QString("Grüße/ü")},
    };
    // A separate value name per case (v0, v1, ...), so a value stored by one case cannot answer a
    // later "missing" case.
    int n = 0;
    for (const ReadCase& c : cases) {
        const QString name = QString("v%1").arg(n++);
        // Missing cases skip the write and read a name that does not exist.
        if (c.stored) {
            ASSERT_TRUE(SetRegistryValue(CU, "Software\\Kinds", true, c.stored->second, name,
                                         c.stored->first))
                << c.what;
        }
        const QVariant got = Read(CU, "Software\\Kinds", c.readAs, name);
        // Checked apart from equality because QVariant comparison may treat differing numeric
        // types as equal; this keeps, say, qint64(0) from passing for a double 0.0.
        EXPECT_EQ(got.metaType(), c.expected.metaType()) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // Kind mismatches fall back to defaults quietly; only an unknown kind posts a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Registry, MayCreateDecidesWhetherKeysAndValuesAreMade) {
    // false: neither a missing key nor a missing value is made
    EXPECT_FALSE(SetRegistryValue(CU, "A\\B\\C", false, 1, "x", RegKind::Integer));
    // The refused write made no part of the key chain.
    EXPECT_FALSE(RegistryKeyExists(CU, "A"));
    // Creating a deep key creates each parent on the way.
    ASSERT_TRUE(CreateRegistryKey(CU, "A\\B\\C"));
    EXPECT_TRUE(RegistryKeyExists(CU, "A"));
    EXPECT_TRUE(RegistryKeyExists(CU, "A\\B"));
    // With the flag false, an existing key is not enough: the value itself must already exist.
    EXPECT_FALSE(SetRegistryValue(CU, "A\\B\\C", false, 1, "x", RegKind::Integer));
    EXPECT_FALSE(RegistryValueExists(CU, "A\\B\\C", "x"));

    // true: the whole chain and the value
    EXPECT_TRUE(SetRegistryValue(CU, "P\\Q\\R", true, 3, "x", RegKind::Integer));
    EXPECT_TRUE(RegistryKeyExists(CU, "P\\Q"));
    EXPECT_EQ(RegReadInteger(CU, "P\\Q\\R", "x"), 3);

    // false on an existing value overwrites it, kind included
    EXPECT_TRUE(SetRegistryValue(CU, "P\\Q\\R", false, "text", "x", RegKind::String));
    // The kind changes with the value, so the integer read of the same name now gives the default
    // 0.
    EXPECT_EQ(RegReadString(CU, "P\\Q\\R", "x"), "text");
    EXPECT_EQ(RegReadInteger(CU, "P\\Q\\R", "x"), 0);
}

TEST_F(Registry, NamesAreCaseInsensitiveAndKeepTheirSpelling) {
    ASSERT_TRUE(SetRegistryValue(CU, "Software\\Foo Bar", true, 1, "MyValue", RegKind::Integer));
    // Key paths accept either separator, leading and trailing separators, and any letter case.
    EXPECT_TRUE(RegistryKeyExists(CU, "/SOFTWARE/foo bar/"));
    EXPECT_TRUE(RegistryKeyExists(CU, "\\software\\FOO BAR"));
    EXPECT_EQ(RegReadInteger(CU, "software/foo bar", "MYVALUE"), 1);
    // A write with different case and the create flag false still finds the existing value.
    ASSERT_TRUE(SetRegistryValue(CU, "SOFTWARE\\FOO BAR", false, 2, "myvalue", RegKind::Integer));

    const QList<RegistryEntry> values = RegistryListValues(CU, "Software\\Foo Bar");
    ASSERT_EQ(values.size(), 1);
    // The spelling from the first write is kept, not the later upper- or lower-case forms.
    EXPECT_EQ(values[0].name, "MyValue");
    EXPECT_EQ(values[0].value, QVariant(qint64(2)));

    // the two roots are separate
    EXPECT_FALSE(RegistryKeyExists(LM, "Software\\Foo Bar"));
    // Nothing written under the current-user root shows up under the local-machine root.
    EXPECT_EQ(RegReadInteger(LM, "Software\\Foo Bar", "MyValue"), 0);
}

TEST_F(Registry, DeletesWholeBranchesAndReportsMissingOnes) {
    ASSERT_TRUE(SetRegistryValue(CU, "A\\B", true, 1, "b", RegKind::Integer));
    ASSERT_TRUE(SetRegistryValue(CU, "A\\B\\C\\D", true, 1, "d", RegKind::Integer));
    ASSERT_TRUE(SetRegistryValue(CU, "A\\Bx", true, 1, "bx", RegKind::Integer)); // prefix only
    ASSERT_TRUE(SetRegistryValue(LM, "A\\B", true, 1, "b", RegKind::Integer));

    // Deletion takes the key and its whole subtree, but not A\Bx, whose path only shares text with
    // A\B, not the parent A, and not the same path under the other root.
    EXPECT_TRUE(DeleteRegistryKey(CU, "a/b"));
    EXPECT_FALSE(RegistryKeyExists(CU, "A\\B"));
    EXPECT_FALSE(RegistryKeyExists(CU, "A\\B\\C"));
    EXPECT_FALSE(RegistryKeyExists(CU, "A\\B\\C\\D"));
    EXPECT_TRUE(RegistryKeyExists(CU, "A"));
    EXPECT_EQ(RegReadInteger(CU, "A\\Bx", "bx"), 1);
    EXPECT_EQ(RegReadInteger(LM, "A\\B", "b"), 1);
    // a recreated key does not bring old values back
    ASSERT_TRUE(CreateRegistryKey(CU, "A\\B\\C\\D"));
    // Values die with their key; a new key at the same path starts empty.
    EXPECT_FALSE(RegistryValueExists(CU, "A\\B\\C\\D", "d"));

    // Each delete reports false when there was nothing to remove.
    EXPECT_FALSE(DeleteRegistryKey(CU, "No\\Such\\Key"));
    EXPECT_FALSE(DeleteRegistryValue(CU, "No\\Such\\Key", "x"));
    EXPECT_FALSE(DeleteRegistryValue(CU, "A\\Bx", "missing"));
    // Value names match without regard to case here too.
    EXPECT_TRUE(DeleteRegistryValue(CU, "A\\Bx", "BX"));
    EXPECT_FALSE(RegistryValueExists(CU, "A\\Bx", "bx"));
}

TEST_F(Registry, UnexpectedKindShowsTheThreeBoxes) {
    // A value outside the enum's named kinds, to reach the fallback branches.
    const auto bad = static_cast<RegKind>(42);
    ASSERT_TRUE(SetRegistryValue(CU, "K", true, 9, "x", RegKind::Integer));

    // Reading with an unknown kind leaves the variant untouched whether or not the value exists,
    // and each call posts one message.
    EXPECT_EQ(Read(CU, "K", bad, "x"), QVariant("untouched"));
    EXPECT_EQ(Read(CU, "K", bad, "missing"), QVariant("untouched"));
    // The write call returns true, yet the stored 9 stays, as the next read shows.
    EXPECT_TRUE(SetRegistryValue(CU, "K", true, 1, "x", bad));
    EXPECT_EQ(RegReadInteger(CU, "K", "x"), 9);
    // One message per call, in call order: reading an existing value, reading a missing one, then
    // the write; the two read paths word their messages differently, so the list tells them apart.
    EXPECT_EQ(messages, QStringList({"GetregistryValue: unexpected var type",
                                     "GetRegistryValue : unexpected var type",
                                     "SetRegistryValue: unexpected var type"}));
}

TEST_F(Registry, CorruptDatabaseGivesDefaultsAndRefusesWrites) {
    // Filler bytes followed by text, so the file exists but SQLite cannot open it as a database.
    ASSERT_TRUE(WriteFile(RegistryDatabasePath(), QByteArray(4096, '\x5a') + "not a database"));
    EXPECT_EQ(Read(CU, "Software", RegKind::String, "x"), QVariant(QString()));
    EXPECT_FALSE(RegistryKeyExists(CU, "Software"));
    EXPECT_FALSE(SetRegistryValue(CU, "Software", true, 1, "x", RegKind::Integer));
    EXPECT_FALSE(CreateRegistryKey(CU, "Software"));
    EXPECT_FALSE(DeleteRegistryKey(CU, "Software"));
    // Seeding the system keys fails along with every other write.
    EXPECT_FALSE(SeedSystemKeys());
    // the damaged file is left as it was, for the user to look at
    QFile f(RegistryDatabasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("not a database"));
    f.close();

    // After ResetRegistry the store works again from scratch.
    ResetRegistry();
    EXPECT_TRUE(SetRegistryValue(CU, "Software", true, 1, "x", RegKind::Integer));
    EXPECT_EQ(RegReadInteger(CU, "Software", "x"), 1);
}

TEST_F(Registry, LockedDatabaseGivesDefaultsAndRefusesWritesUntilReleased) {
    ASSERT_TRUE(SetRegistryValue(CU, "Software\\Kept", true, 4, "Number", RegKind::Integer));
    // A second SQLite connection, independent of the registry code, that can hold the database
    // lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(RegistryDatabasePath()).constData(), &other),
              SQLITE_OK);
    // An exclusive transaction blocks other readers and writers until it ends.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // 100 ms so blocked calls give up quickly; TearDown restores the usual value.
    SetRegistryBusyTimeout(100);

    // A blocked read returns the default 0 rather than the stored 4.
    EXPECT_EQ(RegReadInteger(CU, "Software\\Kept", "Number"), 0);
    EXPECT_FALSE(SetRegistryValue(CU, "Software\\Kept", true, 5, "Number", RegKind::Integer));

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone, the old 4 is still there and writes go through.
    EXPECT_EQ(RegReadInteger(CU, "Software\\Kept", "Number"), 4);
    EXPECT_TRUE(SetRegistryValue(CU, "Software\\Kept", true, 5, "Number", RegKind::Integer));
    EXPECT_EQ(RegReadInteger(CU, "Software\\Kept", "Number"), 5);
}

// Starts this test executable again, running only the child test with the given job.
QProcess* StartChild(const QString& job, const QString& configDir, bool asNobody = false) {
    // The caller owns the returned process; FinishChild waits for it and deletes it.
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildJobVar, job);
    env.insert(ChildConfigVar, configDir);
    p->setProcessEnvironment(env);
    // The modifier runs in the child after fork and before exec. The group is dropped first, since
    // once the user id is no longer root setgid would be refused. Exit code 90 makes FinishChild
    // report the failure.
    if (asNobody)
        p->setChildProcessModifier([] {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(90);
        });
    // Reruns this same binary with a filter for the one child test; the extra flag is needed
    // because gtest skips DISABLED_ tests otherwise.
    p->start(QCoreApplication::applicationFilePath(),
             {"--gtest_also_run_disabled_tests", "--gtest_filter=RegistryChild.DISABLED_Job"});
    return p;
}

// The child's exit code, or -1 when it crashed or ran no test at all.
int FinishChild(QProcess* p) {
    // Up to 120 s, enough for a child doing its full run of writes.
    p->waitForFinished(120000);
    const QByteArray out = p->readAllStandardOutput();
    // A crash or kill counts as -1, whatever exit code QProcess reports.
    int code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    // gtest exits 0 even when the filter matches no test, so success also needs the summary line
    // for exactly one passed test.
    if (code == 0 && !out.contains("[  PASSED  ] 1 test"))
        code = -1;
    // The child's output is shown only on failure, to explain it.
    if (code != 0)
        ADD_FAILURE() << out.toStdString();
    delete p;
    return code;
}

// Used to point the child processes at the same configuration folder as the parent.
QString ConfigHome() {
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

TEST_F(Registry, ReadOnlyDatabaseCountsAsAbsent) {
    ASSERT_TRUE(SetRegistryValue(CU, "Software\\Kept", true, 4, "Number", RegKind::Integer));
    const QString db = RegistryDatabasePath();
    // Owner write permission is removed, so the database can be read but not written.
    ASSERT_TRUE(QFile::setPermissions(db, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Without root, file permissions bind this process directly, so the check runs in-process.
    if (geteuid() != 0) {
        ExpectUnwritableBehaviour();
    } else {
        // Permissions do not bind root: check from a child that runs as nobody, on a copy
        // of the database in a folder nobody may enter.
        QTemporaryDir shared(QDir::tempPath() + "/vistrel-ro-XXXXXX");
        // Others may enter and read this folder but not create files in it, so the child can open
        // the copy but can never make a writable database beside it.
        ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadOther |
                                                             QFile::ExeOther));
        QDir().mkpath(shared.path() + "/tallowmere");
        ASSERT_TRUE(QFile::copy(db, shared.path() + "/tallowmere/registry.sqlite"));
        QFile::setPermissions(shared.path() + "/tallowmere",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                  QFile::ReadOther | QFile::ExeOther);
        // Runs the same unwritable checks from a child acting as nobody; 0 means all passed.
        EXPECT_EQ(FinishChild(StartChild("unwritable", shared.path(), true)), 0);
    }
    // Puts back owner write so the stored 4 can be read and rewritten, and so later tests can
    // reset the file.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(RegReadInteger(CU, "Software\\Kept", "Number"), 4);
    EXPECT_TRUE(SetRegistryValue(CU, "Software\\Kept", true, 5, "Number", RegKind::Integer));
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    // Both start on a missing database, so they also race to make it.
    QProcess* first = StartChild("race:a", ConfigHome());
    // Both children get the parent's configuration folder, so they write to one database.
    QProcess* second = StartChild("race:b", ConfigHome());
    EXPECT_EQ(FinishChild(first), 0);
    EXPECT_EQ(FinishChild(second), 0);

    const QList<RegistryEntry> values = RegistryListValues(CU, "Software\\Race");
    // Each child wrote its own RaceWrites names: a0..a149 holding 0..149 and b0..b149 holding
    // 1000..1149, so every value must survive.
    EXPECT_EQ(values.size(), 2 * RaceWrites);
    for (int i = 0; i < RaceWrites; ++i) {
        EXPECT_EQ(RegReadInteger(CU, "Software\\Race", QString("a%1").arg(i)), i);
        EXPECT_EQ(RegReadInteger(CU, "Software\\Race", QString("b%1").arg(i)), 1000 + i);
    }
}

// Runs only inside a started child: the DISABLED_ prefix keeps normal runs from picking it up, and
// an empty job fails at once.
TEST(RegistryChild, DISABLED_Job) {
    const QString job = qEnvironmentVariable(ChildJobVar);
    ASSERT_FALSE(job.isEmpty());
    // Switches the configuration folder before the first registry call, so the child opens the
    // database the parent chose.
    qputenv("XDG_CONFIG_HOME", qgetenv(ChildConfigVar));
    if (job == "unwritable") {
        ExpectUnwritableBehaviour();
    } else if (job.startsWith("race:")) {
        // Drops the "race:" prefix, leaving "a" or "b".
        const QString prefix = job.mid(5);
        // Any prefix other than "a" gets base 1000, so child b writes b7 = 1007 and the two value
        // sets never collide.
        const int base = prefix == "a" ? 0 : 1000;
        for (int i = 0; i < RaceWrites; ++i)
            ASSERT_TRUE(SetRegistryValue(CU, "Software\\Race", true, base + i,
                                         prefix + QString::number(i), RegKind::Integer));
    }
}

// Same fixture as Registry, grouped apart for the seeding tests.
class SystemKeys : public Registry {};

TEST_F(SystemKeys, SeedsOnceFromXdgFoldersAndBrowserProfiles) {
    const QString home = testsupport::Home();
    const QString config = ConfigHome();
    // The user-dirs entry uses $HOME, and seeding stores it expanded (home + "/Bilder").
    ASSERT_TRUE(WriteFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // An old Firefox profile without files, a current one with cookies, and a Chromium
    // profile that holds the history.
    const QString oldFox = home + "/.mozilla/firefox/aaaa.default";
    const QString fox = home + "/.mozilla/firefox/zzzz.default-release";
    const QString chromium = config + "/chromium/Default";
    QDir().mkpath(oldFox);
    ASSERT_TRUE(WriteFile(fox + "/cookies.sqlite", "x"));
    ASSERT_TRUE(WriteFile(chromium + "/History", "x"));

    // Seeding reads the XDG folders and the browser profiles created above.
    ASSERT_TRUE(SeedSystemKeys());
    const auto shell = [](const char* name) { return RegReadString(CU, ShellFoldersKey, name); };
    EXPECT_EQ(shell("Cache"), qEnvironmentVariable("XDG_CACHE_HOME"));
    EXPECT_EQ(shell("My Pictures"), home + "/Bilder");
    EXPECT_EQ(shell("Programs"), qEnvironmentVariable("XDG_DATA_HOME") + "/applications");
    EXPECT_EQ(shell("Cookies"), fox);
    EXPECT_EQ(shell("History"), chromium);
    EXPECT_EQ(shell("Favorites"), fox); // no bookmarks anywhere: the first profile
    // Stored under the local-machine root, unlike the shell folders.
    EXPECT_EQ(RegReadString(LM, CurrentVersionKey, "ProgramFilesDir"), home + "/.local/opt");

    // Once seeded, never again: the user's own value stays.
    ASSERT_TRUE(
        SetRegistryValue(CU, ShellFoldersKey, false, "/elsewhere", "Cache", RegKind::String));
    // A second seed still reports success but leaves existing values alone.
    ASSERT_TRUE(SeedSystemKeys());
    EXPECT_EQ(shell("Cache"), "/elsewhere");

    // Removes the fake profiles and user-dirs file, since the home and configuration folders
    // outlive the test and NoBrowserMeansNoBrowserFolders must find no profile.
    QDir(home + "/.mozilla").removeRecursively();
    QDir(config + "/chromium").removeRecursively();
    QFile::remove(config + "/user-dirs.dirs");
}

TEST_F(SystemKeys, NoBrowserMeansNoBrowserFolders) {
    ASSERT_TRUE(SeedSystemKeys());
    // The XDG-derived folders are written even when no browser role can be filled.
    EXPECT_TRUE(RegistryValueExists(CU, ShellFoldersKey, "Cache"));
    for (const char* role : {"Cookies", "History", "Favorites"})
        EXPECT_FALSE(RegistryValueExists(CU, ShellFoldersKey, role)) << role;
}

} // namespace
