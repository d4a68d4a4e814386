/*
 * Checks how addShell registers a file type under HKEY_CLASSES_ROOT: the dotted extension names a
 * type key, and that type key holds the description, the verb and its command. Both tests write
 * through a registry object and read the keys back; the result is non-zero on success and zero
 * when a write fails.
 */
#include <gtest/gtest.h>

#include "testing/TempHome.h"
#include "vellumark/util/VL_REGISTRY.h"

using vellumark::VL_REGISTRY;

namespace {

class FileTypesTest : public ::testing::Test {
protected:
    testing_support::TempHome home;
    VL_REGISTRY reg;
};

TEST_F(FileTypesTest, RegistersTypeDescriptionVerbAndCommand)
{
    // addShell takes the extension by reference and lower-cases it in place, so ABC comes back as
    // abc and the type key is abcfile.
    QString ext = "ABC";
    EXPECT_NE(reg.addShell(ext, "Arquivo ABC", "open", "Abrir com Vidlark", "vidlark \"%1\""), 0);
    EXPECT_EQ(ext, "abc");
    EXPECT_EQ(reg.ReadString("HKCR\\.abc", ""), "abcfile");
    EXPECT_EQ(reg.ReadString("HKEY_CLASSES_ROOT\\abcfile", ""), "Arquivo ABC");
    EXPECT_EQ(reg.ReadString("HKCR\\abcfile\\shell\\open", ""), "Abrir com Vidlark");
    EXPECT_EQ(reg.ReadString("HKCR\\abcfile\\shell\\open\\command", ""), "vidlark \"%1\"");
    EXPECT_FALSE(reg.KeyExists("HKCR\\abcfile\\DefaultIcon"));

    ext = "xyz";
    EXPECT_NE(reg.addShell(ext, "X", "play", "Tocar", "p", "/usr/share/icons/x.png"), 0);
    EXPECT_EQ(reg.ReadString("HKCR\\xyzfile\\DefaultIcon", ""), "/usr/share/icons/x.png");

    // The leading dot is not taken away.
    ext = ".Dot";
    EXPECT_NE(reg.addShell(ext, "D", "open", "Abrir", "d"), 0);
    EXPECT_EQ(ext, ".dot");
    EXPECT_EQ(reg.ReadString("HKCR\\..dot", ""), ".dotfile");
    EXPECT_TRUE(reg.KeyExists("HKCR\\.dotfile\\shell\\open\\command"));
}

TEST_F(FileTypesTest, AFailedWriteGivesZeroAndTheOthersStillHappen)
{
    // With abcfile present and key creation off, the description can still be stored, while .abc
    // cannot be created, which turns the result into 0.
    reg.CreateKey("HKCR\\abcfile");
    reg.setCreateKeyIfDoesntExists(false);
    QString ext = "abc";
    EXPECT_EQ(reg.addShell(ext, "Descrição", "open", "Abrir", "cmd"), 0);
    EXPECT_EQ(reg.ReadString("HKCR\\abcfile", ""), "Descrição");
    EXPECT_FALSE(reg.KeyExists("HKCR\\.abc"));

    VL_REGISTRY reader(plat::RegistryStore::open({plat::RegistryStore::defaultPath(), true}));
    ext = "def";
    EXPECT_EQ(reader.addShell(ext, "D", "open", "Abrir", "cmd"), 0);
}

} // namespace
