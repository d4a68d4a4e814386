#pragma once
// The text box ("VB.TextBox"): single- or multi-line editing with a caret,
// selection by mouse and keyboard (Shift with the arrows, Home, End; Ctrl
// for words and the ends; Ctrl+A), the clipboard (Ctrl+C/X/V, Ctrl+Insert,
// Shift+Delete, Shift+Insert), one level of undo that a second undo takes
// back (Ctrl+Z), a password character, a maximum length for what the user
// enters, a locked (read-only) mode and scrolling that keeps the caret in
// view. Lines of a multi-line box end with "\r\n"; without a horizontal
// scroll bar (ScrollBars 0 or 2) they also wrap at the box's width on word
// boundaries. Text, SelStart and SelLength always speak of the unwrapped text.
// The shown lines are worked out in one pass over the text (each character
// measured once) and kept until the text, the width or the font changes.
//
// Drag and drop of text (OLE): with OLEDragMode 1 a press on the selection
// that moves drags the selected text out (a box with a PasswordChar drags
// nothing), OLEDrag starts a drag from code; a drag ends with a drop on a
// window that takes it, or with Escape. With OLEDropMode 1 text dragged over
// the box raises OLEDragOver and OLEDragDrop, with 2 the box takes dropped
// text at the point (moving it within the box). The source raises
// OLEStartDrag, OLESetData, OLEGiveFeedback and OLECompleteDrag.
//
// Change is raised whenever the text really changes, by the user or by
// code. Key events come first: KeyDown (a KeyCode set to 0 keeps the key
// from the box, its character still comes), KeyPress (a KeyAscii set to 0,
// or changed, is what the box gets), KeyUp.

#include <memory>

#include "platform/forms/EditText.h"
#include "platform/forms/WindowedControl.h"

namespace plat::forms {

class DataObject;
struct TextDragInfo;
struct TextDragSession;

// Window styles a host may set on the box's window (SetWindowLong with
// GWL_STYLE): typed and pasted letters become upper or lower case.
constexpr int64_t ES_UPPERCASE = 8;
constexpr int64_t ES_LOWERCASE = 16;

class TextBox : public WindowedControl, public EditText {
public:
    TextBox();
    ~TextBox() override;

    QString Text() const override { return m_text; }
    void setText(const QString& text) override;
    int32_t SelStart() const override;
    void setSelStart(int32_t start) override;
    int32_t SelLength() const override;
    void setSelLength(int32_t length) override;
    QString SelText() const override;
    void setSelText(const QString& text) override;

    bool MultiLine() const { return m_multiLine; }
    QChar PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(QChar c);
    // 0: no limit. Limits what the user enters and cuts an assigned text.
    int32_t MaxLength() const { return m_maxLength; }
    void setMaxLength(int32_t length) { m_maxLength = length < 0 ? 0 : length; }
    bool Locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    const FontRef& Font() const { return m_font; }
    void setFont(const FontRef& font);
    // 0 left, 1 right, 2 centre (shown while the text fits); other values
    // leave it as it is.
    int16_t Alignment() const { return m_alignment; }
    void setAlignment(int16_t alignment);
    // 0 manual, 1 automatic; 0 none, 1 manual, 2 automatic.
    int16_t OLEDragMode() const { return m_oleDragMode; }
    void setOLEDragMode(int16_t mode) { m_oleDragMode = mode; }
    int16_t OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int16_t mode) { m_oleDropMode = mode; }
    // The name of the data field the box shows; kept and saved only.
    QString DataField() const { return m_dataField; }
    void setDataField(const QString& name) { m_dataField = name; }
    // Starts a drag: the selected text (none from a password box) offered,
    // OLEStartDrag raised; it ends at the release of the button.
    void OLEDrag();

    // Editing commands, as the keys and the edit messages run them.
    void Cut();
    void Copy() const;
    void Paste();
    void Undo();
    bool CanUndo() const { return m_hasUndo; }
    void SelectAll();
    // The first line and the horizontal offset (pixels) shown.
    int firstVisibleLine() const { return m_firstLine; }
    // Lines the text is laid out in (wrapped lines counted one by one).
    int lineCount() const { return static_cast<int>(lines().size()); }
    int horizontalOffset() const { return m_scrollX; }

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool canFocus() const override { return true; }
    void validate(bool& Cancel) override { Validate.raise(Cancel); }
    bool wantsKey(int virtualKey) const override;

    Event<> Change;
    Event<> Click;
    Event<> DblClick;
    Event<> GotFocus;
    Event<> LostFocus;
    // The focus moved on to a control that causes validation; Cancel set
    // (the argument) brings it back.
    Event<bool&> Validate;
    Event<int16_t&, int16_t> KeyDown; // KeyCode, Shift
    Event<int16_t&> KeyPress;         // KeyAscii
    Event<int16_t&, int16_t> KeyUp;
    Event<int16_t, int16_t, float, float> MouseDown; // Button, Shift, X, Y (twips)
    Event<int16_t, int16_t, float, float> MouseUp;
    Event<int16_t, int16_t, float, float> MouseMove;
    // Drag and drop (X, Y in twips; Effect 1 copy, 2 move).
    Event<int32_t&> OLECompleteDrag;                                                     // Effect
    Event<DataObject&, int32_t&, int16_t&, int16_t&, float&, float&> OLEDragDrop;        // Data, Effect, Button, Shift, X, Y
    Event<DataObject&, int32_t&, int16_t&, int16_t&, float&, float&, int16_t&> OLEDragOver; // ..., State
    Event<int32_t&, bool&> OLEGiveFeedback;                                              // Effect, DefaultCursors
    Event<DataObject&, int16_t&> OLESetData;                                             // Data, DataFormat
    Event<DataObject&, int32_t&> OLEStartDrag;                                           // Data, AllowedEffects

protected:
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    void paintContents(paint::Dc dc) override;
    void onResized(int width, int height) override;
    void onGotFocus() override;
    void onLostFocus() override;
    void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y) override;
    void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character) override;

private:
    struct LineSpan {
        int start; // index of the first character
        int length; // without the line break
        bool wrapped = false; // the line goes on in the next one (no line break)
    };
    // What the shown lines depend on besides the text.
    struct LayoutKey {
        std::uint64_t textVersion = 0;
        int width = 0;
        bool multiLine = false;
        int16_t scrollBars = 0;
        int16_t borderStyle = 0;
        QChar passwordChar;
        QString fontName;
        float fontSize = 0;
        int16_t fontWeight = 0;
        bool fontItalic = false;
        int16_t fontCharset = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    struct Layout {
        LayoutKey key;
        std::vector<LineSpan> lines;
        std::vector<std::int64_t> x; // x[i]: pixels from the text's start to character i (n + 1 entries)
        std::int64_t widest = 0;     // pixels of the longest shown line
    };
    bool wraps() const;
    int wrapWidth() const;
    LayoutKey layoutKey() const;
    const Layout& layout() const;
    void wrapLine(int start, int end, const std::vector<std::int64_t>& x, std::vector<LineSpan>& out) const;
    // The last caret position on a line: a wrapped line's end is the next one's start.
    static int lineEnd(const LineSpan& l) { return l.wrapped ? l.start + std::max(0, l.length - 1) : l.start + l.length; }
    const std::vector<LineSpan>& lines() const { return layout().lines; }
    int lineOf(int index) const;
    QString shown(const QString& part) const; // the password character in place of each character
    int widthBetween(int from, int to) const; // pixels of the shown text from index `from` to `to`
    int xOf(int index) const;                 // pixels from the line's left edge
    int indexAt(int x, int y) const;          // client pixels
    int textLeft() const;
    int textTop() const;
    int visibleLineCount() const;
    // ScrollBars 2 (vertical) and 3 (both) of a multi-line box: the window's
    // vertical bar over its lines, scrolling them without moving the caret.
    bool hasVerticalBar() const;
    void syncVerticalBar();
    void scrollVertically(int code, int trackPosition);
    // ScrollBars 1 (horizontal) and 3 of a multi-line box: the window's
    // horizontal bar over the longest line, in pixels.
    bool hasHorizontalBar() const;
    int textRoom() const; // pixels of text the box shows across
    void syncHorizontalBar();
    void scrollHorizontally(int code, int trackPosition);

    // Drag and drop.
    bool pressStartsDrag(int x, int y) const;
    void startDrag(bool automatic);
    void followDrag(int x, int y);
    void endDrag(bool drop);
    void finishDrag(int32_t effect);
    int64_t takeTextDrag(int state, TextDragInfo& info);
    int32_t dropText(TextDragInfo& info, int32_t effect);

    void assignText(QString text);
    // Replaces the selection with `text` as the user does (MaxLength, single line).
    void typeText(const QString& text, bool groupWithLast);
    void replaceSelection(const QString& text);
    void setCaret(int index, bool extend);
    void remember(bool groupWithLast);
    void changed(const QString& before);
    void keepCaretVisible();
    void keyCommand(int virtualKey, int16_t shift);
    int wordStart(int index) const;
    int wordEnd(int index) const;

    QString m_text;
    std::uint64_t m_textVersion = 0; // counts the changes of m_text
    mutable Layout m_layout;
    mutable bool m_layoutMade = false;
    int m_anchor = 0;
    int m_caret = 0;
    bool m_multiLine = false;
    QChar m_passwordChar;
    int32_t m_maxLength = 0;
    bool m_locked = false;
    bool m_hideSelection = true;
    int16_t m_alignment = 0;
    int16_t m_borderStyle = 1;
    int16_t m_scrollBars = 0;
    OleColor m_backColor = 0x80000005u;
    OleColor m_foreColor = 0x80000008u;
    FontRef m_font;
    bool m_focused = false;
    int m_firstLine = 0;
    int m_scrollX = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_dragging = false;
    int16_t m_pressed = 0;
    // Undo: the text and selection before the last edit.
    bool m_hasUndo = false;
    QString m_undoText;
    int m_undoAnchor = 0;
    int m_undoCaret = 0;
    bool m_lastWasTyping = false;
    int16_t m_oleDragMode = 0;
    int16_t m_oleDropMode = 0;
    QString m_dataField;
    // A press on the selection that may become a drag, and the drag itself.
    bool m_dragPending = false;
    POINT m_pressedAt{};
    std::unique_ptr<TextDragSession> m_drag;
    bool m_dragAutomatic = false;
    bool m_dragFollowsPointer = false;
    int m_dragStart = 0;
    int m_dragLength = 0;
    std::uint64_t m_dragTextVersion = 0;
};

} // namespace plat::forms
