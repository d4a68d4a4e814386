#pragma once
// The library's owner-drawn list: item records with icons, colours, tags and
// tool tips, single or multiple selection, Shell-sort ordering, search, a
// skinned scroll bar, alternate-row bands, a gradient selection band, a
// focus frame and an in-place editor. Everything is painted into the
// constituent picture box iScr; row r shows item Bar.Value + r.
//
// Events come in the order a change makes them: a ListIndex assignment that
// scrolls raises Scroll and TopIndexChange before its ListIndexChange.
// Handlers may call back into the list. No member throws; an index outside
// the list reads the empty value of its type and assigns nothing.

#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include <QVariant>

#include "platform/forms/UserControl.h"
#include "platform/win/Types.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/controls/listbox/ChunkedStore.h"

namespace plat::forms {
class PictureBox;
class TextBox;
} // namespace plat::forms

namespace vellumark {

class USScrollBar;
class USSubClass;
class cImageLists;
class cListImages;

enum ENUM_SELECT_MODE : int32_t { Single = 0, Multiple = 1 };
enum ENUM_ORDER_TYPE : int32_t { Ascendent = 0, Descendent = 1 };

// The fields an item seldom has, kept out of its record: most items have
// none of them, and a record of 48 bytes makes adding and clearing cheaper.
struct ListBoxItemExtras {
    int32_t ItemIcon = -1;
    int32_t ItemIconSelected = -1;
    plat::forms::OleColor ItemForeColor = 0;
    QString ItemToolTip;
    plat::forms::PictureRef ItemMouseIcon;
    QString ItemTag;
};

struct ListBoxItem {
    QVariant Item;
    int32_t ItemData = 0;
    bool ItemEnabled = true;
    bool ItemSeparatorLine = false;
    bool ItemTextShadow = false;
    bool Selected = false; // the item's mark, in what would be padding: a second container would cost each add
    std::unique_ptr<ListBoxItemExtras> extras; // null while every field in it has its default

    const ListBoxItemExtras& seldom() const
    {
        static const ListBoxItemExtras defaults;
        return extras ? *extras : defaults;
    }
    ListBoxItemExtras& writableExtras()
    {
        if (!extras)
            extras = std::make_unique<ListBoxItemExtras>();
        return *extras;
    }
};

// How Order compares two item values: two texts by their UTF-16 code
// units, two numbers numerically, and a number before any text.
int compareItems(const QVariant& a, const QVariant& b);

// The colour of a gradient vertex: each 8-bit channel in the high byte.
struct VertexRGB {
    uint16_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const VertexRGB&) const = default;
};
// BBGGRR as six hexadecimal digits; a value that needs more is black.
VertexRGB ColorToVertexRGB(int64_t Color);
// A system colour (high bit set) as its RGB value; others unchanged.
plat::forms::OleColor SysColorToRGB(plat::forms::OleColor Color);
// A two-vertex gradient over `rect`: mode 0 left to right, 1 top to bottom.
void GradientFillRect(plat::HDC hDC, const plat::RECT& rect, const VertexRGB& Color1, const VertexRGB& Color2, int32_t Mode);
// A one-pixel rectangle outline (a line when Height is 0).
void DrawOutline(plat::HDC hDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, plat::forms::OleColor Color);

// The colours a theme 0 to 6 gives the list; null for other values.
struct ListBoxLook {
    plat::forms::OleColor BorderColor, ItemSelectedColor1, ItemSelectedColor2, ItemSelectedBorderColor, ForeColor;
};
const ListBoxLook* ListBoxPreset(int32_t theme);

class USListBox : public plat::forms::UserControl, public IThemedControl {
public:
    using OleColor = plat::forms::OleColor;
    using PictureRef = plat::forms::PictureRef;
    using FontRef = plat::forms::FontRef;

    static constexpr const char* ClassName = "Vellumark2013.USListBox";

    USListBox();
    ~USListBox() override;

    // ---- Items ----
    void AddItem(QVariant Item, int32_t ItemData = 0, int32_t ItemIcon = -1, int32_t ItemIconSelected = -1, OleColor ItemForeColor = 0,
                 bool ItemEnabled = true, const QString& ItemToolTip = {}, const PictureRef& ItemMouseIcon = nullptr, bool ItemSeparatorLine = false,
                 bool ItemTextShadow = false, const QString& ItemTag = {});
    // A text becomes its record's value in place, with no variant made and
    // moved on the way.
    template <typename Text>
        requires std::same_as<std::remove_cvref_t<Text>, QString>
    void AddItem(Text&& Item, int32_t ItemData = 0, int32_t ItemIcon = -1, int32_t ItemIconSelected = -1, OleColor ItemForeColor = 0,
                 bool ItemEnabled = true, const QString& ItemToolTip = {}, const PictureRef& ItemMouseIcon = nullptr, bool ItemSeparatorLine = false,
                 bool ItemTextShadow = false, const QString& ItemTag = {})
    {
        addText(Item, ItemData, ItemIcon, ItemIconSelected, ItemForeColor, ItemEnabled, ItemToolTip, ItemMouseIcon, ItemSeparatorLine, ItemTextShadow,
                ItemTag);
    }
    void ModifyItem(int32_t Index, const QVariant& Item, int32_t ItemData = 0, int32_t ItemIcon = -1, int32_t ItemIconSelected = -1,
                    OleColor ItemForeColor = 0, bool ItemEnabled = true, const QString& ItemToolTip = {}, const PictureRef& ItemMouseIcon = nullptr,
                    bool ItemSeparatorLine = false, bool ItemTextShadow = false, const QString& ItemTag = {});
    void RemoveItem(int32_t Index);
    void Clear();
    int32_t FindFirst(const QString& FindString, int32_t StartIndex = 0, bool StartWith = false) const;
    void Order();
    int32_t ListCount() const { return static_cast<int32_t>(m_items.size()); }
    int32_t ListIndex() const { return m_listIndex; }
    void setListIndex(int32_t value);
    int32_t CurrentItemData() const;
    QString CurrentItemTag() const;
    int32_t SelectedCount() const;
    int32_t SelectMode() const { return m_selectMode; }
    void setSelectMode(int32_t mode);
    int32_t OrderType() const { return m_orderType; }
    void setOrderType(int32_t type);
    // Binds a USImageList (anything else changes nothing).
    void SetUSImageList(plat::forms::Control* ImageListControl, const QVariant& Key = QStringLiteral("Key"));

    // Per item; an index outside the list reads the empty value.
    QVariant Item(int32_t Index) const;
    void setItem(int32_t Index, const QVariant& value);
    int32_t ItemData(int32_t Index) const;
    void setItemData(int32_t Index, int32_t value);
    int32_t ItemIcon(int32_t Index) const;
    void setItemIcon(int32_t Index, int32_t value);
    int32_t ItemIconSelected(int32_t Index) const;
    void setItemIconSelected(int32_t Index, int32_t value);
    OleColor ItemForeColor(int32_t Index) const;
    void setItemForeColor(int32_t Index, OleColor value);
    bool ItemEnabled(int32_t Index) const;
    void setItemEnabled(int32_t Index, bool value);
    QString ItemToolTip(int32_t Index) const;
    void setItemToolTip(int32_t Index, const QString& value);
    PictureRef ItemMouseIcon(int32_t Index) const;
    void setItemMouseIcon(int32_t Index, const PictureRef& value);
    bool ItemSeparatorLine(int32_t Index) const;
    void setItemSeparatorLine(int32_t Index, bool value);
    bool ItemTextShadow(int32_t Index) const;
    void setItemTextShadow(int32_t Index, bool value);
    QString ItemTag(int32_t Index) const;
    void setItemTag(int32_t Index, const QString& value);
    bool ItemSelected(int32_t Index) const;
    void setItemSelected(int32_t Index, bool value);

    // ---- Scrolling ----
    int32_t TopIndex() const { return m_topIndex; }
    void setTopIndex(int32_t value);
    void Refresh();
    void IncreaseBarValue();
    void DecreaseBarValue();
    int32_t BarCurrentValue() const { return m_barCurrentValue; }

    // ---- In-place editing ----
    void StartEdit();
    void EndEdit(bool Modify = false);
    bool isEditing() const;

    // ---- Look ----
    int32_t Theme() const override { return m_theme; }
    void setTheme(int32_t theme) override;
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t value);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    OleColor BackColorEvenRows() const { return m_backColorEvenRows; }
    void setBackColorEvenRows(OleColor value);
    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor value);
    int32_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int32_t value);
    bool Enabled() const { return UserControl::Enabled(); }
    void setEnabled(bool value);
    bool Focus() const { return m_focus; }
    void setFocus(bool value);
    const FontRef& Font() const { return UserControl::Font(); }
    void setFont(const FontRef& font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    OleColor ForeColorSelected() const { return m_foreColorSelected; }
    void setForeColorSelected(OleColor value);
    int32_t GradientMode() const { return m_gradientMode; }
    void setGradientMode(int32_t value);
    bool HoverSelection() const { return m_hoverSelection; }
    void setHoverSelection(bool value);
    int32_t ItemHeight() const { return m_itemHeight; }
    void setItemHeight(int32_t value);
    bool ItemHeightAuto() const { return m_itemHeightAuto; }
    void setItemHeightAuto(bool value);
    int32_t ItemOffset() const { return m_itemOffset; }
    void setItemOffset(int32_t value);
    OleColor ItemSelectedBackColor() const { return m_itemSelectedBackColor; }
    void setItemSelectedBackColor(OleColor value);
    OleColor ItemSelectedBorderColor() const { return m_itemSelectedBorderColor; }
    void setItemSelectedBorderColor(OleColor value);
    OleColor ItemSelectedColor1() const { return m_itemSelectedColor1; }
    void setItemSelectedColor1(OleColor value);
    OleColor ItemSelectedColor2() const { return m_itemSelectedColor2; }
    void setItemSelectedColor2(OleColor value);
    int32_t ItemTextLeft() const { return m_itemTextLeft; }
    void setItemTextLeft(int32_t value);
    bool ListGradient() const { return m_listGradient; }
    void setListGradient(bool value);
    const PictureRef& MouseIcon() const;
    void setMouseIcon(const PictureRef& icon);
    int16_t MousePointer() const;
    void setMousePointer(int32_t pointer);
    int32_t ScrollBarWidth() const { return m_scrollBarWidth; }
    void setScrollBarWidth(int32_t value);
    const PictureRef& SelectionPicture() const { return m_selectionPicture; }
    void setSelectionPicture(const PictureRef& picture);
    OleColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(OleColor value);
    int32_t VisibleRows() const { return m_visibleRows; }
    void setVisibleRows(int32_t value);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool value);

    // ---- For the combo and tests ----
    int32_t RowHeight() const { return m_rowHeight; }
    int32_t barValue() const;
    bool barVisible() const;
    USScrollBar* bar() const { return m_bar; }
    plat::forms::PictureBox* surfaceBox() const { return m_iScr; }
    plat::forms::TextBox* editor() const { return m_txtEdit; }
    const std::vector<plat::RECT>& rowRects() const { return m_rowRects; }
    const std::vector<plat::RECT>& textRects() const { return m_textRects; }

    // Events (arguments by reference: a handler may change them).
    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<> ListIndexChange;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<> Scroll;
    plat::forms::Event<> TopIndexChange;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    void UserControl_GotFocus() override;
    void UserControl_EnterFocus() override;
    void UserControl_ExitFocus() override;

private:
    // Store
    void addText(const QString& Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor, bool ItemEnabled,
                 const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine, bool ItemTextShadow, const QString& ItemTag);
    template <typename Value>
    void addRecord(Value&& Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor, bool ItemEnabled,
                   const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine, bool ItemTextShadow, const QString& ItemTag);
    static void writeRecord(ListBoxItem& r, QVariant Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor,
                     bool ItemEnabled, const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine, bool ItemTextShadow,
                     const QString& ItemTag);
    bool validIndex(int32_t i) const { return i >= 0 && i < ListCount(); }
    template <typename F>
    void changeItem(int32_t Index, const char* name, F&& change);
    void clearSurface();
    // Scrolling
    void UpdateScrollBar();
    void onBarChange();
    void bringIntoView();
    int32_t barWidth() const;
    // Painting
    void ApplyTheme();
    void BuildRowRects();
    void SetRowRectsWidth(int32_t Width);
    void RedrawList();
    void DrawListItem(int32_t Index);
    void DrawFocusFrame(int32_t Index);
    void DrawListGradient();
    void DrawSelectionGradient(plat::HDC hDC, const plat::RECT& Rect);
    void paintSurface(); // the Paint handler of iScr
    void clearMarks();
    void showSurface();  // the window shows the image at its next repaint
    void drawBorder();
    void subscribeMessages();
    plat::HDC surfaceDC();
    std::shared_ptr<cListImages> boundImages() const;
    // Input
    void layoutPass();
    void onMouseDown(int16_t Button, int16_t Shift, float x, float y);
    void onMouseMove(int16_t Button, int16_t Shift, float x, float y);
    void onMouseUp(int16_t Button, int16_t Shift, float x, float y);
    void onKeyDown(int16_t& KeyCode, int16_t Shift);
    void onWheel(plat::WPARAM wParam);
    void startAutoScroll(int direction);
    void stopAutoScroll();
    void autoScrollStep();
    void onEditKeyPress(int16_t& KeyAscii);
    void closeEditor();

    // Constituents
    plat::forms::PictureBox* m_iScr = nullptr;
    USScrollBar* m_bar = nullptr;
    plat::forms::TextBox* m_txtEdit = nullptr;
    USSubClass* m_subclass = nullptr;

    // Store
    // Double-ended: removing from the front moves none of the rest, and a
    // removal inside moves the shorter side.
    ChunkedStore<ListBoxItem> m_items;
    int32_t m_listIndex = -1;
    int32_t m_previousListIndex = -1;
    bool m_scrollOnListIndex = true;
    int32_t m_selectMode = 0;
    int32_t m_orderType = 0;
    std::shared_ptr<cImageLists> m_imageList;
    QVariant m_imageListKey;
    float m_lastMouseY = -1;
    // Scrolling
    int32_t m_lastBarValue = 0;
    int32_t m_topIndex = 0;
    int32_t m_barCurrentValue = 0;
    // Input
    bool m_runMode = false;
    bool m_mouseIsDown = false;
    bool m_dragSelectValue = false;
    int32_t m_autoScrollY = 0;
    int m_autoScrollDirection = 0; // 1 down, -1 up, 0 none
    int32_t m_autoScrollInterval = 0;
    bool m_hasFocus = false;
    bool m_layoutBusy = false;
    bool m_inLayout = false;
    int32_t m_rowHeight = 0;
    std::vector<plat::RECT> m_rowRects, m_textRects;
    // Properties
    int32_t m_theme = 2;
    int32_t m_alignment = 0;
    OleColor m_backColor = 0xFFFFFFu;
    OleColor m_backColorEvenRows = 0xFBFBFBu;
    OleColor m_borderColor = 0xDBC9BAu;
    int32_t m_borderStyle = 1;
    bool m_focus = true;
    OleColor m_foreColor = 0;
    OleColor m_foreColorSelected = 0;
    int32_t m_gradientMode = 0;
    bool m_hoverSelection = false;
    int32_t m_itemHeight = 21;
    bool m_itemHeightAuto = false;
    int32_t m_itemOffset = 0;
    OleColor m_itemSelectedBackColor = 0xFFFFFFu;
    OleColor m_itemSelectedBorderColor = 0xEAB47Eu;
    OleColor m_itemSelectedColor1 = 0xFFFFFFu;
    OleColor m_itemSelectedColor2 = 0xFCEDDDu;
    int32_t m_itemTextLeft = 3;
    bool m_listGradient = true;
    int32_t m_scrollBarWidth = 13;
    PictureRef m_selectionPicture;
    OleColor m_shadowColor = 0x80000015u;
    int32_t m_visibleRows = 8;
    bool m_wordWrap = false;
};

} // namespace vellumark
