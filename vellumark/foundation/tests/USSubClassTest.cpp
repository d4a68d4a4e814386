#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/USSubClass.h"

using namespace vellumark;

namespace {

plat::forms::FormDefinition hostForm()
{
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmHost");
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(USSubClass::ClassName);
    c.name = QStringLiteral("USSubClass1");
    d.controls.push_back(c);
    return d;
}

} // namespace

TEST(USSubClass, RaisesWndProcForSubscribedMessagesAtRunTime)
{
    plat::testing::resetWindowLayer();
    plat::installDisplay(plat::DisplayKind::Headless);
    {
        plat::forms::Form form(hostForm());
        ASSERT_TRUE(form.Load());
        auto* sub = form.control<USSubClass>(QStringLiteral("USSubClass1"));
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->BackColor(), 0x000000FFu);

        struct Seen {
            bool before;
            plat::UINT message;
            std::int32_t user;
        };
        std::vector<Seen> seen;
        sub->WndProc.connect([&](bool before, bool&, plat::LRESULT& lReturn, plat::HWND, plat::UINT message, plat::WPARAM,
                                 plat::LPARAM, std::int32_t& user) {
            seen.push_back({before, message, user});
            lReturn = 42;
        });
        const plat::HWND target = form.hWnd();
        EXPECT_TRUE(sub->StartSubclass(target, eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_USER)}));
        EXPECT_FALSE(sub->StartSubclass(target, eMsgWhen::MSG_AFTER, {})); // already subclassed
        EXPECT_EQ(plat::SendMessage(target, plat::WM_USER, 0, 0), 42);
        plat::SendMessage(target, plat::WM_USER + 1, 0, 0); // not subscribed
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].before);
        EXPECT_EQ(seen[0].message, plat::WM_USER);
        EXPECT_EQ(seen[0].user, 1);

        sub->StopSubclass(target);
        plat::SendMessage(target, plat::WM_USER, 0, 0);
        EXPECT_EQ(seen.size(), 1u);

        // A control made at run time has read no properties: it subclasses nothing.
        auto* fresh = dynamic_cast<USSubClass*>(form.ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("Outro")));
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->Width(), 585);
        EXPECT_FALSE(fresh->StartSubclass(target, eMsgWhen::MSG_AFTER, {}));

        EXPECT_TRUE(sub->StartSubclass(target, eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_USER)}));
        sub->FinalizeSubclass();
        plat::SendMessage(target, plat::WM_USER, 0, 0);
        EXPECT_EQ(seen.size(), 1u);
        form.Unload();
        plat::DoEvents();
    }
    plat::testing::resetWindowLayer();
}
