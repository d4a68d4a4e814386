#pragma once
// The input engine of the formatted text boxes: every key, change and focus
// change of their inner boxes passes through it. It filters keys (clipboard
// keys, number and currency keys, the minus sign, letter case), types into
// masks with their literals skipped, formats currency amounts while they
// are typed and when the focus comes and goes, and runs the Text
// assignment's format pipeline. Each host owns one engine; the engine keeps
// only its flags and works on the host (ITextInputHost) and on the inner box
// whose event it handles.
//
// Assigning an inner box a new text raises that box's Change inside the
// assignment, and the host passes it back to HandleChange: the engine is
// re-entered through its own assignments, and EngineBusy keeps the key and
// focus filters' assignments from being formatted again.

#include <cstdint>

#include <QString>

#include "vellumark/controls/textbox/ITextInputHost.h"

namespace plat::forms {
class TextBox;
}

namespace vellumark {

class TextInputEngine {
public:
    explicit TextInputEngine(ITextInputHost& host) : m_host(host) {}
    TextInputEngine(const TextInputEngine&) = delete;
    TextInputEngine& operator=(const TextInputEngine&) = delete;

    // Passes the inner box's Change (when its text differs from the host's
    // StoredText), GotFocus, LostFocus, KeyDown and KeyPress to the engine.
    // The host keeps the engine alive as long as the box.
    void ConnectInnerBox(plat::forms::TextBox& box);

    // The inner boxes' notifications.
    void FilterKeyDown(plat::forms::TextBox& box, int16_t& KeyCode, int16_t& Shift);
    void FilterKeyPress(plat::forms::TextBox& box, int16_t& KeyAscii);
    void HandleChange(plat::forms::TextBox& box);
    void HandleGotFocus(plat::forms::TextBox& box);
    void HandleLostFocus(plat::forms::TextBox& box);

    // The host's Text assignment: case, mask, number, currency and date
    // formatting, then the active box's text and caret, StoredText and the
    // "Text" notification.
    void AssignText(const QString& value);
    // The host's Value: the number in its text, 0 when there is none.
    double Value() const;
    void ClearControl();

    // Filters shared with the host's readings. TrimSpaces removes blanks
    // only (not tabs or line breaks) at both ends.
    static QString TrimSpaces(const QString& text);
    static QString KeepDigits(const QString& text, bool KeepPunctuation);
    static QString RemoveDigits(const QString& text);
    static QString BlankMask(const QString& mask);
    QString BlankMask() const;
    static QString CurrencyFormatString(int16_t decimals);
    QString CurrencyFormatString() const;
    // "." between groups of three digits from the right ("1234567" gives
    // "1.234.567").
    static QString GroupThousands(const QString& digits);
    // The characters of `text` that differ from the mask's at the same
    // place, trimmed.
    static QString StripMask(const QString& text, const QString& mask);
    static bool ValidateEmail(const QString& text);

    // The engine's flags (-1 true, 0 false), kept for the host.
    int16_t EngineBusy = 0;
    int16_t MaskCaret = 0;
    int16_t CutPending = 0;
    int16_t HasFocus = 0;
    int16_t LastShift = 0;

private:
    void TypeIntoMask(plat::forms::TextBox& box, int16_t& KeyAscii);
    static void FilterNumberKey(int16_t& KeyAscii, bool AllowSeparator);
    // The digits of `text` after its leading zeros.
    static int significantDigits(const QString& text);
    void ResetSelectedMask(plat::forms::TextBox& box, int16_t& KeyCode);
    void FormatCurrencyInput(plat::forms::TextBox& box, int32_t decimals);
    void paste(plat::forms::TextBox& box, int16_t& KeyCode);
    void copy(plat::forms::TextBox& box, int16_t& KeyCode, bool cut);
    void deleteOverMask(plat::forms::TextBox& box, int16_t& KeyCode);
    void emptyRule(plat::forms::TextBox& box);
    void repourMask(plat::forms::TextBox& box);
    QString formatCurrency(const QString& value);
    QString mergeIntoMask(const QString& value) const;

    const TextInputSettings& settings() const { return m_host.inputSettings(); }

    ITextInputHost& m_host;
};

} // namespace vellumark
