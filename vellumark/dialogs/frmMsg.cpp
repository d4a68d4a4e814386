/*
 * Turns the instructions of the message box's show routine into changes on real controls, which
 * are looked up by name in the form. The three buttons are the exception: they are wrapped once,
 * when the events are connected, and button calls have something to work on only after that.
 * Clicks, keys, activation, timer ticks and unloading pass to MsgBoxLife, with the shared state
 * where the step needs it. Measures arrive as float twips and are rounded to whole ones just
 * before a control is moved.
 */
#include "vellumark/dialogs/frmMsg.h"

#include <QDir>

#include "platform/forms/Label.h"
#include "platform/forms/Painter.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/Sounds.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/modMainGraphics.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/util/VL.h"

namespace vellumark::dialogs {

namespace {

constexpr int IconLeft = 18; // pixels, left of the prompt and level with its top
constexpr int IconTop = 40;
constexpr int IconSize = 48;

// Rounds to the nearest whole twip, with halves going to the even neighbour: 100.5 gives 100 and
// 101.5 gives 102. The cast by itself would cut the fraction off, so 101.9 would end as 101.
int32_t twips_FrmMsg(float value)
{
    return static_cast<int32_t>(plat::roundHalfEven(value));
}

// Has to be asked before m_buttons is indexed: a negative index cast to size_t would become a huge
// one, and the array holds three entries.
bool validIndex_FrmMsg(int index)
{
    return index >= 0 && index < 3;
}

} // namespace

frmMsg::frmMsg(std::shared_ptr<MsgBoxState> state) : frmMsg(std::move(state), QStringLiteral("frmMsg")) {}

// A null state is replaced by a fresh one, because the handlers dereference m_state without
// asking. The form name chooses the design file, which is how frmMsgHTML reuses all of this code.
frmMsg::frmMsg(std::shared_ptr<MsgBoxState> state, const QString& formName)
    : Form(DesignFile(formName)), m_state(state ? std::move(state) : std::make_shared<MsgBoxState>())
{
}

// Unloading has to happen here and not in the base destructor: by then m_state and the buttons are
// gone, and the virtual Form_Unload would no longer reach this class.
frmMsg::~frmMsg()
{
    if (isLoaded())
        Unload();
}

USForm* frmMsg::frame() const
{
    return control<USForm>(QStringLiteral("USForm1"));
}

plat::forms::Control* frmMsg::button(int index) const
{
    return validIndex_FrmMsg(index) ? m_buttons[static_cast<size_t>(index)].control() : nullptr;
}

plat::forms::Label* frmMsg::plainLabel() const
{
    return control<plat::forms::Label>(QStringLiteral("lblMensagemEx"));
}

USLabel* frmMsg::markupLabel() const
{
    return control<USLabel>(QStringLiteral("lblMensagem"));
}

plat::forms::Timer* frmMsg::unloadTimer() const
{
    return control<plat::forms::Timer>(QStringLiteral("trmUnload"));
}

// Lets the geometry methods treat both label kinds alike. The result is null when the form has no
// such label, so callers have to test it.
plat::forms::Control* frmMsg::promptLabel(PromptLabel label) const
{
    if (label == PromptLabel::Markup)
        return markupLabel();
    return plainLabel();
}

// ---- events ----

void frmMsg::connectEvents()
{
    for (int i = 0; i < 3; ++i) {
        m_buttons[static_cast<size_t>(i)] = MsgBoxButton(control(QStringLiteral("OButton"), i));
        // The index is captured by value, so each handler keeps its own number after the loop has
        // ended.
        m_buttons[static_cast<size_t>(i)].onClick([this, i] { MsgBoxLife::ButtonClick(*this, *m_state, i); });
    }
    if (plat::forms::Timer* timer = unloadTimer())
        timer->Timer_.connect([this] {
            // While tests hold the wait times a tick is ignored. The question is asked at every
            // tick, so once the hold is released a later tick goes through.
            if (!MsgBoxLife::waitTimesHeldForTesting())
                MsgBoxLife::UnloadTimer(*this);
        });
}

void frmMsg::Form_Load()
{
    VL().VL_FormularioSempreVisivel(Form::hWnd(), true);
}

void frmMsg::Form_Activate()
{
    MsgBoxLife::Activate(*this);
}

void frmMsg::Form_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    MsgBoxLife::KeyDown(*this, *m_state, KeyCode, Shift);
}

void frmMsg::Form_Unload(int16_t&)
{
    MsgBoxLife::Unload(*this, *m_state);
}

// ---- frame ----

void frmMsg::setFrameTheme(int32_t theme)
{
    if (USForm* f = frame())
        f->setTheme(theme);
}

void frmMsg::setFrameCaption(const QString& caption)
{
    if (USForm* f = frame())
        f->setCaption(caption);
}

void frmMsg::setFrameIcon(const plat::forms::PictureRef& icon)
{
    if (USForm* f = frame())
        f->setIcon(icon);
}

void frmMsg::setFrameGradientColours(int32_t colour1, int32_t colour2)
{
    if (USForm* f = frame()) {
        f->setGradientColor1(static_cast<plat::forms::OleColor>(colour1));
        f->setGradientColor2(static_cast<plat::forms::OleColor>(colour2));
    }
}

void frmMsg::setFrameFont(const plat::forms::FontRef& font)
{
    if (USForm* f = frame(); f && font)
        f->setFont(font);
}

void frmMsg::setFrameFade(bool fadeIn, bool fadeOut)
{
    if (USForm* f = frame()) {
        f->setFadeIn(fadeIn);
        f->setFadeOut(fadeOut);
    }
}

void frmMsg::drawFrameGradient()
{
    if (USForm* f = frame())
        f->DrawGradient();
}

// ---- buttons ----

void frmMsg::setButtonTheme(int index, int32_t theme)
{
    if (validIndex_FrmMsg(index))
        m_buttons[static_cast<size_t>(index)].setTheme(theme);
}

void frmMsg::setButtonColours(int index, const ButtonColours& colours)
{
    if (validIndex_FrmMsg(index))
        m_buttons[static_cast<size_t>(index)].setColours(colours);
}

void frmMsg::setButtonFont(int index, const plat::forms::FontRef& font)
{
    if (validIndex_FrmMsg(index) && font)
        m_buttons[static_cast<size_t>(index)].setFont(font);
}

QString frmMsg::buttonCaption(int index) const
{
    return validIndex_FrmMsg(index) ? m_buttons[static_cast<size_t>(index)].caption() : QString();
}

void frmMsg::setButtonCaption(int index, const QString& caption)
{
    if (validIndex_FrmMsg(index))
        m_buttons[static_cast<size_t>(index)].setCaption(caption);
}

float frmMsg::buttonWidth(int index) const
{
    const plat::forms::Control* b = button(index);
    return b ? static_cast<float>(b->Width()) : 0.0f;
}

void frmMsg::moveButton(int index, float left, float top)
{
    if (plat::forms::Control* b = button(index))
        b->Move(twips_FrmMsg(left), twips_FrmMsg(top), b->Width(), b->Height());
}

bool frmMsg::buttonVisible(int index) const
{
    const plat::forms::Control* b = button(index);
    return b && b->Visible();
}

void frmMsg::setButtonVisible(int index, bool visible)
{
    if (plat::forms::Control* b = button(index))
        b->setVisible(visible);
}

void frmMsg::setButtonTabIndex(int index, int tabIndex)
{
    if (plat::forms::Control* b = button(index))
        b->setTabIndex(tabIndex);
}

// ---- prompt labels ----

void frmMsg::setLabelFont(PromptLabel label, const plat::forms::FontRef& font)
{
    if (!font)
        return;
    if (label == PromptLabel::Markup) {
        if (USLabel* l = markupLabel())
            l->setFont(font);
    } else if (plat::forms::Label* l = plainLabel()) {
        l->setFont(font);
    }
}

// Gives the width in twips that the prompt needs when no line is wrapped, or 0 when the label is
// missing. Plain text is measured with the label's font and the label is left alone; markup is
// laid out in the label itself, which keeps the prompt as its caption.
float frmMsg::measurePrompt(PromptLabel label, const QString& prompt)
{
    if (label == PromptLabel::Markup) {
        USLabel* l = markupLabel();
        if (!l)
            return 0;
        // Laid out on unwrapped lines (tags not counted), then back to the
        // design's width with wrapping.
        const int32_t width = l->Width();
        // Width and wrapping are noted before the layout is changed, so that both can be put back
        // below.
        const bool wraps = l->WordWrap();
        l->setWordWrap(false);
        l->setCaption(prompt);
        l->Refresh();
        const float measured = l->CaptionWidth();
        l->setWordWrap(wraps);
        l->Move(l->Left(), l->Top(), width, l->Height());
        return measured;
    }
    const plat::forms::Label* l = plainLabel();
    if (!l || !l->Font())
        return 0;
    int widest = 0;
    for (QString line : prompt.split(QLatin1Char('\n'))) {
        // Splitting at the line feed leaves the carriage return of a CR LF pair at the end of the
        // line, where it could add to the width: "ab\r\nc" is measured as "ab" and "c".
        line.remove(QLatin1Char('\r'));
        widest = std::max(widest, plat::forms::paint::textWidth(*l->Font(), line));
    }
    return static_cast<float>(plat::forms::pixelsToTwips(widest));
}

void frmMsg::setLabelCaption(PromptLabel label, const QString& caption)
{
    if (label == PromptLabel::Markup) {
        if (USLabel* l = markupLabel()) {
            l->setCaption(caption);
            l->Refresh();
        }
    } else if (plat::forms::Label* l = plainLabel()) {
        l->setCaption(caption);
    }
}

void frmMsg::stopMarkupLabelWrapping()
{
    if (USLabel* l = markupLabel()) {
        l->setAutoSize(false);
        l->setWordWrap(false);
    }
}

void frmMsg::setLabelWidth(PromptLabel label, float width)
{
    if (plat::forms::Control* l = promptLabel(label))
        l->Move(l->Left(), l->Top(), twips_FrmMsg(width), l->Height());
}

float frmMsg::labelLeft(PromptLabel label) const
{
    const plat::forms::Control* l = promptLabel(label);
    return l ? static_cast<float>(l->Left()) : 0.0f;
}

float frmMsg::labelTop(PromptLabel label) const
{
    const plat::forms::Control* l = promptLabel(label);
    return l ? static_cast<float>(l->Top()) : 0.0f;
}

float frmMsg::labelWidth(PromptLabel label) const
{
    const plat::forms::Control* l = promptLabel(label);
    return l ? static_cast<float>(l->Width()) : 0.0f;
}

float frmMsg::labelHeight(PromptLabel label) const
{
    const plat::forms::Control* l = promptLabel(label);
    return l ? static_cast<float>(l->Height()) : 0.0f;
}

// Puts a scrolling text box in the place of the prompt's label, with the same font and the form's
// background. Without the box the method leaves before hiding the label, so the prompt does not
// vanish.
void frmMsg::showScrollingPrompt(PromptLabel label, const QString& text, float left, float top, float width, float height)
{
    plat::forms::TextBox* box = scrollingPrompt();
    if (!box)
        return;
    if (plat::forms::Control* l = promptLabel(label))
        l->setVisible(false);
    plat::forms::FontRef font;
    if (USLabel* markup = label == PromptLabel::Markup ? markupLabel() : nullptr)
        font = markup->Font();
    else if (plat::forms::Label* plain = plainLabel())
        font = plain->Font();
    if (font)
        box->setFont(font);
    box->setBackColor(Form::BackColor());
    box->setText(text);
    box->Move(twips_FrmMsg(left), twips_FrmMsg(top), twips_FrmMsg(width), twips_FrmMsg(height));
    box->setVisible(true);
}

plat::forms::TextBox* frmMsg::scrollingPrompt() const
{
    return control<plat::forms::TextBox>(QStringLiteral("txtMensagemRolagem"));
}

// ---- window ----

float frmMsg::width() const
{
    return static_cast<float>(Form::Width());
}

float frmMsg::height() const
{
    return static_cast<float>(Form::Height());
}

// Height of the work area, which leaves out the taskbar, in twips: at 15 twips a pixel, 768 pixels
// give 11520. A failed query gives 0.
float frmMsg::screenHeight() const
{
    plat::RECT area{};
    if (!plat::SystemParametersInfo(plat::SPI_GETWORKAREA, 0, &area, 0))
        return 0;
    return static_cast<float>(plat::forms::pixelsToTwips(area.bottom - area.top));
}

void frmMsg::setSize(float width, float height)
{
    Move(Left(), Top(), twips_FrmMsg(width), twips_FrmMsg(height));
}

void frmMsg::setBackColor(int32_t colour)
{
    Form::setBackColor(static_cast<plat::forms::OleColor>(colour));
}

void frmMsg::setWindowIcon(const plat::forms::PictureRef& icon)
{
    setIcon(icon);
}

void frmMsg::setTranslucency(uint8_t level)
{
    modMain::SetWindowAlpha(Form::hWnd(), level);
}

void frmMsg::showMessageIcon(MsgIcon icon)
{
    // Drawn into the persistent image, so it survives repainting.
    surface().setAutoRedraw(true);
    c32bppDIB picture;
    // The resource number is 100 plus the icon's value, so icon 4 loads 104. If it cannot be
    // loaded, the box goes without a picture.
    if (!picture.LoadPicture_Resource(100 + static_cast<int>(icon), QStringLiteral("USMSGBOX")))
        return;
    picture.Render(surface().hDC(), IconLeft, IconTop, IconSize, IconSize);
    surface().Refresh();
}

// The sound's value is the file's name: 103 plays SOUNDS/103.wav from the resource folder. Nothing
// is played when the state has sound turned off.
void frmMsg::playMessageSound(MsgSound sound)
{
    if (!m_state->SoundEnabled)
        return;
    // Played straight from the library's resource file: nothing is written.
    plat::playSoundFile(QDir(ResourceFolder()).filePath(QStringLiteral("SOUNDS/%1.wav").arg(static_cast<int>(sound))));
}

void frmMsg::setUnloadInterval(int32_t milliseconds)
{
    if (plat::forms::Timer* timer = unloadTimer())
        timer->setInterval(std::max(0, milliseconds));
}

// ---- life ----

void frmMsg::setUnloadTimerEnabled(bool enabled)
{
    if (plat::forms::Timer* timer = unloadTimer())
        timer->setEnabled(enabled);
}

void frmMsg::setOwner(plat::HWND owner)
{
    setOwnerWindow(owner);
}

// Returns when the modal show is over, either because the form was unloaded or because
// modalShowEnds gave true. In the second case the form is still loaded and is closed here by the
// step the timer uses. A form that is not loaded is not shown at all.
void frmMsg::showModal()
{
    if (!isLoaded())
        return;
    Show(plat::forms::vbModal);
    // Still up: what it asked about has ended; it closes as its timer would.
    if (isLoaded())
        MsgBoxLife::UnloadTimer(*this);
}

// Without a Relevant callback the answer is always false, so the modal show is never ended from
// here; with one, it ends once the callback is found to return false.
bool frmMsg::modalShowEnds() const
{
    return m_state->Relevant && !m_state->Relevant();
}

void frmMsg::showModeless()
{
    if (isLoaded())
        Show(plat::forms::vbModeless);
}

void frmMsg::unload()
{
    if (isLoaded())
        Unload();
}

} // namespace vellumark::dialogs
