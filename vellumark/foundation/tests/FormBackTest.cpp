/*
 * Takes the shared FormBack instance through one cycle: not loaded, shown over an owner form,
 * closed again. The window layer is reset before and after, so that no window of another test
 * mixes in, and the backdrop closes before its owner unloads.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/display/Display.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/FormBack.h"

using namespace vellumark;

TEST(FormBack, OneTranslucentBackdropOverItsOwner)
{
    plat::testing::resetWindowLayer();
    plat::installDisplay(plat::DisplayKind::Headless);
    plat::forms::Form owner;
    owner.Move(1500, 1200, 6000, 4500);
    owner.Show();

    FormBack& back = FormBack::instance();
    EXPECT_FALSE(back.Carregado());
    back.CloseBackdrop(); // not shown: nothing happens
    back.ShowBackdrop(owner, 0x202020);
    ASSERT_TRUE(back.isLoaded());
    EXPECT_TRUE(back.Carregado());
    EXPECT_EQ(back.owner(), &owner);
    EXPECT_EQ(back.Left(), 1500);
    EXPECT_EQ(back.Width(), 6000);
    EXPECT_EQ(back.BackColor(), 0x202020u);
    EXPECT_EQ(back.Caption(), QStringLiteral("Form1"));
    EXPECT_FALSE(back.ShowInTaskbar());
    std::uint8_t alpha = 0;
    plat::DWORD flags = 0;
    ASSERT_TRUE(plat::GetLayeredWindowAttributes(back.hWnd(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 125);
    // Compared for equality, not by bit: any extended style besides the layered one would fail
    // here.
    EXPECT_EQ(plat::GetWindowLongPtr(back.hWnd(), plat::GWL_EXSTYLE), plat::LONG_PTR(plat::WS_EX_LAYERED));
    EXPECT_TRUE(plat::IsWindowVisible(back.hWnd()));

    back.CloseBackdrop();
    EXPECT_FALSE(back.isLoaded());
    // Asked through instance() again, since a later caller reaches the backdrop that way and must
    // find it unloaded.
    EXPECT_FALSE(FormBack::instance().Carregado());
    owner.Unload();
    plat::DoEvents();
    plat::testing::resetWindowLayer();
}
