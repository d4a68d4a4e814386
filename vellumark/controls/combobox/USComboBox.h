/*
 * Declares a combo box control that joins a text half to a drop list and can be reached as a plain
 * combo, a themed control or a grid's cell editor. Item calls are passed on to the list box, while
 * the text, the style and the look are held in the class's own fields. Input comes in through the
 * UserControl_ overrides and through onMessage, which serves the subclassed windows. The private
 * members then open, place or hide the list, take over a choice and repaint through DrawCombo. The
 * list must exist before an item call can reach it.
 */
#pragma once
// The library's self-drawn combo box. Its text half is the borderless text
// box txtCombo (Dropdown Combo, style 0) or a caption drawn on the face
// (Dropdown List, style 1); its drop half is a whole USListBox (picList)
// that, at run time, floats as a topmost tool window owned by the form,
// takes no activation, and opens under the combo (over it when the work
// area ends). A press outside the open list closes it, reported by the
// window layer, so an open list costs nothing while it waits.
//
// The text and the list's current item are kept apart: a non-empty Text
// does not make the equal item current; assigning ListIndex does. Events
// come synchronously from inside the member that causes them.

#include <cstdint>
#include <memory>

#include <QVariant>

#include "platform/forms/UserControl.h"
#include "platform/win/Types.h"
#include "vellumark/controls/combobox/IComboBox.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/controls/flexgrid/IGridEditor.h"

namespace plat::forms {
// Forward declarations are enough here and below because the header holds these types by pointer
// alone. A source file that calls into one of them has to include its full header itself.
class TextBox;
} // namespace plat::forms

namespace vellumark {

class USListBox;
class USImageList;
class USSubClass;

// The underlying type is fixed to int32_t and the enum is unscoped, so its values convert without
// a cast to the plain integer that Style and setStyle use. The conversion back needs a cast.
enum ENUM_COMBO_STYLE : int32_t { DropdownCombo = 0, DropdownList = 1 };

// A colour moved towards white by Amount/255 (away from it when negative).
int32_t LightenColor(int32_t Color, int32_t Amount);

// The three interfaces are separate bases beside UserControl, so one object can be handed to code
// that knows only one of them. Converting between those base pointers may change the address; use
// a C++ cast, not a reinterpreted pointer.
class USComboBox : public plat::forms::UserControl, public IComboBox, public IThemedControl, public IGridEditor {
public:
    using OleColor = plat::forms::OleColor;
    using PictureRef = plat::forms::PictureRef;
    using FontRef = plat::forms::FontRef;

    static constexpr const char* ClassName = "Vellumark2013.USComboBox";

    USComboBox();
    ~USComboBox() override;

    // ---- IComboBox ----
    void Clear() override;
    // A lone QString picks this overload; further arguments pick the QVariant one. The explicit
    // QVariant wrap matters: passing Item on unchanged would select this same overload again and
    // recurse without end. The item gets the other overload's defaults: data 0, both icons -1,
    // enabled, no tag.
    void AddItem(const QString& Item) override { AddItem(QVariant(Item)); }
    void Order() override;
    int32_t FindFirst(const QString& FindString, int32_t StartIndex = 0, bool StartWith = false) const override;
    void setListIndex(int32_t index) override;
    // Settles the name asked for through IComboBox with the control's own name. The UserControl::
    // prefix has to stay, since an unqualified Name() would call this function again.
    QString Name() const override { return UserControl::Name(); }

    // ---- Items, passed on to the drop list ----
    void AddItem(const QVariant& Item, int32_t ItemData = 0, int32_t ItemIcon = -1, int32_t ItemIconSelected = -1, OleColor ItemForeColor = 0,
                 bool ItemEnabled = true, const QString& ItemToolTip = {}, const PictureRef& ItemMouseIcon = nullptr, bool ItemSeparatorLine = false,
                 bool ItemTextShadow = false, const QString& ItemTag = {});
    // An argument left out arrives as its default, not as "keep the old value". ModifyItem(2, "x")
    // passes data 0, icons -1, enabled true and an empty tag, and the function can't tell that
    // from a caller who wrote them out. To change one attribute, use its own setter, such as
    // setItemData.
    void ModifyItem(int32_t Index, const QVariant& Item, int32_t ItemData = 0, int32_t ItemIcon = -1, int32_t ItemIconSelected = -1,
                    OleColor ItemForeColor = 0, bool ItemEnabled = true, const QString& ItemToolTip = {}, const PictureRef& ItemMouseIcon = nullptr,
                    bool ItemSeparatorLine = false, bool ItemTextShadow = false, const QString& ItemTag = {});
    void RemoveItem(int32_t Index);
    void SetUSImageList(plat::forms::Control* ImageListControl, const QVariant& Key = QStringLiteral("Key"));
    QVariant Item(int32_t Index) const;
    void setItem(int32_t Index, const QVariant& value);
    bool ItemEnabled(int32_t Index) const;
    void setItemEnabled(int32_t Index, bool value);
    QString ItemTag(int32_t Index) const;
    void setItemTag(int32_t Index, const QString& value);
    int32_t ItemData(int32_t Index) const;
    void setItemData(int32_t Index, int32_t value);
    // Takes no index, so the answer hangs on the current item and not on the text shown. After
    // setText with the words of some item, this does not start to report that item's data; assign
    // ListIndex for that.
    int32_t CurrentItemData() const;
    QString CurrentItemTag() const;
    int32_t ListCount() const;
    int32_t ListIndex() const;

    // ---- Text ----
    QString Text() const { return m_text; }
    void setText(const QString& NewText);
    QString TextTrim() const;
    // Counts UTF-16 units, as QString does, not visible characters: the letter "a" followed by one
    // emoji outside the basic plane gives 3. The narrowing to int32_t is explicit because Qt's
    // size type can be wider.
    int32_t TextLen() const { return static_cast<int32_t>(m_text.size()); }
    // Measures what TextTrim returns instead of trimming on its own, so the two stay in step if
    // the trimming rule changes.
    int32_t TextLenEx() const { return static_cast<int32_t>(TextTrim().size()); }
    // QString's case mapping does not depend on the user's locale, so comparisons built on it give
    // the same result on each machine, though Turkish i, for one, does not follow Turkish rules.
    QString TextLCase() const { return m_text.toLower(); }
    // The result can be longer than Text: a German sharp s becomes "SS", so "ß" of length 1 gives
    // length 2. Don't reuse TextLen or a selection offset on it.
    QString TextUCase() const { return m_text.toUpper(); }
    int32_t SelStart() const;
    void setSelStart(int32_t value);
    int32_t SelLength() const;
    void setSelLength(int32_t value);
    QString SelText() const;
    void setSelText(const QString& value);
    int32_t Style() const { return m_style; }
    // A style other than the two of ENUM_COMBO_STYLE is refused: the box
    // keeps its style (read from a form file: the default).
    void setStyle(int32_t value);

    // ---- Drop list ----
    void RestartCombo();
    bool isListOpen() const;
    // Esc closes the open list and leaves the focus here.
    bool dropDownOpen() const override { return isListOpen(); }
    bool AutoComplete() const { return m_autoComplete; }
    void setAutoComplete(bool value);
    bool AutoOpenOnChange() const { return m_autoOpenOnChange; }
    void setAutoOpenOnChange(bool value);
    bool ShowEmptyList() const { return m_showEmptyList; }
    void setShowEmptyList(bool value);
    // The lower bound is applied on reading: a stored 0 or -3 comes back as 1, and 7 comes back as
    // 7. Code that sizes the list should call this and not read m_numberItemsToShow, or a zero
    // could give a list with no rows.
    int32_t NumberItemsToShow() const { return m_numberItemsToShow < 1 ? 1 : m_numberItemsToShow; }
    void setNumberItemsToShow(int32_t value);
    int32_t ListItemHeight() const { return m_listItemHeight; }
    void setListItemHeight(int32_t value);
    int32_t ListItemWidth() const { return m_listItemWidth; }
    void setListItemWidth(int32_t value);
    bool ListItemWidthCustom() const { return m_listItemWidthCustom; }
    void setListItemWidthCustom(bool value);

    // ---- Look ----
    int32_t Theme() const override { return m_theme; }
    void setTheme(int32_t theme) override;
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t value);
    OleColor BackColor() const { return m_backColor; }
    // An override, as are setForeColor and setEnabled, so a call made through a base pointer also
    // lands in the combo. The colour getter reads the combo's own field, which this setter must
    // therefore keep current.
    void setBackColor(OleColor value) override;
    OleColor BackColorOver() const { return m_backColorOver; }
    void setBackColorOver(OleColor value);
    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor value);
    OleColor BorderColorOver() const { return m_borderColorOver; }
    void setBorderColorOver(OleColor value);
    // No copy of the flag is kept in this class; the base holds the one state. The qualified call
    // is needed, as the bare name would find this function and recurse.
    bool Enabled() const { return UserControl::Enabled(); }
    void setEnabled(bool value) override;
    const FontRef& Font() const { return UserControl::Font(); }
    void setFont(const FontRef& font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value) override;
    OleColor GradientColor1() const { return m_gradientColor1; }
    void setGradientColor1(OleColor value);
    OleColor GradientColor2() const { return m_gradientColor2; }
    void setGradientColor2(OleColor value);
    int32_t GradientMode() const { return m_gradientMode; }
    void setGradientMode(int32_t value);
    bool ShowCorner() const { return m_showCorner; }
    void setShowCorner(bool value);
    bool UseGradient() const { return m_useGradient; }
    void setUseGradient(bool value);
    OleColor ListBackColorEvenRows() const { return m_listBackColorEvenRows; }
    void setListBackColorEvenRows(OleColor value);
    OleColor ListForeColor() const { return m_listForeColor; }
    void setListForeColor(OleColor value);
    OleColor ListForeColorSelected() const { return m_listForeColorSelected; }
    void setListForeColorSelected(OleColor value);
    bool ListGradient() const { return m_listGradient; }
    void setListGradient(bool value);
    OleColor ListItemSelectedColor1() const { return m_listItemSelectedColor1; }
    void setListItemSelectedColor1(OleColor value);
    OleColor ListItemSelectedColor2() const { return m_listItemSelectedColor2; }
    void setListItemSelectedColor2(OleColor value);
    OleColor ListItemSelectedBorderColor() const { return m_listItemSelectedBorderColor; }
    void setListItemSelectedBorderColor(OleColor value);
    OleColor ListItemSelectedForeColor() const { return m_listItemSelectedForeColor; }
    void setListItemSelectedForeColor(OleColor value);
    OleColor ListShadowColor() const { return m_listShadowColor; }
    void setListShadowColor(OleColor value);
    // The picture getters return a reference to the member itself, so a held reference shows the
    // new picture after the next set. Take a copy to keep the old one.
    const PictureRef& ListPicture() const { return m_listPicture; }
    void setListPicture(const PictureRef& p);
    const PictureRef& ListPictureOver() const { return m_listPictureOver; }
    void setListPictureOver(const PictureRef& p);
    const PictureRef& FocusPictureUser() const { return m_focusPictureUser; }
    void setFocusPictureUser(const PictureRef& p);
    const PictureRef& DisabledPictureUser() const { return m_disabledPictureUser; }
    void setDisabledPictureUser(const PictureRef& p);
    const PictureRef& MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const PictureRef& p);
    int16_t MousePointer() const { return m_mousePointer; }
    void setMousePointer(int16_t value);

    // ---- For tests and the window layer ----
    USListBox* dropList() const { return m_picList; }
    // This and its neighbours hand out the raw member pointers, which start as null, so a caller
    // that may run early has to test them.
    plat::forms::TextBox* textBox() const { return m_txtCombo; }
    USImageList* imageList() const { return m_imageList; }
    int32_t SelectedPosition() const { return m_selectedPosition; }

    // Events, in the order of the type library.
    plat::forms::Event<> Change;
    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;
    // The arguments go by reference, so a handler can alter them, and whoever raised the event
    // sees the altered values afterwards. Raise it with variables that may be changed.
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<> ListIndexChange;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<> MouseEnter;
    plat::forms::Event<> MouseExit;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<> Scroll;
    // The text is passed as a reference and is promised only for the length of the call. A handler
    // that needs it later must copy it.
    plat::forms::Event<const QString&, int32_t> SelectionMade;
    plat::forms::Event<> TopIndexChange;
    plat::forms::Event<int32_t> TotalItems;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    // Being const, saving can't alter the control's ordinary fields. A property added to the class
    // needs matching treatment here and in ReadProperties, or its value is lost between saving and
    // loading a form.
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Terminate() override;
    void UserControl_GotFocus() override;
    void UserControl_ExitFocus() override;
    void UserControl_Click() override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;

private:
    // The mouse messages of the combo's window and its text box.
    void startSubclassing();
    // Drop half
    void pressCombo(int16_t Button, int16_t Shift, float X, float Y, bool fromKeyboard = false);
    void toggleFromKeyboard();
    void ConfigureDropList(int32_t SelectedIndex);
    void placeList();
    // Belongs with the open list: switch it on when the list opens and off on each path that hides
    // it. A watch left on would go on reporting presses with no list to close.
    void watchOutside(bool on);
    void onOutsidePress(plat::HWND pressed);
    void hideList();
    void chooseItem();
    // Receives a key code, not a character. For letters the Windows key code equals the upper-case
    // ASCII value, so both "a" and "A" arrive as 65, and a comparison with item text has to ignore
    // case.
    bool letterSearch(int16_t KeyCode);
    void MarkFocused();
    // The window handle tells messages of the combo's own window from those of its text box. There
    // is no lParam, and for mouse messages that is where Windows puts the pointer position, so a
    // handler needing it must ask for it separately.
    void onMessage(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam);
    bool listVisible() const;
    // Whether the pointer is over the window (edges included); puts the
    // combo's MousePointer on the control on every call.
    bool CursorOverWindow(plat::HWND window);
    // Text half
    void onTextChange();
    void onTextLostFocus();
    // Painting
    void ApplyTheme();
    void DrawCombo(int32_t State);
    // Maps the flag to the two resting states of DrawCombo: true gives 1, false gives -1. Zero is
    // not produced here, so don't pass the bool straight on as a state.
    void RepaintCombo(bool enabled) { DrawCombo(enabled ? 1 : -1); }
    void DrawDropButton(int32_t State);
    void DrawArrowGlyph();
    // The area is given by its four edges, not by a width and height. A strip 20 wide that starts
    // at 100 needs Right near 120, not 20.
    void FillGradient(plat::HDC hDC, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, OleColor Color1, OleColor Color2);
    void DrawSegment(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, OleColor Color);
    void ApplyCornerRegion(int32_t CornerWidth, int32_t CornerHeight);
    int32_t textWidth(const QString& text) const;
    int32_t textHeight() const;
    void refreshWindow();

    // Constituents
    plat::forms::TextBox* m_txtCombo = nullptr;
    USListBox* m_picList = nullptr;
    USImageList* m_imageList = nullptr;
    USSubClass* m_subclass = nullptr;

    // State
    bool m_runMode = false;
    bool m_hasFocus = false;
    bool m_isHot = false;
    bool m_listOpen = false;
    bool m_mouseIsDown = false;
    // A plain bool does not nest: if a stretch of code that sets it calls another that also sets
    // and clears it, the flag is already down when the outer one resumes.
    bool m_settingText = false;
    QString m_lastText;
    // Indexes count from 0, so -1 can stand for no item. Test for it before using the value as an
    // index.
    int32_t m_selectedPosition = -1;
    int32_t m_openPosition = 0;
    int m_outsideWatch = 0;
    bool m_listPrepared = false;
    // The braces zero the rectangle. As right and bottom are exclusive in Windows rectangles, an
    // all-zero one contains no point, and a hit test made before the button has been laid out
    // finds nothing.
    plat::RECT m_buttonRect{};

    // Properties
    QString m_text;
    int32_t m_style = 0;
    bool m_autoComplete = true;
    bool m_autoOpenOnChange = false;
    bool m_showEmptyList = false;
    // With the default row height of 24, seven rows take 7 * 24 = 168, not counting a border.
    // Changing either default changes the height of the open list in combos that set neither.
    int32_t m_numberItemsToShow = 7;
    int32_t m_listItemHeight = 24;
    int32_t m_listItemWidth = 0;
    bool m_listItemWidthCustom = false;
    int32_t m_theme = 2;
    int32_t m_alignment = 0;
    OleColor m_backColor = 0xFFFFFFu;
    OleColor m_backColorOver = 0xFFFFFFu;
    OleColor m_borderColor = 0xDBC9BAu;
    OleColor m_borderColorOver = 0xEAB47Eu;
    OleColor m_foreColor = 0;
    OleColor m_gradientColor1 = 0xFFFFFFu;
    OleColor m_gradientColor2 = 0xE5E5E5u;
    int32_t m_gradientMode = 1;
    bool m_showCorner = false;
    bool m_useGradient = true;
    // Each channel is 0xFB, 251, against 255 for the white default background, so the striping of
    // even rows is only just visible.
    OleColor m_listBackColorEvenRows = 0xFBFBFBu;
    OleColor m_listForeColor = 0;
    OleColor m_listForeColorSelected = 0;
    bool m_listGradient = true;
    OleColor m_listItemSelectedColor1 = 0xFFFFFFu;
    OleColor m_listItemSelectedColor2 = 0xFCEDDDu;
    OleColor m_listItemSelectedBorderColor = 0xEAB47Eu;
    OleColor m_listItemSelectedForeColor = 0;
    // Unlike the other defaults this has the top bit set, which in OLE colours marks a system
    // colour and not an RGB value. It must be translated before its channels are read or it is
    // given to GDI.
    OleColor m_listShadowColor = 0x80000015u;
    // A picture reference may be null, meaning no picture, so drawing code has to test each one
    // before use.
    PictureRef m_listPicture, m_listPictureOver, m_focusPictureUser, m_disabledPictureUser, m_mouseIcon;
    int16_t m_mousePointer = 0;
};

} // namespace vellumark
