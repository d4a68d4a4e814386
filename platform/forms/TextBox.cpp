/*
 * Holds a box's text with an anchor and a caret, lays it out into lines, and edits, scrolls and
 * paints it in answer to window messages. Typing and pasting run through typeText, which applies
 * the lock, letter case and length limit; remember then saves the undo state and replaceSelection
 * splices the text and raises Change. Text is replaced through assignText, whose version number
 * tells layout() that its cached lines and character positions are stale. Painting, hit testing
 * and scrolling all read that cache.
 */
#include "platform/forms/TextBox.h"

#include <algorithm>

#include <QRegularExpression>

#include "platform/forms/Form.h"
#include "platform/forms/TextDrag.h"
#include "platform/forms/Units.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

namespace plat::forms {

namespace {

// Pixels kept free between the border and the text at the left and right. textLeft, wrapWidth and
// textRoom all count it, so wrapping, scrolling and painting agree on the usable width.
constexpr int Margin = 2;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A single-line box keeps only the first line of what is pasted or assigned by the user.
QString firstLine(const QString& text)
{
    const int cut = static_cast<int>(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
    return cut < 0 ? text : text.left(cut);
}

} // namespace

TextBox::TextBox() : m_font(StdFont::create())
{
    installTextDragReceiver();
}

TextBox::~TextBox()
{
    // A drag this box runs ends with it.
    if (m_drag) {
        // The current drag may point at the object m_drag owns, which dies with the box, so that
        // pointer is cleared here; a drag run by another box is left alone.
        textDragLeave();
        if (currentTextDrag() == m_drag.get())
            setCurrentTextDrag(nullptr);
    }
}

// ---- Text and selection ----

void TextBox::assignText(QString text)
{
    // The layout cache compares the version number instead of the whole text. Changing m_text
    // without raising it would leave positions measured for the old text, and a longer text would
    // then be indexed past their end.
    m_text = std::move(text);
    ++m_textVersion;
}

void TextBox::setText(const QString& value)
{
    // The box holds at most MaxLength characters; assigning the text it
    // already holds changes nothing (no Change, caret and undo stay).
    const QString text = m_maxLength > 0 ? value.left(m_maxLength) : value;
    if (text == m_text)
        return;
    const QString before = m_text;
    assignText(text);
    // The new text may be shorter than the old one, so the caret, the selection and the scroll
    // position go back to the start. The undo state is dropped too, since it belongs to the
    // replaced text. All this happens before Change is raised, so handlers see a consistent box.
    m_anchor = m_caret = 0;
    m_firstLine = 0;
    m_scrollX = 0;
    m_hasUndo = false;
    m_lastWasTyping = false;
    changed(before);
}

int32_t TextBox::SelStart() const
{
    // The anchor is where a selection began and the caret is its moving end, so either may be the
    // smaller. With anchor 7 and caret 3, SelStart is 3 and SelLength is 4.
    return std::min(m_anchor, m_caret);
}

void TextBox::setSelStart(int32_t start)
{
    // Out-of-range positions are clamped, not refused. The selection collapses here, so code that
    // wants a range sets the start first and the length after it.
    const int s = std::clamp<int>(start, 0, static_cast<int>(m_text.size()));
    m_anchor = m_caret = s;
    m_lastWasTyping = false;
    keepCaretVisible();
    invalidate();
}

int32_t TextBox::SelLength() const
{
    return std::abs(m_caret - m_anchor);
}

void TextBox::setSelLength(int32_t length)
{
    const int start = SelStart();
    // The length is cut at the end of the text: with 10 characters and a start of 8, a length of 5
    // becomes 2.
    const int len = std::clamp<int>(length, 0, static_cast<int>(m_text.size()) - start);
    m_anchor = start;
    m_caret = start + len;
    keepCaretVisible();
    invalidate();
}

QString TextBox::SelText() const
{
    return m_text.mid(SelStart(), SelLength());
}

void TextBox::setSelText(const QString& text)
{
    // Code may replace the selection even when the box is locked, as SelText does.
    remember(false);
    replaceSelection(text);
}

void TextBox::replaceSelection(const QString& text)
{
    const QString before = m_text;
    const int start = SelStart();
    // Works on the selection in either direction, and inserts at the caret when nothing is
    // selected. It checks neither the lock nor MaxLength and saves no undo state: typeText or the
    // caller does that first.
    assignText(m_text.left(start) + text + m_text.mid(start + SelLength()));
    m_anchor = m_caret = start + static_cast<int>(text.size());
    keepCaretVisible();
    // Change comes last, so a handler finds the text, caret and scroll position already updated
    // and may itself edit the box.
    changed(before);
}

void TextBox::changed(const QString& before)
{
    invalidate();
    // Replacing a selected "a" with "a" repaints but raises no Change.
    if (before != m_text)
        Change.raise();
}

void TextBox::remember(bool groupWithLast)
{
    // Within a run of typing just the first character saves a state, so one undo removes the whole
    // run: typing "cat" into an empty box and undoing gives an empty box. m_hasUndo is tested as
    // well because a Change handler may call setText, which drops the saved state in the middle of
    // a run.
    if (groupWithLast && m_lastWasTyping && m_hasUndo)
        return;
    // Must run before the text changes. There is one saved state, not a stack, so each call
    // replaces the one before.
    m_undoText = m_text;
    m_undoAnchor = m_anchor;
    m_undoCaret = m_caret;
    m_hasUndo = true;
}

void TextBox::typeText(const QString& input, bool groupWithLast)
{
    // The lock is checked here for typing and pasting alike; setSelText goes around it by calling
    // replaceSelection directly.
    if (m_locked)
        return;
    QString text = m_multiLine ? input : firstLine(input);
    // One code unit at a time, so the length stays what was typed.
    const int64_t style = hWnd() ? GetWindowLongPtr(hWnd(), GWL_STYLE) : 0;
    // The case styles are read from the window on each call, so a style changed while running
    // takes effect at the next input. Upper case wins if both are set.
    if (style & (ES_UPPERCASE | ES_LOWERCASE))
        for (QChar& c : text)
            c = (style & ES_UPPERCASE) ? c.toUpper() : c.toLower();
    if (m_maxLength > 0) {
        // The selected characters are about to go, so they count as free room. With MaxLength 10,
        // 8 characters held and 3 selected, the room is 10 - (8 - 3) = 5, and longer input is cut
        // to 5.
        const int room = m_maxLength - (static_cast<int>(m_text.size()) - SelLength());
        if (room <= 0)
            return;
        text = text.left(room);
    }
    // Empty input goes on when there is a selection, which it then deletes; without one it would
    // only waste the undo state.
    if (text.isEmpty() && SelLength() == 0)
        return;
    remember(groupWithLast);
    replaceSelection(text);
    // Set after replaceSelection, because Change handlers run inside that call and may reset the
    // flag by moving the caret.
    m_lastWasTyping = groupWithLast;
}

void TextBox::setCaret(int index, bool extend)
{
    // Clamping here lets the key handling pass caret - 1 or caret + 1 without checking for the
    // ends of the text.
    m_caret = std::clamp<int>(index, 0, static_cast<int>(m_text.size()));
    // Leaving the anchor where it is turns the move into a selection. Either way the typing run
    // ends, so text typed after a caret move gets its own undo step.
    if (!extend)
        m_anchor = m_caret;
    m_lastWasTyping = false;
    keepCaretVisible();
    invalidate();
}

void TextBox::SelectAll()
{
    m_anchor = 0;
    m_caret = static_cast<int>(m_text.size());
    keepCaretVisible();
    invalidate();
}

void TextBox::Cut()
{
    if (m_locked || !m_passwordChar.isNull() || SelLength() == 0)
        return;
    // Copy reads the selection, so it has to come before the selection is removed.
    Copy();
    remember(false);
    replaceSelection(QString());
    m_lastWasTyping = false;
}

void TextBox::Copy() const
{
    // A password box gives nothing away.
    if (!m_passwordChar.isNull() || SelLength() == 0)
        return;
    plat::setClipboardText(SelText());
}

void TextBox::Paste()
{
    const QString text = plat::clipboardText();
    if (!text.isEmpty())
        typeText(text, false);
    // Cleared even when the clipboard held no text, so typing after a paste starts a new undo
    // step.
    m_lastWasTyping = false;
}

void TextBox::Undo()
{
    if (!m_hasUndo || m_locked)
        return;
    const QString before = m_text;
    const int anchor = m_anchor, caret = m_caret;
    // Undo swaps the present text and selection with the saved ones instead of using them up.
    // After typing "c" behind "ab", the first undo gives "ab" and the second gives "abc" again.
    assignText(m_undoText);
    m_anchor = m_undoAnchor;
    m_caret = m_undoCaret;
    // A second undo takes this one back.
    m_undoText = before;
    m_undoAnchor = anchor;
    m_undoCaret = caret;
    m_lastWasTyping = false;
    keepCaretVisible();
    changed(before);
}

// ---- Properties ----

void TextBox::setPasswordChar(QChar c)
{
    m_passwordChar = c;
    invalidate();
}

void TextBox::setAlignment(int16_t alignment)
{
    // Values outside 0 to 2 are ignored and the old alignment stays. textLeft takes 0 as left, 1
    // as right and 2 as centred.
    if (alignment < 0 || alignment > 2 || alignment == m_alignment)
        return;
    m_alignment = alignment;
    invalidate();
}

void TextBox::setBackColor(OleColor color)
{
    m_backColor = color;
    invalidate();
}

void TextBox::setForeColor(OleColor color)
{
    m_foreColor = color;
    invalidate();
}

void TextBox::setFont(const FontRef& font)
{
    // A null font keeps the present one, because layout and painting use m_font without testing
    // it.
    if (font)
        m_font = font;
    keepCaretVisible();
    invalidate();
}

bool TextBox::wantsKey(int virtualKey) const
{
    // A multi-line box claims Return for itself, and onKey turns it into a line break; a
    // single-line box types nothing for it.
    return m_multiLine && virtualKey == VK_RETURN;
}

void TextBox::InitProperties()
{
    // A new control starts with its own name as its text. assignText is used instead of setText,
    // so no Change is raised.
    assignText(Name());
}

void TextBox::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("MultiLine"), m_multiLine, false);
    // MaxLength has to be read before Text further down, because setText cuts the text to the
    // limit in force at that moment.
    bag.ReadProperty(QStringLiteral("MaxLength"), m_maxLength, 0);
    bag.ReadProperty(QStringLiteral("Locked"), m_locked, false);
    bag.ReadProperty(QStringLiteral("HideSelection"), m_hideSelection, true);
    bag.ReadProperty(QStringLiteral("Alignment"), m_alignment, int16_t(0));
    bag.ReadProperty(QStringLiteral("OLEDragMode"), m_oleDragMode, int16_t(0));
    bag.ReadProperty(QStringLiteral("OLEDropMode"), m_oleDropMode, int16_t(0));
    bag.ReadProperty(QStringLiteral("DataField"), m_dataField, QString());
    bag.ReadProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    bag.ReadProperty(QStringLiteral("ScrollBars"), m_scrollBars, int16_t(0));
    bag.ReadProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0x80000005u));
    bag.ReadProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0x80000008u));
    FontRef font;
    if (bag.ReadProperty(QStringLiteral("Font"), font, ambientFont()) && font)
        m_font = font;
    const QString password = bag.readString(QStringLiteral("PasswordChar"), QString());
    m_passwordChar = password.isEmpty() ? QChar() : password[0];
    // Assigning the text raises Change, as loading a saved text does.
    setText(bag.readString(QStringLiteral("Text"), displayName()));
    // The window exists before its properties arrive: the bar follows them.
    syncVerticalBar();
}

void TextBox::WriteProperties(PropertyBag& bag) const
{
    // Each name and default here has its twin in ReadProperties, down to the ambient font and the
    // display name. Change the two together, or a saved form reads back differently.
    bag.WriteProperty(QStringLiteral("MultiLine"), m_multiLine, false);
    bag.WriteProperty(QStringLiteral("MaxLength"), m_maxLength, 0);
    bag.WriteProperty(QStringLiteral("Locked"), m_locked, false);
    bag.WriteProperty(QStringLiteral("HideSelection"), m_hideSelection, true);
    bag.WriteProperty(QStringLiteral("Alignment"), m_alignment, int16_t(0));
    bag.WriteProperty(QStringLiteral("OLEDragMode"), m_oleDragMode, int16_t(0));
    bag.WriteProperty(QStringLiteral("OLEDropMode"), m_oleDropMode, int16_t(0));
    bag.WriteProperty(QStringLiteral("DataField"), m_dataField, QString());
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    bag.WriteProperty(QStringLiteral("ScrollBars"), m_scrollBars, int16_t(0));
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0x80000005u));
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0x80000008u));
    bag.WriteProperty(QStringLiteral("Font"), m_font, ambientFont());
    bag.WriteProperty(QStringLiteral("PasswordChar"), m_passwordChar.isNull() ? QString() : QString(m_passwordChar), QString());
    bag.WriteProperty(QStringLiteral("Text"), m_text, displayName());
}

// ---- Layout ----

bool TextBox::wraps() const
{
    // Only a horizontal scroll bar (1 or 3) lets the lines run past the edge.
    return m_multiLine && (m_scrollBars == 0 || m_scrollBars == 2) && m_width > 0;
}

int TextBox::wrapWidth() const
{
    return std::max(1, m_width - 2 * ((m_borderStyle ? 1 : 0) + Margin));
}

TextBox::LayoutKey TextBox::layoutKey() const
{
    // Lists what the layout depends on. A new property that affects line breaks or character
    // widths must be added here, or layout() keeps returning the old lines.
    LayoutKey k;
    k.textVersion = m_textVersion;
    k.width = m_width;
    k.multiLine = m_multiLine;
    k.scrollBars = m_scrollBars;
    k.borderStyle = m_borderStyle;
    k.passwordChar = m_passwordChar;
    // The font object is shared and may change in place: its measures are part of the key.
    k.fontName = m_font->Name();
    k.fontSize = m_font->Size();
    k.fontWeight = m_font->Weight();
    k.fontItalic = m_font->Italic();
    k.fontCharset = m_font->Charset();
    return k;
}

const TextBox::Layout& TextBox::layout() const
{
    LayoutKey key = layoutKey();
    // The reference handed out points into the cache. A later call that finds another key
    // overwrites it, so callers must not keep a line across a change of text, size or font.
    if (m_layoutMade && m_layout.key == key)
        return m_layout;
    Layout l;
    l.key = std::move(key);
    // Each character measured once; a password box shows one character throughout.
    const int n = static_cast<int>(m_text.size());
    std::vector<int> advances;
    if (m_passwordChar.isNull())
        advances = paint::characterAdvances(*m_font, m_text);
    else
        advances.assign(static_cast<size_t>(n), paint::textWidth(*m_font, QString(m_passwordChar)));
    // x[i] is the summed width of the characters before index i, counted through the whole text
    // and not per line, so the width of a stretch is one subtraction. Advances of 5, 7 and 6 give
    // 0, 5, 12, 18. The sums are 64-bit because a long text can exceed an int.
    l.x.resize(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        l.x[static_cast<size_t>(i) + 1] = l.x[static_cast<size_t>(i)] + advances[static_cast<size_t>(i)];

    if (!m_multiLine) {
        l.lines.push_back({0, n});
    } else {
        const bool wrap = wraps();
        auto add = [&](int start, int end) {
            if (wrap)
                wrapLine(start, end, l.x, l.lines);
            else
                l.lines.push_back({start, end - start});
        };
        int start = 0;
        for (int i = 0; i < n; ++i) {
            if (m_text[i] == QLatin1Char('\n')) {
                // A line leaves out its break, whether "\n" or "\r\n". "ab\r\ncd" finds "\n" at 3
                // and steps back over "\r", giving the lines {0, 2} and {4, 2}. A "\r" on its own
                // ends no line.
                const int end = i > start && m_text[i - 1] == QLatin1Char('\r') ? i - 1 : i;
                add(start, end);
                start = i + 1;
            }
        }
        // The rest after the last break is always added, even when empty. So a text ending in a
        // break gets an empty last line for the caret, and there is at least one line for the code
        // that indexes lines().
        add(start, n);
    }
    for (const LineSpan& line : l.lines)
        l.widest = std::max(l.widest, l.x[static_cast<size_t>(line.start + line.length)] - l.x[static_cast<size_t>(line.start)]);
    m_layout = std::move(l);
    m_layoutMade = true;
    return m_layout;
}

// One paragraph (no line break inside) into shown lines, in one pass: the
// end of what fits only moves forward, and the search back for a space never
// goes past the line's start.
void TextBox::wrapLine(int start, int end, const std::vector<std::int64_t>& x, std::vector<LineSpan>& out) const
{
    // With room 50 and characters 10 wide, "abc defgh" fits up to index 5; the search back from
    // there stops after the space, at 4. The lines are {0, 4} with the wrap flag and {4, 5}, which
    // is exactly 50 wide and ends the paragraph.
    const std::int64_t room = wrapWidth();
    auto width = [&](int from, int to) { return x[static_cast<size_t>(to)] - x[static_cast<size_t>(from)]; };
    auto isSpace = [&](int i) { return m_text[i] == QLatin1Char(' ') || m_text[i] == QLatin1Char('\t'); };
    int pos = start;
    int fits = start; // the furthest end from `pos` that fits
    while (true) {
        if (pos >= end || width(pos, end) <= room) {
            out.push_back({pos, end - pos, false});
            return;
        }
        // After a long word has been cut or spaces have been skipped, the line's start may lie
        // past the old value, so it is pulled forward before the search goes on.
        fits = std::max(fits, pos);
        while (fits < end && width(pos, fits + 1) <= room)
            ++fits;
        // At least one character, so every line moves on.
        int cut = std::max(fits, pos + 1);
        // Break after the last space that fits; a word longer than the line is cut where it must be.
        if (cut < end && !isSpace(cut)) {
            int j = cut;
            while (j > pos && !isSpace(j - 1))
                --j;
            if (j > pos)
                cut = j;
        }
        // Spaces at the break stay on the line they end, past its edge.
        while (cut < end && isSpace(cut))
            ++cut;
        if (cut >= end) {
            out.push_back({pos, end - pos, false});
            return;
        }
        out.push_back({pos, cut - pos, true});
        pos = cut;
    }
}

int TextBox::lineOf(int index) const
{
    // The first line whose last caret position is at or after the index.
    const auto& ls = lines();
    const auto it = std::partition_point(ls.begin(), ls.end(), [index](const LineSpan& l) { return lineEnd(l) < index; });
    // An index beyond the last line's end gives the last line, so the result can always index
    // lines().
    return it == ls.end() ? static_cast<int>(ls.size()) - 1 : static_cast<int>(it - ls.begin());
}

QString TextBox::shown(const QString& part) const
{
    // Same length as the part it replaces, so indexes into the real text still match what is
    // painted.
    return m_passwordChar.isNull() ? part : QString(part.size(), m_passwordChar);
}

int TextBox::widthBetween(int from, int to) const
{
    const auto& x = layout().x;
    const int last = static_cast<int>(x.size()) - 1;
    // Both ends are clamped to the text and `to` is never below `from`, so the width is never
    // negative; a width too large for an int is held at INT32_MAX.
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);
    return static_cast<int>(std::min<std::int64_t>(x[static_cast<size_t>(to)] - x[static_cast<size_t>(from)], INT32_MAX));
}

int TextBox::xOf(int index) const
{
    const LineSpan& l = lines()[static_cast<size_t>(lineOf(index))];
    return widthBetween(l.start, index);
}

int TextBox::textLeft() const
{
    int left = (m_borderStyle ? 1 : 0) + Margin;
    // Alignment applies to single-line boxes, and only while the text is narrower than the room;
    // wider text starts at the left edge and scrolls. With a border and width 100, left is 3 and
    // the room 94, so text 40 wide starts at 57 when right-aligned and at 30 when centred.
    if (m_alignment != 0 && !m_multiLine) {
        const int w = widthBetween(0, static_cast<int>(m_text.size()));
        const int room = m_width - 2 * left;
        if (w < room)
            left += m_alignment == 1 ? room - w : (room - w) / 2;
    }
    return left - m_scrollX;
}

int TextBox::textTop() const
{
    const int border = m_borderStyle ? 1 : 0;
    if (!m_multiLine)
        return std::max(border, (m_height - paint::lineHeight(*m_font)) / 2);
    return border + 1;
}

int TextBox::visibleLineCount() const
{
    const int h = paint::lineHeight(*m_font);
    return h > 0 ? std::max(1, (m_height - 2 * (m_borderStyle ? 1 : 0) - 2) / h) : 1;
}

int TextBox::indexAt(int x, int y) const
{
    const auto& ls = lines();
    int line = 0;
    if (m_multiLine) {
        const int h = std::max(1, paint::lineHeight(*m_font));
        // Integer division rounds towards zero, so a point just above the text would land on the
        // first shown line; the extra 1 takes it to the line before. Selecting with the mouse
        // above the box can therefore scroll it up, through keepCaretVisible.
        line = std::clamp(m_firstLine + (y - textTop()) / h - (y < textTop() ? 1 : 0), 0, static_cast<int>(ls.size()) - 1);
    }
    const LineSpan& l = ls[static_cast<size_t>(line)];
    const int target = x - textLeft();
    int best = l.start;
    int bestDistance = std::abs(target);
    for (int i = 1; i <= lineEnd(l) - l.start; ++i) {
        const int d = std::abs(widthBetween(l.start, l.start + i) - target);
        // Picks the caret position nearest to the point, so a click on the right half of a
        // character lands after it. On an exact tie the earlier position stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = l.start + i;
        }
    }
    return best;
}

void TextBox::keepCaretVisible()
{
    // Before the first size arrives there is no room to measure against; onResized calls this
    // again once there is.
    if (m_width <= 0)
        return;
    const int room = textRoom();
    const int x = xOf(m_caret);
    if (wraps())
        m_scrollX = 0; // wrapped lines never run past the edge
    else if (x - m_scrollX > room)
        m_scrollX = x - room;
    else if (x < m_scrollX)
        m_scrollX = x;
    if (m_multiLine) {
        const int count = static_cast<int>(lines().size());
        const int line = lineOf(m_caret);
        const int visible = visibleLineCount();
        m_firstLine = std::clamp(m_firstLine, 0, std::max(0, count - visible));
        if (line < m_firstLine)
            m_firstLine = line;
        else if (line >= m_firstLine + visible)
            m_firstLine = line - visible + 1;
    }
    syncVerticalBar();
    syncHorizontalBar();
}

int TextBox::textRoom() const { return std::max(1, m_width - 2 * ((m_borderStyle ? 1 : 0) + Margin)); }

bool TextBox::hasHorizontalBar() const { return m_multiLine && (m_scrollBars == 1 || m_scrollBars == 3); }

void TextBox::syncHorizontalBar()
{
    if (!hasHorizontalBar() || !hWnd())
        return;
    // Always shown, disabled while every line fits; one pixel a unit. The
    // range 0..widest leaves a pixel for the caret after the longest line.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = static_cast<int>(std::min<std::int64_t>(layout().widest, INT32_MAX - 1));
    info.nPage = static_cast<UINT>(textRoom());
    info.nPos = m_scrollX;
    SetScrollInfo(hWnd(), SB_HORZ, &info, true);
}

void TextBox::scrollHorizontally(int code, int trackPosition)
{
    const int room = textRoom();
    const int step = std::max(1, paint::textWidth(*m_font, QStringLiteral("x")));
    const int widest = static_cast<int>(std::min<std::int64_t>(layout().widest, INT32_MAX - 1));
    int x = m_scrollX;
    switch (code) {
    case SB_LINELEFT: x -= step; break;
    case SB_LINERIGHT: x += step; break;
    case SB_PAGELEFT: x -= room; break;
    case SB_PAGERIGHT: x += room; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = trackPosition; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = widest; break;
    default: return;
    }
    // The + 1 matches the range 0..widest set in syncHorizontalBar, which is widest + 1 pixels
    // long. With widest 200 and room 94 the furthest position is 107.
    x = std::clamp(x, 0, std::max(0, widest - room + 1));
    if (x == m_scrollX)
        return;
    m_scrollX = x;
    syncHorizontalBar();
    invalidate();
}

bool TextBox::hasVerticalBar() const { return m_multiLine && (m_scrollBars == 2 || m_scrollBars == 3); }

void TextBox::syncVerticalBar()
{
    if (!hasVerticalBar() || !hWnd())
        return;
    // Always shown, disabled while every line fits, as multi-line boxes with
    // a vertical bar are.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(0, static_cast<int>(lines().size()) - 1);
    info.nPage = static_cast<UINT>(visibleLineCount());
    info.nPos = m_firstLine;
    SetScrollInfo(hWnd(), SB_VERT, &info, true);
}

void TextBox::scrollVertically(int code, int trackPosition)
{
    const int count = static_cast<int>(lines().size());
    const int visible = visibleLineCount();
    int first = m_firstLine;
    switch (code) {
    case SB_LINEUP: --first; break;
    case SB_LINEDOWN: ++first; break;
    case SB_PAGEUP: first -= visible; break;
    case SB_PAGEDOWN: first += visible; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: first = trackPosition; break;
    case SB_TOP: first = 0; break;
    // Deliberately too far: the clamp below brings it back to the last full page, so 10 lines with
    // 3 visible end at 7.
    case SB_BOTTOM: first = count; break;
    default: return;
    }
    first = std::clamp(first, 0, std::max(0, count - visible));
    if (first == m_firstLine)
        return;
    m_firstLine = first;
    syncVerticalBar();
    invalidate();
}

void TextBox::onResized(int width, int height)
{
    // The new width changes the layout key, so the lines are made again on the next use, and
    // keepCaretVisible then fits the scroll position and the bars to the new size.
    m_width = width;
    m_height = height;
    keepCaretVisible();
}

// ---- Painting ----

void TextBox::paintContents(paint::Dc dc)
{
    const paint::Box all{0, 0, m_width, m_height};
    const bool enabled = isEffectivelyEnabled();
    paint::fillRect(dc, all, enabled ? m_backColor : 0x8000000Fu);
    if (m_borderStyle)
        paint::frameRect(dc, all, 0x80000010u);
    const auto& ls = lines();
    const int h = paint::lineHeight(*m_font);
    const int selStart = SelStart();
    const int selEnd = selStart + SelLength();
    const bool showSelection = m_focused || !m_hideSelection;
    const OleColor text = enabled ? m_foreColor : 0x80000011u;
    for (int i = m_firstLine; i < static_cast<int>(ls.size()); ++i) {
        const int y = textTop() + (i - m_firstLine) * h;
        if (y > m_height)
            break;
        const LineSpan& l = ls[static_cast<size_t>(i)];
        const int left = textLeft();
        // Cuts the selection down to this line. A line outside it gets a equal to b, which paints
        // no highlight. Line breaks are not part of l.length, so they are never highlighted.
        const int a = std::clamp(selStart, l.start, l.start + l.length);
        const int b = std::clamp(selEnd, l.start, l.start + l.length);
        auto widthTo = [&](int index) { return widthBetween(l.start, index); };
        // The whole line is drawn in the normal colour first, and the selected part is then
        // painted over it at the same positions.
        paint::textOut(dc, left, y, shown(m_text.mid(l.start, l.length)), *m_font, text);
        if (showSelection && b > a) {
            const int xa = left + widthTo(a);
            const int xb = left + widthTo(b);
            paint::fillRect(dc, {xa, y, xb, y + h}, 0x8000000Du);
            paint::textOut(dc, xa, y, shown(m_text.mid(a, b - a)), *m_font, 0x8000000Eu);
        }
    }
    if (m_focused && SelLength() == 0) {
        const int line = lineOf(m_caret);
        const int x = textLeft() + xOf(m_caret);
        const int y = textTop() + (line - m_firstLine) * h;
        paint::line(dc, x, y, x, y + h, m_foreColor);
    }
}

// ---- Focus, mouse, keys ----

void TextBox::onGotFocus()
{
    m_focused = true;
    invalidate();
    GotFocus.raise();
}

void TextBox::onLostFocus()
{
    m_focused = false;
    // Ends selecting by mouse, so later moves do not go on extending the selection if the button's
    // release never reaches this box.
    m_dragging = false;
    invalidate();
    LostFocus.raise();
}

int TextBox::wordStart(int index) const
{
    int i = index;
    // Skips what is not a word, then the word itself. In "foo bar", index 7 goes to 4, and 4 goes
    // to 0.
    while (i > 0 && !isWordChar(m_text[i - 1]))
        --i;
    while (i > 0 && isWordChar(m_text[i - 1]))
        --i;
    return i;
}

int TextBox::wordEnd(int index) const
{
    const int n = static_cast<int>(m_text.size());
    int i = index;
    // Goes past the word and the gap after it, so it stops at the start of the next word: in "foo
    // bar", 0 goes to 4. The double click does its own search because it leaves the gap out.
    while (i < n && isWordChar(m_text[i]))
        ++i;
    while (i < n && !isWordChar(m_text[i]))
        ++i;
    return i;
}

void TextBox::onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y)
{
    const float tx = static_cast<float>(pixelsToTwips(x));
    const float ty = static_cast<float>(pixelsToTwips(y));
    switch (message) {
    case WM_LBUTTONDOWN:
        m_pressed = button;
        // A press on the selection of a box that drags keeps it: moving drags it.
        m_dragPending = !(shift & vbShiftMask) && pressStartsDrag(x, y);
        m_pressedAt = {x, y};
        if (m_dragPending) {
            MouseDown.raise(button, shift, tx, ty);
            break;
        }
        // The caret moves before MouseDown is raised, so handlers see the new selection. With
        // Shift the old anchor stays and the selection stretches to the point.
        setCaret(indexAt(x, y), (shift & vbShiftMask) != 0);
        m_dragging = true;
        MouseDown.raise(button, shift, tx, ty);
        break;
    case WM_RBUTTONDOWN:
        m_pressed = button;
        MouseDown.raise(button, shift, tx, ty);
        break;
    case WM_MOUSEMOVE:
        // While a drag follows the pointer, moves belong to the drag and raise no MouseMove.
        if (m_drag && m_dragFollowsPointer) {
            followDrag(x, y);
            break;
        }
        if (m_dragPending && (button & vbLeftButton)
            && (std::abs(x - m_pressedAt.x) > GetSystemMetrics(SM_CXDRAG) / 2 || std::abs(y - m_pressedAt.y) > GetSystemMetrics(SM_CYDRAG) / 2)) {
            m_dragPending = false;
            // Forgetting the press keeps the later release from counting as a click.
            m_pressed = 0;
            startDrag(true);
            break;
        }
        if (m_dragging && (button & vbLeftButton))
            setCaret(indexAt(x, y), true);
        MouseMove.raise(button, shift, tx, ty);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (m_drag && m_dragFollowsPointer && message == WM_LBUTTONUP) {
            endDrag(true);
            break;
        }
        if (m_dragPending && message == WM_LBUTTONUP) {
            // Pressed on the selection without dragging: a plain click there.
            m_dragPending = false;
            setCaret(indexAt(x, y), false);
        }
        m_dragging = false;
        // Worked out before m_pressed is cleared and before MouseUp handlers run. Click needs
        // press and release of the same button, and the left one.
        const bool click = m_pressed == button && button == vbLeftButton;
        m_pressed = 0;
        MouseUp.raise(button, shift, tx, ty);
        if (click)
            Click.raise();
        break;
    }
    case WM_LBUTTONDBLCLK: {
        const int at = indexAt(x, y);
        int start = at;
        while (start > 0 && isWordChar(m_text[start - 1]))
            --start;
        int end = at;
        while (end < static_cast<int>(m_text.size()) && isWordChar(m_text[end]))
            ++end;
        m_anchor = start;
        setCaret(end, true);
        m_pressed = button;
        DblClick.raise();
        break;
    }
    default:
        break;
    }
}

int64_t TextBox::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    switch (message) {
    // The text and the selection as an edit window gives them.
    case WM_GETTEXT:
        // The pointer is a QString of this process, not a character buffer with a size, so senders
        // must pass one; WM_SETTEXT reads it the same way.
        if (lParam)
            *reinterpret_cast<QString*>(lParam) = m_text;
        return m_text.size();
    case WM_GETTEXTLENGTH:
        return m_text.size();
    case WM_SETTEXT:
        if (lParam)
            setText(*reinterpret_cast<const QString*>(lParam));
        return 1;
    case EM_GETSEL: {
        const DWORD start = static_cast<DWORD>(SelStart()), end = static_cast<DWORD>(SelStart() + SelLength());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The return value has 16 bits for each end: a selection from 3 to 5 gives 5 * 65536 + 3 =
        // 327683. Positions above 65535 come through whole only by the two pointers.
        return static_cast<int64_t>((start & 0xFFFF) | ((end & 0xFFFF) << 16));
    }
    case EM_SETSEL: {
        const int32_t start = static_cast<int32_t>(wParam), end = static_cast<int32_t>(lParam);
        // Start before length: setSelStart collapses the selection, and setSelLength then measures
        // from the new start.
        setSelStart(start);
        setSelLength(std::max(0, end - start));
        return 0;
    }
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_UNDO:
        Undo();
        return 1;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(IDC_IBEAM));
        return 1;
    case WM_OLETEXTDRAG:
        return lParam ? takeTextDrag(static_cast<int>(wParam), *reinterpret_cast<TextDragInfo*>(lParam)) : 0;
    case WM_KEYDOWN:
        if (m_drag && m_dragFollowsPointer && wParam == VK_ESCAPE) {
            endDrag(false);
            return 0;
        }
        return WindowedControl::handleMessage(message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the pointer: the drag is given up.
        if (m_drag && m_dragFollowsPointer && lParam && static_cast<HWND>(lParam) != hWnd())
            endDrag(false);
        return WindowedControl::handleMessage(message, wParam, lParam);
    case WM_VSCROLL:
        // The low word holds the scroll code and the high word the thumb position, which only the
        // thumb codes use.
        scrollVertically(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
        return 0;
    case WM_HSCROLL:
        scrollHorizontally(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
        return 0;
    default:
        return WindowedControl::handleMessage(message, wParam, lParam);
    }
}

void TextBox::onKey(uint32_t message, int virtualKey, int16_t shift, QChar character)
{
    if (message == WM_KEYDOWN) {
        int16_t code = static_cast<int16_t>(virtualKey);
        KeyDown.raise(code, shift);
        // The key is acted on as the event left it, so a code of 0 does nothing. The window is
        // tested because a handler may have destroyed it.
        if (code != 0 && IsWindow(hWnd()))
            keyCommand(code, shift);
        return;
    }
    if (message == WM_KEYUP) {
        int16_t code = static_cast<int16_t>(virtualKey);
        KeyUp.raise(code, shift);
        return;
    }
    if (message != WM_CHAR)
        return;
    int16_t ascii = static_cast<int16_t>(character.unicode());
    KeyPress.raise(ascii);
    if (ascii == 0 || !IsWindow(hWnd()))
        return;
    // Characters above 0x7FFF are negative in the int16_t the event uses; casting back to char16_t
    // restores them, so 0xAC00 is typed unchanged.
    const QChar c(static_cast<char16_t>(ascii));
    if (c == QLatin1Char('\b')) {
        if (m_locked)
            return;
        if (SelLength() == 0 && m_caret > 0) {
            // Backspace after a line break removes "\r\n" whole.
            const int back = m_caret >= 2 && m_text.mid(m_caret - 2, 2) == QLatin1String("\r\n") ? 2 : 1;
            // Selecting the character before the caret lets the code below delete it like any
            // other selection. The undo state is saved after this, so undoing a backspace brings
            // the character back selected.
            m_anchor = m_caret - back;
        }
        if (SelLength() > 0) {
            remember(false);
            replaceSelection(QString());
        }
        m_lastWasTyping = false;
        return;
    }
    if (c == QLatin1Char('\r')) {
        if (m_multiLine)
            typeText(QStringLiteral("\r\n"), false);
        return;
    }
    if (c.unicode() < 0x20)
        return; // control characters (Ctrl+C, Tab, Esc) type nothing
    typeText(QString(c), true);
}

void TextBox::keyCommand(int vk, int16_t shift)
{
    const bool extend = (shift & vbShiftMask) != 0;
    const bool ctrl = (shift & vbCtrlMask) != 0;
    switch (vk) {
    case VK_LEFT:
        // Without Shift, an arrow key on a selection only collapses it to the side it points to;
        // the caret makes no further step.
        if (!extend && SelLength() > 0)
            setCaret(SelStart(), false);
        else
            setCaret(ctrl ? wordStart(m_caret) : m_caret - (m_caret >= 2 && m_text.mid(m_caret - 2, 2) == QLatin1String("\r\n") ? 2 : 1), extend);
        break;
    case VK_RIGHT:
        if (!extend && SelLength() > 0)
            setCaret(SelStart() + SelLength(), false);
        else
            setCaret(ctrl ? wordEnd(m_caret) : m_caret + (m_text.mid(m_caret, 2) == QLatin1String("\r\n") ? 2 : 1), extend);
        break;
    case VK_HOME:
        setCaret(ctrl ? 0 : lines()[static_cast<size_t>(lineOf(m_caret))].start, extend);
        break;
    case VK_END: {
        const LineSpan l = lines()[static_cast<size_t>(lineOf(m_caret))];
        setCaret(ctrl ? static_cast<int>(m_text.size()) : lineEnd(l), extend);
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        if (!m_multiLine)
            break;
        const int line = lineOf(m_caret) + (vk == VK_UP ? -1 : 1);
        if (line < 0 || line >= static_cast<int>(lines().size()))
            break;
        const int x = textLeft() + xOf(m_caret);
        const int y = textTop() + (line - m_firstLine) * paint::lineHeight(*m_font);
        setCaret(indexAt(x, y + 1), extend);
        break;
    }
    case VK_DELETE:
        // Shift+Delete is Cut, which makes its own checks for the lock and the password character.
        if (extend) {
            Cut();
        } else if (!m_locked) {
            // The anchor is moved past the next character and the caret stays, so the deletion
            // leaves the caret where it was.
            if (SelLength() == 0 && m_caret < static_cast<int>(m_text.size()))
                m_anchor = m_caret + (m_text.mid(m_caret, 2) == QLatin1String("\r\n") ? 2 : 1);
            if (SelLength() > 0) {
                remember(false);
                replaceSelection(QString());
            }
            m_lastWasTyping = false;
        }
        break;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (extend)
            Paste();
        break;
    case 'A':
        if (ctrl)
            SelectAll();
        break;
    case 'C':
        if (ctrl)
            Copy();
        break;
    case 'X':
        if (ctrl)
            Cut();
        break;
    case 'V':
        if (ctrl)
            Paste();
        break;
    case 'Z':
        if (ctrl)
            Undo();
        break;
    default:
        break;
    }
}

} // namespace plat::forms
