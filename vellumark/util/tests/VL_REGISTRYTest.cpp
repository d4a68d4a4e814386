/*
 * Exercises the registry wrapper against a store under a temporary home. Tests write keys and
 * values, then read them back, checking both the data and the result codes. Those codes differ by
 * kind: creating, writing and deleting give non-zero for success and 0 for failure, number reads
 * and enumerations give -1 when there is nothing to read, and text reads fall back to a default.
 * The last test opens the same store a second time as read-only and also runs with no store at
 * all.
 */
#include <gtest/gtest.h>

#include "testing/TempHome.h"
#include "vellumark/util/VL_REGISTRY.h"

using vellumark::RegistryType;
using vellumark::VL_REGISTRY;

namespace {

class VL_REGISTRYTest : public ::testing::Test {
protected:
    // Members are built in this order, so the temporary home is in place before reg is
    // constructed, and it goes away after reg.
    testing_support::TempHome home;
    VL_REGISTRY reg;
};

TEST_F(VL_REGISTRYTest, PathsNameTheirRootByLongNameOrFirstFourCharacters)
{
    ASSERT_NE(reg.WriteString("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "v", "1"), 0);
    // The first four letters are enough, so HKLMx still names HKEY_LOCAL_MACHINE, and neither root
    // nor sub-key names depend on case.
    for (const char* path : {"hklm\\SOFTWARE\\X", "HKLMx\\software\\x", "hkey_local_machine\\SOFTWARE\\X"})
        EXPECT_EQ(reg.ReadString(path, "v"), "1") << path;

    // Without a backslash the path names the root itself.
    ASSERT_NE(reg.WriteString("HKCU", "NaRaiz", "r"), 0);
    EXPECT_EQ(reg.ReadString("HKEY_CURRENT_USER\\", "NaRaiz"), "r");

    // A root name inside a sub-key name stays as it is.
    ASSERT_NE(reg.CreateKey("HKCU\\Software\\my_hkey_users_data"), 0);
    QStringList keys;
    ASSERT_EQ(reg.EnumKeys("HKCU\\Software", keys), 1);
    EXPECT_EQ(keys.first(), "my_hkey_users_data");

    // None of these resolves to a root: HKEY alone is no short name, and HKPD and HKEY_DYN_DATA
    // are turned down. The failed EnumKeys must also clear the entry that keys still holds from
    // above.
    for (const char* path : {"HKEY\\X", "XYZ", "HKPD\\X", "HKEY_DYN_DATA"}) {
        EXPECT_EQ(reg.CreateKey(path), 0) << path;
        EXPECT_EQ(reg.WriteString(path, "a", "b"), 0) << path;
        EXPECT_FALSE(reg.KeyExists(path)) << path;
        EXPECT_EQ(reg.ReadDWORD(path, "a"), -1) << path;
        EXPECT_EQ(reg.EnumKeys(path, keys), -1) << path;
        EXPECT_TRUE(keys.isEmpty());
    }
}

TEST_F(VL_REGISTRYTest, WritingAndReadingEachType)
{
    const QString k = "HKCU\\Software\\Vidlark\\Configuração";
    ASSERT_NE(reg.WriteString(k, "@", "padrão"), 0);
    EXPECT_EQ(reg.ReadString(k, ""), "padrão");
    EXPECT_TRUE(reg.ValueExists(k, ""));
    ASSERT_NE(reg.WriteDWORD(k, "@", 5), 0); // a value called "@", not the default
    EXPECT_EQ(reg.ReadDWORD(k, "@"), 5);
    EXPECT_EQ(reg.ReadString(k, ""), "padrão");

    ASSERT_NE(reg.WriteDWORD(k, "Número", -2), 0);
    EXPECT_EQ(reg.ReadDWORD(k, "NÚMERO"), -2);
    ASSERT_NE(reg.WriteBinary(k, "Dados", "01 0a ff"), 0);
    EXPECT_EQ(reg.ReadBinary(k, "Dados"), "01 0A FF");
    ASSERT_NE(reg.WriteBinary(k, "Vazio", "  "), 0);
    EXPECT_TRUE(reg.ValueExists(k, "Vazio"));
    EXPECT_EQ(reg.ReadBinary(k, "Vazio", "x"), "");

    ASSERT_NE(reg.WriteString(k, "Texto", "ab"), 0);
    // The bytes are read lowest first and missing ones count as zero: 0x61 + 0x62 * 256 = 25185.
    // The three bytes of Dados give 0x00FF0A01 the same way.
    EXPECT_EQ(reg.ReadDWORD(k, "Texto"), 25185); // 61 62 00
    EXPECT_EQ(reg.ReadBinary(k, "Texto"), "61 62 00");
    EXPECT_EQ(reg.ReadDWORD(k, "Dados"), 0xFF0A01);
}

TEST_F(VL_REGISTRYTest, ReadStringRules)
{
    const QString k = "HKCU\\Software\\Leitura";
    reg.WriteString(k, "Vazio", "");
    reg.WriteString(k, "Brancos", "   ");
    reg.WriteString(k, "Margens", "  meio  ");
    reg.WriteString(k, "Longo", QString(300, 'x'));
    reg.WriteDWORD(k, "Numero", 0x41);
    // With no default given, a missing value yields one zero character, not an empty string, so
    // isEmpty() would not detect it.
    EXPECT_EQ(reg.ReadString(k, "Ausente"), QString(QChar(0)));
    EXPECT_EQ(reg.ReadString("HKCU\\Software\\Ausente", "x", "p"), "p");
    EXPECT_EQ(reg.ReadString(k, "Vazio", "p"), "p");
    EXPECT_EQ(reg.ReadString(k, "Brancos", "p"), "p");
    // Leading blanks go; trailing ones stand before the terminating zero.
    EXPECT_EQ(reg.ReadString(k, "Margens"), "meio  ");
    // Long texts come back whole.
    EXPECT_EQ(reg.ReadString(k, "Longo"), QString(300, 'x'));
    EXPECT_EQ(reg.ReadString(k, "Numero"), "A");
    EXPECT_EQ(reg.ReadDWORD(k, "Ausente"), -1);
    EXPECT_EQ(reg.ReadDWORD(k, "Longo", 7), 7);
}

TEST_F(VL_REGISTRYTest, CreatingOnWriteFollowsTheSwitch)
{
    EXPECT_TRUE(reg.CreateKeyIfDoesntExists());
    reg.setCreateKeyIfDoesntExists(false);
    EXPECT_EQ(reg.WriteString("HKCU\\Software\\Nova", "a", "b"), 0);
    EXPECT_EQ(reg.WriteDWORD("HKCU\\Software\\Nova", "a", 1), 0);
    EXPECT_FALSE(reg.KeyExists("HKCU\\Software\\Nova"));
    reg.setCreateKeyIfDoesntExists(true);
    // One write creates the whole chain, Nova as well as Funda below it.
    EXPECT_NE(reg.WriteBinary("HKCU\\Software\\Nova\\Funda", "a", "01"), 0);
    EXPECT_TRUE(reg.KeyExists("HKCU\\Software\\Nova"));
    EXPECT_TRUE(reg.HaveSubkey("HKCU\\Software\\Nova"));
    EXPECT_FALSE(reg.HaveSubkey("HKCU\\Software\\Nova\\Funda"));
}

TEST_F(VL_REGISTRYTest, DeletionsReportWhatHappened)
{
    reg.CreateKey("HKCU\\Software\\Pai\\Filho");
    reg.WriteString("HKCU\\Software\\Pai", "@", "x");
    reg.WriteString("HKCU\\Software\\Pai", "v", "x");

    EXPECT_EQ(reg.KillKey("HKCU\\Software\\Pai"), 0); // has a sub-key: stays
    EXPECT_TRUE(reg.KeyExists("HKCU\\Software\\Pai"));
    EXPECT_NE(reg.KillKey("HKCU\\Software\\Pai\\Filho"), 0);
    EXPECT_FALSE(reg.KeyExists("HKCU\\Software\\Pai\\Filho"));
    EXPECT_EQ(reg.KillKey("HKCU\\Software\\Pai\\Filho"), 0);

    // KillValue takes @ literally, unlike WriteString, so the default value has to be deleted
    // through the empty name.
    EXPECT_EQ(reg.KillValue("HKCU\\Software\\Pai", "@"), 0); // no value called "@"
    EXPECT_TRUE(reg.ValueExists("HKCU\\Software\\Pai", ""));
    EXPECT_NE(reg.KillValue("HKCU\\Software\\Pai", ""), 0);
    EXPECT_FALSE(reg.ValueExists("HKCU\\Software\\Pai", ""));
    EXPECT_NE(reg.KillValue("HKCU\\Software\\Pai", "V"), 0);
    EXPECT_EQ(reg.KillValue("HKCU\\Software\\Pai", "v"), 0);
    EXPECT_NE(reg.KillKey("HKCU\\Software\\Pai"), 0);
}

TEST_F(VL_REGISTRYTest, EnumeratingKeysAndValues)
{
    const QString k = "HKCU\\Software\\Lista";
    reg.CreateKey(k + "\\b");
    reg.CreateKey(k + "\\A");
    reg.WriteString(k, "Texto", " um");
    reg.WriteDWORD(k, "Conta", 26);
    reg.WriteBinary(k, "Bin", "01 02");
    reg.WriteBinary(k, "Nada", "");
    reg.WriteString(k, "@", "padrão");
    // The expandable text goes straight into the user store, which reg must share to see it. Its
    // name is enumerated but its value comes back invalid.
    auto store = plat::RegistryStore::userStore();
    store->openKey(plat::RegistryHive::CurrentUser, "Software\\Lista", plat::RegistryAccess::ReadWrite)
        ->setValue(plat::RegistryValue::text("Expande", "%PATH%", plat::RegistryValueType::ExpandString));

    QStringList keys;
    EXPECT_EQ(reg.EnumKeys(k, keys), 2);
    // Keys come back sorted, although b was created first; values below keep the order they were
    // written in.
    EXPECT_EQ(keys, QStringList({"A", "b"}));

    QStringList names;
    QList<QVariant> values;
    ASSERT_EQ(reg.EnumValues(k, names, values), 6);
    EXPECT_EQ(names, QStringList({"Texto", "Conta", "Bin", "Nada", "", "Expande"}));
    EXPECT_EQ(values[0].toString(), "um");
    EXPECT_EQ(values[1].toInt(), 26);
    EXPECT_EQ(values[2].toString(), "01 02");
    EXPECT_EQ(values[3].toString(), "");
    EXPECT_EQ(values[4].toString(), "padrão");
    EXPECT_FALSE(values[5].isValid());

    // Filtering by REG_SZ leaves out the expandable text. No match gives 0, while a missing key
    // gives -1.
    ASSERT_EQ(reg.EnumValues(k, names, values, RegistryType::REG_SZ), 2);
    EXPECT_EQ(names, QStringList({"Texto", ""}));
    ASSERT_EQ(reg.EnumValues(k, names, values, RegistryType::REG_DWORD), 1);
    EXPECT_EQ(reg.EnumValues(k, names, values, RegistryType::REG_MULTI_SZ), 0);
    EXPECT_EQ(reg.EnumValues(k + "\\Ausente", names, values), -1);
}

TEST_F(VL_REGISTRYTest, BinaryTextForm)
{
    const QString bytes = QString::fromLatin1("A\n") + QChar(0);
    EXPECT_EQ(reg.BinToStr(bytes), " 41 0A 00");
    EXPECT_EQ(reg.BinToStr(""), "");
    // Each character becomes its Windows-1252 byte, so the euro sign is 80 and not its Unicode
    // number 20AC.
    EXPECT_EQ(reg.BinToStr(QString::fromUtf8("€ç")), " 80 E7");

    // StrToBin changes its argument: blanks are removed and an odd digit count is filled with a 0
    // on the right, so ABC becomes AB C0. A pair is read up to its first non-hex character: 1G
    // gives 1 and G1 gives 0.
    struct Case {
        QString in;
        QString bytes;
        QString rewritten;
    };
    const Case cases[] = {
        {" 41 0A 00", bytes, "410A00"},
        {"ABC", QString::fromLatin1("\xAB\xC0"), "ABC0"},
        {"1G G1", QString(QChar(1)) + QChar(0), "1GG1"},
        {"", "", ""},
        {"   ", "", ""},
        {"80", QString::fromUtf8("€"), "80"},
    };
    for (const Case& c : cases) {
        QString v = c.in;
        EXPECT_EQ(reg.StrToBin(v), c.bytes) << c.in.toStdString();
        EXPECT_EQ(v, c.rewritten) << c.in.toStdString();
    }

    EXPECT_TRUE(reg.isBinValid("0a ff"));
    EXPECT_FALSE(reg.isBinValid("0x1"));
    EXPECT_FALSE(reg.isBinValid(""));
}

TEST_F(VL_REGISTRYTest, KeysOfAReadOnlyRegistryReadAsAbsent)
{
    reg.WriteString("HKLM\\Software\\Sistema", "v", "1");
    VL_REGISTRY reader(plat::RegistryStore::open({plat::RegistryStore::defaultPath(), true}));
    // KeyExists says false for a key whose value can be read on the next line, so false from it
    // does not prove that the key is absent.
    EXPECT_FALSE(reader.KeyExists("HKLM\\Software\\Sistema"));
    EXPECT_EQ(reader.ReadString("HKLM\\Software\\Sistema", "v"), "1");
    EXPECT_EQ(reader.WriteString("HKLM\\Software\\Sistema", "v", "2"), 0);

    VL_REGISTRY none(nullptr);
    EXPECT_EQ(none.CreateKey("HKCU\\X"), 0);
    EXPECT_EQ(none.ReadString("HKCU\\X", "v", "p"), "p");
}

} // namespace
