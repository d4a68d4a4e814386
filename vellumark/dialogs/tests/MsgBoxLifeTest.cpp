#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/dialogs/MsgBoxLife.h"
#include "vellumark/dialogs/tests/RecordingMsgBoxWindow.h"
#include "vellumark/util/VL.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using namespace vellumark::dialogs;

namespace {

constexpr plat::UINT_PTR UnloadTimerId = 1;

// The stand-in window on the layer: a top-level window whose keys, activation
// and closing timer reach the box's handlers, shown modally like a form.
class LayerBoxWindow : public standin::RecordingMsgBoxWindow {
public:
    // The list is kept by reference, so it has to outlive the window. The object adds itself last,
    // once its handle exists.
    LayerBoxWindow(bool markup, std::shared_ptr<MsgBoxState> s, std::vector<LayerBoxWindow*>& open)
        : markupWindow(markup), state(std::move(s)), m_open(open)
    {
        plat::CreateWindowOptions o;
        o.style = plat::WS_POPUP;
        o.width = 300;
        o.height = 120;
        // The procedure captures this, so the object must stay in place for as long as its window
        // exists; the destructor destroys the window for that reason.
        o.procedure = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
            if (m == plat::WM_KEYDOWN) {
                int16_t key = static_cast<int16_t>(w);
                MsgBoxLife::KeyDown(*this, *state, key, 0);
                return 0;
            }
            // Unlike keys and the timer, activation goes on to DefWindowProc, so the default
            // handling still takes place.
            if (m == plat::WM_ACTIVATE && w != plat::WA_INACTIVE)
                MsgBoxLife::Activate(*this);
            if (m == plat::WM_TIMER && w == UnloadTimerId) {
                MsgBoxLife::UnloadTimer(*this);
                return 0;
            }
            return plat::DefWindowProc(h, m, w, l);
        };
        m_hwnd = plat::CreateWindowEx(o);
        m_open.push_back(this);
    }
    ~LayerBoxWindow() override
    {
        // unload() may have destroyed the window already, so the object can outlive its handle. An
        // empty `open` therefore means the objects were released, not merely closed.
        if (plat::IsWindow(m_hwnd))
            plat::DestroyWindow(m_hwnd);
        std::erase(m_open, this);
    }

    plat::HWND hWnd() const override { return m_hwnd; }
    void setUnloadInterval(int32_t ms) override
    {
        RecordingMsgBoxWindow::setUnloadInterval(ms);
        m_interval = ms;
    }
    void setUnloadTimerEnabled(bool on) override
    {
        // Setting the same state twice must not reach SetTimer, which would restart the countdown
        // for this id.
        if (on == m_timerOn)
            return;
        m_timerOn = on;
        // Enabling with an interval of 0 starts no timer, yet m_timerOn becomes true; a later
        // interval takes effect only after switching off and on again.
        if (on && m_interval > 0)
            plat::SetTimer(m_hwnd, UnloadTimerId, static_cast<plat::UINT>(m_interval));
        else
            plat::KillTimer(m_hwnd, UnloadTimerId);
    }
    void showModal() override
    {
        // A box unloaded before it is shown has no window left to wait for, so the call returns
        // with `shown` still false.
        if (!plat::IsWindow(m_hwnd))
            return;
        const plat::HWND previous = plat::GetActiveWindow();
        std::vector<plat::HWND> disabled;
        // Only windows this box disables itself are remembered. If box A has disabled a form and
        // box B opens over A, B disables and later restores A alone, and the form stays disabled
        // until A ends.
        for (plat::HWND other : plat::TopLevelWindows())
            if (other != m_hwnd && plat::IsWindowVisible(other) && plat::IsWindowEnabled(other)) {
                plat::EnableWindow(other, false);
                disabled.push_back(other);
            }
        shown = true;
        plat::ShowWindow(m_hwnd, plat::SW_SHOW);
        plat::SetFocus(m_hwnd);
        plat::ModalLoopOptions loop;
        loop.window = m_hwnd;
        plat::RunModalLoop(loop);
        // A window beneath may have closed while this one was up. Enabling comes before the focus
        // goes back, since a disabled window cannot take it.
        for (plat::HWND other : disabled)
            if (plat::IsWindow(other))
                plat::EnableWindow(other, true);
        if (plat::IsWindow(previous)) {
            plat::SetActiveWindow(previous);
            plat::SetFocus(previous);
        }
    }
    void showModeless() override
    {
        shown = true;
        plat::ShowWindow(m_hwnd, plat::SW_SHOW);
        plat::SetActiveWindow(m_hwnd);
    }
    void unload() override
    {
        // The handler runs while the handle is still valid; the window is destroyed only
        // afterwards.
        MsgBoxLife::Unload(*this, *state);
        unloaded = true;
        if (plat::IsWindow(m_hwnd))
            plat::DestroyWindow(m_hwnd);
    }

    bool markupWindow;
    std::shared_ptr<MsgBoxState> state;
    bool shown = false;
    bool unloaded = false;

private:
    std::vector<LayerBoxWindow*>& m_open;
    plat::HWND m_hwnd = 0;
    int32_t m_interval = 0;
    bool m_timerOn = false;
};

class MsgBoxLifeTest : public testing_support::WindowLayerFixture {
protected:
    // With the manual clock, wait times pass only when a test advances it.
    MsgBoxLifeTest() : WindowLayerFixture({.manualClock = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::clearModalAnswers();
        plat::clearModalRequests();
        previousHandler = plat::setUnansweredModalHandler([this](const plat::ModalRequest& r) { unanswered.push_back(r.text); });
        previousFactory = setMsgBoxWindowFactory([this](bool markup) {
            MsgBoxWindowInstance box;
            // Window and instance share this one state object, so what the window's handlers
            // change is seen through box.state too.
            box.state = std::make_shared<MsgBoxState>();
            box.window = std::make_unique<LayerBoxWindow>(markup, box.state, open);
            return box;
        });
    }
    void TearDown() override
    {
        // Both hooks capture the fixture, so they are put back before it goes away.
        setMsgBoxWindowFactory(previousFactory);
        plat::setUnansweredModalHandler(previousHandler);
        plat::clearModalAnswers();
        WindowLayerFixture::TearDown();
    }
    USMsgBoxOptions buttons(int32_t value, int32_t wait = 0)
    {
        USMsgBoxOptions o;
        o.Buttons = value;
        o.WaitTimes = wait;
        return o;
    }
    void typeLater(int key)
    {
        display->queueKey(key, true);
        display->queueKey(key, false);
    }

    // Declared first, hence destroyed last among these members.
    std::vector<LayerBoxWindow*> open;
    std::vector<QString> unanswered;
    plat::UnansweredModalHandler previousHandler;
    MsgBoxWindowFactory previousFactory;
    VL vl;
};

} // namespace

TEST_F(MsgBoxLifeTest, KeysAndAnswersCloseTheBoxWithTheirCodes)
{
    const struct {
        int32_t buttons;
        bool escToClose;
        int key;
        int32_t code;
        bool closes;
    } cases[] = {
        {36, true, 'S', 6, true}, {36, true, 'N', 7, true}, {292, true, 'S', 6, true}, {292, true, 'N', 7, true},
        {0, true, 27, 0, true},    // Esc in a one-button box
        {4, true, 27, 0, false},   // not in a two-button box
        {0, false, 27, 0, false},  // EscToClose False
        {0, true, 'B', 0, false},  // hidden buttons take no key
        {0, true, 'O', 1, true},
    };
    for (const auto& c : cases) {
        plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
        typeLater(c.key);
        // A row whose key closes the box gets no wait time. The others get 15000 ms, so the timer
        // ends the call with 0 instead of leaving it waiting.
        USMsgBoxOptions o = buttons(c.buttons, c.closes ? 0 : 15000);
        o.EscToClose = c.escToClose;
        // The nested post puts the clock step behind work already queued, such as the key.
        if (!c.closes)
            plat::PostTask([this] { plat::PostTask([this] { clock->advance(15000); }); });
        EXPECT_EQ(vl.USMsgBox(QStringLiteral("Continuar?"), o), c.code) << c.buttons << " " << c.key;
        EXPECT_TRUE(open.empty());
    }
    EXPECT_TRUE(unanswered.empty());
}

TEST_F(MsgBoxLifeTest, QueuedCodesPressTheirButtonsAndUnansweredBoxesEndAtOnce)
{
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(7));
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("<b>Apagar</b> o vídeo?"), buttons(292)), 7);
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(0));
    EXPECT_EQ(vl.USMsgBox(QStringLiteral("Pronto"), buttons(64)), 0);
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6)); // no "&Sim" in an OK box: closed without a button
    EXPECT_EQ(vl.USMsgBox(QStringLiteral("Pronto"), buttons(0)), 0);
    EXPECT_TRUE(unanswered.empty());

    // No answer and no wait time: at once, 0, reported.
    EXPECT_EQ(vl.USMsgBox(QStringLiteral("Sem resposta"), buttons(36)), 0);
    EXPECT_EQ(unanswered, std::vector<QString>{QStringLiteral("Sem resposta")});

    // No answer with a wait time: the box waits for its timer on the layer's clock.
    plat::PostTask([this] { clock->advance(14999); });
    // The last millisecond comes a few rounds later: 14999 + 1 reaches the 15000 of the wait time.
    plat::PostTask([this] { plat::PostTask([this] { plat::PostTask([this] { clock->advance(1); }); }); });
    EXPECT_EQ(vl.USMsgBox(QStringLiteral("Fecha sozinha"), buttons(48, 15000)), 0);
    // Still only the earlier box: running out of wait time is not reported as unanswered.
    EXPECT_EQ(unanswered.size(), 1u);
    const auto requests = plat::modalRequests();
    // One request for each of the five calls above, answered or not.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests.back().timeoutMs, 15000);
}

// A modeless box returns at once, its caller going on while it lives its
// wait time; an answer given in advance presses its button all the same.
// Each is let go once it has closed.
TEST_F(MsgBoxLifeTest, AModelessBoxLivesItsTimeWithoutHoldingItsCaller)
{
    USMsgBoxOptions o = buttons(48, 10000);
    o.Modeless = true;
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("<b>Atenção</b>: ocupado."), o), 0);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open.front()->shown);
    clock->advance(9999);
    plat::DoEvents();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open.front()->unloaded);
    clock->advance(1);
    // The timer's tick closes the window; `open` empties only when the object is destroyed as
    // well, so the loop gets a second round.
    plat::DoEvents();
    plat::DoEvents();
    EXPECT_TRUE(open.empty());

    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    // The call returns 0 although answer 1 is queued, because a modeless call does not wait for
    // the button.
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("Pronto"), o), 0);
    plat::DoEvents();
    plat::DoEvents();
    EXPECT_TRUE(open.empty());
    EXPECT_TRUE(unanswered.empty());
    EXPECT_EQ(plat::modalRequests().size(), 2u);
}

TEST_F(MsgBoxLifeTest, ABoxOpenedUnderAnotherReturnsItsOwnCodeAndTheOlderOneItsOwn)
{
    // A: waits 15 s for the user; a timer of the caller opens B while A waits.
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    std::vector<QString> order;
    int32_t second = -1;
    plat::SetTimer(0, 0, 100, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        // Killed first to make the timer fire once; otherwise the 15000 ms step below could run
        // this callback again inside B's loop.
        plat::KillTimer(0, id);
        ASSERT_EQ(open.size(), 1u);
        // Read before B opens, while A is the sole entry, and kept as a handle because A's object
        // may be gone later.
        const plat::HWND older = open.front()->hWnd();
        plat::PostTask([this] { clock->advance(15000); }); // A's wait passes while B is up
        second = vl.USMsgBox(QStringLiteral("Segunda"), buttons(36));
        order.push_back(QStringLiteral("B"));
        EXPECT_FALSE(plat::IsWindow(older)); // A closed beneath B
    });
    plat::PostTask([this] { clock->advance(100); });
    const int32_t first = vl.USMsgBox(QStringLiteral("Primeira"), buttons(36, 15000));
    order.push_back(QStringLiteral("A"));
    EXPECT_EQ(second, 6);
    EXPECT_EQ(first, 0);
    // A's window closes first, but its call lies under the timer callback on the stack and cannot
    // return until B's call has.
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_TRUE(open.empty());
}

TEST_F(MsgBoxLifeTest, APlainBoxInsideAMarkupBoxLeavesTheOlderOneWaitingForItsOwnAnswer)
{
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    int32_t inner = -1;
    bool olderDisabled = false, olderStillOpen = false;
    plat::SetTimer(0, 0, 100, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        plat::KillTimer(0, id);
        const plat::HWND older = open.front()->hWnd();
        // Posted before the inner call so that it runs in that box's loop, the only time the older
        // window is disabled.
        plat::PostTask([&, older] { olderDisabled = !plat::IsWindowEnabled(older); });
        inner = vl.USMsgBox(QStringLiteral("Aviso"), buttons(48));
        olderStillOpen = plat::IsWindowVisible(older) && plat::IsWindowEnabled(older);
        typeLater('N'); // the user answers the older box now
    });
    plat::PostTask([this] { clock->advance(100); });
    const int32_t outer = vl.USMsgBoxEx(QStringLiteral("<b>Baixar</b> de novo?"), buttons(292));
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(olderDisabled);
    EXPECT_TRUE(olderStillOpen);
    EXPECT_EQ(outer, 7);
}
