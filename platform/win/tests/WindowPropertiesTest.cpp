/*
 * Checks that values attached to a window under a name belong to that window alone, are found by
 * exact name only, and are gone once it is destroyed.
 */
#include "WindowFixture.h"

#include "platform/win/WindowProperties.h"

using namespace plat;

namespace {

class WindowPropertiesTest : public WindowFixture {};

} // namespace

TEST_F(WindowPropertiesTest, NamedValuesLiveAndDieWithTheWindow)
{
    const HWND a = makeTopLevel(0, 0, 50, 50);
    const HWND b = makeTopLevel(0, 0, 50, 50);
    EXPECT_TRUE(SetProp(a, QStringLiteral("1234#277C"), 2));
    EXPECT_TRUE(SetProp(a, QStringLiteral("1234#277C"), 3)); // replaces
    EXPECT_TRUE(SetProp(b, QStringLiteral("1234#277C"), 9));
    EXPECT_EQ(GetProp(a, QStringLiteral("1234#277C")), 3);
    EXPECT_EQ(GetProp(a, QStringLiteral("1234#277c")), 0) << "names compare exactly";
    EXPECT_EQ(GetProp(b, QStringLiteral("1234#277C")), 9);
    EXPECT_EQ(RemoveProp(a, QStringLiteral("1234#277C")), 3);
    EXPECT_EQ(GetProp(a, QStringLiteral("1234#277C")), 0);
    EXPECT_EQ(RemoveProp(a, QStringLiteral("1234#277C")), 0);

    // Still attached when the window goes, so DestroyWindow rather than RemoveProp has to drop it;
    // afterwards the dead handle reads as 0 and takes no new value.
    SetProp(a, QStringLiteral("C1"), 7);
    DestroyWindow(a);
    EXPECT_EQ(GetProp(a, QStringLiteral("C1")), 0);
    EXPECT_FALSE(SetProp(a, QStringLiteral("C1"), 1));
    EXPECT_EQ(RemoveProp(a, QStringLiteral("C1")), 0);
}
