#pragma once
// What the message box's show routine, its button arrangement and its key
// rules need of the window they dress: the frame USForm1, the button array
// OButton(0..2), the plain prompt label lblMensagemEx, the markup label
// lblMensagem, the closing timer trmUnload, the message icon and sound and
// the window's own size and looks. Measures are twips.

#include <array>
#include <cstdint>

#include <QString>

#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Types.h"
#include "vellumark/dialogs/MsgBoxButtons.h"

namespace vellumark::dialogs {

// Caller colours of the buttons (when the theme is negative), OLE colours.
struct ButtonColours {
    int32_t ForeColor = 0;
    int32_t BorderColor = 0;
    int32_t BorderColorDown = 0;
    int32_t BorderColorOver = 0;
    int32_t GradientColors = 0;
    std::array<int32_t, 4> GradientColor{};
};

enum class PromptLabel { Plain, Markup };

class IMsgBoxWindow {
public:
    virtual ~IMsgBoxWindow() = default;

    // ---- frame ----
    virtual void setFrameTheme(int32_t theme) = 0;
    virtual void setFrameCaption(const QString& caption) = 0;
    virtual void setFrameIcon(const plat::forms::PictureRef& icon) = 0;
    virtual void setFrameGradientColours(int32_t colour1, int32_t colour2) = 0;
    virtual void setFrameFont(const plat::forms::FontRef& font) = 0;
    virtual void setFrameFade(bool fadeIn, bool fadeOut) = 0;
    virtual void drawFrameGradient() = 0;

    // ---- buttons (index 0 to 2) ----
    virtual void setButtonTheme(int index, int32_t theme) = 0;
    virtual void setButtonColours(int index, const ButtonColours& colours) = 0;
    virtual void setButtonFont(int index, const plat::forms::FontRef& font) = 0;
    virtual QString buttonCaption(int index) const = 0;
    virtual void setButtonCaption(int index, const QString& caption) = 0;
    virtual float buttonWidth(int index) const = 0;
    virtual void moveButton(int index, float left, float top) = 0;
    virtual bool buttonVisible(int index) const = 0;
    virtual void setButtonVisible(int index, bool visible) = 0;
    virtual void setButtonTabIndex(int index, int tabIndex) = 0;

    // ---- prompt labels ----
    virtual void setLabelFont(PromptLabel label, const plat::forms::FontRef& font) = 0;
    // The prompt's width on one line per line break, in the label's own
    // font (markup: as the label lays it out, tags not counted).
    virtual float measurePrompt(PromptLabel label, const QString& prompt) = 0;
    // Sets the caption; the label keeps its width and takes the height of
    // the wrapped text.
    virtual void setLabelCaption(PromptLabel label, const QString& caption) = 0;
    // The markup label only: AutoSize and WordWrap off (the height stays).
    virtual void stopMarkupLabelWrapping() = 0;
    virtual void setLabelWidth(PromptLabel label, float width) = 0;
    virtual float labelLeft(PromptLabel label) const = 0;
    virtual float labelTop(PromptLabel label) const = 0;
    virtual float labelWidth(PromptLabel label) const = 0;
    virtual float labelHeight(PromptLabel label) const = 0;
    // A prompt too tall for the screen: the label gives way to a box of the
    // place and size given that shows `text` and scrolls it.
    virtual void showScrollingPrompt(PromptLabel label, const QString& text, float left, float top, float width, float height) = 0;

    // ---- window ----
    virtual float width() const = 0;
    virtual float height() const = 0;
    // The height a window may take on the screen (its work area).
    virtual float screenHeight() const = 0;
    virtual void setSize(float width, float height) = 0;
    virtual void setBackColor(int32_t colour) = 0;
    virtual void setWindowIcon(const plat::forms::PictureRef& icon) = 0;
    // Opacity 1 to 255 through the layered window.
    virtual void setTranslucency(uint8_t level) = 0;
    virtual void showMessageIcon(MsgIcon icon) = 0;
    // Plays only when the call asked for sound.
    virtual void playMessageSound(MsgSound sound) = 0;
    virtual void setUnloadInterval(int32_t milliseconds) = 0;

    // ---- life ----
    virtual plat::HWND hWnd() const = 0;
    // trmUnload's Enabled; its Timer event is MsgBoxLife's UnloadTimer.
    virtual void setUnloadTimerEnabled(bool enabled) = 0;
    // The window the box belongs to (0: none): it stays above it.
    virtual void setOwner(plat::HWND owner) = 0;
    // Shows the window modally, centred on the screen; returns once it has
    // been unloaded.
    virtual void showModal() = 0;
    // Shows the window the same way without waiting for it.
    virtual void showModeless() = 0;
    // Unloads the window (its Unload event runs first).
    virtual void unload() = 0;
};

} // namespace vellumark::dialogs
