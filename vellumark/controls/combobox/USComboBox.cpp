// The combo's constituents, its text half (text, auto-complete, the item
// members passed on to the drop list) and its saved properties.

#include "vellumark/controls/combobox/USComboBox.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/listbox/AssignProperty.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/USSubClass.h"

namespace vellumark {

using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;

namespace {

const bool registeredUSComboBox =
    plat::forms::ControlRegistry::global().add(QString::fromLatin1(USComboBox::ClassName), [] { return std::make_unique<USComboBox>(); });

} // namespace

USComboBox::USComboBox() = default;

USComboBox::~USComboBox() = default;

void USComboBox::UserControl_Initialize()
{
    setScaleMode(plat::forms::ScaleMode::Pixels);
    setAutoRedraw(true);
    setKeyPreview(true);
    ControlDefinition text;
    text.className = QStringLiteral("VB.TextBox");
    text.name = QStringLiteral("txtCombo");
    text.left = 8 * 15;
    text.width = 1200;
    text.height = 285;
    text.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    text.properties.WriteProperty(QStringLiteral("Text"), QString());
    m_txtCombo = dynamic_cast<plat::forms::TextBox*>(ControlsAdd(text));
    ControlDefinition list;
    list.className = QString::fromLatin1(USListBox::ClassName);
    list.name = QStringLiteral("picList");
    list.width = 1500;
    list.height = 1500;
    list.properties.WriteProperty(QStringLiteral("Font"), plat::forms::StdFont::create(QStringLiteral("MS Sans Serif"), 8.25f));
    m_picList = dynamic_cast<USListBox*>(ControlsAdd(list));
    m_imageList = dynamic_cast<USImageList*>(ControlsAdd(QString::fromLatin1(USImageList::ClassName), QStringLiteral("USImageList1")));
    m_subclass = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));

    if (m_imageList) {
        // The two drop arrows, enabled and disabled, under "Key".
        if (auto arrows = m_imageList->ImageLists()->Add(7, 6, QStringLiteral("Key")))
            for (const char* file : {"/USCOMBOBOX/arrow1.png", "/USCOMBOBOX/arrow2.png"})
                arrows->Images()->AddImage_fromFile(ResourceFolder() + QString::fromLatin1(file));
    }
    if (m_txtCombo) {
        m_txtCombo->setVisible(true);
        m_txtCombo->Change.connect([this] { onTextChange(); });
        m_txtCombo->Click.connect([this] {
            if (listVisible()) {
                watchOutside(false);
                hideList();
                m_txtCombo->SetFocus();
            }
        });
        m_txtCombo->DblClick.connect([this] { DblClick.raise(); });
        m_txtCombo->GotFocus.connect([this] { MarkFocused(); });
        m_txtCombo->LostFocus.connect([this] { onTextLostFocus(); });
        m_txtCombo->KeyDown.connect([this](int16_t& code, int16_t shift) {
            if (m_autoOpenOnChange && ListCount() > 0 && !listVisible())
                toggleFromKeyboard();
            int16_t s = shift;
            KeyDown.raise(code, s);
        });
        m_txtCombo->KeyPress.connect([this](int16_t& ascii) {
            if (ascii == 13 && listVisible())
                RestartCombo();
            KeyPress.raise(ascii);
        });
        m_txtCombo->KeyUp.connect([this](int16_t& code, int16_t shift) {
            int16_t s = shift;
            KeyUp.raise(code, s);
        });
        auto forward = [](plat::forms::Event<int16_t&, int16_t&, float&, float&>& e) {
            return [&e](int16_t b, int16_t s, float x, float y) { e.raise(b, s, x, y); };
        };
        m_txtCombo->MouseDown.connect(forward(MouseDown));
        m_txtCombo->MouseMove.connect(forward(MouseMove));
        m_txtCombo->MouseUp.connect(forward(MouseUp));
    }
    if (m_picList) {
        m_picList->setVisible(false);
        m_picList->Click.connect([this] { chooseItem(); });
        m_picList->DblClick.connect([this] { DblClick.raise(); });
        m_picList->KeyDown.connect([this](int16_t& c, int16_t& s) { KeyDown.raise(c, s); });
        m_picList->KeyPress.connect([this](int16_t& a) { KeyPress.raise(a); });
        m_picList->KeyUp.connect([this](int16_t& c, int16_t& s) { KeyUp.raise(c, s); });
        m_picList->ListIndexChange.connect([this] { ListIndexChange.raise(); });
        m_picList->Scroll.connect([this] { Scroll.raise(); });
        m_picList->TopIndexChange.connect([this] { TopIndexChange.raise(); });
        m_picList->MouseDown.connect([this](int16_t& b, int16_t& s, float& x, float& y) {
            m_mouseIsDown = true;
            MouseDown.raise(b, s, x, y);
        });
        m_picList->MouseMove.connect([this](int16_t& b, int16_t& s, float& x, float& y) { MouseMove.raise(b, s, x, y); });
        m_picList->MouseUp.connect([this](int16_t& b, int16_t& s, float& x, float& y) {
            m_mouseIsDown = false;
            MouseUp.raise(b, s, x, y);
        });
    }
    if (m_subclass)
        m_subclass->WndProc.connect([this](bool, bool&, plat::LRESULT&, plat::HWND h, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM, int32_t&) {
            onMessage(h, uMsg, wParam);
        });
}

void USComboBox::UserControl_Terminate()
{
    watchOutside(false);
    if (m_picList)
        m_picList->Clear();
}

// ---- Items ----

void USComboBox::AddItem(const QVariant& Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor, bool ItemEnabled,
                         const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine, bool ItemTextShadow,
                         const QString& ItemTag)
{
    if (!m_picList)
        return;
    m_picList->AddItem(Item, ItemData, ItemIcon, ItemIconSelected, ItemForeColor, ItemEnabled, ItemToolTip, ItemMouseIcon, ItemSeparatorLine,
                       ItemTextShadow, ItemTag);
    TotalItems.raise(m_picList->ListCount());
}

void USComboBox::ModifyItem(int32_t Index, const QVariant& Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor,
                            bool ItemEnabled, const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine,
                            bool ItemTextShadow, const QString& ItemTag)
{
    if (m_picList)
        m_picList->ModifyItem(Index, Item, ItemData, ItemIcon, ItemIconSelected, ItemForeColor, ItemEnabled, ItemToolTip, ItemMouseIcon,
                              ItemSeparatorLine, ItemTextShadow, ItemTag);
}

void USComboBox::RemoveItem(int32_t Index)
{
    if (m_picList)
        m_picList->RemoveItem(Index);
}

void USComboBox::Clear()
{
    setText(QString());
    m_selectedPosition = -1;
    setListIndex(-1);
    if (m_picList)
        m_picList->Clear();
    refreshWindow();
    TotalItems.raise(ListCount());
}

void USComboBox::Order()
{
    if (m_picList)
        m_picList->Order();
}

int32_t USComboBox::FindFirst(const QString& FindString, int32_t StartIndex, bool StartWith) const
{
    return m_picList ? m_picList->FindFirst(FindString, StartIndex, StartWith) : -1;
}

void USComboBox::SetUSImageList(plat::forms::Control* ImageListControl, const QVariant& Key)
{
    if (m_picList && dynamic_cast<USImageList*>(ImageListControl))
        m_picList->SetUSImageList(ImageListControl, Key);
}

QVariant USComboBox::Item(int32_t Index) const
{
    return m_picList ? m_picList->Item(Index) : QVariant();
}
void USComboBox::setItem(int32_t Index, const QVariant& value)
{
    if (m_picList)
        m_picList->setItem(Index, value);
}
bool USComboBox::ItemEnabled(int32_t Index) const
{
    return m_picList && m_picList->ItemEnabled(Index);
}
void USComboBox::setItemEnabled(int32_t Index, bool value)
{
    if (m_picList)
        m_picList->setItemEnabled(Index, value);
}
QString USComboBox::ItemTag(int32_t Index) const
{
    return m_picList ? m_picList->ItemTag(Index) : QString();
}
void USComboBox::setItemTag(int32_t Index, const QString& value)
{
    if (m_picList)
        m_picList->setItemTag(Index, value);
}
int32_t USComboBox::ItemData(int32_t Index) const
{
    return m_picList ? m_picList->ItemData(Index) : 0;
}
void USComboBox::setItemData(int32_t Index, int32_t value)
{
    if (m_picList)
        m_picList->setItemData(Index, value);
}
int32_t USComboBox::CurrentItemData() const
{
    return m_picList ? m_picList->CurrentItemData() : 0;
}
QString USComboBox::CurrentItemTag() const
{
    return m_picList ? m_picList->CurrentItemTag() : QString();
}
int32_t USComboBox::ListCount() const
{
    return m_picList ? m_picList->ListCount() : 0;
}
int32_t USComboBox::ListIndex() const
{
    return m_picList ? m_picList->ListIndex() : -1;
}

// ---- Text ----

void USComboBox::onTextChange()
{
    if (!m_txtCombo)
        return;
    if (!m_settingText && m_autoComplete && m_picList) {
        m_selectedPosition = -1;
        const int32_t f = FindFirst(m_txtCombo->Text(), 0, false);
        m_picList->setListIndex(f);
        if (m_picList->ListIndex() >= 0 && m_picList->ItemEnabled(f))
            m_selectedPosition = f;
    }
    RepaintCombo(Enabled());
    m_text = m_txtCombo->Text();
    m_lastText = m_text;
    Change.raise();
}

void USComboBox::setText(const QString& NewText)
{
    m_text = NewText;
    m_lastText = NewText;
    if (NewText.isEmpty()) {
        m_selectedPosition = -1;
        if (m_picList)
            m_picList->setListIndex(-1);
    }
    m_settingText = true;
    if (m_txtCombo)
        m_txtCombo->setText(m_text);
    m_settingText = false;
    RepaintCombo(Enabled());
}

void USComboBox::onTextLostFocus()
{
    m_hasFocus = false;
    m_settingText = true;
    // A disabled item is the host's refusal: leaving the box does not take
    // its text, as Enter and a click do not.
    if (m_autoComplete && m_picList && m_txtCombo && m_picList->ListIndex() >= 0) {
        const int32_t i = m_picList->ListIndex();
        const QString item = m_picList->Item(i).toString();
        if (m_picList->ItemEnabled(i) && item != m_txtCombo->Text())
            m_txtCombo->setText(item);
    }
    m_settingText = false;
}

void USComboBox::setListIndex(int32_t index)
{
    if (!m_picList)
        return;
    m_picList->setListIndex(index);
    m_selectedPosition = m_picList->ListIndex();
    m_settingText = true;
    setText(m_picList->Item(m_selectedPosition).toString());
    m_settingText = false;
}

QString USComboBox::TextTrim() const
{
    int a = 0, b = static_cast<int>(m_text.size());
    while (a < b && m_text[a] == QLatin1Char(' '))
        ++a;
    while (b > a && m_text[b - 1] == QLatin1Char(' '))
        --b;
    return m_text.mid(a, b - a);
}

int32_t USComboBox::SelStart() const
{
    return m_txtCombo ? m_txtCombo->SelStart() : 0;
}
void USComboBox::setSelStart(int32_t value)
{
    if (m_txtCombo)
        m_txtCombo->setSelStart(value);
    PropertyChanged(QStringLiteral("SelStart"));
}
int32_t USComboBox::SelLength() const
{
    return m_txtCombo ? m_txtCombo->SelLength() : 0;
}
void USComboBox::setSelLength(int32_t value)
{
    if (m_txtCombo)
        m_txtCombo->setSelLength(value);
    PropertyChanged(QStringLiteral("SelLength"));
}
QString USComboBox::SelText() const
{
    return m_txtCombo ? m_txtCombo->SelText() : QString();
}
void USComboBox::setSelText(const QString& value)
{
    if (m_txtCombo)
        m_txtCombo->setSelText(value);
    PropertyChanged(QStringLiteral("SelText"));
}

namespace {

bool knownStyle(int32_t value)
{
    return value == DropdownCombo || value == DropdownList;
}

} // namespace

void USComboBox::setStyle(int32_t value)
{
    if (!knownStyle(value))
        return;
    m_style = value;
    PropertyChanged(QStringLiteral("Style"));
    RepaintCombo(Enabled());
    refreshWindow();
}

// ---- Properties ----


#define VL_COMBO_SETTER(Setter, Type, member, Name, ...) \
    void USComboBox::Setter(Type value) { assignProperty(*this, member, value, Name, [this] { (void)this; __VA_ARGS__; }); }

VL_COMBO_SETTER(setAutoComplete, bool, m_autoComplete, "AutoComplete", )
VL_COMBO_SETTER(setAutoOpenOnChange, bool, m_autoOpenOnChange, "AutoOpenOnChange", )
VL_COMBO_SETTER(setShowEmptyList, bool, m_showEmptyList, "ShowEmptyList", )
VL_COMBO_SETTER(setListItemHeight, int32_t, m_listItemHeight, "ListItemHeight", )
VL_COMBO_SETTER(setListItemWidth, int32_t, m_listItemWidth, "ListItemWidth", )
VL_COMBO_SETTER(setListItemWidthCustom, bool, m_listItemWidthCustom, "ListItemWidthCustom", )
VL_COMBO_SETTER(setBackColor, OleColor, m_backColor, "BackColor", RepaintCombo(Enabled()); refreshWindow())
VL_COMBO_SETTER(setBackColorOver, OleColor, m_backColorOver, "BackColorOver", RepaintCombo(Enabled()); refreshWindow())
VL_COMBO_SETTER(setBorderColor, OleColor, m_borderColor, "BorderColor", RepaintCombo(Enabled()))
VL_COMBO_SETTER(setBorderColorOver, OleColor, m_borderColorOver, "BorderColorOver", RepaintCombo(Enabled()))
VL_COMBO_SETTER(setForeColor, OleColor, m_foreColor, "ForeColor", RepaintCombo(Enabled()); refreshWindow())
VL_COMBO_SETTER(setGradientColor1, OleColor, m_gradientColor1, "GradientColor1", RepaintCombo(Enabled()); refreshWindow())
VL_COMBO_SETTER(setGradientColor2, OleColor, m_gradientColor2, "GradientColor2", RepaintCombo(Enabled()); refreshWindow())
VL_COMBO_SETTER(setGradientMode, int32_t, m_gradientMode, "GradientMode", DrawCombo(1))
VL_COMBO_SETTER(setShowCorner, bool, m_showCorner, "ShowCorner", DrawCombo(1))
VL_COMBO_SETTER(setUseGradient, bool, m_useGradient, "UseGradient", DrawCombo(1))
VL_COMBO_SETTER(setListBackColorEvenRows, OleColor, m_listBackColorEvenRows, "ListBackColorEvenRows", )
VL_COMBO_SETTER(setListForeColor, OleColor, m_listForeColor, "ListForeColor", )
VL_COMBO_SETTER(setListForeColorSelected, OleColor, m_listForeColorSelected, "ListForeColorSelected", )
VL_COMBO_SETTER(setListGradient, bool, m_listGradient, "ListGradient", refreshWindow())
VL_COMBO_SETTER(setListItemSelectedColor1, OleColor, m_listItemSelectedColor1, "ListItemSelectedColor1", )
VL_COMBO_SETTER(setListItemSelectedColor2, OleColor, m_listItemSelectedColor2, "ListItemSelectedColor2", )
VL_COMBO_SETTER(setListItemSelectedBorderColor, OleColor, m_listItemSelectedBorderColor, "ListItemSelectedBorderColor", refreshWindow())
VL_COMBO_SETTER(setListItemSelectedForeColor, OleColor, m_listItemSelectedForeColor, "ListItemSelectedForeColor", refreshWindow())
VL_COMBO_SETTER(setListShadowColor, OleColor, m_listShadowColor, "ListShadowColor", refreshWindow())
VL_COMBO_SETTER(setListPicture, const PictureRef&, m_listPicture, "ListPicture", RepaintCombo(Enabled()); refreshWindow())
VL_COMBO_SETTER(setListPictureOver, const PictureRef&, m_listPictureOver, "ListPictureOver", refreshWindow())
VL_COMBO_SETTER(setFocusPictureUser, const PictureRef&, m_focusPictureUser, "FocusPictureUser", refreshWindow())
VL_COMBO_SETTER(setDisabledPictureUser, const PictureRef&, m_disabledPictureUser, "DisabledPictureUser", RepaintCombo(Enabled()); refreshWindow())
VL_COMBO_SETTER(setMouseIcon, const PictureRef&, m_mouseIcon, "MouseIcon", )
VL_COMBO_SETTER(setMousePointer, int16_t, m_mousePointer, "MousePointer", )

#undef VL_COMBO_SETTER

void USComboBox::setNumberItemsToShow(int32_t value)
{
    assignProperty(*this, m_numberItemsToShow, value < 1 ? 1 : value, "NumberItemsToShow", [this] { refreshWindow(); });
}

void USComboBox::setTheme(int32_t theme)
{
    assignProperty(*this, m_theme, theme, "Theme", [this] { ApplyTheme(); });
}

void USComboBox::setAlignment(int32_t value)
{
    m_alignment = value;
    if (m_picList)
        m_picList->setAlignment(value == 1 ? 1 : value == 0 ? 0 : 2);
    PropertyChanged(QStringLiteral("Alignment"));
    refreshWindow();
}

void USComboBox::setEnabled(bool value)
{
    UserControl::setEnabled(value);
    PropertyChanged(QStringLiteral("Enabled"));
    RepaintCombo(value);
    refreshWindow();
}

void USComboBox::setFont(const FontRef& font)
{
    if (!font)
        return;
    UserControl::setFont(font);
    if (m_txtCombo)
        m_txtCombo->setFont(font);
    PropertyChanged(QStringLiteral("Font"));
    RepaintCombo(Enabled());
    refreshWindow();
}

// ---- Persistence ----

// A combo added to a running form hears only this handler, not the reading
// of saved properties: it takes its run mode here as well, or its drop list
// would never become a window of its own.
void USComboBox::UserControl_InitProperties()
{
    m_runMode = Ambient().UserMode;
    if (Ambient().Font)
        UserControl::setFont(Ambient().Font);
    m_alignment = 0;
    m_autoComplete = true;
    m_backColor = m_backColorOver = 0xFFFFFFu;
    m_borderColor = 0xDBC9BAu;
    m_borderColorOver = 0xEAB47Eu;
    m_style = 0;
    m_foreColor = 0;
    m_gradientColor1 = 0xFFFFFFu;
    m_gradientColor2 = 0xE5E5E5u;
    m_gradientMode = 1;
    m_numberItemsToShow = 7;
    m_listBackColorEvenRows = 0xFBFBFBu;
    m_listItemSelectedColor1 = 0xFFFFFFu;
    m_listItemSelectedColor2 = 0xFCEDDDu;
    m_listForeColor = m_listForeColorSelected = 0;
    m_listGradient = true;
    m_listItemHeight = 24;
    m_listItemWidth = Width() / 15;
    m_listItemSelectedBorderColor = 0xEAB47Eu;
    m_listShadowColor = 0x80000015u;
    m_listItemSelectedForeColor = 0;
    m_useGradient = true;
    m_theme = 2;
    m_selectedPosition = -1;
    setListIndex(-1);
    startSubclassing();
}

void USComboBox::startSubclassing()
{
    if (!m_subclass)
        return;
    const std::initializer_list<int32_t> messages = {0x200, 0x2A3, 0x201, 0x204, 0x207, 0x20A};
    m_subclass->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, messages);
    if (m_txtCombo)
        m_subclass->StartSubclass(m_txtCombo->hWnd(), eMsgWhen::MSG_AFTER, messages);
}

void USComboBox::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_runMode = Ambient().UserMode;
    m_disabledPictureUser = PropBag.readPicture(QStringLiteral("DisabledPictureUser"));
    m_focusPictureUser = PropBag.readPicture(QStringLiteral("FocusPictureUser"));
    m_listPictureOver = PropBag.readPicture(QStringLiteral("ListPictureOver"));
    m_mouseIcon = PropBag.readPicture(QStringLiteral("MouseIcon"));
    m_listPicture = PropBag.readPicture(QStringLiteral("ListPicture"));
    const FontRef ambient = Ambient().Font ? Ambient().Font : plat::forms::StdFont::create();
    if (FontRef f = PropBag.readFont(QStringLiteral("Font"), ambient)) {
        UserControl::setFont(f);
        if (m_txtCombo)
            m_txtCombo->setFont(f);
    }
    m_alignment = PropBag.readLong(QStringLiteral("Alignment"), 0);
    m_autoComplete = PropBag.readBoolean(QStringLiteral("AutoComplete"), true);
    m_autoOpenOnChange = PropBag.readBoolean(QStringLiteral("AutoOpenOnChange"), false);
    m_backColor = PropBag.readColor(QStringLiteral("BackColor"), 0xFFFFFFu);
    m_backColorOver = PropBag.readColor(QStringLiteral("BackColorOver"), 0xFFFFFFu);
    m_borderColor = PropBag.readColor(QStringLiteral("BorderColor"), 0xDBC9BAu);
    m_borderColorOver = PropBag.readColor(QStringLiteral("BorderColorOver"), 0xEAB47Eu);
    const int32_t style = PropBag.readLong(QStringLiteral("Style"), DropdownCombo);
    m_style = knownStyle(style) ? style : DropdownCombo;
    m_foreColor = PropBag.readColor(QStringLiteral("ForeColor"), 0);
    m_gradientColor1 = PropBag.readColor(QStringLiteral("GradientColor1"), 0xFFFFFFu);
    m_gradientColor2 = PropBag.readColor(QStringLiteral("GradientColor2"), 0xE5E5E5u);
    m_gradientMode = PropBag.readLong(QStringLiteral("GradientMode"), 1);
    m_listItemHeight = PropBag.readLong(QStringLiteral("ListItemHeight"), 24);
    m_listItemWidth = PropBag.readLong(QStringLiteral("ListItemWidth"), Width() / 15);
    m_listItemWidthCustom = PropBag.readBoolean(QStringLiteral("ListItemWidthCustom"), false);
    m_numberItemsToShow = PropBag.readLong(QStringLiteral("NumberItemsToShow"), 7);
    m_listBackColorEvenRows = PropBag.readColor(QStringLiteral("ListBackColorEvenRows"), 0xFBFBFBu);
    m_listForeColor = PropBag.readColor(QStringLiteral("ListForeColor"), 0);
    m_listForeColorSelected = PropBag.readColor(QStringLiteral("ListForeColorSelected"), 0);
    m_listGradient = PropBag.readBoolean(QStringLiteral("ListGradient"), true);
    m_listItemSelectedColor1 = PropBag.readColor(QStringLiteral("ListItemSelectedColor1"), 0xFFFFFFu);
    m_listItemSelectedColor2 = PropBag.readColor(QStringLiteral("ListItemSelectedColor2"), 0xFCEDDDu);
    m_listShadowColor = PropBag.readColor(QStringLiteral("ListShadowColor"), 0x80000015u);
    m_mousePointer = PropBag.readInteger(QStringLiteral("MousePointer"), 0);
    m_listItemSelectedBorderColor = PropBag.readColor(QStringLiteral("ListItemSelectedBorderColor"), 0xEAB47Eu);
    m_listItemSelectedForeColor = PropBag.readColor(QStringLiteral("ListItemSelectedForeColor"), 0);
    m_showCorner = PropBag.readBoolean(QStringLiteral("ShowCorner"), false);
    m_showEmptyList = PropBag.readBoolean(QStringLiteral("ShowEmptyList"), false);
    m_text = PropBag.readString(QStringLiteral("Text"), QString());
    m_theme = PropBag.readLong(QStringLiteral("Theme"), 2);
    m_useGradient = PropBag.readBoolean(QStringLiteral("UseGradient"), true);
    UserControl::setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    if (m_txtCombo) {
        m_txtCombo->setSelLength(PropBag.readLong(QStringLiteral("SelLength"), 0));
        m_txtCombo->setSelStart(PropBag.readLong(QStringLiteral("SelStart"), 0));
        const QString selText = PropBag.readString(QStringLiteral("SelText"), QString());
        if (!selText.isEmpty())
            m_txtCombo->setSelText(selText);
    }
    startSubclassing();
}

void USComboBox::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    const FontRef ambient = Ambient().Font ? Ambient().Font : plat::forms::StdFont::create();
    PropBag.WriteProperty(QStringLiteral("Alignment"), m_alignment, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("AutoComplete"), m_autoComplete, true);
    PropBag.WriteProperty(QStringLiteral("AutoOpenOnChange"), m_autoOpenOnChange, false);
    PropBag.WriteProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0xFFFFFFu));
    PropBag.WriteProperty(QStringLiteral("BackColorOver"), m_backColorOver, OleColor(0xFFFFFFu));
    PropBag.WriteProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(0xDBC9BAu));
    PropBag.WriteProperty(QStringLiteral("BorderColorOver"), m_borderColorOver, OleColor(0xEAB47Eu));
    PropBag.WriteProperty(QStringLiteral("DisabledPictureUser"), m_disabledPictureUser, PictureRef());
    PropBag.WriteProperty(QStringLiteral("Enabled"), UserControl::Enabled(), true);
    PropBag.WriteProperty(QStringLiteral("FocusPictureUser"), m_focusPictureUser, PictureRef());
    PropBag.WriteProperty(QStringLiteral("Font"), UserControl::Font(), ambient);
    PropBag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("GradientColor1"), m_gradientColor1, OleColor(0xFFFFFFu));
    PropBag.WriteProperty(QStringLiteral("GradientColor2"), m_gradientColor2, OleColor(0xE5E5E5u));
    PropBag.WriteProperty(QStringLiteral("GradientMode"), m_gradientMode, int32_t(1));
    PropBag.WriteProperty(QStringLiteral("ListItemHeight"), m_listItemHeight, int32_t(24));
    PropBag.WriteProperty(QStringLiteral("ListItemWidth"), m_listItemWidth, int32_t(Width() / 15));
    PropBag.WriteProperty(QStringLiteral("ListItemWidthCustom"), m_listItemWidthCustom, false);
    PropBag.WriteProperty(QStringLiteral("ListBackColorEvenRows"), m_listBackColorEvenRows, OleColor(0xFBFBFBu));
    PropBag.WriteProperty(QStringLiteral("ListForeColor"), m_listForeColor, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("ListForeColorSelected"), m_listForeColorSelected, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("ListGradient"), m_listGradient, true);
    PropBag.WriteProperty(QStringLiteral("ListItemSelectedColor1"), m_listItemSelectedColor1, OleColor(0xFFFFFFu));
    PropBag.WriteProperty(QStringLiteral("ListItemSelectedColor2"), m_listItemSelectedColor2, OleColor(0xFCEDDDu));
    PropBag.WriteProperty(QStringLiteral("ListPicture"), m_listPicture, PictureRef());
    PropBag.WriteProperty(QStringLiteral("ListPictureOver"), m_listPictureOver, PictureRef());
    PropBag.WriteProperty(QStringLiteral("ListShadowColor"), m_listShadowColor, OleColor(0x80000015u));
    PropBag.WriteProperty(QStringLiteral("MouseIcon"), m_mouseIcon, PictureRef());
    PropBag.WriteProperty(QStringLiteral("MousePointer"), m_mousePointer, int16_t(0));
    PropBag.WriteProperty(QStringLiteral("NumberItemsToShow"), m_numberItemsToShow, int32_t(7));
    PropBag.WriteProperty(QStringLiteral("ListItemSelectedBorderColor"), m_listItemSelectedBorderColor, OleColor(0xEAB47Eu));
    PropBag.WriteProperty(QStringLiteral("ListItemSelectedForeColor"), m_listItemSelectedForeColor, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("SelLength"), SelLength(), int32_t(0));
    PropBag.WriteProperty(QStringLiteral("SelStart"), SelStart(), int32_t(0));
    PropBag.WriteProperty(QStringLiteral("SelText"), SelText(), QString());
    PropBag.WriteProperty(QStringLiteral("ShowCorner"), m_showCorner, false);
    PropBag.WriteProperty(QStringLiteral("ShowEmptyList"), m_showEmptyList, false);
    PropBag.WriteProperty(QStringLiteral("Style"), m_style, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("Text"), m_text, QString());
    PropBag.WriteProperty(QStringLiteral("Theme"), m_theme, int32_t(2));
    PropBag.WriteProperty(QStringLiteral("UseGradient"), m_useGradient, true);
}

} // namespace vellumark
