#pragma once
// frmMsg: the message box window of VL.USMsgBox, made from its form file
// (frmMsg.json): the frame USForm1, the buttons OButton(0..2), the plain
// prompt label lblMensagemEx, the box txtMensagemRolagem that scrolls a
// prompt too tall for the screen and the closing timer trmUnload. Its event
// handlers are the box's life (MsgBoxLife); what the show routine sets on it
// goes through IMsgBoxWindow. frmMsgHTML is the same window with the markup
// label lblMensagem besides.

#include <array>
#include <memory>

#include "platform/forms/Form.h"
#include "vellumark/dialogs/IMsgBoxWindow.h"
#include "vellumark/dialogs/MsgBoxButton.h"
#include "vellumark/dialogs/MsgBoxLife.h"

namespace plat::forms {
class Label;
class TextBox;
class Timer;
} // namespace plat::forms

namespace vellumark {
class USForm;
class USLabel;
} // namespace vellumark

namespace vellumark::dialogs {

class frmMsg : public plat::forms::Form, public IMsgBoxWindow {
public:
    explicit frmMsg(std::shared_ptr<MsgBoxState> state);
    ~frmMsg() override;

    const MsgBoxState& state() const { return *m_state; }
    USForm* frame() const;
    plat::forms::Control* button(int index) const;
    plat::forms::Label* plainLabel() const;
    // Null in frmMsg.
    USLabel* markupLabel() const;
    plat::forms::Timer* unloadTimer() const;

    // ---- IMsgBoxWindow ----
    void setFrameTheme(int32_t theme) override;
    void setFrameCaption(const QString& caption) override;
    void setFrameIcon(const plat::forms::PictureRef& icon) override;
    void setFrameGradientColours(int32_t colour1, int32_t colour2) override;
    void setFrameFont(const plat::forms::FontRef& font) override;
    void setFrameFade(bool fadeIn, bool fadeOut) override;
    void drawFrameGradient() override;

    void setButtonTheme(int index, int32_t theme) override;
    void setButtonColours(int index, const ButtonColours& colours) override;
    void setButtonFont(int index, const plat::forms::FontRef& font) override;
    QString buttonCaption(int index) const override;
    void setButtonCaption(int index, const QString& caption) override;
    float buttonWidth(int index) const override;
    void moveButton(int index, float left, float top) override;
    bool buttonVisible(int index) const override;
    void setButtonVisible(int index, bool visible) override;
    void setButtonTabIndex(int index, int tabIndex) override;

    void setLabelFont(PromptLabel label, const plat::forms::FontRef& font) override;
    float measurePrompt(PromptLabel label, const QString& prompt) override;
    void setLabelCaption(PromptLabel label, const QString& caption) override;
    void stopMarkupLabelWrapping() override;
    void setLabelWidth(PromptLabel label, float width) override;
    float labelLeft(PromptLabel label) const override;
    float labelTop(PromptLabel label) const override;
    float labelWidth(PromptLabel label) const override;
    float labelHeight(PromptLabel label) const override;
    void showScrollingPrompt(PromptLabel label, const QString& text, float left, float top, float width, float height) override;
    // The box that scrolls a prompt too tall for the screen (hidden otherwise).
    plat::forms::TextBox* scrollingPrompt() const;

    float width() const override;
    float height() const override;
    float screenHeight() const override;
    void setSize(float width, float height) override;
    void setBackColor(int32_t colour) override;
    void setWindowIcon(const plat::forms::PictureRef& icon) override;
    void setTranslucency(uint8_t level) override;
    void showMessageIcon(MsgIcon icon) override;
    void playMessageSound(MsgSound sound) override;
    void setUnloadInterval(int32_t milliseconds) override;

    plat::HWND hWnd() const override { return Form::hWnd(); }
    void setUnloadTimerEnabled(bool enabled) override;
    void setOwner(plat::HWND owner) override;
    void showModal() override;
    void showModeless() override;
    void unload() override;

protected:
    // `formName`: the form file of the window kind.
    frmMsg(std::shared_ptr<MsgBoxState> state, const QString& formName);

    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_Unload(int16_t& Cancel) override;
    bool modalShowEnds() const override;

private:
    plat::forms::Control* promptLabel(PromptLabel label) const;

    std::shared_ptr<MsgBoxState> m_state;
    std::array<MsgBoxButton, 3> m_buttons;
};

} // namespace vellumark::dialogs
