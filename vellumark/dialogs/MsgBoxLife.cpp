#include "vellumark/dialogs/MsgBoxLife.h"

#include <utility>
#include <vector>

#include "platform/display/DisplayKind.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Options.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/dialogs/MsgBoxSteps.h"
#include "vellumark/dialogs/frmMsgHTML.h"

namespace vellumark::dialogs {

namespace {

constexpr int16_t KeyEscape = 27;

bool g_waitTimesHeld = false;

// The library's own windows, loaded (loading makes them topmost).
MsgBoxWindowInstance libraryWindow(bool markup)
{
    MsgBoxWindowInstance box;
    box.state = std::make_shared<MsgBoxState>();
    std::unique_ptr<frmMsg> window = markup ? std::make_unique<frmMsgHTML>(box.state) : std::make_unique<frmMsg>(box.state);
    if (!window->Load())
        return {};
    box.window = std::move(window);
    return box;
}

MsgBoxWindowFactory& factory()
{
    static MsgBoxWindowFactory f = libraryWindow;
    return f;
}

// The modeless boxes that are up, each let go on the pass of the loop after
// it has closed (never from inside its own unload). Never destroyed: a box
// still up when the program ends goes with it.
std::vector<MsgBoxWindowInstance>& modelessBoxes()
{
    static auto* boxes = new std::vector<MsgBoxWindowInstance>();
    return *boxes;
}

void keepUntilClosed(MsgBoxWindowInstance box)
{
    MsgBoxState* state = box.state.get();
    state->Closed = [state] {
        plat::PostTask([state] {
            std::erase_if(modelessBoxes(), [state](const MsgBoxWindowInstance& b) { return b.state.get() == state; });
        });
    };
    modelessBoxes().push_back(std::move(box));
}

bool isBoxWindow(plat::HWND window)
{
    for (plat::forms::Form* f : plat::forms::Forms())
        if (f->hWnd() == window)
            return dynamic_cast<frmMsg*>(f) != nullptr;
    return false;
}

// The window a box belongs to: the one the call names, else the active
// one; never another box, which could take it along when it closes, but
// the window that box belongs to.
plat::HWND askingWindow(plat::HWND named)
{
    plat::HWND window = named && plat::IsWindow(named) ? plat::GetAncestor(named, plat::GA_ROOT) : plat::GetActiveWindow();
    while (window && isBoxWindow(window))
        window = plat::GetWindow(window, plat::GW_OWNER);
    return window;
}

// The answer given in advance for a headless box, applied once the box is
// up and waiting: the button that yields the code is pressed, 0 closes it.
void answer(IMsgBoxWindow& window, MsgBoxState& state, int32_t code)
{
    for (int i = 0; i < 3; ++i) {
        if (code != 0 && window.buttonVisible(i) && resultCodeForCaption(window.buttonCaption(i)) == code) {
            MsgBoxLife::ButtonClick(window, state, i);
            return;
        }
    }
    window.unload();
}

} // namespace

namespace MsgBoxLife {

void Activate(IMsgBoxWindow& window)
{
    window.setUnloadTimerEnabled(true);
}

void KeyDown(IMsgBoxWindow& window, MsgBoxState& state, int16_t& KeyCode, int16_t)
{
    const int index = PressButtonByKey(window, KeyCode);
    if (index >= 0) {
        ButtonClick(window, state, index);
        return;
    }
    if (state.AllowEscClose && KeyCode == KeyEscape && IsOneButtonBox(window)) {
        KeyCode = 0;
        window.unload();
    }
}

void ButtonClick(IMsgBoxWindow& window, MsgBoxState& state, int Index)
{
    state.ResultCode = ResultOfPress(window, Index, state.ResultCode);
    window.unload();
}

void UnloadTimer(IMsgBoxWindow& window)
{
    window.setUnloadTimerEnabled(false);
    window.unload();
}

void Unload(IMsgBoxWindow& window, MsgBoxState& state)
{
    window.setUnloadTimerEnabled(false);
    if (const std::function<void()> closed = std::exchange(state.Closed, nullptr))
        closed();
}

void holdWaitTimesForTesting(bool held)
{
    g_waitTimesHeld = held;
}

bool waitTimesHeldForTesting()
{
    static const bool byOption = plat::optionFlag(QStringLiteral("VIDLARK_HOLD_BOX_WAITS"), false);
    return g_waitTimesHeld || byOption;
}

} // namespace MsgBoxLife

MsgBoxWindowFactory setMsgBoxWindowFactory(MsgBoxWindowFactory f)
{
    MsgBoxWindowFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

bool hasMsgBoxWindowFactory()
{
    return static_cast<bool>(factory());
}

std::optional<int32_t> ShowMessageBox(bool markup, const QString& Prompt, const USMsgBoxOptions& options)
{
    if (!factory())
        return std::nullopt;
    // This call's own window and state: a newer call makes its own.
    MsgBoxWindowInstance box = factory()(markup);
    if (!box.window || !box.state)
        return std::nullopt;
    IMsgBoxWindow& window = *box.window;
    const std::shared_ptr<MsgBoxState> state = box.state;
    state->AllowEscClose = options.EscToClose;
    state->SoundEnabled = options.PlaySound;
    if (!options.Modeless)
        state->Relevant = options.Relevant;
    DressMessageBox(window, markup, Prompt, options);
    const plat::HWND owner = askingWindow(options.Owner);
    window.setOwner(owner);

    plat::ModalRequest request;
    request.kind = plat::ModalKind::MessageBox;
    request.title = options.Title;
    // Recorded as the text the box shows.
    request.text = markup ? PromptAsText(Prompt) : Prompt;
    request.style = options.Buttons;
    request.timeoutMs = options.WaitTimes > 0 ? options.WaitTimes : 0;
    request.owner = owner;
    // Whether this call still waits on its window.
    const auto waiting = std::make_shared<bool>(true);
    if (plat::currentDisplayKind() == plat::DisplayKind::Qt) {
        plat::recordModalRequest(request);
    } else {
        plat::ModalAnswer storage;
        const plat::ModalAnswer* given = plat::takeModalAnswer(request, storage);
        if (given && !given->runOnInput) {
            // Pressed once the box waits, from inside its own modal loop.
            const int32_t code = given->accepted ? given->result : 0;
            IMsgBoxWindow* target = &window;
            plat::PostTask([target, code, waiting, weak = std::weak_ptr<MsgBoxState>(state)] {
                const std::shared_ptr<MsgBoxState> s = weak.lock();
                if (s && *waiting)
                    answer(*target, *s, code);
            });
        } else if (!given && request.timeoutMs == 0) {
            window.unload();
            return state->ResultCode;
        }
    }
    if (options.Modeless) {
        window.showModeless();
        keepUntilClosed(std::move(box));
        return 0;
    }
    window.showModal();
    *waiting = false;
    const int32_t result = state->ResultCode;
    box.window.reset();
    plat::DoEvents();
    return result;
}

} // namespace vellumark::dialogs
