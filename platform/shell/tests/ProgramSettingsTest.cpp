/*
 * Saves, reads and deletes program settings in one run of steps, each building on what the earlier
 * ones left. The same values are then read through the registry store itself, which shows where
 * the settings functions put them. The temporary home comes first because the store is opened
 * under it.
 */
#include "platform/shell/ProgramSettings.h"

#include <gtest/gtest.h>

#include "platform/shell/RegistryStore.h"
#include "testing/TempHome.h"

using namespace plat;

TEST(ProgramSettings, KeepReadAndDelete)
{
    testing_support::TempHome home;
    const QString app = QStringLiteral("Vidlark");
    const QString section = QStringLiteral("WebServer");

    EXPECT_EQ(GetSetting(app, section, QStringLiteral("LastUpdate"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_TRUE(SaveSetting(app, section, QStringLiteral("LastUpdate"), QStringLiteral("01/02/2024")));
    // The bar and the non-ASCII letters must come back exactly as they were saved.
    EXPECT_TRUE(SaveSetting(app, section, QStringLiteral("ResponseCode"), QStringLiteral("S|é·x")));
    // Names compare without regard to case.
    EXPECT_EQ(GetSetting(QStringLiteral("VIDLARK"), QStringLiteral("webserver"), QStringLiteral("lastupdate")),
              QStringLiteral("01/02/2024"));
    EXPECT_EQ(GetSetting(app, section, QStringLiteral("ResponseCode")), QStringLiteral("S|é·x"));

    // The values live in the user's registry store under a key of their own.
    const auto store = RegistryStore::userStore();
    ASSERT_TRUE(store);
    const auto key = store->openKey(RegistryHive::CurrentUser, programSettingsPath(app, section));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->queryValue(QStringLiteral("LastUpdate"))->toText(), QStringLiteral("01/02/2024"));

    EXPECT_TRUE(DeleteSetting(app, section, QStringLiteral("LastUpdate")));
    // A second delete finds nothing and says so with false.
    EXPECT_FALSE(DeleteSetting(app, section, QStringLiteral("LastUpdate")));
    EXPECT_EQ(GetSetting(app, section, QStringLiteral("LastUpdate")), QString());
    EXPECT_EQ(GetSetting(app, section, QStringLiteral("ResponseCode")), QStringLiteral("S|é·x"));
    // Without a name the whole section goes, so ResponseCode, which outlived the single delete,
    // now falls back to its default.
    EXPECT_TRUE(DeleteSetting(app, section));
    EXPECT_EQ(GetSetting(app, section, QStringLiteral("ResponseCode"), QStringLiteral("gone")), QStringLiteral("gone"));

    // Names that cannot be key names are refused.
    EXPECT_FALSE(SaveSetting(QString(), section, QStringLiteral("k"), QStringLiteral("v")));
    // A backslash separates the levels of a key path, so it cannot stand inside a section name.
    EXPECT_FALSE(SaveSetting(app, QStringLiteral("a\\b"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(SaveSetting(app, section, QString(), QStringLiteral("v")));
}
