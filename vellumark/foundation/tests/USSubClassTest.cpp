/*
 * Tests USSubClass as a control placed on a form or inside another control, with messages sent to
 * headless windows. StartSubclass names a window and its messages; those then come out of the
 * WndProc signal until StopSubclass, FinalizeSubclass or removal of the control ends it. The first
 * test goes through Hover, a user control holding its own USSubClass, and the second works
 * directly on a form from hostForm. Both reset the window layer before and after, because windows
 * and display are shared between tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/USSubClass.h"

using namespace vellumark;

namespace {

// Gives the control no properties, so the BackColor checked in the run-time test is the control's
// own default.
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

// A control of the library's kind: it places a USSubClass1 on itself, has
// its own window's mouse-leave delivered through it and paints itself blue
// for every one.
class Hover : public plat::forms::UserControl {
public:
    // Plain pointer to the constituent, null if ControlsAdd gives something else. It must not be
    // used once the constituent has been removed.
    USSubClass* sub = nullptr;
    // Result of StartSubclass; it is also false when there is no constituent to ask.
    bool subscribed = false;
    int leaves = 0;

protected:
    void UserControl_Initialize() override
    {
        setScaleMode(plat::forms::ScaleMode::Pixels);
        // The drawing has to persist: the handler paints only when a message arrives, yet the test
        // invalidates the window afterwards and still expects blue.
        setAutoRedraw(true);
        setBackColor(0xFFFFFF);
        // The constituent is made and its handler connected here, before InitProperties or
        // ReadProperties calls subscribe(), which needs sub to be set.
        sub = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
        if (sub)
            sub->WndProc.connect([this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM,
                                        std::int32_t&) {
                if (message != plat::WM_MOUSELEAVE)
                    return;
                ++leaves;
                surface().Line(0, 0, ScaleWidth() - 1, ScaleHeight() - 1, 0xC00000u, true, true);
                Refresh();
            });
    }
    // A control goes through one of these two routes depending on how it was created, so both must
    // subscribe or one kind would hear nothing.
    void UserControl_InitProperties() override { subscribe(); }
    void UserControl_ReadProperties(const plat::forms::PropertyBag&) override { subscribe(); }

private:
    void subscribe()
    {
        // The null check comes first, so a missing constituent ends in false and not in a call
        // through a null pointer.
        subscribed = sub && sub->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_MOUSELEAVE)});
    }
};

// Runs during static initialisation, so the class name is known before a form asks for it. The
// test asserts the result, since a failed registration would otherwise show up only as a form that
// does not load.
const bool hoverRegistered =
    plat::forms::ControlRegistry::global().add(QStringLiteral("Test.Hover"), [] { return std::make_unique<Hover>(); });

} // namespace

TEST(USSubClass, AsAConstituentOfTwoControlsOfOneForm)
{
    ASSERT_TRUE(hoverRegistered);
    plat::testing::resetWindowLayer();
    // The concrete headless type is needed for windowImage and saveWindowPng further down.
    auto display = std::dynamic_pointer_cast<plat::HeadlessDisplay>(plat::installDisplay(plat::DisplayKind::Headless));
    ASSERT_TRUE(display);
    {
        // The inner scope destroys the form before the window layer is reset at the end.
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmHover");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4800));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(1800));
        plat::forms::ControlDefinition c;
        c.className = QStringLiteral("Test.Hover");
        c.name = QStringLiteral("ucSaved");
        c.left = c.top = 150;
        c.width = 2100;
        c.height = 1200;
        d.controls.push_back(c);
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        // One control read from the form (ReadProperties), one added at run time (InitProperties).
        auto* saved = form.control<Hover>(QStringLiteral("ucSaved"));
        auto* added = dynamic_cast<Hover*>(form.ControlsAdd(QStringLiteral("Test.Hover"), QStringLiteral("ucAdded")));
        ASSERT_TRUE(saved && added);
        // Puts the two controls side by side: one spans 150 to 2250, the other 2550 to 4650,
        // within the form's 4800. Their centres can then be sampled separately.
        added->Move(2550, 150, 2100, 1200);
        added->setVisible(true);
        form.Show();
        plat::DoEvents();

        for (Hover* h : {saved, added}) {
            ASSERT_TRUE(h->sub);
            EXPECT_TRUE(h->subscribed) << h->Name().toStdString();
            EXPECT_EQ(h->control(QStringLiteral("USSubClass1")), h->sub);
            EXPECT_EQ(h->sub->Host(), h);
            EXPECT_FALSE(h->sub->Visible());
        }
        // Both constituents carry the same name. Each is found only through its own control, so
        // the names do not clash and the form counts two controls, not four.
        EXPECT_NE(saved->sub, added->sub);
        EXPECT_EQ(form.Controls().size(), 2u);
        EXPECT_EQ(form.control(QStringLiteral("USSubClass1")), nullptr);

        // Each control hears its own window.
        plat::SendMessage(added->hWnd(), plat::WM_MOUSELEAVE, 0, 0);
        // SendMessage returns after the message has been handled, so the counters can be read
        // without running the message loop.
        EXPECT_EQ(saved->leaves, 0);
        EXPECT_EQ(added->leaves, 1);
        plat::SendMessage(saved->hWnd(), plat::WM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(saved->leaves, 1);
        plat::InvalidateRect(form.hWnd(), nullptr, true);
        // Lets the pending paint happen before the image is taken.
        plat::DoEvents();
        const QImage image = display->windowImage(form.hWnd());
        for (Hover* h : {saved, added}) {
            const auto box = h->pixelBox();
            // The drawing colour has blue in its high byte and the image has it in the low byte,
            // so 0xC00000 is read back as 0x0000C0. The mask drops alpha.
            EXPECT_EQ(image.pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2) & 0xFFFFFF, 0x0000C0u);
        }
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("ussubclass-constituents.png"));
        ASSERT_TRUE(display->saveWindowPng(form.hWnd(), png));
        // The temporary directory is deleted with its contents at the end of the scope, so a
        // picture to be kept must be copied out now.
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            QFile::copy(png, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/ussubclass-constituents.png"));

        // A constituent removed (or ended with its control) ends its subclassing.
        EXPECT_TRUE(added->ControlsRemove(QStringLiteral("USSubClass1")));
        EXPECT_EQ(added->control(QStringLiteral("USSubClass1")), nullptr);
        plat::SendMessage(added->hWnd(), plat::WM_MOUSELEAVE, 0, 0);
        // Still 1 from the earlier message: the window got this one too, but nothing passes it to
        // the handler.
        EXPECT_EQ(added->leaves, 1);
        form.Unload();
        plat::DoEvents();
    }
    plat::testing::resetWindowLayer();
}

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
            // This is an after call, so the value left here becomes the result of SendMessage,
            // hence the 42 expected below.
            lReturn = 42;
        });
        const plat::HWND target = form.hWnd();
        EXPECT_TRUE(sub->StartSubclass(target, eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_USER)}));
        EXPECT_FALSE(sub->StartSubclass(target, eMsgWhen::MSG_AFTER, {})); // already subclassed
        // The refused second call, with its empty list, has not disturbed the first subscription.
        EXPECT_EQ(plat::SendMessage(target, plat::WM_USER, 0, 0), 42);
        plat::SendMessage(target, plat::WM_USER + 1, 0, 0); // not subscribed
        // One entry proves two things: MSG_AFTER gives a single call per message, and WM_USER + 1
        // was filtered out.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].before);
        EXPECT_EQ(seen[0].message, plat::WM_USER);
        EXPECT_EQ(seen[0].user, 1);

        sub->StopSubclass(target);
        plat::SendMessage(target, plat::WM_USER, 0, 0);
        EXPECT_EQ(seen.size(), 1u);

        // A control made at run time (InitProperties) is in run mode as well.
        auto* fresh = dynamic_cast<USSubClass*>(form.ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("Outro")));
        ASSERT_TRUE(fresh);
        // No size was given, so this is the control's default width.
        EXPECT_EQ(fresh->Width(), 585);
        EXPECT_TRUE(fresh->StartSubclass(target, eMsgWhen::MSG_AFTER, {}));
        fresh->FinalizeSubclass();

        // StopSubclass is not final: the same window can be taken again, and the handler is still
        // connected. Only the FinalizeSubclass that follows keeps the count at 1.
        EXPECT_TRUE(sub->StartSubclass(target, eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_USER)}));
        sub->FinalizeSubclass();
        plat::SendMessage(target, plat::WM_USER, 0, 0);
        EXPECT_EQ(seen.size(), 1u);
        form.Unload();
        plat::DoEvents();
    }
    plat::testing::resetWindowLayer();
}
