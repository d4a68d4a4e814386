// USMenu: properties, themes and persistence.

#include "vellumark/controls/menu/USMenu.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/USSubClass.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Runs during static initialisation, so the registry can build a USMenu from its class name, as a
// form design that names "Vellumark2013.USMenu" needs.
const bool registeredUSMenu =
    ControlRegistry::global().add(QString::fromLatin1(USMenu::ClassName), [] { return std::make_unique<USMenu>(); });

// The nine colours a theme sets.
struct MenuColours {
    // The rows of ThemeColoursUSMenu fill these fields by position. All nine share one type, so
    // reordering them would compile and quietly mix up the colours.
    OleColor gradient1, gradient2, over1, over2, down1, down2, gripper, borderDown, borderOver;
};

// Indexed by the theme number, so ApplyTheme's range check of 0 to 6 must match the seven rows.
// Values hold red in the low byte: 0x119CF3 is red F3, green 9C, blue 11. The first two columns
// repeat ThemeBackground in USMenuBar.cpp, which is what gets painted, so change both tables
// together.
const MenuColours ThemeColoursUSMenu[7] = {
    {0xFFEFE3, 0xFFE3CE, 0xDBFDFF, 0xBBF2FF, 0xA4D6FF, 0x79C0FF, 0xFFFFFF, 0x78A8C1, 0x78A8C1},
    {0xFFFFFF, 0xE0E0E0, 0xDBFDFF, 0xBBF2FF, 0xA4D6FF, 0x79C0FF, 0xFFFFFF, 0x78A8C1, 0x78A8C1},
    {0xFFFFFF, 0xE5E5E5, 0xFFFFFF, 0xFCEDDD, 0xFBF0DD, 0xFCE0C4, 0xFFFFFF, 0xE59D56, 0xEAB47E},
    {0x4BB062, 0x4BB062, 0x00C000, 0x00C000, 0x008000, 0x008000, 0xFFFFFF, 0x404040, 0x00C000},
    {0x5050C7, 0x5050C7, 0x4343E0, 0x4343E0, 0x3D3D99, 0x3D3D99, 0xFFFFFF, 0x3D3D99, 0x4343E0},
    {0x119CF3, 0x119CF3, 0x80C0FF, 0x80C0FF, 0x0040C0, 0x0040C0, 0xFFFFFF, 0x0040C0, 0x80C0FF},
    {0x000000, 0x000000, 0x808080, 0x808080, 0x404040, 0x404040, 0xFFFFFF, 0x404040, 0x808080},
};

// The saved keys' defaults: theme 2's colours.
const MenuColours& Defaults = ThemeColoursUSMenu[2];

} // namespace

USMenu::USMenu()
{
    (void)registeredUSMenu;
}

USMenu::~USMenu()
{
    *m_alive = false;
}

void USMenu::UserControl_Initialize()
{
    // The design creates the constituents, so it has to be loaded before the lookups below. A
    // constituent that is not found leaves a null pointer, which the users of these three fields
    // test for.
    LoadDesign(DesignFile(QStringLiteral("USMenu")));
    m_pictureCenter = control<PictureBox>(QStringLiteral("PictureCenter"));
    m_lblMenu = control<Label>(QStringLiteral("lblMenu"));
    m_subclass = control<USSubClass>(QStringLiteral("USSubClass1"));
    // A move over the bare bar clears the open flag, so the next leave message from an item may
    // restore its normal face again.
    if (m_pictureCenter)
        m_pictureCenter->MouseMove.connect([this](int16_t, int16_t, float, float) { m_menuIsOpen = false; });
    if (m_subclass)
        m_subclass->WndProc.connect([this](bool, bool&, plat::LRESULT&, plat::HWND hwnd, plat::UINT msg, plat::WPARAM, plat::LPARAM,
                                           std::int32_t&) { SubClassMessage(hwnd, msg); });
}

// Sets up a newly placed control. ReadProperties does not run on this path, so m_userMode stays
// false and SubClassMessage ignores its messages.
void USMenu::UserControl_InitProperties()
{
    if (Form* h = Parent())
        if (Control* self = h->collection().findDisplayName(Ambient().DisplayName))
            self->setAlign(AlignMode::Top);
    m_gradientColor1 = Defaults.gradient1;
    m_gradientColor2 = Defaults.gradient2;
    m_overColor1 = Defaults.over1;
    m_overColor2 = Defaults.over2;
    m_downColor1 = Defaults.down1;
    m_downColor2 = Defaults.down2;
    m_gripperColor = Defaults.gripper;
    m_borderColorDown = Defaults.borderDown;
    m_borderColorOver = Defaults.borderOver;
    // Besides setting the colours, this records "Theme" and sizes and paints the bar. All values
    // equal the saved defaults, so saving an untouched new control writes no key.
    setTheme(2);
}

void USMenu::UserControl_ReadProperties(const PropertyBag& b)
{
    // The one place where run mode is set.
    m_userMode = Ambient().UserMode;
    // Stored as they were saved: no theme is applied and nothing is painted here.
    b.ReadProperty(QStringLiteral("GradientColor1"), m_gradientColor1, Defaults.gradient1);
    b.ReadProperty(QStringLiteral("GradientColor2"), m_gradientColor2, Defaults.gradient2);
    b.ReadProperty(QStringLiteral("MenuGradientColorDown1"), m_downColor1, Defaults.down1);
    b.ReadProperty(QStringLiteral("MenuGradientColorDown2"), m_downColor2, Defaults.down2);
    b.ReadProperty(QStringLiteral("MenuGradientColorOver1"), m_overColor1, Defaults.over1);
    b.ReadProperty(QStringLiteral("MenuGradientColorOver2"), m_overColor2, Defaults.over2);
    b.ReadProperty(QStringLiteral("GripperColor"), m_gripperColor, Defaults.gripper);
    b.ReadProperty(QStringLiteral("MenuBorderColorDown"), m_borderColorDown, Defaults.borderDown);
    b.ReadProperty(QStringLiteral("MenuBorderColorOver"), m_borderColorOver, Defaults.borderOver);
    b.ReadProperty(QStringLiteral("ShowButtonLine"), m_showButtonLine, false);
    // Taken without a range check: a saved 7 comes back as 7 with the colours saved beside it, and
    // PaintThemeGradient then draws no gradient.
    b.ReadProperty(QStringLiteral("Theme"), m_theme, 2);
}

// Key names and defaults must mirror ReadProperties. A value equal to its default leaves no key,
// so changing row 2 of the theme table would also change what existing saved forms load for their
// absent keys.
void USMenu::UserControl_WriteProperties(PropertyBag& b) const
{
    b.WriteProperty(QStringLiteral("GradientColor1"), m_gradientColor1, Defaults.gradient1);
    b.WriteProperty(QStringLiteral("GradientColor2"), m_gradientColor2, Defaults.gradient2);
    b.WriteProperty(QStringLiteral("MenuGradientColorDown1"), m_downColor1, Defaults.down1);
    b.WriteProperty(QStringLiteral("MenuGradientColorDown2"), m_downColor2, Defaults.down2);
    b.WriteProperty(QStringLiteral("MenuGradientColorOver1"), m_overColor1, Defaults.over1);
    b.WriteProperty(QStringLiteral("MenuGradientColorOver2"), m_overColor2, Defaults.over2);
    b.WriteProperty(QStringLiteral("GripperColor"), m_gripperColor, Defaults.gripper);
    b.WriteProperty(QStringLiteral("MenuBorderColorDown"), m_borderColorDown, Defaults.borderDown);
    b.WriteProperty(QStringLiteral("MenuBorderColorOver"), m_borderColorOver, Defaults.borderOver);
    b.WriteProperty(QStringLiteral("ShowButtonLine"), m_showButtonLine, false);
    b.WriteProperty(QStringLiteral("Theme"), m_theme, 2);
}

void USMenu::setTheme(int32_t theme)
{
    m_theme = theme;
    markChanged("Theme");
    ApplyTheme();
}

// Replaces custom colours too: under theme 2 a MenuBorderColorOver of 255 becomes 0xEAB47E. The
// resize at the end paints the bar alone; an item takes on the new theme when its face is next
// drawn.
void USMenu::ApplyTheme()
{
    if (m_theme >= 0 && m_theme <= 6) {
        // Written directly: no change marks of their own.
        const MenuColours& c = ThemeColoursUSMenu[m_theme];
        m_gradientColor1 = c.gradient1;
        m_gradientColor2 = c.gradient2;
        m_overColor1 = c.over1;
        m_overColor2 = c.over2;
        m_downColor1 = c.down1;
        m_downColor2 = c.down2;
        m_gripperColor = c.gripper;
        m_borderColorDown = c.borderDown;
        m_borderColorOver = c.borderOver;
    }
    // Runs for an unknown theme as well, which clears the bar's old gradient.
    UserControl_Resize();
}

// No repaint follows because PaintThemeGradient reads ThemeBackground and not this field.
void USMenu::setGradientColor1(OleColor color)
{
    m_gradientColor1 = color;
    markChanged("GradientColor1");
}

void USMenu::setGradientColor2(OleColor color)
{
    m_gradientColor2 = color;
    markChanged("GradientColor2");
}

// PaintHotFace passes this as the first colour, which PaintItemFace puts at the bottom of the
// face; the second colour goes to the top. The pressed pair works the same way.
void USMenu::setMenuGradientColorOver1(OleColor color)
{
    m_overColor1 = color;
    markChanged("MenuGradientColorOver1");
}

void USMenu::setMenuGradientColorOver2(OleColor color)
{
    m_overColor2 = color;
    markChanged("MenuGradientColorOver2");
}

void USMenu::setMenuGradientColorDown1(OleColor color)
{
    m_downColor1 = color;
    markChanged("MenuGradientColorDown1");
}

void USMenu::setMenuGradientColorDown2(OleColor color)
{
    m_downColor2 = color;
    markChanged("MenuGradientColorDown2");
}

void USMenu::setGripperColor(OleColor color)
{
    m_gripperColor = color;
    markChanged("GripperColor");
    // The gripper strokes are drawn in PaintBar, which the resize handler calls even when the
    // height stays as it is.
    UserControl_Resize();
}

void USMenu::setMenuBorderColorDown(OleColor color)
{
    m_borderColorDown = color;
    markChanged("MenuBorderColorDown");
}

void USMenu::setMenuBorderColorOver(OleColor color)
{
    m_borderColorOver = color;
    markChanged("MenuBorderColorOver");
}

void USMenu::setShowButtonLine(bool on)
{
    m_showButtonLine = on;
    markChanged("ShowButtonLine");
    // Moves the control and its bar between 360 and 380 twips, then repaints the bar.
    UserControl_Resize();
}

} // namespace vellumark
