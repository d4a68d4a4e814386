/*
 * Keeps the state of a tab strip control: its look, its list of tabs, loading and saving, and the
 * hook on its window in a designer. Most setters store a value, notify and redraw, and a theme is
 * a row of values sent through those setters. m_TabCount and the size of m_tabs have to agree;
 * ResizeTabArray restores that after a change of count, and the two ways of starting,
 * InitProperties for default values and ReadProperties for saved ones, fill both. Initialize
 * creates the message helper that ReadProperties starts, Show sets the designer hook, and
 * Terminate removes it.
 */
#include "vellumark/controls/tab/USTab.h"

#include <algorithm>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/PropertyPage.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/controls/tab/pages/ppgTab.h"
#include "vellumark/foundation/USSubClass.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Runs during static initialisation, so the registry can create the control from its class name as
// soon as forms are loaded.
const bool registeredUSTab = ControlRegistry::global().add(QString::fromLatin1(USTab::ClassName), [] { return std::make_unique<USTab>(); });

// One row of TabThemes, filled by position, so the order of the fields matters. Colours are OLE
// colours with blue in the high byte: 0xE2A981 is red 0x81, green 0xA9, blue 0xE2.
struct TabTheme {
    bool useFocusedColor, showTabsCorner;
    OleColor activeFore, activeStart, activeEnd, inactiveStart, inactiveEnd, border;
};
// The index is the theme number, and setTheme's range check of 0 to 6 has to follow the size. Row
// 2 is the default theme; its values are also the defaults in ReadProperties and WriteProperties,
// so a change to it belongs in all three places.
constexpr TabTheme TabThemes[7] = {
    {true, true, 0x000000, 0xFFEFE3, 0xFFE3CE, 0xD8E9EC, 0xD8E9EC, 0xE2A981},   // Office Blue
    {true, true, 0x000000, 0xFFFFFF, 0xE0E0E0, 0xD8E9EC, 0xD8E9EC, 0x808080},   // Office Silver
    {false, false, 0x000000, 0xE5E5E5, 0xFFFFFF, 0xFFFFFF, 0xE5E5E5, 0xDBC9BA}, // Windows 8
    {false, false, 0xFFFFFF, 0x4BB062, 0x4BB062, 0xD8E9EC, 0xD8E9EC, 0x4BB062}, // Windows 8 Green
    {false, false, 0xFFFFFF, 0x5050C7, 0x5050C7, 0xC8D0D4, 0xC8D0D4, 0x5050C7}, // Windows 8 Red
    {false, false, 0xFFFFFF, 0x119CF3, 0x119CF3, 0xD8E9EC, 0xD8E9EC, 0x119CF3}, // Windows 8 Orange
    {false, false, 0xFFFFFF, 0x000000, 0x000000, 0xC8D0D4, 0xC8D0D4, 0x000000}, // Windows 8 Black
};

// The same two accents for every theme, which is why they are not in the table.
constexpr OleColor ThemeFocusedColor = 0xE2A981;
constexpr OleColor ThemeHoverColor = 0x3BC7FF;

// The upper-cased character after the last single "&" ("&&" is a literal
// ampersand); 0 for none, also when the "&" ends the caption.
int32_t accessKeyCode(const QString& caption)
{
    // Pairs are replaced first, so that only single marks are left to find. "Save && E&xit" keeps
    // one "&", the one before "x", and gives 88, the code of "X".
    QString marked = caption;
    marked.replace(QStringLiteral("&&"), QString(QChar(1)));
    const qsizetype p = marked.lastIndexOf(QLatin1Char('&'));
    if (p < 0 || p + 1 >= marked.size() || marked.at(p + 1) == QChar(1))
        return 0;
    return marked.at(p + 1).toUpper().unicode();
}

// Builds the key of a saved value that belongs to one tab: "TabCaption" and 2 give
// "TabCaption(2)". Loading and saving share it, and forms already saved contain these keys, so the
// pattern has to stay.
QString indexedKey(const char* name, int32_t i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

USTab::USTab()
{
    (void)registeredUSTab;
}

USTab::~USTab() = default;

// Has to run before ReadProperties, which starts the helper control created here.
void USTab::UserControl_Initialize()
{
    setScaleMode(ScaleMode::Pixels);
    // The cast gives null if the helper could not be created or is of another class, so each use
    // of m_USSubClass1 tests it first.
    m_USSubClass1 = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    // Passes on just the window and the message number; the handler gets neither the parameters
    // nor the result.
    if (m_USSubClass1)
        m_USSubClass1->WndProc.connect([this](bool, bool&, plat::LRESULT&, plat::HWND hwnd, plat::UINT msg, plat::WPARAM, plat::LPARAM,
                                              std::int32_t&) { SubclassMessage(hwnd, msg); });
}

// The common path of the plain setters. The value is stored before Refresh, so the redraw already
// uses it. There is no test for an equal value: setting the same one again still notifies and
// redraws. `name` is the property name given to notify.
template <typename T>
void USTab::assign(T& field, const T& value, const char* name)
{
    field = value;
    notify(name);
    Refresh();
}

// ------------------------------------------------------------ properties

void USTab::setTheme(int32_t theme)
{
    // The number is kept and notified even when it is out of range. For 7 or -1 the method then
    // stops, and the colours stay as they were.
    m_Theme = theme;
    notify("Theme");
    if (theme < 0 || theme > 6)
        return;
    const TabTheme& t = TabThemes[theme];
    // Goes through the public setters, so each of the ten values is notified and redrawn by
    // itself. Properties that are not set here, such as the colours of disabled tabs and of the
    // strip, survive a change of theme.
    setUseFocusedColor(t.useFocusedColor);
    setShowTabsCorner(t.showTabsCorner);
    setActiveTabForeColor(t.activeFore);
    setActiveTabBackStartColor(t.activeStart);
    setActiveTabBackEndColor(t.activeEnd);
    setInActiveTabBackStartColor(t.inactiveStart);
    setInActiveTabBackEndColor(t.inactiveEnd);
    setBorderColor(t.border);
    setFocusedColor(ThemeFocusedColor);
    setHoverColor(ThemeHoverColor);
}

void USTab::setShowTabsCorner(bool on) { assign(m_ShowTabsCorner, on, "ShowTabsCorner"); }
void USTab::setActiveTabBackEndColor(OleColor c) { assign(m_ActiveTabBackEndColor, c, "ActiveTabBackEndColor"); }
void USTab::setActiveTabBackStartColor(OleColor c) { assign(m_ActiveTabBackStartColor, c, "ActiveTabBackStartColor"); }
void USTab::setActiveTabForeColor(OleColor c) { assign(m_ActiveTabForeColor, c, "ActiveTabForeColor"); }
void USTab::setActiveTabHeight(int32_t pixels) { assign(m_ActiveTabHeight, pixels, "ActiveTabHeight"); }
void USTab::setDisabledTabBackColor(OleColor c) { assign(m_DisabledTabBackColor, c, "DisabledTabBackColor"); }
void USTab::setDisabledTabForeColor(OleColor c) { assign(m_DisabledTabForeColor, c, "DisabledTabForeColor"); }
void USTab::setHoverColor(OleColor c) { assign(m_HoverColor, c, "HoverColor"); }
void USTab::setInActiveTabBackEndColor(OleColor c) { assign(m_InActiveTabBackEndColor, c, "InActiveTabBackEndColor"); }
void USTab::setInActiveTabBackStartColor(OleColor c) { assign(m_InActiveTabBackStartColor, c, "InActiveTabBackStartColor"); }
void USTab::setInActiveTabForeColor(OleColor c) { assign(m_InActiveTabForeColor, c, "InActiveTabForeColor"); }
void USTab::setInActiveTabHeight(int32_t pixels) { assign(m_InActiveTabHeight, pixels, "InActiveTabHeight"); }
void USTab::setBorderColor(OleColor c) { assign(m_BorderColor, c, "BorderColor"); }
void USTab::setPictureAlignment(int32_t alignment) { assign(m_PictureAlignment, alignment, "PictureAlignment"); }
void USTab::setPictureSize(int32_t size) { assign(m_PictureSize, size, "PictureSize"); }
void USTab::setShowFocusRect(bool on) { assign(m_ShowFocusRect, on, "ShowFocusRect"); }
void USTab::setTabStripBackColor(OleColor c) { assign(m_TabStripBackColor, c, "TabStripBackColor"); }
void USTab::setTabStyle(int32_t style) { assign(m_TabStyle, style, "TabStyle"); }
void USTab::setTopLeftInnerBorderColor(OleColor c) { assign(m_TopLeftInnerBorderColor, c, "TopLeftInnerBorderColor"); }
void USTab::setUseControlBox(bool on) { assign(m_UseControlBox, on, "UseControlBox"); }
void USTab::setUseFocusedColor(bool on) { assign(m_UseFocusedColor, on, "UseFocusedColor"); }
void USTab::setUseMaskColor(bool on) { assign(m_UseMaskColor, on, "UseMaskColor"); }
void USTab::setXRadius(int32_t r) { assign(m_XRadius, r, "XRadius"); }
void USTab::setYRadius(int32_t r) { assign(m_YRadius, r, "YRadius"); }

void USTab::setActiveTabFont(const FontRef& font)
{
    m_ActiveTabFont = font;
    Refresh();
}

void USTab::setInActiveTabFont(const FontRef& font)
{
    m_InActiveTabFont = font;
    Refresh();
}

void USTab::setEnabled(bool enabled)
{
    // The base class and m_Enabled are set together, here and in ReadProperties. m_Enabled is the
    // one that gets saved, so setting only the base class would be lost on the next load.
    UserControl::setEnabled(enabled);
    m_Enabled = enabled;
    notify("Enabled");
    Refresh();
}

void USTab::setFocusedColor(OleColor c)
{
    m_FocusedColor = c;
    notify("FocusedColor");
    DrawHotIndicator();
    Refresh();
}

void USTab::setPictureMaskColor(OleColor c)
{
    // The mask colour has no member here; the base class holds it, and WriteProperties asks for it
    // there.
    UserControl::setMaskColor(c);
    notify("PictureMaskColor");
    Refresh();
}

void USTab::setTabOffset(int32_t offset)
{
    m_TabOffset = offset;
    notify("TabOffset");
}

plat::HDC USTab::hDC()
{
    // Asked anew on each call; the member just keeps the last answer.
    m_hDC = UserControl::hDC();
    return m_hDC;
}

plat::HWND USTab::hWnd()
{
    m_hWnd = UserControl::hWnd();
    return m_hWnd;
}

int32_t USTab::ScaleHeight() const
{
    return static_cast<int32_t>(UserControl::ScaleHeight());
}

int32_t USTab::ScaleWidth() const
{
    return static_cast<int32_t>(UserControl::ScaleWidth());
}

QString USTab::TabCaption(int32_t iTabIndex) const
{
    // An index outside the tabs reads as an empty caption, not as an error.
    return validTab(iTabIndex) ? m_tabs[iTabIndex].Caption : QString();
}

void USTab::setTabCaption(int32_t iTabIndex, const QString& caption)
{
    if (validTab(iTabIndex)) {
        TabItem& tab = m_tabs[iTabIndex];
        // The control's key string holds the keys of all tabs, so the old one is taken out before
        // the new one is added. With keys "FH", a change from "&File" to "&Edit" removes "F" and
        // appends "E", which leaves "HE".
        if (tab.AccessKey != 0) {
            const int32_t old = accessKeyCode(tab.Caption);
            if (old != 0)
                setAccessKeys(AccessKeys().remove(QChar(old), Qt::CaseInsensitive));
        }
        tab.Caption = caption;
        tab.AccessKey = accessKeyCode(caption);
        if (tab.AccessKey != 0)
            setAccessKeys(AccessKeys() + QChar(tab.AccessKey));
        // Captions come one after another: the strip draws once, in the next paint cycle.
        m_drawDue = true;
        invalidate();
    }
    notify("TabCaption");
}

void USTab::setTabCount(int32_t count)
{
    // A count outside 1 to MaxTabCount is ignored without a notification, and the old one stays.
    if (count <= 0 || count > MaxTabCount)
        return;
    // Stored first, because ResizeTabArray compares it with the size m_tabs still has.
    m_TabCount = count;
    notify("TabCount");
    ResizeTabArray();
    Refresh();
}

void USTab::ResizeTabArray()
{
    const int32_t old = static_cast<int32_t>(m_tabs.size());
    // Growing keeps the present tabs and gives the new ones default captions by their zero-based
    // index: from 3 to 5 adds "Tab 3" and "Tab 4".
    if (old < m_TabCount) {
        m_tabs.resize(static_cast<size_t>(m_TabCount));
        for (int32_t i = old; i < m_TabCount; ++i) {
            m_tabs[i].Caption = QStringLiteral("Tab %1").arg(i);
            m_tabs[i].Enabled = true;
        }
        return;
    }
    // The controls of the tabs that go are hidden and belong to no tab.
    syncOwners();
    // Done while the tabs still exist: going from 5 to 3 releases tabs 3 and 4, and the list is
    // cut after that.
    for (int32_t t = m_TabCount; t < old; ++t)
        releaseTab(t);
    m_tabs.resize(static_cast<size_t>(m_TabCount));
    // The active tab may have been one of those removed; the last remaining tab then takes over.
    // With tab 4 active and 3 tabs left, that is tab 2.
    if (m_ActiveTab >= m_TabCount || m_TabCount == 1) {
        // The tab now shown brings its controls into view.
        ShiftTabControls(m_TabCount - 1);
        // Set after the shift, so that ShiftTabControls still finds the former active tab in
        // m_ActiveTab.
        m_ActiveTab = m_TabCount - 1;
    }
}

bool USTab::TabEnabled(int32_t lTabIndex) const
{
    // An index without a tab counts as disabled.
    return validTab(lTabIndex) && m_tabs[lTabIndex].Enabled;
}

void USTab::setTabEnabled(int32_t lTabIndex, bool enabled)
{
    if (!validTab(lTabIndex))
        return;
    m_tabs[lTabIndex].Enabled = enabled;
    notify("TabEnabled");
    Refresh();
    // The control box is drawn separately after the strip, with state 0 for an enabled tab and 2
    // for a disabled one.
    if (m_UseControlBox)
        DrawControlBox(enabled ? 0 : 2, lTabIndex);
}

USTab::PictureRef USTab::TabPicture(int32_t lTabIndex) const
{
    return validTab(lTabIndex) ? m_tabs[lTabIndex].Picture : nullptr;
}

void USTab::setTabPicture(int32_t lTabIndex, const PictureRef& picture)
{
    if (!validTab(lTabIndex))
        return;
    m_tabs[lTabIndex].Picture = picture;
    Refresh();
}

TabItem USTab::AryTabs(int32_t Index) const
{
    // An empty list has no nearest tab, and clamp would get an upper bound below its lower one, so
    // this case returns a blank item first.
    if (m_tabs.empty())
        return {};
    // Returns a copy of the nearest tab, where TabCaption would return nothing: with 3 tabs, index
    // 9 gives tab 2 and -1 gives tab 0. Changes to the copy count only after setAryTabs.
    return m_tabs[static_cast<size_t>(std::clamp<int32_t>(Index, 0, static_cast<int32_t>(m_tabs.size()) - 1))];
}

void USTab::setAryTabs(int32_t Index, const TabItem& item)
{
    // Replaces the whole item, with no redraw and no change to the control's key string. After a
    // changed AccessKey, RebuildAccessKeys brings the string up to date.
    if (validTab(Index))
        m_tabs[Index] = item;
    notify("AryTabs");
}

// Makes the key string from the AccessKey stored in each tab, not from the captions, so the tabs
// have to be filled in before it is called.
void USTab::RebuildAccessKeys()
{
    QString keys;
    for (const TabItem& t : m_tabs)
        if (t.AccessKey != 0)
            keys += QChar(t.AccessKey);
    setAccessKeys(keys);
}

// Drops the pictures only; the tabs with their captions and keys stay.
void USTab::ReleaseTabPictures()
{
    for (TabItem& t : m_tabs)
        t.Picture = nullptr;
}

// ------------------------------------------------------------ lifecycle

void USTab::UserControl_InitProperties()
{
    // Starting values for a control without saved ones. The colours that belong to a theme are
    // left to setTheme at the end.
    m_ShowTabsCorner = false;
    m_Enabled = true;
    m_ShowFocusRect = true;
    m_UseFocusedColor = false;
    m_UseMaskColor = true;
    m_PictureAlignment = AlignLeftEdge;
    m_PictureSize = SmallSize;
    m_TabStyle = TabbedPropertyPages;
    m_ActiveTab = 0;
    m_LastActiveTab = 0;
    m_TabCount = 3;
    m_TabStripBackColor = Ambient().BackColor;
    m_TopLeftInnerBorderColor = 0x80000014;
    m_XRadius = m_YRadius = 10;
    // Each font is a clone, so making the active one bold changes neither the inactive font nor
    // the one shared with the surroundings. A default font steps in when the surroundings have
    // none.
    const FontRef ambient = Ambient().Font ? Ambient().Font : StdFont::create();
    m_ActiveTabFont = ambient->clone();
    m_InActiveTabFont = ambient->clone();
    m_ActiveTabFont->setBold(true);
    UserControl::setMaskColor(0xFF00FF);
    int32_t parentWidth = 0;
    // The direct container's width counts if there is one, otherwise the form's. Without a parent
    // form the width stays 0.
    if (Form* f = Parent())
        parentWidth = Container() ? Container()->Width() : f->Width();
    // The offset always comes out larger than the parent's width: 12000 gives 13000, and 10000 or
    // less gives 15835, which is also the default in ReadProperties and WriteProperties.
    m_TabOffset = parentWidth > 10000 ? parentWidth + 1000 : 15835;
    m_tabs.assign(3, TabItem{});
    for (int32_t i = 0; i < 3; ++i) {
        m_tabs[i].Caption = QStringLiteral("Tab %1").arg(i);
        m_tabs[i].Enabled = true;
    }
    // Comes last because its setters redraw at once, and the fonts and tabs have to be there by
    // then.
    setTheme(2);
}

void USTab::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    // Kept for later: UserControl_Show sets its hook only outside user mode.
    m_bUserMode = Ambient().UserMode;
    const FontRef ambient = Ambient().Font ? Ambient().Font : StdFont::create();
    // Values go straight into the members, past the setters, so loading neither notifies nor
    // redraws for each one. The theme number is read but not applied; otherwise it would overwrite
    // colours that were changed after the theme was chosen.
    PropBag.ReadProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    PropBag.ReadProperty(QStringLiteral("ShowTabsCorner"), m_ShowTabsCorner, false);
    PropBag.ReadProperty(QStringLiteral("TabCount"), m_TabCount, int32_t(3));
    // Zero and negative counts become 1. The count has to be valid from here on, because the clamp
    // of the active tab and the size of m_tabs depend on it.
    if (m_TabCount < 1)
        m_TabCount = 1;
    // A saved count beyond what the control can hold is a damaged value.
    if (m_TabCount > MaxTabCount)
        m_TabCount = 3;
    PropBag.ReadProperty(QStringLiteral("ActiveTab"), m_ActiveTab, int32_t(0));
    // A saved active tab beyond the end becomes the last one: 7 with 3 tabs gives 2. std::clamp
    // needs an upper bound not below the lower, which a count of at least 1 ensures.
    m_ActiveTab = std::clamp(m_ActiveTab, 0, m_TabCount - 1);
    PropBag.ReadProperty(QStringLiteral("ActiveTabBackEndColor"), m_ActiveTabBackEndColor, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("ActiveTabBackStartColor"), m_ActiveTabBackStartColor, OleColor(0xE5E5E5));
    m_ActiveTabFont = PropBag.readFont(QStringLiteral("ActiveTabFont"), ambient);
    PropBag.ReadProperty(QStringLiteral("ActiveTabForeColor"), m_ActiveTabForeColor, OleColor(0));
    PropBag.ReadProperty(QStringLiteral("ActiveTabHeight"), m_ActiveTabHeight, int32_t(20));
    PropBag.ReadProperty(QStringLiteral("DisabledTabBackColor"), m_DisabledTabBackColor, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("DisabledTabForeColor"), m_DisabledTabForeColor, OleColor(0xC8D0D4));
    PropBag.ReadProperty(QStringLiteral("Enabled"), m_Enabled, true);
    UserControl::setEnabled(m_Enabled);
    PropBag.ReadProperty(QStringLiteral("FocusedColor"), m_FocusedColor, OleColor(0xE2A981));
    PropBag.ReadProperty(QStringLiteral("HoverColor"), m_HoverColor, OleColor(0x3BC7FF));
    PropBag.ReadProperty(QStringLiteral("InActiveTabBackEndColor"), m_InActiveTabBackEndColor, OleColor(0xE5E5E5));
    PropBag.ReadProperty(QStringLiteral("InActiveTabBackStartColor"), m_InActiveTabBackStartColor, OleColor(0xFFFFFF));
    m_InActiveTabFont = PropBag.readFont(QStringLiteral("InActiveTabFont"), ambient);
    PropBag.ReadProperty(QStringLiteral("InActiveTabForeColor"), m_InActiveTabForeColor, OleColor(0x917069));
    PropBag.ReadProperty(QStringLiteral("InActiveTabHeight"), m_InActiveTabHeight, int32_t(18));
    PropBag.ReadProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    PropBag.ReadProperty(QStringLiteral("PictureAlignment"), m_PictureAlignment, int32_t(AlignLeftEdge));
    UserControl::setMaskColor(PropBag.readColor(QStringLiteral("PictureMaskColor"), 0xFF00FF));
    PropBag.ReadProperty(QStringLiteral("PictureSize"), m_PictureSize, int32_t(SmallSize));
    PropBag.ReadProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, true);
    PropBag.ReadProperty(QStringLiteral("TabStripBackColor"), m_TabStripBackColor, Ambient().BackColor);
    PropBag.ReadProperty(QStringLiteral("TabStyle"), m_TabStyle, int32_t(TabbedPropertyPages));
    PropBag.ReadProperty(QStringLiteral("TopLeftInnerBorderColor"), m_TopLeftInnerBorderColor, OleColor(0x80000014));
    PropBag.ReadProperty(QStringLiteral("UseControlBox"), m_UseControlBox, false);
    PropBag.ReadProperty(QStringLiteral("UseFocusedColor"), m_UseFocusedColor, false);
    PropBag.ReadProperty(QStringLiteral("UseMaskColor"), m_UseMaskColor, true);
    PropBag.ReadProperty(QStringLiteral("XRadius"), m_XRadius, int32_t(10));
    PropBag.ReadProperty(QStringLiteral("YRadius"), m_YRadius, int32_t(10));
    PropBag.ReadProperty(QStringLiteral("TabOffset"), m_TabOffset, int32_t(15835));
    // Starts from blank items, so nothing from earlier tabs remains where a saved value is absent.
    m_tabs.assign(static_cast<size_t>(m_TabCount), TabItem{});
    for (int32_t i = 0; i < m_TabCount; ++i) {
        TabItem& t = m_tabs[i];
        // The default caption "Tab0" has no space, unlike the "Tab 0" given to new tabs.
        // WriteProperties uses the same text; if only one of them changed, a caption left at its
        // default could load as something else.
        PropBag.ReadProperty(indexedKey("TabCaption", i), t.Caption, QStringLiteral("Tab%1").arg(i));
        PropBag.ReadProperty(indexedKey("TabEnabled", i), t.Enabled, true);
        PropBag.ReadProperty(indexedKey("TabAccessKey", i), t.AccessKey, int32_t(0));
        t.Picture = PropBag.readPicture(indexedKey("TabPicture", i));
    }
    // Needs the loop above to be finished: it collects the access keys just loaded.
    RebuildAccessKeys();
    if (m_bUserMode)
        CheckHoverExit();
    // Started at the end, so that no mouse or timer message reaches the handler from Initialize
    // before the tabs and colours are loaded.
    if (m_USSubClass1)
        m_USSubClass1->StartSubclass(UserControl::hWnd(), eMsgWhen::MSG_AFTER,
                                     {std::int32_t(plat::WM_MOUSEMOVE), std::int32_t(plat::WM_MOUSELEAVE), std::int32_t(plat::WM_LBUTTONDOWN), std::int32_t(plat::WM_LBUTTONUP), std::int32_t(plat::WM_TIMER)});
}

void USTab::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    // The last argument of each WriteProperty is the default value and has to match the one in
    // ReadProperties; otherwise a value equal to one default could come back as the other.
    const FontRef ambient = Ambient().Font;
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    PropBag.WriteProperty(QStringLiteral("ShowTabsCorner"), m_ShowTabsCorner, false);
    PropBag.WriteProperty(QStringLiteral("TabCount"), m_TabCount, int32_t(3));
    // Writes as many tabs as m_tabs holds. ReadProperties reads back as many as the saved
    // TabCount, so the two numbers have to agree here.
    for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i) {
        const TabItem& t = m_tabs[i];
        PropBag.WriteProperty(indexedKey("TabCaption", i), t.Caption, QStringLiteral("Tab%1").arg(i));
        PropBag.WriteProperty(indexedKey("TabEnabled", i), t.Enabled, true);
        PropBag.WriteProperty(indexedKey("TabAccessKey", i), t.AccessKey, int32_t(0));
        PropBag.WriteProperty(indexedKey("TabPicture", i), t.Picture, PictureRef());
    }
    PropBag.WriteProperty(QStringLiteral("ActiveTab"), m_ActiveTab, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("ActiveTabBackEndColor"), m_ActiveTabBackEndColor, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("ActiveTabBackStartColor"), m_ActiveTabBackStartColor, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("ActiveTabFont"), m_ActiveTabFont, ambient);
    PropBag.WriteProperty(QStringLiteral("ActiveTabForeColor"), m_ActiveTabForeColor, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("ActiveTabHeight"), m_ActiveTabHeight, int32_t(20));
    PropBag.WriteProperty(QStringLiteral("DisabledTabBackColor"), m_DisabledTabBackColor, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("DisabledTabForeColor"), m_DisabledTabForeColor, OleColor(0xC8D0D4));
    PropBag.WriteProperty(QStringLiteral("Enabled"), m_Enabled, true);
    PropBag.WriteProperty(QStringLiteral("FocusedColor"), m_FocusedColor, OleColor(0xE2A981));
    PropBag.WriteProperty(QStringLiteral("HoverColor"), m_HoverColor, OleColor(0x3BC7FF));
    PropBag.WriteProperty(QStringLiteral("InActiveTabBackEndColor"), m_InActiveTabBackEndColor, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("InActiveTabBackStartColor"), m_InActiveTabBackStartColor, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("InActiveTabFont"), m_InActiveTabFont, ambient);
    PropBag.WriteProperty(QStringLiteral("InActiveTabForeColor"), m_InActiveTabForeColor, OleColor(0x917069));
    PropBag.WriteProperty(QStringLiteral("InActiveTabHeight"), m_InActiveTabHeight, int32_t(18));
    PropBag.WriteProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    PropBag.WriteProperty(QStringLiteral("PictureAlignment"), m_PictureAlignment, int32_t(AlignLeftEdge));
    // Read from the base class, where setPictureMaskColor put it.
    PropBag.WriteProperty(QStringLiteral("PictureMaskColor"), UserControl::MaskColor(), OleColor(0xFF00FF));
    PropBag.WriteProperty(QStringLiteral("PictureSize"), m_PictureSize, int32_t(SmallSize));
    PropBag.WriteProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, true);
    PropBag.WriteProperty(QStringLiteral("TabStripBackColor"), m_TabStripBackColor, Ambient().BackColor);
    PropBag.WriteProperty(QStringLiteral("TabStyle"), m_TabStyle, int32_t(TabbedPropertyPages));
    PropBag.WriteProperty(QStringLiteral("TopLeftInnerBorderColor"), m_TopLeftInnerBorderColor, OleColor(0x80000014));
    PropBag.WriteProperty(QStringLiteral("UseControlBox"), m_UseControlBox, false);
    PropBag.WriteProperty(QStringLiteral("UseFocusedColor"), m_UseFocusedColor, false);
    PropBag.WriteProperty(QStringLiteral("UseMaskColor"), m_UseMaskColor, true);
    PropBag.WriteProperty(QStringLiteral("XRadius"), m_XRadius, int32_t(10));
    PropBag.WriteProperty(QStringLiteral("YRadius"), m_YRadius, int32_t(10));
    PropBag.WriteProperty(QStringLiteral("TabOffset"), m_TabOffset, int32_t(15835));
}

void USTab::UserControl_Show()
{
    m_bHotTabSet = false;
    const plat::HWND own = UserControl::hWnd();
    // Show can come more than once. Without the test of m_lPrevWndProc, a second run would save
    // the control's own procedure as the previous one, and the real one would be lost.
    if (m_bUserMode || m_lPrevWndProc || !own)
        return;
    // In a designer a press on a tab selects it; the procedure finds this
    // object in the window's user data until Terminate takes both out again.
    plat::SetWindowLong(own, plat::GWL_USERDATA, reinterpret_cast<plat::LONG_PTR>(static_cast<modAPIs::ITabWindowProc*>(this)));
    // Installed after the user data is set, so the first message already finds the object. The
    // pointer is stored as an ITabWindowProc, and the procedure has to read it back as that same
    // type, since the address of a base class part can differ from that of the whole object.
    m_lPrevWndProc = plat::SetWindowProc(own, plat::makeWindowProc(&modAPIs::TabSubclassProc));
}

void USTab::UserControl_Terminate()
{
    // Pictures and timer are released in both modes; the rest applies only if Show has set the
    // hook.
    ReleaseTabPictures();
    SetTabTimer(0);
    if (!m_lPrevWndProc)
        return;
    const plat::HWND own = UserControl::hWnd();
    // The reverse of the order in Show: the old procedure goes back first and the user data is
    // cleared after it, so the hook never runs without its object.
    plat::SetWindowProc(own, m_lPrevWndProc);
    plat::SetWindowLong(own, plat::GWL_USERDATA, 0);
    // Marks the hook as removed, so a second Terminate stops early and a later Show could set it
    // again.
    m_lPrevWndProc = nullptr;
}

bool USTab::ShowPropertyPage()
{
    // The page is held in a member, so it lives on after this method returns. Another call
    // replaces and destroys the page from the call before.
    m_page = std::make_unique<ppgTab>();
    return m_page->open({this});
}

} // namespace vellumark
