// Scripted input on a framed form: close with and without a cancelled
// unload, the system close, the caption buttons and double click, drag,
// edge sizing, hover looks and tips, activation, the minimum height, the
// fade-in and the host's scale mode.

#include "FrameFixture.h"

#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "testing/LoopWait.h"

using namespace vellumark;
using namespace frametest;

class FrameInput : public FrameTest {
protected:
    plat::POINT screenOf(plat::HWND window, int x, int y)
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(window, &p);
        return p;
    }
    void doubleClick(plat::HWND window, int x, int y)
    {
        const plat::POINT at = screenOf(window, x, y);
        for (int i = 0; i < 2; ++i) {
            display->mouseButton(plat::MouseButton::Left, true, at);
            display->mouseButton(plat::MouseButton::Left, false, at);
        }
        for (int i = 0; i < 5; ++i)
            plat::DoEvents();
    }
    // Press at a client point, then, once the move loop has begun, move by
    // (dx, dy) in steps and release. (Mouse moves over the caption let
    // pending events run, so input queued before the press would all be
    // taken before the press asks for the loop.)
    void drag(plat::HWND window, int x, int y, int dx, int dy)
    {
        const plat::POINT from = screenOf(window, x, y);
        const plat::HWND top = plat::GetAncestor(window, plat::GA_ROOT);
        const plat::WNDPROC previous = plat::GetWindowProc(top);
        plat::SetWindowProc(top, plat::makeWindowProc([=, this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            if (m == plat::WM_ENTERSIZEMOVE) {
                for (int step = 1; step <= 4; ++step)
                    display->queueMouseMove({from.x + dx * step / 4, from.y + dy * step / 4});
                display->queueMouseButton(plat::MouseButton::Left, false, {from.x + dx, from.y + dy});
            }
            return plat::CallWindowProc(previous, h, m, w, l);
        }));
        display->mouseMove(from);
        plat::DoEvents();
        display->mouseButton(plat::MouseButton::Left, true, from);
        for (int i = 0; i < 10; ++i)
            plat::DoEvents();
        plat::SetWindowProc(top, previous);
    }
};

TEST_F(FrameInput, CloseButtonClosesOnceAndACancelledCloseBringsTheFrameBack)
{
    // The frame's unload timer is the test's to run: on a busy machine it
    // would fall due before the check that it has not run yet.
    useManualClock();
    auto form = framedForm(500, 300);
    show(*form);
    USForm* f = form->frame();
    const plat::HWND caption = f->captionPicture()->hWnd();

    form->refuseUnload = true;
    display->click(caption, {480, 10});
    plat::DoEvents();
    EXPECT_FALSE(f->InRunMode()); // deactivated until the unload timer has run
    clock->advance(1000);
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return f->InRunMode(); }));
    EXPECT_EQ(form->queryUnloads, 1);
    EXPECT_TRUE(form->isLoaded());

    // The frame works again: the maximise button, then the system close.
    display->click(caption, {422, 10});
    plat::DoEvents();
    EXPECT_EQ(form->WindowState(), 2);
    display->click(caption, {f->captionPicture()->surface().widthPixels() - 78 + 20, 10});
    plat::DoEvents();
    EXPECT_EQ(form->WindowState(), 0);

    form->refuseUnload = false;
    plat::SendMessage(form->hWnd(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0);
    clock->advance(1000);
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !form->isLoaded(); }));
    // One QueryUnload for the system close: the frame's, not the host's own as well.
    EXPECT_EQ(form->queryUnloads, 2);
}

TEST_F(FrameInput, MaximiseUsesTheWorkAreaAndDoubleClickTogglesIt)
{
    display->setWorkArea({0, 32, 1366, 768}); // a panel at the top
    auto form = framedForm(500, 300);
    show(*form);
    const plat::HWND caption = form->frame()->captionPicture()->hWnd();
    doubleClick(caption, 200, 12);
    ASSERT_EQ(form->WindowState(), 2);
    plat::RECT r;
    plat::GetWindowRect(form->hWnd(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.width(), 1366);
    EXPECT_EQ(r.height(), 736);
    shot(*form, QStringLiteral("maximised-under-top-panel"));

    doubleClick(caption, 200, 12); // the caption has moved with the window
    EXPECT_EQ(form->WindowState(), 0);

    // Minimise from its button.
    display->click(caption, {form->frame()->captionPicture()->surface().widthPixels() - 104 + 12, 10});
    plat::DoEvents();
    EXPECT_EQ(form->WindowState(), 1);
}

TEST_F(FrameInput, DragMovesAndEdgesSizeWithTheirPointers)
{
    auto form = framedForm(500, 300, QStringLiteral(R"({ "AllowResize": true })"));
    show(*form);
    USForm* f = form->frame();
    // A host the user may resize has the sizing frame's style, which tells
    // the desktop so; without AllowResize it keeps its size.
    EXPECT_TRUE(plat::GetWindowLongPtr(form->hWnd(), plat::GWL_STYLE) & plat::WS_THICKFRAME);
    f->setAllowResize(false);
    EXPECT_FALSE(plat::GetWindowLongPtr(form->hWnd(), plat::GWL_STYLE) & plat::WS_THICKFRAME);
    f->setAllowResize(true);
    plat::RECT before;
    plat::GetWindowRect(form->hWnd(), &before);

    drag(f->captionPicture()->hWnd(), 200, 12, 40, 30);
    plat::RECT moved;
    plat::GetWindowRect(form->hWnd(), &moved);
    EXPECT_EQ(moved.left, before.left + 40);
    EXPECT_EQ(moved.top, before.top + 30);
    EXPECT_EQ(moved.width(), 500);

    // The right edge sizes the width, the bottom-right corner both.
    auto* right = form->control<plat::forms::PictureBox>(QStringLiteral("VLPicR"));
    auto* bottom = form->control<plat::forms::PictureBox>(QStringLiteral("VLPicB"));
    ASSERT_TRUE(right && bottom);
    display->mouseMove(screenOf(right->hWnd(), 3, 100));
    plat::DoEvents();
    EXPECT_EQ(right->MousePointer(), 9);
    drag(right->hWnd(), 3, 100, 50, 0);
    plat::RECT sized;
    plat::GetWindowRect(form->hWnd(), &sized);
    EXPECT_EQ(sized.width(), 550);
    EXPECT_EQ(sized.height(), 300);

    const int bw = bottom->surface().widthPixels();
    for (auto [x, pointer] : {std::pair{1, 6}, {bw / 2, 7}, {bw - 2, 8}}) {
        display->mouseMove(screenOf(bottom->hWnd(), x, 4));
        plat::DoEvents();
        EXPECT_EQ(bottom->MousePointer(), pointer) << x;
    }
    drag(bottom->hWnd(), bw - 2, 4, 20, 20);
    plat::GetWindowRect(form->hWnd(), &sized);
    EXPECT_EQ(sized.width(), 570);
    EXPECT_EQ(sized.height(), 320);
}

TEST_F(FrameInput, ACaptionSizingPressIsNotFollowedByADrag)
{
    // Bitmap theme: the press band is rows 6 to 26; above it the top edge sizes.
    auto form = framedForm(500, 300, QStringLiteral(R"({ "AllowResize": true, "Theme": 0 })"));
    form->Move(1500, 1500);
    show(*form);
    plat::RECT before;
    plat::GetWindowRect(form->hWnd(), &before);
    drag(form->frame()->captionPicture()->hWnd(), 200, 1, 0, -25);
    plat::RECT after;
    plat::GetWindowRect(form->hWnd(), &after);
    EXPECT_EQ(after.top, before.top - 25);
    EXPECT_EQ(after.height(), before.height() + 25);
    EXPECT_EQ(after.left, before.left);
}

TEST_F(FrameInput, HoverLooksTipsAndActivation)
{
    auto form = framedForm(500, 300);
    show(*form);
    USForm* f = form->frame();
    std::vector<bool> activations;
    f->FormActivated.connect([&](bool active) { activations.push_back(active); });
    const plat::HWND caption = f->captionPicture()->hWnd();

    display->mouseMove(screenOf(caption, 470, 10));
    plat::DoEvents();
    EXPECT_EQ(f->HoverButton(), 3);
    EXPECT_EQ(f->captionPicture()->ToolTipText(), QStringLiteral("Fechar"));
    QImage image = shot(*form, QStringLiteral("close-hot"));
    EXPECT_EQ(rgbAt(image, 460, 3), 0xE04343u);
    // Leaving the caption brings the normal look back.
    display->mouseMove(screenOf(caption, 200, 150));
    plat::DoEvents();
    image = display->windowImage(form->hWnd());
    EXPECT_EQ(rgbAt(image, 460, 3), 0xC75050u);

    plat::SendMessage(form->hWnd(), plat::WM_ACTIVATEAPP, 0, 0);
    plat::SendMessage(form->hWnd(), plat::WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(activations, (std::vector<bool>{false, true}));
}

TEST_F(FrameInput, MinimumHeightFadeInAndTheHostsScaleMode)
{
    // A host with a border and in pixels: the restyle shrinks it inside a
    // twips bracket, and its size change opens another one.
    auto form = framedForm(500, 300, QStringLiteral(R"({ "FadeIn": true })"), QString(),
                           QStringLiteral(R"(, "BorderStyle": 2, "ScaleMode": 3)"));
    show(*form);
    EXPECT_EQ(form->scaleMode(), plat::forms::ScaleMode::Pixels);
    EXPECT_EQ(plat::GetWindowLongPtr(form->hWnd(), plat::GWL_STYLE) & 0x00C70000, 0);
    EXPECT_EQ(form->Height(), 300 * 15 - 32 * 15); // less the caption picture (one row taller than the bar)

    // The fade: 255 steps up to opaque.
    std::vector<uint8_t> steps;
    for (const auto& change : display->opacityChanges())
        if (change.window == form->hWnd())
            steps.push_back(change.alpha);
    ASSERT_EQ(steps.size(), 255u);
    EXPECT_EQ(steps.front(), 1);
    EXPECT_EQ(steps.back(), 255);

    form->setScaleMode(plat::forms::ScaleMode::Twips);
    form->Move(form->Left(), form->Top(), form->Width(), 300);
    plat::DoEvents();
    EXPECT_EQ(form->Height(), 495); // 490 twips, on whole pixels
}
