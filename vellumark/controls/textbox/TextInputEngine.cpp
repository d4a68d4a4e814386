/*
 * Filters what is typed, pasted or assigned to a text box and shapes it as plain, masked, numeric
 * or currency text. A key first passes the key-down step, which handles the clipboard and deletion
 * over a mask, then the key-press step, which refuses characters or writes them into the mask; the
 * change that follows goes through HandleChange. EngineBusy is set while key and focus handlers
 * edit the box, so the changes they cause are not formatted again. CutPending, LastShift and
 * MaskCaret carry state between these steps, while settings and the accepted text stay with the
 * host.
 */
#include "vellumark/controls/textbox/TextInputEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/TextBox.h"
#include "platform/runtime/Conversions.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/textbox/TextInputEnums.h"
#include "vellumark/foundation/cTextEvents.h"
#include "vellumark/foundation/modMain.h"

namespace vellumark {

namespace {

constexpr int16_t KeyBackspace = 8;
constexpr int16_t KeyCtrlV = 22;
// 45 and 46 have two meanings: Insert and Delete as key codes in key-down, minus and period as
// characters in key-press. The two sets of constants must not be mixed.
constexpr int16_t KeyInsert = 45;
constexpr int16_t KeyDelete = 46;
constexpr int16_t CharMinus = 45;
constexpr int16_t CharComma = 44;
constexpr int16_t CharPeriod = 46;
constexpr int16_t ShiftOnly = 1;
constexpr int16_t CtrlOnly = 2;

constexpr int32_t ToText = static_cast<int32_t>(ENUM_FORMAT_TYPE::To_Text);
constexpr int32_t ToNumber = static_cast<int32_t>(ENUM_FORMAT_TYPE::To_Number);
constexpr int32_t ToCurrency = static_cast<int32_t>(ENUM_FORMAT_TYPE::To_Currency);
// The significant digits a double holds exactly.
constexpr int MaxAmountDigits = 15;
constexpr int32_t OnlyText = static_cast<int32_t>(ENUM_MASK_TYPE::Only_Text);
constexpr int32_t OnlyNumber = static_cast<int32_t>(ENUM_MASK_TYPE::Only_Number);
constexpr int32_t TextAndNumber = static_cast<int32_t>(ENUM_MASK_TYPE::Text_And_Number);

const QChar Space = QLatin1Char(' ');

int len(const QString& s)
{
    return static_cast<int>(s.size());
}

// Positions and counters of the engine are 16-bit: texts of up to 32,767
// characters.
int16_t to16(int value)
{
    // Values outside the range stop at its ends instead of wrapping: 40000 becomes 32767.
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// Blanks only, at both ends.
QString trimSpaces_TextInputEngine(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == Space)
        ++a;
    while (b > a && s[b - 1] == Space)
        --b;
    return s.mid(a, b - a);
}

// The character at 1-based position p, or "" outside the text.
QString charAt(const QString& s, int p)
{
    // Two positions that both lie outside their texts compare as equal, which the mask code takes
    // as nothing to erase.
    return p >= 1 && p <= len(s) ? QString(s[p - 1]) : QString();
}

bool isDigit(int code)
{
    return code >= '0' && code <= '9';
}

// "A" to "Z" and the grave accent with "a" to "z": the letters of the keys.
bool isLetter(int code)
{
    // Accented letters are not included, so a mask for letters refuses them.
    return (code >= 'A' && code <= 'Z') || (code >= 96 && code <= 'z');
}

QString formatWith(const QString& value, const QString& pattern)
{
    return modMain::FormatValue(QVariant(value), pattern, 1, 1);
}

QString repeated(int count, char c)
{
    // A count of zero or less gives an empty string, so callers can pass a difference without
    // checking its sign.
    return count > 0 ? QString(count, QLatin1Char(c)) : QString();
}

} // namespace

// ---- Filters ----

QString TextInputEngine::TrimSpaces(const QString& text)
{
    return trimSpaces_TextInputEngine(text);
}

QString TextInputEngine::KeepDigits(const QString& text, bool KeepPunctuation)
{
    QString out;
    for (QChar c : trimSpaces_TextInputEngine(text)) {
        const int code = c.unicode();
        // Codes 44 to 47 are the comma, minus, period and slash. With them "R$ -1.234,50" gives
        // "-1.234,50", without them "123450".
        if (isDigit(code) || (KeepPunctuation && code >= 44 && code <= 47))
            out += c;
    }
    return trimSpaces_TextInputEngine(out);
}

QString TextInputEngine::RemoveDigits(const QString& text)
{
    QString out;
    for (QChar c : trimSpaces_TextInputEngine(text))
        if (c.unicode() < 44 || c.unicode() > 57)
            out += c;
    return trimSpaces_TextInputEngine(out);
}

QString TextInputEngine::BlankMask(const QString& mask)
{
    // In the result a blank marks a place that can be typed into and anything else is a literal:
    // "##/##" becomes a slash with two blanks on each side. A blank written in the mask itself
    // therefore counts as an editable place.
    QString b = mask;
    b.replace(QLatin1Char('#'), Space);
    b.replace(QLatin1Char('@'), Space);
    return b;
}

QString TextInputEngine::BlankMask() const
{
    return BlankMask(settings().Mask);
}

QString TextInputEngine::CurrencyFormatString(int16_t decimals)
{
    // Two decimals give "#,##0.00".
    return QStringLiteral("#,") + repeated(decimals, '#') + QStringLiteral("0.") + repeated(decimals, '0');
}

QString TextInputEngine::CurrencyFormatString() const
{
    return CurrencyFormatString(settings().Decimals);
}

QString TextInputEngine::GroupThousands(const QString& digits)
{
    // The pattern has 27 places. Those that the digits don't reach leave blanks and lone periods
    // on the left, which the next lines remove, so "1234567" ends as "1.234.567".
    QString t = formatWith(digits, QStringLiteral("@@@.@@@.@@@.@@@.@@@.@@@.@@@.@@@.@@@"));
    t.remove(Space);
    while (t.startsWith(QLatin1Char('.')))
        t.remove(0, 1);
    return t;
}

QString TextInputEngine::StripMask(const QString& text, const QString& mask)
{
    QString kept;
    // Text and mask are compared place by place, and text beyond the mask's end is ignored. With
    // "##/##" the text "12/3 " keeps "123 ", trimmed to "123".
    const int n = std::min(len(mask), len(text));
    for (int i = 0; i < n; ++i)
        if (text[i] != mask[i])
            kept += text[i];
    return trimSpaces_TextInputEngine(kept);
}

int TextInputEngine::significantDigits(const QString& text)
{
    // Leading zeros don't count: "0,05" has the digits "005" and so one significant digit.
    const QString digits = KeepDigits(text, false);
    int first = 0;
    while (first < len(digits) && digits[first] == QLatin1Char('0'))
        ++first;
    return len(digits) - first;
}

void TextInputEngine::FilterNumberKey(int16_t& KeyAscii, bool AllowSeparator)
{
    if (isDigit(KeyAscii) || KeyAscii == KeyBackspace)
        return;
    // A period is turned into a comma, so the typed text has one decimal separator whichever key
    // was used. Setting the code to zero refuses the key.
    if (KeyAscii == CharComma)
        KeyAscii = AllowSeparator ? CharComma : 0;
    else if (KeyAscii == CharPeriod)
        KeyAscii = AllowSeparator ? CharComma : 0;
    else
        KeyAscii = 0;
}

void TextInputEngine::ConnectInnerBox(plat::forms::TextBox& box)
{
    // The handlers keep this address and the engine's own, so both objects must live as long as
    // the connections.
    plat::forms::TextBox* inner = &box;
    box.Change.connect([this, inner] {
        // A text equal to the stored one is no change: neither the formatting nor the host's
        // Change event runs for it. Code that stores the text after writing it relies on this.
        if (inner->Text() != m_host.StoredText())
            HandleChange(*inner);
    });
    box.GotFocus.connect([this, inner] {
        HasFocus = -1;
        HandleGotFocus(*inner);
    });
    box.LostFocus.connect([this, inner] {
        HasFocus = 0;
        HandleLostFocus(*inner);
    });
    // The shift state is the handler's own copy: the host may alter it for the engine, but the box
    // doesn't see that.
    box.KeyDown.connect([this, inner](int16_t& keyCode, int16_t shift) { FilterKeyDown(*inner, keyCode, shift); });
    box.KeyPress.connect([this, inner](int16_t& keyAscii) { FilterKeyPress(*inner, keyAscii); });
}

// ---- Key-down ----

void TextInputEngine::FilterKeyDown(plat::forms::TextBox& box, int16_t& KeyCode, int16_t& Shift)
{
    // The mark of a cut lasts from its key-down through the key-press and change that follow, and
    // the next key-down ends it.
    CutPending = 0;
    // Taken before the host's event, which may change Shift; FilterKeyPress needs the state the
    // key really had.
    LastShift = Shift;
    if (cTextEvents* completion = m_host.autoComplete())
        completion->Texto_Verificar(KeyCode);
    // The host comes before the engine, so the branches below act on the key code and shift state
    // it leaves.
    m_host.raiseKeyDown(KeyCode, Shift);
    EngineBusy = -1;
    const QString& mask = settings().Mask;
    // The state must match exactly, so Ctrl with Shift is not treated as a clipboard shortcut.
    if (Shift == CtrlOnly) {
        if (KeyCode == 'V')
            paste(box, KeyCode);
        else if (KeyCode == 'C' || KeyCode == 'X')
            copy(box, KeyCode, KeyCode == 'X');
        else if (KeyCode == KeyDelete)
            deleteOverMask(box, KeyCode);
    } else if (Shift == ShiftOnly) {
        if (KeyCode == KeyInsert)
            paste(box, KeyCode);
        else if (KeyCode == KeyDelete)
            deleteOverMask(box, KeyCode);
    } else if (!mask.isEmpty()) {
        if (KeyCode == KeyDelete) {
            deleteOverMask(box, KeyCode);
        } else if ((KeyCode >= 48 && KeyCode <= 57) || (KeyCode >= 65 && KeyCode <= 90) || (KeyCode >= 96 && KeyCode <= 122)) {
            // Behind the last place of the mask there is nothing to type into, so the key is
            // dropped. Elsewhere a selection over the whole mask is emptied first.
            if (m_host.SelStart() == len(mask))
                KeyCode = 0;
            else
                ResetSelectedMask(box, KeyCode);
        }
    }
    EngineBusy = 0;
}

void TextInputEngine::copy(plat::forms::TextBox& box, int16_t& KeyCode, bool cut)
{
    // A password box gives nothing away: no copy, and a cut that would
    // only lose the text is refused.
    if (!box.PasswordChar().isNull()) {
        KeyCode = 0;
        return;
    }
    plat::clearClipboard();
    plat::setClipboardText(m_host.SelText());
    // The box removes the selected text itself. The mark lets the cut's character pass the
    // key-press filters and makes HandleChange refit what is left into the mask.
    if (cut)
        CutPending = -1;
}

void TextInputEngine::paste(plat::forms::TextBox&, int16_t& KeyCode)
{
    // Cleared before the Locked test, so the box doesn't paste by itself in either case.
    KeyCode = 0;
    QString clip = plat::clipboardText();
    if (m_host.Locked())
        return;
    const TextInputSettings& s = settings();
    const bool maskedDigits = !s.Mask.isEmpty() && s.MaskType == OnlyNumber;
    // Allowing negative numbers also keeps comma, period and slash in the clip. Under a digits
    // mask just the digits stay, because the mask supplies the literals.
    if (s.NumberOnly)
        clip = KeepDigits(clip, maskedDigits ? false : s.AllowNegativeNumber);
    else if (maskedDigits)
        clip = KeepDigits(clip, false);
    // The clip takes the place of the selection.
    const QString t = m_host.Text();
    // Both values are clamped to the text, so left and mid below get valid bounds.
    const int start = std::clamp<int>(m_host.SelStart(), 0, len(t));
    const int length = std::clamp<int>(m_host.SelLength(), 0, len(t) - start);
    // True for an empty text too, where the clip likewise becomes the whole value.
    if (length == len(t)) {
        m_host.setText(clip);
        return;
    }
    const QString left = t.left(start) + clip;
    m_host.setText(left + t.mid(start + length));
    // With "ABEF", the caret at 2 and the clip "CD", the text becomes "ABCDEF" and the caret goes
    // to 4, behind the clip. At either end of the text the caret stays where setText put it.
    if (start > 0 && start < len(t))
        m_host.setSelStart(len(left));
}

void TextInputEngine::deleteOverMask(plat::forms::TextBox& box, int16_t& KeyCode)
{
    KeyCode = 0;
    const QString& mask = settings().Mask;
    // With an empty mask this returns at once, the key code already being zero.
    if (m_host.SelStart() >= len(mask))
        return;
    QString t = box.Text();
    const int s = box.SelStart();
    const int n = box.SelLength();
    const QString b = BlankMask();
    // With the whole mask selected, one assignment of the blank mask replaces the loop.
    if (s == 0 && n == len(b)) {
        if (box.Text() != b)
            box.setText(b);
    } else {
        // Without a selection just the character right of the caret is erased. For "12/34" under
        // "##/##" with start 1 and length 3, places 2 to 4 are visited: the slash equals the blank
        // mask and stays, giving "1 / 4".
        const int last = n < 1 ? s + 1 : s + n;
        for (int p = s + 1; p <= last; ++p) {
            if (p <= len(t) && charAt(t, p) != charAt(b, p)) {
                t[p - 1] = Space;
                box.setText(t);
            }
        }
    }
    // Writing the text can move the caret, so it is put back where the deletion began.
    if (box.SelStart() != s)
        m_host.setSelStart(s);
    MaskCaret = to16(s);
}

void TextInputEngine::ResetSelectedMask(plat::forms::TextBox& box, int16_t& KeyCode)
{
    // Anything but a selection as long as the mask leaves text and key untouched.
    if (box.SelLength() != len(settings().Mask))
        return;
    const QString b = BlankMask();
    if (box.Text() != b)
        box.setText(b);
    MaskCaret = 0;
    box.setSelStart(0);
    KeyCode = 0;
}

// ---- Key-press ----

void TextInputEngine::FilterKeyPress(plat::forms::TextBox& box, int16_t& KeyAscii)
{
    if (KeyAscii == KeyCtrlV && LastShift == CtrlOnly) {
        // The key-down pasted already; the host sees the character but
        // cannot bring it back.
        KeyAscii = 0;
        int16_t seen = KeyCtrlV;
        m_host.raiseKeyPress(seen);
        return;
    }
    // The host sees the character before the filters and may replace it; what it leaves is
    // filtered like a typed one.
    m_host.raiseKeyPress(KeyAscii);
    EngineBusy = -1;
    const TextInputSettings& s = settings();
    if (s.FormatType == ToNumber || s.FormatType == ToCurrency) {
        if (KeyAscii == CharMinus) {
            // The minus is not inserted at the caret. The sign is set in front of the text
            // instead, once at most: "12" becomes "-12" wherever the caret stands.
            KeyAscii = 0;
            if (s.AllowNegativeNumber) {
                if (!box.Text().contains(QLatin1Char('-')))
                    box.setText(QLatin1Char('-') + box.Text());
                if (m_host.SelLength() == len(box.Text()))
                    box.setText(QStringLiteral("-0"));
                m_host.setSelStart(len(box.Text()));
            }
        } else if (CutPending != 0) {
            // The cut's character goes to the box.
        } else if (s.FormatType == ToCurrency && !s.AutoFormatCurrency) {
            FilterNumberKey(KeyAscii, true);
            const QString t = box.Text();
            // The position of the last comma, counted from 1, or 0 without one. With "12,34" and
            // two decimals it is 3, so a digit typed at caret 4 or 5 is refused, while one typed
            // before the comma passes. A second comma is refused as well.
            const int c = static_cast<int>(t.lastIndexOf(QLatin1Char(','))) + 1;
            if (c > 0) {
                if (KeyAscii == CharComma)
                    KeyAscii = 0;
                else if (KeyAscii != KeyBackspace && len(t) - c == s.Decimals && c < box.SelStart())
                    KeyAscii = 0;
            }
        } else {
            // No separator is accepted: in a currency box that formats while typing,
            // FormatCurrencyInput places the comma.
            FilterNumberKey(KeyAscii, false);
        }
        // An amount is formatted through a double, which holds 15 significant
        // digits exactly: the digit that would pass them is refused, not
        // changed silently.
        if (s.FormatType == ToCurrency && isDigit(KeyAscii) && CutPending == 0) {
            QString kept = box.Text();
            // The selection will be replaced by the digit, so it doesn't count towards the limit
            // and a full amount can still be overtyped.
            kept.remove(box.SelStart(), box.SelLength());
            if (significantDigits(kept) >= MaxAmountDigits)
                KeyAscii = 0;
        }
    } else if (s.FormatType == ToText) {
        if (CutPending == 0 && s.NumberOnly)
            FilterNumberKey(KeyAscii, false);
        if (s.TextCase == static_cast<int32_t>(ENUM_TEXT_CASE::Case_Upper) || s.TextCase == static_cast<int32_t>(ENUM_TEXT_CASE::Case_Lower)) {
            const QChar c(static_cast<char16_t>(static_cast<uint16_t>(KeyAscii)));
            const QChar changed = s.TextCase == static_cast<int32_t>(ENUM_TEXT_CASE::Case_Upper) ? c.toUpper() : c.toLower();
            KeyAscii = static_cast<int16_t>(changed.unicode());
        }
        if (!s.Mask.isEmpty() && CutPending == 0) {
            if (s.MaskType == OnlyNumber)
                FilterNumberKey(KeyAscii, false);
            // The caret is read anew for each character, since the user may have moved it. At the
            // end of the mask only backspace passes, and it is left to the box.
            MaskCaret = to16(box.SelStart());
            if (MaskCaret < len(s.Mask))
                TypeIntoMask(box, KeyAscii);
            else if (KeyAscii != KeyBackspace)
                KeyAscii = 0;
        }
    }
    EngineBusy = 0;
}

void TextInputEngine::TypeIntoMask(plat::forms::TextBox& box, int16_t& KeyAscii)
{
    // Both helpers below search this blank mask: positions count from 1, so 0 can stand for
    // "none".
    const QString b = BlankMask();
    const int bl = len(b);
    const auto literal = [&](int p) { return p >= 1 && p <= bl && b[p - 1] != Space; };
    // The nearest editable position at or after `from`; 0 when none.
    const auto editableFrom = [&](int from) {
        for (int j = std::max(from, 1); j <= bl; ++j)
            if (b[j - 1] == Space)
                return j;
        return 0;
    };
    // The nearest editable position at or before `from`; 0 when none.
    const auto editableBack = [&](int from) {
        for (int j = std::min(from, bl); j >= 1; --j)
            if (b[j - 1] == Space)
                return j;
        return 0;
    };

    // A text that lost its literals starts again from the empty mask.
    if (trimSpaces_TextInputEngine(box.Text()).isEmpty())
        box.setText(b);
    {
        // A character before the caret that should be a literal but isn't shows that the text no
        // longer fits the mask.
        const int c = box.SelStart();
        if (c > 0 && literal(c) && charAt(box.Text(), c) != charAt(b, c) && box.Text() != b)
            box.setText(b);
    }

    const int k = static_cast<uint16_t>(KeyAscii);
    // From here the method writes the character itself, so the box must not insert it too,
    // whichever way the method ends.
    KeyAscii = 0;
    QString t = box.Text();
    const int c = box.SelStart();

    if (k == KeyBackspace) {
        // Behind a literal or an empty place backspace erases nothing and just steps left: in "12/
        // " the caret goes from 3 to 2.
        if (c == 0 || charAt(t, c) == charAt(b, c)) {
            if (c > 0 && MaskCaret > 0) {
                MaskCaret = to16(c - 1);
                box.setSelStart(c - 1);
            }
            return;
        }
        if (box.SelLength() != 0)
            return;
        int p = c;
        if (literal(p)) {
            p = editableBack(p - 1);
            MaskCaret = to16(p);
        }
        // The caret also passes the literals left of the erased place. In "12/3 " with the caret
        // at 4, place 4 is erased, q becomes 3 and the caret lands at 2, before the slash.
        int q = p;
        if (p > 1 && literal(p - 1))
            q = editableBack(p - 1) + 1;
        if (p >= 1) {
            if (len(t) < p)
                t += Space;
            if (p <= len(t))
                t[p - 1] = Space;
            if (t != box.Text())
                box.setText(t);
        }
        MaskCaret = to16(q - 1);
        if (q >= 1)
            box.setSelStart(q - 1);
        return;
    }
    if (k == plat::VK_RETURN)
        return;

    bool accepted = true;
    // A mask type other than these three accepts any character.
    switch (settings().MaskType) {
    case OnlyText:
        accepted = isLetter(k);
        break;
    case OnlyNumber:
        accepted = isDigit(k);
        break;
    case TextAndNumber:
        accepted = isDigit(k) || isLetter(k);
        break;
    default:
        break;
    }
    if (!accepted)
        return;
    // The place right of the caret, moved on past literals: under "##/##" with the caret at 2,
    // place 3 is the slash, so the character goes to 4. When no editable place follows, it is
    // dropped.
    int p = MaskCaret + 1;
    if (literal(p)) {
        p = editableFrom(p + 1);
        if (p == 0)
            return;
    }
    // Literals directly behind the typed character are stepped over. Typing at place 2 of "##/##"
    // finds the next place at 4, so advance is 1 and the caret goes to 3. If only literals remain,
    // it goes to the end of the mask.
    int advance = 0;
    if (literal(p + 1)) {
        const int next = editableFrom(p + 2);
        advance = next != 0 ? next - p - 1 : bl - p;
    }
    const QChar typed(static_cast<char16_t>(k));
    // The text can be shorter than the mask, for example after a backspace at its end, and then
    // grows by the character.
    if (len(t) < p)
        t += typed;
    else
        t[p - 1] = typed;
    if (t != box.Text())
        box.setText(t);
    MaskCaret = to16(p + advance);
    box.setSelStart(MaskCaret);
}

// ---- Change ----

void TextInputEngine::HandleChange(plat::forms::TextBox& box)
{
    // Changes made by a key or focus handler skip the formatting but still reach the host's Change
    // event below.
    if (EngineBusy == 0) {
        const TextInputSettings& s = settings();
        switch (s.FormatType) {
        case ToNumber:
            emptyRule(box);
            break;
        case ToCurrency:
            if (s.AutoFormatCurrency)
                FormatCurrencyInput(box, s.Decimals);
            else
                emptyRule(box);
            break;
        case ToText:
            if (cTextEvents* completion = m_host.autoComplete())
                completion->Texto_AutoCompletar(box);
            if (!s.Mask.isEmpty() && CutPending != 0)
                repourMask(box);
            break;
        default:
            break;
        }
        // Stored after the formatting, so a later event with the same text is ignored by the
        // connection.
        m_host.setStoredText(box.Text());
    }
    m_host.raiseChange();
}

void TextInputEngine::emptyRule(plat::forms::TextBox& box)
{
    if (!box.Text().isEmpty())
        return;
    // The zero is left selected, so the next digit typed replaces it.
    box.setText(QStringLiteral("0"));
    m_host.setSelStart(0);
    m_host.setSelLength(1);
}

void TextInputEngine::repourMask(plat::forms::TextBox& box)
{
    QString w = settings().Mask;
    w.replace(QLatin1Char('#'), QLatin1Char('@'));
    // Only letters and digits are collected, so the old literals don't end up in editable places.
    // After a cut that leaves "1/34" under "##/##", "134" is padded to "134 " and laid out as
    // "13/4 ".
    QString s;
    for (QChar ch : box.Text())
        if (isDigit(ch.unicode()) || isLetter(ch.unicode()))
            s += ch;
    const int places = static_cast<int>(w.count(QLatin1Char('@')));
    if (len(s) < places)
        s += QString(places - len(s), Space);
    box.setText(formatWith(s, w));
    // Typing continues at the first free place.
    const qsizetype blank = box.Text().indexOf(Space);
    if (blank >= 0)
        m_host.setSelStart(static_cast<int32_t>(blank));
}

void TextInputEngine::FormatCurrencyInput(plat::forms::TextBox& box, int32_t decimals)
{
    const int d = std::max(0, decimals);
    const QString t = box.Text();
    // A minus anywhere makes the amount negative, and the sign is moved to the front.
    const bool negative = t.contains(QLatin1Char('-'));
    QString u = t;
    u.remove(QLatin1Char('-'));
    if (negative) {
        box.setText(QLatin1Char('-') + u);
        box.setSelStart(len(box.Text()));
    }
    // The caret is kept by its distance from the end, because separators come and go on the left.
    // For a negative amount the caret, now behind the text, counts the sign and this is -1, which
    // the last step turns into the end of the signed text.
    const int back = len(u) - box.SelStart();
    // The digits typed so far are the amount in units of 10^-d: the
    // thousands separators of the last pass go with the decimal comma.
    QString v = KeepDigits(box.Text(), false);
    // Zeros fill up to one digit before the comma: with two decimals "5" becomes "005" and then
    // "0,05", while "1234" becomes "12,34".
    if (len(v) < d + 1)
        v = repeated(d + 1 - len(v), '0') + v;
    v = v.left(len(v) - d) + QLatin1Char(',') + v.right(d);
    const QString p = CurrencyFormatString(to16(d));
    v = formatWith(v, p + QLatin1Char(';') + QLatin1Char('-') + p);
    // One sign in front: a sign kept in v (a text the number format cannot
    // read) would otherwise grow by one at every nested pass, without end.
    if (negative)
        v.remove(QLatin1Char('-'));
    // Writing the text can start a nested pass through HandleChange; the comparison ends this once
    // the text is stable.
    if ((negative ? QLatin1Char('-') + v : v) != box.Text())
        box.setText(negative ? QLatin1Char('-') + v : v);
    box.setSelStart(back < len(v) ? len(v) - back : 0);
    if (box.Text().endsWith(QLatin1Char('-')))
        box.setSelStart(box.SelStart() + 1);
}

// ---- Focus ----

void TextInputEngine::HandleGotFocus(plat::forms::TextBox& box)
{
    // Set before the text is written, so that removing the currency symbol doesn't start the
    // formatting.
    EngineBusy = -1;
    m_host.PaintState(2);
    // A locked box is painted as focused but keeps its formatted text.
    if (box.Locked()) {
        EngineBusy = 0;
        return;
    }
    const TextInputSettings& s = settings();
    QString t = box.Text();
    if (s.FormatType == ToCurrency) {
        if (!s.CurrencyChar.isEmpty())
            t.remove(s.CurrencyChar);
        t = trimSpaces_TextInputEngine(t);
        if (!s.AutoFormatCurrency) {
            t = KeepDigits(t, true);
            // The plain amount, as a currency value.
            if (const auto amount = plat::CCur(t))
                t = plat::CStr(*amount);
        }
    }
    box.setText(t);
    m_host.setStoredText(t);
    if (s.AutoSelect) {
        m_host.setSelStart(0);
        m_host.setSelLength(len(m_host.Text()));
    }
    EngineBusy = 0;
}

void TextInputEngine::HandleLostFocus(plat::forms::TextBox& box)
{
    // The normal look returns even for a locked box, whose text is left alone.
    m_host.PaintState(1);
    if (box.Locked())
        return;
    EngineBusy = -1;
    const TextInputSettings& s = settings();
    // A date format takes precedence over the currency format. A mask with nothing typed into it
    // isn't formatted as a date.
    if (s.AutoFormatDate && !s.FormatDate.isEmpty()) {
        if (!trimSpaces_TextInputEngine(m_host.TextNoMask(false)).isEmpty())
            box.setText(modMain::FormatDateText(box.Text(), s.FormatDate));
    } else if (s.FormatType == ToCurrency) {
        if (!s.AutoFormatCurrency) {
            QString t = m_host.Text();
            if (s.DecimalSimbol == QLatin1String("."))
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            t = formatWith(t, CurrencyFormatString());
            if (s.CurrencyChar.isEmpty())
                box.setText(t);
            else if (t.startsWith(QLatin1Char('-')))
                box.setText(QLatin1Char('-') + s.CurrencyChar + Space + t.mid(1));
            else
                box.setText(s.CurrencyChar + Space + t);
        } else if (!s.CurrencyChar.isEmpty()) {
            box.setText(trimSpaces_TextInputEngine(s.CurrencyChar + Space + box.Text()));
        }
    }
    // The text with its symbol becomes the accepted one, so its own change event is ignored from
    // now on.
    m_host.setStoredText(box.Text());
    EngineBusy = 0;
}

// ---- Text assignment ----

QString TextInputEngine::mergeIntoMask(const QString& value) const
{
    const TextInputSettings& st = settings();
    const QString& mask = st.Mask;
    // Cut to the mask's length before filtering, so literals in the value use up part of that
    // length.
    QString s = trimSpaces_TextInputEngine(value).left(mask.size());
    if (st.NumberOnly || st.MaskType == OnlyNumber)
        s = KeepDigits(s, false);
    if (st.MaskType == OnlyText)
        s = RemoveDigits(s);
    if (s.isEmpty())
        return BlankMask();
    if (len(s) < len(mask))
        s += QString(len(mask) - len(s), Space);
    QString m = mask;
    // One placeholder for both kinds, since the filters above have already dealt with digits and
    // letters.
    m.replace(QLatin1Char('#'), QLatin1Char('@'));
    // Literals typed in their own place are not characters of the text.
    for (int i = 0; i < len(mask); ++i)
        if (s[i] == m[i])
            s[i] = Space;
    // With "12/34" under "##/##" the slash was blanked in the loop, "1234" remains, and the mask
    // puts the slash back. Blanks inside the value are lost too.
    s.remove(Space);
    return formatWith(s, m);
}

QString TextInputEngine::formatCurrency(const QString& value)
{
    const TextInputSettings& st = settings();
    QString s = KeepDigits(value, true);
    // A value without digits, such as an empty one, counts as zero.
    if (KeepDigits(s, false).isEmpty())
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    // The last separator, period or comma, is the decimal one and earlier ones are thousands
    // separators: "1.234,5" splits into "1234" and "5". A lone separator is decimal too, so
    // "1.234" splits into "1" and "234".
    const int p = static_cast<int>(s.lastIndexOf(QLatin1Char(','))) + 1;
    QString whole, fraction;
    if (p < 1) {
        whole = s;
        fraction = repeated(st.Decimals, '0');
    } else {
        whole = s.left(p - 1);
        fraction = s.mid(p);
    }
    whole.remove(QLatin1Char(','));
    s = GroupThousands(whole) + st.DecimalSimbol + fraction;
    s = formatWith(s, CurrencyFormatString());
    // Where negative numbers are not allowed the sign is dropped and the amount stays.
    if (!st.AllowNegativeNumber && s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    if (!st.CurrencyChar.isEmpty()) {
        if (s.startsWith(QLatin1Char('-')))
            s = QLatin1Char('-') + st.CurrencyChar + Space + s.mid(1);
        else
            s = st.CurrencyChar + Space + s;
    }
    // The formatted amount is never cut.
    const int shown = len(trimSpaces_TextInputEngine(s));
    // The limit is raised here, before AssignText writes the text, and is not lowered again for a
    // shorter amount.
    if (m_host.MaxLength() < shown)
        m_host.setMaxLength(to16(shown));
    return s;
}

void TextInputEngine::AssignText(const QString& value)
{
    const TextInputSettings& st = settings();
    QString s = value;
    // A value equal to the current text is not formatted again, but the letter case and caret
    // rules below still apply.
    if (value != m_host.Text()) {
        if (st.FormatType == ToCurrency) {
            s = formatCurrency(value);
        } else if (st.FormatType == ToNumber) {
            // Signs and separators inside the value are dropped and one minus is put in front:
            // "12-3" becomes "-123".
            s = st.AllowNegativeNumber && value.contains(QLatin1Char('-')) ? QLatin1Char('-') + KeepDigits(s, false) : KeepDigits(s, false);
            if (trimSpaces_TextInputEngine(s).isEmpty())
                s = QStringLiteral("0");
        } else {
            if (!st.Mask.isEmpty())
                s = mergeIntoMask(value);
            if (st.AutoFormatDate && !st.FormatDate.isEmpty() && !trimSpaces_TextInputEngine(value).isEmpty())
                s = modMain::FormatDateText(s, st.FormatDate);
        }
    }
    if (st.TextCase == static_cast<int32_t>(ENUM_TEXT_CASE::Case_Upper))
        s = s.toUpper();
    else if (st.TextCase == static_cast<int32_t>(ENUM_TEXT_CASE::Case_Lower))
        s = s.toLower();

    plat::forms::TextBox& box = m_host.activeBox();
    // EngineBusy is not set here, so outside a running handler a text that differs from the stored
    // one also passes through HandleChange.
    box.setText(s);
    if (st.Multiline) {
        if (st.AutoSelect) {
            // Without focus the selection starts at the beginning; with focus the start is left
            // where it is.
            if (HasFocus == 0)
                box.setSelStart(0);
            box.setSelLength(len(box.Text()));
        } else if (HasFocus != 0) {
            box.setSelStart(len(box.Text()));
        }
    } else {
        if (st.AutoSelect) {
            if (HasFocus == 0)
                m_host.setSelStart(0);
            m_host.setSelLength(len(box.Text()));
        } else if (s == BlankMask()) {
            if (HasFocus != 0)
                m_host.setSelStart(0);
        } else if (HasFocus != 0) {
            m_host.setSelStart(len(box.Text()));
        }
    }
    // Stored before the notification, so whoever reads the stored text then finds the new one.
    m_host.setStoredText(box.Text());
    m_host.propertyChanged(QStringLiteral("Text"));
}

double TextInputEngine::Value() const
{
    // Dropping all but digits and punctuation removes the currency symbol. An empty or unreadable
    // text gives 0.
    return plat::CDbl(KeepDigits(m_host.Text(), true)).value_or(0.0);
}

void TextInputEngine::ClearControl()
{
    const int32_t type = settings().FormatType;
    if (type == ToText) {
        // Goes through the host's format pipeline, so a box with a mask ends up showing the blank
        // mask.
        m_host.setText(QString());
        m_host.setSelStart(0);
    } else if (type == ToNumber || type == ToCurrency) {
        m_host.setText(QStringLiteral("0"));
        // The stored text is the formatted one, symbol included, so its length is the caret
        // position at the end.
        m_host.setSelStart(len(m_host.StoredText()));
    }
    m_host.Relayout();
}

// ---- E-mail ----

bool TextInputEngine::ValidateEmail(const QString& text)
{
    // The trimmed copy serves the test for emptiness and the last label. The other tests read the
    // text as given, so a blank at either end is refused.
    const QString trimmed = trimSpaces_TextInputEngine(text);
    if (trimmed.isEmpty())
        return false;
    if (text.count(QLatin1Char('@')) != 1 || !text.contains(QLatin1Char('.')))
        return false;
    if (text.startsWith(QLatin1Char('@')) || text.endsWith(QLatin1Char('@')) || text.contains(QLatin1String("@."))
        || text.contains(QLatin1String(".@")))
        return false;
    if (text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.')) || text.contains(QLatin1String("..")))
        return false;
    // The part before the "@" may also hold the characters of tagged
    // addresses ("+" and "%").
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // Characters outside these ASCII sets are refused, and the two extra ones are accepted before
    // the "@" only.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = text[i].unicode();
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '@' || c == '.' || c == '-' || c == '_';
        const bool local = i < at && (c == '%' || c == '+');
        if (!plain && !local)
            return false;
    }
    // The top-level domain: 2 to 63 letters, or an internationalised
    // ("xn--") label.
    const QString label = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (label.size() > 63)
        return false;
    // The prefix alone is not enough. Digits and hyphens may follow it, unlike in an ordinary last
    // label.
    if (label.startsWith(QLatin1String("xn--")))
        return label.size() > 4;
    if (label.size() < 2)
        return false;
    // This also refuses an address whose only period is before the "@": "a.b@host" leaves the
    // label "b@host", and "@" is no letter.
    return std::all_of(label.begin(), label.end(), [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); });
}

} // namespace vellumark
