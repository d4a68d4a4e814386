// USRibbon: creation, the appearance properties, saving and restoring, the
// end of the control and the window messages it watches.

#include "vellumark/controls/ribbon/USRibbon.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// The variable exists for its initializer, which registers the factory during static
// initialization, so forms can create the control by class name.
const bool registeredUSRibbon = ControlRegistry::global().add(QString::fromLatin1(USRibbon::ClassName), [] { return std::make_unique<USRibbon>(); });

constexpr plat::UINT WmSize = 5;
constexpr plat::UINT WmMouseMove = 512;
constexpr plat::UINT WmMouseLeave = 675;

// The arrays setFont walks. It casts each element to Label, so one of another type is passed over.
const Sprite TextPieces[] = {Sprite::Button_Caption, Sprite::ButMouse, Sprite::Cat_Caption, Sprite::CatMouse,
                            Sprite::Tab_caption,    Sprite::TabMouse, Sprite::ButTabMouse};

} // namespace

USRibbon::USRibbon() = default;

USRibbon::~USRibbon() = default;

void USRibbon::detach()
{
    // From here on the host site is gone: click handling in progress ends.
    m_siteGone = true;
    // The base call comes last, so whatever it sets off already sees the flag.
    UserControl::detach();
}

// ---- Lifecycle ----

void USRibbon::UserControl_Initialize()
{
    // The design has to be loaded first, because bind looks up the templates among the
    // constituents it creates.
    LoadDesign(DesignFile(QStringLiteral("USRibbon")));
    m_pieces.bind(*this);
    m_pieces.created = [this](Sprite p, int k, Control* c) { connectPiece(p, k, c); };
    // bind does not call created for the templates, so element 0 of each array is connected here;
    // the callback above covers the elements loaded later.
    for (int i = 0; i < static_cast<int>(Sprite::Count); ++i)
        if (Control* c = m_pieces.at(static_cast<Sprite>(i), 0))
            connectPiece(static_cast<Sprite>(i), 0, c);
    m_subclass = control<USSubClass>(QStringLiteral("USSubClass1"));
    if (m_subclass)
        m_subclass->WndProc.connect([this](bool before, bool&, plat::LRESULT&, plat::HWND, plat::UINT msg, plat::WPARAM, plat::LPARAM,
                                           std::int32_t&) {
            // Only the call made after the window's own handling is passed on, matching the
            // MSG_AFTER mode asked for in UserControl_ReadProperties.
            if (!before)
                WindowMessage(msg);
        });
    // The field starts out false and UserControl_InitProperties does not touch it, so a newly
    // placed ribbon gets its tab row from this line.
    m_ShowTabs = true;
    if (auto* tabMouse = m_pieces.as<Label>(Sprite::TabMouse, 0))
        tabMouse->setBackStyle(0);
    ApplyCaptionColors();
    LoadRibbonSkin();
}

void USRibbon::UserControl_InitProperties()
{
    Extender().setAlign(AlignMode::Top);
    setFont(Ambient().Font);
    m_ButtonCenter = false;
    // These starting values equal the defaults used for reading and writing: 0xB86A3E is 12085822
    // and 0x8B4215 is 9126421. A change here has to be made there as well.
    m_ForeColorCat = 0xB86A3E;
    m_ForeColorButton = m_ForeColorTabNormal = m_ForeColorTabSelected = 0x8B4215;
    m_TabOffset = 240;
    setTheme(2);
}

void USRibbon::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    // Until this is read RunMode is false, and WindowMessage ignores every message.
    m_items.RunMode = Ambient().UserMode;
    PropBag.ReadProperty(QStringLiteral("ImageList"), m_ImageList, QString());
    // Goes through setFont so that the caption labels get the font too, not just the control.
    setFont(PropBag.readFont(QStringLiteral("Font"), Ambient().Font));
    PropBag.ReadProperty(QStringLiteral("ButtonHandPointer"), m_ButtonHandPointer, false);
    PropBag.ReadProperty(QStringLiteral("TabButtonHandPointer"), m_TabButtonHandPointer, false);
    PropBag.ReadProperty(QStringLiteral("ShowButtonFocus"), m_ShowButtonFocus, false);
    PropBag.ReadProperty(QStringLiteral("ShowTabs"), m_ShowTabs, true);
    PropBag.ReadProperty(QStringLiteral("ButtonCenter"), m_ButtonCenter, false);
    PropBag.ReadProperty(QStringLiteral("Theme"), m_Theme, 2);
    PropBag.ReadProperty(QStringLiteral("ForeColorCat"), m_ForeColorCat, OleColor(12085822));
    PropBag.ReadProperty(QStringLiteral("ForeColorButton"), m_ForeColorButton, OleColor(9126421));
    PropBag.ReadProperty(QStringLiteral("ForeColorTabNormal"), m_ForeColorTabNormal, OleColor(9126421));
    PropBag.ReadProperty(QStringLiteral("ForeColorTabSelected"), m_ForeColorTabSelected, OleColor(9126421));
    PropBag.ReadProperty(QStringLiteral("ImageListKey"), m_ImageListKey, QString());
    PropBag.ReadProperty(QStringLiteral("TabOffSet"), m_TabOffset, int16_t(240));
    // The values above went straight into the fields without their setters, so colours and skin
    // are applied once here, after the theme and all four colours are known.
    ApplyCaptionColors();
    LoadRibbonSkin();
    // Started last, when the properties and skin are in place. It also runs in design mode, where
    // WindowMessage drops what arrives.
    if (m_subclass)
        m_subclass->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, {WmMouseMove, WmMouseLeave, WmSize});
}

void USRibbon::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    // The third argument is the default, and it must stay equal to the one in
    // UserControl_ReadProperties; if a value left out as default were read back with another
    // default, the saved ribbon would change.
    PropBag.WriteProperty(QStringLiteral("ButtonHandPointer"), m_ButtonHandPointer, false);
    PropBag.WriteProperty(QStringLiteral("TabButtonHandPointer"), m_TabButtonHandPointer, false);
    PropBag.WriteProperty(QStringLiteral("ShowButtonFocus"), m_ShowButtonFocus, false);
    PropBag.WriteProperty(QStringLiteral("ShowTabs"), m_ShowTabs, true);
    PropBag.WriteProperty(QStringLiteral("ImageList"), m_ImageList, QString());
    PropBag.WriteProperty(QStringLiteral("ImageListKey"), m_ImageListKey);
    PropBag.WriteProperty(QStringLiteral("Font"), UserControl::Font());
    PropBag.WriteProperty(QStringLiteral("ButtonCenter"), m_ButtonCenter, false);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, 2);
    PropBag.WriteProperty(QStringLiteral("ForeColorCat"), m_ForeColorCat, OleColor(12085822));
    PropBag.WriteProperty(QStringLiteral("ForeColorButton"), m_ForeColorButton, OleColor(9126421));
    PropBag.WriteProperty(QStringLiteral("ForeColorTabNormal"), m_ForeColorTabNormal, OleColor(9126421));
    PropBag.WriteProperty(QStringLiteral("ForeColorTabSelected"), m_ForeColorTabSelected, OleColor(9126421));
    PropBag.WriteProperty(QStringLiteral("TabOffSet"), m_TabOffset, int16_t(240));
}

void USRibbon::UserControl_Terminate() { Clear(); }

// ---- Properties ----

void USRibbon::setTabOffset(int32_t value)
{
    // The offset is stored in 16 bits. A value outside that range, such as 40000, leaves the
    // former offset in place, while the notification and refresh still follow.
    if (value >= -32768 && value <= 32767)
        m_TabOffset = static_cast<int16_t>(value);
    PropertyChanged(QStringLiteral("TabOffSet"));
    Refresh();
}

void USRibbon::setButtonHandPointer(bool on)
{
    m_ButtonHandPointer = on;
    PropertyChanged(QStringLiteral("ButtonHandPointer"));
    Refresh();
}

void USRibbon::setTabButtonHandPointer(bool on)
{
    m_TabButtonHandPointer = on;
    PropertyChanged(QStringLiteral("TabButtonHandPointer"));
    Refresh();
}

void USRibbon::setShowButtonFocus(bool on)
{
    m_ShowButtonFocus = on;
    PropertyChanged(QStringLiteral("ShowButtonFocus"));
    Refresh();
}

void USRibbon::setShowTabs(bool on)
{
    m_ShowTabs = on;
    PropertyChanged(QStringLiteral("ShowTabs"));
    // Changing the flag does not resize the window, so the resize handler is called directly
    // before the refresh.
    UserControl_Resize();
    Refresh();
}

void USRibbon::setForeColorCat(OleColor color)
{
    m_ForeColorCat = color;
    PropertyChanged(QStringLiteral("ForeColorCat"));
    ApplyCaptionColors();
}

void USRibbon::setForeColorTabNormal(OleColor color)
{
    m_ForeColorTabNormal = color;
    PropertyChanged(QStringLiteral("ForeColorTabNormal"));
    ApplyCaptionColors();
}

void USRibbon::setForeColorTabSelected(OleColor color)
{
    m_ForeColorTabSelected = color;
    PropertyChanged(QStringLiteral("ForeColorTabSelected"));
    ApplyCaptionColors();
}

void USRibbon::setForeColorButton(OleColor color)
{
    m_ForeColorButton = color;
    PropertyChanged(QStringLiteral("ForeColorButton"));
    ApplyCaptionColors();
}

Control* USRibbon::ImageList() const { return imageListControl(); }

void USRibbon::setImageList(Control* imageList)
{
    // Only the name is kept, never the pointer, so a list removed from the form leaves nothing
    // dangling; imageListControl looks the name up again on each call. Null clears the name.
    m_ImageList = imageList ? imageList->displayName() : QString();
    PropertyChanged(QStringLiteral("ImageList"));
}

void USRibbon::setImageListKey(const QString& key)
{
    m_ImageListKey = key.trimmed();
    PropertyChanged(QStringLiteral("ImageListKey"));
}

void USRibbon::setTheme(int32_t theme)
{
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    LoadRibbonSkin();
}

void USRibbon::setFont(const FontRef& font)
{
    // An empty font is ignored and the present one stays, both on the labels and on the control.
    if (!font)
        return;
    for (Sprite p : TextPieces)
        for (int k = 0; k <= m_pieces.highest(p); ++k)
            if (auto* label = m_pieces.as<Label>(p, k))
                label->setFont(font);
    UserControl::setFont(font);
}

// ---- Host objects ----

Control* USRibbon::liveHostControl(Control* c) const
{
    // A host object is used only while it is still one of the form's controls.
    Form* form = Parent();
    if (!c || !form)
        return nullptr;
    // The pointer is only compared, never dereferenced, so it may belong to a control that has
    // since been deleted. Callers should use the result and not the pointer they passed in.
    for (Control* mine : form->Controls())
        if (mine == c)
            return c;
    return nullptr;
}

USImageList* USRibbon::imageListControl() const
{
    Form* form = Parent();
    if (m_ImageList.isEmpty() || !form)
        return nullptr;
    // The first control with the name decides, ignoring case, so "ImgList" finds "imglist". If
    // that control is not a USImageList the result is null and the search does not go on.
    for (Control* c : form->Controls())
        if (c->displayName().compare(m_ImageList, Qt::CaseInsensitive) == 0)
            return dynamic_cast<USImageList*>(c);
    return nullptr;
}

// ---- Window messages ----

void USRibbon::WindowMessage(plat::UINT uMsg)
{
    if (!m_items.RunMode)
        return;
    // Once the host site is gone, RunMode is switched off, so later messages already stop at the
    // test above.
    if (m_siteGone) {
        m_items.RunMode = false;
        return;
    }
    switch (uMsg) {
    case WmSize:
        LayoutTabButtons();
        break;
    case WmMouseMove:
        // Mouse moves arrive in a stream, and only the first after the pointer enters does any
        // work; MouseInside stays set until the leave message.
        if (m_items.MouseInside)
            return;
        if (m_items.HasFocus && m_ShowButtonFocus)
            ResetButtonHover(m_items.FocusButton);
        m_items.MouseInside = true;
        // Windows sends a leave message only on request and once per request, so it is asked for
        // again at every entry. Without it MouseInside would stay set and the hover looks would
        // not be reset here.
        modMain::TrackMouseLeave(hWnd());
        break;
    case WmMouseLeave:
        // A leave without a recorded entry has nothing to undo.
        if (!m_items.MouseInside)
            return;
        m_items.MouseInside = false;
        ResetTabHover(-1);
        ResetCatHover(-1);
        // With the focus shown, the focused button's number is passed instead of -1, as on entry,
        // so leaving treats that button apart from the rest. The cast keeps both branches int16_t.
        ResetButtonHover(m_items.HasFocus && m_ShowButtonFocus ? m_items.FocusButton : int16_t(-1));
        ResetTabButtonHover(-1);
        break;
    default:
        break;
    }
}

} // namespace vellumark
