// The settings load against a real registry database and keyword file.
#include <QDir>
#include <gtest/gtest.h>

#include "Settings.h"
#include "TestSupport.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"

using testsupport::ResetRegistry;
using testsupport::WriteFile;

namespace {

const RegRoot CU = RegRoot::CurrentUser;

// Every value under the keys the load touches, as "key|name|kind|value" lines.
QStringList Snapshot() {
    QStringList lines;
    for (const QString& key :
         {MakerKey, ProductKey, PreferencesKey, TimePeriodsKey, ShellFoldersKey}) {
        lines << key + (RegistryKeyExists(CU, key) ? " exists" : " missing");
        for (const RegistryEntry& e : RegistryListValues(CU, key))
            lines << key + "|" + e.name + "|" + RegistryKindName(e.kind) + "|" + e.value.toString();
    }
    return lines;
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRegistry();
        installDir = testsupport::Home() + "/Install Here";
    }
    void Set(const QString& key, const QString& name, const QVariant& value,
             RegKind kind = RegKind::Integer) {
        ASSERT_TRUE(SetRegistryValue(CU, key, true, value, name, kind));
    }
    QString installDir;
};

TEST_F(Settings, FirstRunCreatesKeysAndTotalsOnceAndSecondRunChangesNothing) {
    LoadSettings();
    for (const QString& key : {MakerKey, ProductKey, PreferencesKey, TimePeriodsKey})
        EXPECT_TRUE(RegistryKeyExists(CU, key)) << key.toStdString();
    for (const char* total : {"Total Space Saved", "Total Files Deleted"}) {
        EXPECT_TRUE(RegistryValueExists(CU, ProductKey, total)) << total;
        EXPECT_EQ(RegReadInteger(CU, ProductKey, total), 0) << total;
    }
    EXPECT_TRUE(RegistryKeyExists(CU, ShellFoldersKey)); // system keys seeded on the way
    EXPECT_EQ(InstallDir, "");
    EXPECT_EQ(SortOrder, 0);
    EXPECT_EQ(MinFileSize, 0u);
    EXPECT_FALSE(UseTimePeriods);
    EXPECT_FALSE(KeywordsLoaded);
    EXPECT_TRUE(CheckedKeywords.isEmpty());

    // Totals raised since must survive the next start.
    Set(ProductKey, "Total Space Saved", qint64(5) << 32);
    const QStringList before = Snapshot();
    LoadSettings();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(RegReadInteger(CU, ProductKey, "Total Space Saved"), qint64(5) << 32);

    // Without the product key the next start is a first start again.
    ASSERT_TRUE(DeleteRegistryKey(CU, ProductKey));
    LoadSettings();
    EXPECT_EQ(RegReadInteger(CU, ProductKey, "Total Space Saved"), 0);
    EXPECT_TRUE(RegistryKeyExists(CU, TimePeriodsKey));
}

TEST_F(Settings, ReadsEveryPreference) {
    Set(ProductKey, "InstallDir", installDir, RegKind::String);
    Set(PreferencesKey, "MinFileSize", 500000);
    Set(PreferencesKey, "SortOrder", 261); // set by hand: only the low byte counts
    Set(PreferencesKey, "Collection Warning", 7);
    Set(PreferencesKey, "Deletion Warning", 0);
    Set(TimePeriodsKey, "Use Time Periods", true, RegKind::Boolean);
    Set(TimePeriodsKey, "0", 1);
    Set(TimePeriodsKey, "9", 1);
    Set(TimePeriodsKey, "10", 2);                    // only 1 means sought
    Set(TimePeriodsKey, "11", "1", RegKind::String); // text is not a number
    Set(TimePeriodsKey, "23", 1);
    LoadSettings();

    EXPECT_EQ(InstallDir, installDir);
    EXPECT_EQ(WorkingFolder(), installDir);
    EXPECT_EQ(MinFileSize, 500000u);
    EXPECT_EQ(SortOrder, 5);
    EXPECT_TRUE(CollectionWarning);
    EXPECT_FALSE(DeletionWarning);
    EXPECT_TRUE(UseTimePeriods);
    std::array<bool, 24> expected{};
    expected[0] = expected[9] = expected[23] = true;
    EXPECT_EQ(HourFlags, expected);
}

TEST_F(Settings, LoadsCheckedKeywordsFromTheWorkingFolder) {
    // No InstallDir: the default install folder under the seeded Program Files folder.
    const QString fallback = testsupport::Home() + "/.local/opt/Tallowmere Software/Vistrel";
    ASSERT_TRUE(WriteFile(fallback + "/KeywordCheckedList.txt", "casino\r\npoker\nsex\r\n"));
    LoadSettings();
    EXPECT_EQ(WorkingFolder(), fallback);
    EXPECT_TRUE(KeywordsLoaded);
    EXPECT_EQ(CheckedKeywords, QStringList({"casino", "poker", "sex"}));

    // InstallDir wins; a missing file there loads nothing, even after a good load.
    Set(ProductKey, "InstallDir", installDir, RegKind::String);
    LoadSettings();
    EXPECT_FALSE(KeywordsLoaded);
    EXPECT_TRUE(CheckedKeywords.isEmpty());

    ASSERT_TRUE(WriteFile(installDir + "/KeywordCheckedList.txt", "amateur\r\n\r\ntits"));
    LoadSettings();
    EXPECT_TRUE(KeywordsLoaded);
    EXPECT_EQ(CheckedKeywords, QStringList({"amateur", "", "tits"}));
    QDir(fallback).removeRecursively();
}

} // namespace
