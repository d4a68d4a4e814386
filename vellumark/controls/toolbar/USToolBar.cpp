/*
 * Holds a toolbar's buttons and colours, builds the picture strips it draws on, and loads, saves
 * and changes them. Each button has an entry in m_Buttons, which is what gets saved, and one at
 * the same place in m_ButtonStates, which is how it looks now; both vectors and m_ButtonCount must
 * change together. Callers number buttons from 1, and the at lookup turns that into a vector
 * position or null. Initialization creates the strips and applies a theme, then loading replaces
 * colours and buttons. Later changes pass through the setters, which store the value and have the
 * toolbar measured or drawn as needed.
 */
#include "vellumark/controls/toolbar/USToolBar.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/toolbar/pages/ppgToolbar.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/USSubClass.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Runs while the program's static objects are initialized and enters a factory under the class
// name, so that a form definition can create the toolbar by name.
const bool registeredUSToolBar = ControlRegistry::global().add(QString::fromLatin1(USToolBar::ClassName), [] { return std::make_unique<USToolBar>(); });

// The largest int16_t. Button numbers are passed as 16-bit values, so up to this limit the casts
// of an index lose nothing.
constexpr int32_t MaxButtons = 32767;

// A strip position as the 16-bit members give it: beyond the range, its end.
int16_t saturated16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The seven presets: GradientColor1/2, Down1/2, Over1/2; the rest follow from them.
struct ToolBarThemePreset {
    // The order of the fields matters, since the table below fills them by position.
    OleColor gradient1, gradient2, down1, down2, over1, over2;
};
// Indexed by the theme number, 0 to 6. The row for theme 2 holds the same colours that reading and
// writing use as defaults, so a toolbar left on theme 2 saves no colours; change them together.
constexpr ToolBarThemePreset ToolBarPresets[7] = {
    {0xFFEFE3, 0xFFE3CE, 0xA4D6FF, 0x79C0FF, 0xDBFDFF, 0xBBF2FF}, {0xFFFFFF, 0xE0E0E0, 0xA4D6FF, 0x79C0FF, 0xDBFDFF, 0xBBF2FF},
    {0xFFFFFF, 0xE5E5E5, 0xFBF0DD, 0xFCE0C4, 0xFFFFFF, 0xFCEDDD}, {0x4BB062, 0x4BB062, 0x008000, 0x008000, 0x00C000, 0x00C000},
    {0x5050C7, 0x5050C7, 0x3D3D99, 0x3D3D99, 0x4343E0, 0x4343E0}, {0x119CF3, 0x119CF3, 0x0040C0, 0x0040C0, 0x80C0FF, 0x80C0FF},
    {0x000000, 0x000000, 0x404040, 0x404040, 0x808080, 0x808080},
};

// Describes one borderless picture box. Position and size are in twips, 15 to a pixel, so 390 is
// 26 pixels, while ScaleMode 3 makes drawing inside it count in pixels. Visible goes into the
// extender bag because it belongs to the container's side of the control, not to the picture box.
ControlDefinition strip(const char* name, int left, int top, int width, int height, bool visible = true)
{
    ControlDefinition d;
    d.className = QStringLiteral("VB.PictureBox");
    d.name = QString::fromLatin1(name);
    d.left = left;
    d.top = top;
    d.width = width;
    d.height = height;
    d.extender.WriteProperty(QStringLiteral("Visible"), visible);
    // With AutoRedraw on, what is drawn stays in the box's own bitmap and survives being covered.
    // It also stays until it is cleared or drawn over.
    d.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
    d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    d.properties.WriteProperty(QStringLiteral("ScaleMode"), int16_t(3));
    d.properties.WriteProperty(QStringLiteral("BackColor"), OleColor(0xE2A981));
    return d;
}

// Builds the numbered key of one button: ButtonCaption and 3 give ButtonCaption3. Reading and
// writing both use it, with numbers from 1.
QString keyOf(const char* name, int32_t i) { return QString::fromLatin1(name) + QString::number(i); }

} // namespace

// The flag is read only to make use of it; its real work was done when it was initialized.
USToolBar::USToolBar() { (void)registeredUSToolBar; }

// Defined here, where the header of the property page is included, because destroying the owned
// page needs its complete type.
USToolBar::~USToolBar() = default;

// Finds a strip by name and remembers the answer together with the collection's stamp. As long as
// the stamp is unchanged the remembered pointer is returned, so frequent calls need no search by
// name.
PictureBox* USToolBar::namedStrip(FoundStrip& found, const QString& name) const
{
    // Looked up by name again only once a constituent came or went.
    const plat::forms::ControlCollection* constituents = this->constituents();
    // Without a collection there is no stamp to compare, so the result is looked up and not
    // remembered.
    if (!constituents)
        return control<PictureBox>(name);
    // A null result is remembered as well: a strip that was not found is searched again only after
    // the stamp moves.
    if (found.stamp != constituents->stamp())
        found = {constituents->stamp(), control<PictureBox>(name)};
    return found.box;
}

// Every strip has its own slot. Two accessors sharing one would return each other's box while the
// stamp stands still.
PictureBox* USToolBar::PicLeft() const { return namedStrip(m_foundStrips[0], QStringLiteral("PicLeft")); }
PictureBox* USToolBar::PicCenter() const { return namedStrip(m_foundStrips[1], QStringLiteral("PicCenter")); }
PictureBox* USToolBar::PicRight() const { return namedStrip(m_foundStrips[2], QStringLiteral("PicRight")); }
PictureBox* USToolBar::PictureX() const { return namedStrip(m_foundStrips[3], QStringLiteral("PictureX")); }

// ---- Lifecycle ----

void USToolBar::UserControl_Initialize()
{
    // Set before the strips are added. Positions inside the toolbar then count in pixels, although
    // the strips' definitions are in twips.
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
    ControlsAdd(strip("PicLeft", 0, 0, 135, 390));
    ControlsAdd(strip("PicCenter", 135, 0, 4500, 390));
    ControlsAdd(strip("PicRight", 4800, 0, 195, 390));
    // A fourth box that is never shown at the start; it serves as a scratch surface for drawing.
    ControlDefinition x = strip("PictureX", 5000, 0, 1200, 390, false);
    x.extender.WriteProperty(QStringLiteral("Align"), int16_t(4));
    ControlsAdd(x);
    ControlDefinition line;
    line.className = QStringLiteral("VB.Line");
    line.name = QStringLiteral("Line1");
    line.properties.WriteProperty(QStringLiteral("BorderColor"), OleColor(0xFFFFFF));
    ControlsAdd(line);
    ControlDefinition sub;
    sub.className = QString::fromLatin1(USSubClass::ClassName);
    sub.name = QStringLiteral("USSubClass1");
    sub.width = sub.height = 240;
    sub.extender.WriteProperty(QStringLiteral("Visible"), false);
    // The cast gives null if the created control is of another type, so each use of this member in
    // the file checks it first.
    m_USSubClass1 = dynamic_cast<USSubClass*>(ControlsAdd(sub));
    // Only the window and the message number are passed on. The handler is connected here, but no
    // window is watched until ReadProperties starts the subclassing.
    if (m_USSubClass1)
        m_USSubClass1->WndProc.connect([this](bool, bool&, plat::LRESULT&, plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM, plat::LPARAM, int32_t&) {
            WindowMessage(hWnd, uMsg);
        });
    // Needs the strips, so it has to follow the calls that add them.
    connectStrips();
    // The scratch surface's own small picture (what a first DrawButtonsEx without redraw hands out).
    if (PictureBox* scratch = PictureX())
        scratch->setPicture(LoadResPicture(506));
    UserControl::setBackColor(0xE5E5E5);
    // Both flags are set before the theme, because setTheme ends in a full redraw that should
    // already find them on.
    m_ShowEndPanel = m_ShowGripper = true;
    setTheme(2);
}

// Runs for a toolbar newly placed on a form, in place of loading saved properties.
void USToolBar::UserControl_InitProperties()
{
    Extender().setAlign(AlignMode::Top);
    MeasureToolbarButtons(1, false);
    // Assigned after the measuring, so that a new toolbar starts with this height whatever the
    // measuring left there.
    m_PreferredHeight = 435;
}

// Replaces the whole state with the bag's: colours first, then the buttons, then measuring and
// drawing. A missing key gives the default, which has to equal the one in WriteProperties, because
// values equal to it are not saved.
void USToolBar::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_RunMode = Ambient().UserMode;
    int32_t count = 0;
    PropBag.ReadProperty(QStringLiteral("ButtonCount"), count, 0);
    // A count that is negative or too large is treated as no buttons at all, not cut to the limit.
    // A negative number turned into size_t below would ask for an enormous vector.
    if (count < 0 || count > MaxButtons)
        count = 0;
    PropBag.ReadProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.ReadProperty(QStringLiteral("GradientColorDown1"), m_GradientColorDown1, OleColor(0xFBF0DD));
    PropBag.ReadProperty(QStringLiteral("GradientColorDown2"), m_GradientColorDown2, OleColor(0xFCE0C4));
    PropBag.ReadProperty(QStringLiteral("GradientColorDownRight1"), m_GradientColorDownRight1, OleColor(0xFBF0DD));
    PropBag.ReadProperty(QStringLiteral("GradientColorDownRight2"), m_GradientColorDownRight2, OleColor(0xFCE0C4));
    PropBag.ReadProperty(QStringLiteral("GradientColorOver1"), m_GradientColorOver1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("GradientColorOver2"), m_GradientColorOver2, OleColor(0xFCEDDD));
    PropBag.ReadProperty(QStringLiteral("GradientColorOverRight1"), m_GradientColorOverRight1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("GradientColorOverRight2"), m_GradientColorOverRight2, OleColor(0xFCEDDD));
    PropBag.ReadProperty(QStringLiteral("IsStrech"), m_IsStrech, false);
    PropBag.ReadProperty(QStringLiteral("GripperColor"), m_GripperColor, OleColor(0xFFFFFF));
    // The end-panel pair is stored crosswise.
    PropBag.ReadProperty(QStringLiteral("RightColor2"), m_RightColor1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("RightColor1"), m_RightColor2, OleColor(0xE5E5E5));
    PropBag.ReadProperty(QStringLiteral("ShowEndPanel"), m_ShowEndPanel, true);
    PropBag.ReadProperty(QStringLiteral("ShowGripper"), m_ShowGripper, true);
    // The number is only stored. Calling setTheme here would put the preset over the colours just
    // read and lose any that were set one by one.
    m_Theme = PropBag.readInteger(QStringLiteral("Theme"), 2);

    // assign discards earlier buttons, so loading a second time does not append. Both vectors get
    // the same length, and the count is set before anything looks up a button by number.
    m_Buttons.assign(static_cast<size_t>(count), ToolbarButton{});
    m_ButtonStates.assign(static_cast<size_t>(count), ToolbarButtonState{});
    m_ButtonCount = count;
    const FontRef ambient = Ambient().Font;
    for (int32_t i = 1; i <= count; ++i) {
        ToolbarButton& b = m_Buttons[static_cast<size_t>(i - 1)];
        b.Font = ambient;
        PropBag.ReadProperty(keyOf("ButtonFont", i), b.Font, ambient);
        PropBag.ReadProperty(keyOf("ButtonCaption", i), b.Caption, QString());
        PropBag.ReadProperty(keyOf("ButtonEnabled", i), b.Enabled, true);
        PropBag.ReadProperty(keyOf("ButtonIcon", i), b.Icon, PictureRef());
        // Follows the reading of the icon, since it works on the picture now stored in the button.
        // The cast is exact because the count was limited above.
        PrepareButtonPicture(static_cast<int16_t>(i));
        PropBag.ReadProperty(keyOf("ButtonIconSize", i), b.IconSize, int16_t(16));
        PropBag.ReadProperty(keyOf("ButtonToolTipText", i), b.ToolTipText, QString());
        PropBag.ReadProperty(keyOf("ButtonKey", i), b.Key, QString());
        PropBag.ReadProperty(keyOf("ButtonAlignment", i), b.Alignment, int32_t(0));
        b.Type = PropBag.readInteger(keyOf("ButtonType", i), 0);
        b.Style = PropBag.readInteger(keyOf("ButtonStyle", i), 0);
        PropBag.ReadProperty(keyOf("ButtonForeColor", i), b.ForeColor, OleColor(0xB75F31));
        b.State = PropBag.readInteger(keyOf("ButtonState", i), 0);
        PropBag.ReadProperty(keyOf("ButtonValue", i), b.Value, false);
        PropBag.ReadProperty(keyOf("ButtonUseMaskColor", i), b.UseMaskColor, true);
        PropBag.ReadProperty(keyOf("ButtonMaskColor", i), b.MaskColor, OleColor(0xFF00FF));
        ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(i - 1)];
        // The live state is not saved as such. It is rebuilt from the saved State and Value, and
        // every button starts out visible.
        s.DrawState = b.State;
        s.Toggled = b.Value;
        s.Visible = true;
    }
    // Positions and sizes are worked out afresh. The ButtonLeft, ButtonTop, ButtonWidth and
    // ButtonHeight keys that WriteProperties stores are not read back.
    MeasureToolbarButtons(1, false);
    int32_t from = 1, to = -1;
    DrawButtonRange(false, from, to);
    // No button is under the pointer yet; -1 lies outside the numbering, which begins at 1.
    m_HoverIndex = -1;
    // The three visible strips are watched for two messages, which reach WindowMessage through the
    // handler connected in Initialize. The hidden scratch box is left out, and a strip that does
    // not exist is skipped.
    if (m_USSubClass1)
        for (PictureBox* box : {PicCenter(), PicLeft(), PicRight()})
            if (box)
                m_USSubClass1->StartSubclass(box->hWnd(), eMsgWhen::MSG_AFTER, {675, 512});
}

// The counterpart of ReadProperties. The third argument is the reader's default, and a value equal
// to it is left out of the bag, so a default changed on one side only would alter saved toolbars
// when they load.
void USToolBar::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    PropBag.WriteProperty(QStringLiteral("ButtonCount"), m_ButtonCount, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("GradientColorDown1"), m_GradientColorDown1, OleColor(0xFBF0DD));
    PropBag.WriteProperty(QStringLiteral("GradientColorDown2"), m_GradientColorDown2, OleColor(0xFCE0C4));
    PropBag.WriteProperty(QStringLiteral("GradientColorDownRight1"), m_GradientColorDownRight1, OleColor(0xFBF0DD));
    PropBag.WriteProperty(QStringLiteral("GradientColorDownRight2"), m_GradientColorDownRight2, OleColor(0xFCE0C4));
    PropBag.WriteProperty(QStringLiteral("GradientColorOver1"), m_GradientColorOver1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("GradientColorOver2"), m_GradientColorOver2, OleColor(0xFCEDDD));
    PropBag.WriteProperty(QStringLiteral("GradientColorOverRight1"), m_GradientColorOverRight1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("GradientColorOverRight2"), m_GradientColorOverRight2, OleColor(0xFCEDDD));
    PropBag.WriteProperty(QStringLiteral("GripperColor"), m_GripperColor, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("IsStrech"), m_IsStrech, false);
    // Crosswise, as in the reader: the key RightColor1 carries m_RightColor2 and the other way
    // round. Straightening only one side would swap the end panel's colours at each save and load.
    PropBag.WriteProperty(QStringLiteral("RightColor1"), m_RightColor2, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("RightColor2"), m_RightColor1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("ShowEndPanel"), m_ShowEndPanel, true);
    PropBag.WriteProperty(QStringLiteral("ShowGripper"), m_ShowGripper, true);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    // Serves as the default for every button's font, so a button that uses the container's font
    // saves none and takes up the container's font of the day when loaded.
    const FontRef ambient = Ambient().Font;
    for (int32_t i = 1; i <= m_ButtonCount; ++i) {
        const ToolbarButton& b = m_Buttons[static_cast<size_t>(i - 1)];
        PropBag.WriteProperty(keyOf("ButtonCaption", i), b.Caption, QString());
        PropBag.WriteProperty(keyOf("ButtonEnabled", i), b.Enabled, true);
        PropBag.WriteProperty(keyOf("ButtonIcon", i), b.Icon, PictureRef());
        PropBag.WriteProperty(keyOf("ButtonIconSize", i), b.IconSize, int16_t(16));
        PropBag.WriteProperty(keyOf("ButtonToolTipText", i), b.ToolTipText, QString());
        PropBag.WriteProperty(keyOf("ButtonKey", i), b.Key, QString());
        PropBag.WriteProperty(keyOf("ButtonAlignment", i), b.Alignment, int32_t(0));
        PropBag.WriteProperty(keyOf("ButtonType", i), b.Type, int32_t(0));
        PropBag.WriteProperty(keyOf("ButtonStyle", i), b.Style, int32_t(0));
        PropBag.WriteProperty(keyOf("ButtonForeColor", i), b.ForeColor, OleColor(0xB75F31));
        PropBag.WriteProperty(keyOf("ButtonFont", i), b.Font, ambient);
        PropBag.WriteProperty(keyOf("ButtonState", i), b.State, int32_t(0));
        PropBag.WriteProperty(keyOf("ButtonValue", i), b.Value, false);
        // Geometry is kept in 32 bits but saved in 16. A button at 40000 is written as 32767
        // instead of wrapping to a negative position.
        PropBag.WriteProperty(keyOf("ButtonLeft", i), saturated16(b.Left), int16_t(0));
        PropBag.WriteProperty(keyOf("ButtonTop", i), saturated16(b.Top), int16_t(0));
        PropBag.WriteProperty(keyOf("ButtonWidth", i), saturated16(b.Width), int16_t(0));
        PropBag.WriteProperty(keyOf("ButtonHeight", i), saturated16(b.Height), int16_t(0));
        PropBag.WriteProperty(keyOf("ButtonUseMaskColor", i), b.UseMaskColor, true);
        PropBag.WriteProperty(keyOf("ButtonMaskColor", i), b.MaskColor, OleColor(0xFF00FF));
    }
}

// The page goes first, while the toolbar it was opened for still exists. The image list is not
// owned here, so only the pointer is dropped.
void USToolBar::UserControl_Terminate()
{
    m_page.reset();
    m_BoundImageList = nullptr;
}

// The page is created on the first call and kept for later ones. It receives a list holding this
// toolbar alone.
bool USToolBar::ShowPropertyPage()
{
    if (!m_page)
        m_page = std::make_unique<ppgToolbar>();
    return m_page->open({this});
}

// ---- Theme and colours ----

void USToolBar::setTheme(int32_t theme)
{
    // There is no test for an unchanged number, so setting the current theme again brings its
    // preset colours back over any changed since.
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

void USToolBar::ApplyTheme()
{
    // A number outside 0 to 6 leaves the colours as they are, yet the toolbar is still redrawn
    // below.
    if (m_Theme >= 0 && m_Theme < 7) {
        const ToolBarThemePreset& t = ToolBarPresets[m_Theme];
        // Six preset colours fill twelve fields: the end panel takes the normal pair, and the
        // right-hand parts take the pressed and hover pairs of the buttons.
        m_GradientColor1 = m_RightColor1 = t.gradient1;
        m_GradientColor2 = m_RightColor2 = t.gradient2;
        m_GradientColorDown1 = m_GradientColorDownRight1 = t.down1;
        m_GradientColorDown2 = m_GradientColorDownRight2 = t.down2;
        m_GradientColorOver1 = m_GradientColorOverRight1 = t.over1;
        m_GradientColorOver2 = m_GradientColorOverRight2 = t.over2;
        m_GripperColor = 0xFFFFFF;
        // The area behind the strips takes the darker end of the gradient, or the same colour
        // where the preset has no gradient.
        UserControl::setBackColor(t.gradient2);
    }
    RedrawToolbar();
}

// The shared path of the colour setters. The field comes by reference and is stored first, so that
// both the notification and the redraw find the new colour. The theme number stays as it was.
void USToolBar::colourChanged(OleColor& field, OleColor value, const char* name)
{
    field = value;
    PropertyChanged(QString::fromLatin1(name));
    RedrawToolbar();
}

// Unlike most button setters, these do not compare with the old value: setting the same colour
// still notifies and redraws.
void USToolBar::setRightColor1(OleColor c) { colourChanged(m_RightColor1, c, "RightColor1"); }
void USToolBar::setRightColor2(OleColor c) { colourChanged(m_RightColor2, c, "RightColor2"); }
void USToolBar::setGripperColor(OleColor c) { colourChanged(m_GripperColor, c, "GripperColor"); }
void USToolBar::setGradientColorDownRight1(OleColor c) { colourChanged(m_GradientColorDownRight1, c, "GradientColorDownRight1"); }
void USToolBar::setGradientColorDownRight2(OleColor c) { colourChanged(m_GradientColorDownRight2, c, "GradientColorDownRight2"); }
void USToolBar::setGradientColorOverRight2(OleColor c) { colourChanged(m_GradientColorOverRight2, c, "GradientColorOverRight2"); }
void USToolBar::setGradientColorOverRight1(OleColor c) { colourChanged(m_GradientColorOverRight1, c, "GradientColorOverRight1"); }
void USToolBar::setGradientColorDown1(OleColor c) { colourChanged(m_GradientColorDown1, c, "GradientColorDown1"); }
void USToolBar::setGradientColorDown2(OleColor c) { colourChanged(m_GradientColorDown2, c, "GradientColorDown2"); }
void USToolBar::setGradientColorOver1(OleColor c) { colourChanged(m_GradientColorOver1, c, "GradientColorOver1"); }
void USToolBar::setGradientColorOver2(OleColor c) { colourChanged(m_GradientColorOver2, c, "GradientColorOver2"); }
void USToolBar::setGradientColor2(OleColor c) { colourChanged(m_GradientColor2, c, "GradientColor2"); }
void USToolBar::setGradientColor1(OleColor c) { colourChanged(m_GradientColor1, c, "GradientColor1"); }

// The order counts: measuring settles where the buttons lie, the background is painted next, and
// the buttons are drawn on top of it.
void USToolBar::RedrawToolbar()
{
    MeasureToolbarButtons(1, false);
    // Unless a whole drawing is due, the buttons' drawing keeps the strip.
    RepaintBackground(!m_drawDue);
    int32_t from = 1, to = -1;
    DrawButtonRange(false, from, to);
}

// Gives the colour halfway between two others, channel by channel. White and 0xE5E5E5 give
// 0xF2F2F2, since (255 + 229) / 2 is 242.
OleColor USToolBar::MixColors(OleColor Color1, OleColor Color2)
{
    // System colours are mixed as the colours they stand for.
    const uint32_t a = paint::rgb(Color1), b = paint::rgb(Color2);
    OleColor result = 0;
    // The shifts 0, 8 and 16 pick the three colour bytes, and the top byte of the result stays
    // zero.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double mean = (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2.0;
        // Halves go to the even neighbour: 2 and 3 have the mean 2.5 and give 2, while 1 and 2
        // have the mean 1.5 and also give 2.
        result |= static_cast<OleColor>(plat::roundHalfEven(mean)) << shift;
    }
    return result;
}

// ---- Buttons ----

ToolbarButton* USToolBar::at(int32_t Index)
{
    // The one place that turns a button number into a vector position. Zero, negative numbers and
    // numbers past the count give null, and the getters and setters rely on that for their range
    // check.
    return Index >= 1 && Index <= m_ButtonCount ? &m_Buttons[static_cast<size_t>(Index - 1)] : nullptr;
}

const ToolbarButton* USToolBar::at(int32_t Index) const
{
    return Index >= 1 && Index <= m_ButtonCount ? &m_Buttons[static_cast<size_t>(Index - 1)] : nullptr;
}

// The pointer leads into the vector and is good only until the buttons change; adding one can move
// them all.
const ToolbarButton* USToolBar::button(int32_t Index) const { return at(Index); }

const ToolbarButtonState* USToolBar::buttonState(int32_t Index) const
{
    // Checks against the button count but reads the other vector, which is sound only while both
    // have the same length.
    return Index >= 1 && Index <= m_ButtonCount ? &m_ButtonStates[static_cast<size_t>(Index - 1)] : nullptr;
}

// Appends a button and returns its number, counted from 1.
int16_t USToolBar::AddButton(const ButtonOptions& o)
{
    // Zero is not a valid button number, so callers can tell a full toolbar from a success.
    if (m_ButtonCount >= MaxButtons)
        return 0;
    // Both vectors grow together and the count follows at once, so that calls further down which
    // take the new number find the button.
    m_Buttons.emplace_back();
    m_ButtonStates.emplace_back();
    m_ButtonCount = static_cast<int32_t>(m_Buttons.size());
    ToolbarButton& b = m_Buttons.back();
    b.Type = o.TypeAdd;
    // Without a font of its own the button takes the container's, as a loaded button does.
    b.Font = o.FontAdd ? o.FontAdd : Ambient().Font;
    b.Caption = o.CaptionAdd;
    b.Key = o.KeyAdd;
    if (o.IconAdd) {
        b.Icon = o.IconAdd;
        PrepareButtonPicture(static_cast<int16_t>(m_ButtonCount));
    }
    b.IconSize = o.IconSizeAdd;
    b.Alignment = o.ButtonAlignmentAdd;
    b.ToolTipText = o.ToolTipTextAdd;
    b.ForeColor = o.ForeColorAdd;
    b.Style = o.StyleAdd;
    b.State = o.StateAdd;
    b.UseMaskColor = o.UseMaskColorAdd;
    b.MaskColor = o.MaskColorAdd;
    b.Enabled = true;
    b.Value = false;
    // The drawn state starts from the requested one, the same pairing that loading sets up.
    m_ButtonStates.back().DrawState = o.StateAdd;
    const int16_t result = static_cast<int16_t>(m_ButtonCount);
    // Only the new button needs measuring; buttons come one at a time, so
    // the drawing waits for the next paint cycle.
    MeasureToolbarButtons(m_ButtonCount, false);
    // The flag is up only around the change of width, so that a resize it sets off does not draw
    // straight away.
    m_deferDrawing = true;
    setControlWidth(m_PreferredWidth);
    m_deferDrawing = false;
    // Marked before invalidate, so that the paint it asks for finds the drawing due. RedrawToolbar
    // reads the same flag when it repaints the background.
    m_drawDue = true;
    invalidate();
    return result;
}

// Defines a getter that answers a wrong button number with the type's empty value: 0, false, an
// empty string or a null reference. A caller cannot tell that from a button that really holds it.
#define VL_GETTER(Type, Name, Field)                                                                                                                 \
    Type USToolBar::Name(int16_t Index) const                                                                                                     \
    {                                                                                                                                              \
        const ToolbarButton* b = at(Index);                                                                                                        \
        return b ? static_cast<Type>(b->Field) : Type{};                                                                                           \
    }

// The variant for geometry, which is held in 32 bits: values too large for the result are held at
// its limit, where a plain cast would wrap.
#define VL_GETTER16(Name, Field)                                                                                                                    \
    int16_t USToolBar::Name(int16_t Index) const                                                                                                  \
    {                                                                                                                                              \
        const ToolbarButton* b = at(Index);                                                                                                        \
        return b ? saturated16(b->Field) : int16_t(0);                                                                                             \
    }

// The second name is the property seen by callers, the last the field behind it. Positions and
// sizes must use the 16-bit variant. Both macros are undefined right after the list.
VL_GETTER(int32_t, ButtonAlignment, Alignment)
VL_GETTER(QString, ButtonCaption, Caption)
VL_GETTER(bool, ButtonEnabled, Enabled)
VL_GETTER(FontRef, ButtonFont, Font)
VL_GETTER(OleColor, ButtonForeColor, ForeColor)
VL_GETTER16(ButtonHeight, Height)
VL_GETTER(PictureRef, ButtonIcon, Icon)
VL_GETTER(int16_t, ButtonIconSize, IconSize)
VL_GETTER(QString, ButtonKey, Key)
VL_GETTER16(ButtonLeft, Left)
VL_GETTER(OleColor, ButtonMaskColor, MaskColor)
VL_GETTER16(ButtonRHeight, RHeight)
VL_GETTER(int16_t, ButtonState, State)
VL_GETTER(int32_t, ButtonStyle, Style)
VL_GETTER(QString, ButtonToolTipText, ToolTipText)
VL_GETTER16(ButtonTop, Top)
VL_GETTER(int32_t, ButtonType, Type)
VL_GETTER(bool, ButtonUseMaskColor, UseMaskColor)
VL_GETTER(bool, ButtonValue, Value)
VL_GETTER16(ButtonWidth, Width)
#undef VL_GETTER
#undef VL_GETTER16

// Geometry lets store and nothing more: the next measure overwrites them.
void USToolBar::setButtonHeight(int16_t Index, int16_t v)
{
    // A wrong number is ignored silently here and in the other geometry setters.
    if (ToolbarButton* b = at(Index))
        b->Height = v;
}
void USToolBar::setButtonLeft(int16_t Index, int16_t v)
{
    if (ToolbarButton* b = at(Index))
        b->Left = v;
}
void USToolBar::setButtonRHeight(int16_t Index, int16_t v)
{
    if (ToolbarButton* b = at(Index))
        b->RHeight = v;
}
void USToolBar::setButtonTop(int16_t Index, int16_t v)
{
    if (ToolbarButton* b = at(Index))
        b->Top = v;
}
void USToolBar::setButtonWidth(int16_t Index, int16_t v)
{
    if (ToolbarButton* b = at(Index))
        b->Width = v;
}

// The pattern of most button setters: look the button up, do nothing if it is missing or already
// has the value, and otherwise hand over to ApplyButtonProperty. The first argument there selects
// the property, so each setter must keep its own number.
void USToolBar::setButtonAlignment(int16_t Index, int32_t value)
{
    if (const ToolbarButton* b = at(Index); b && b->Alignment != value)
        ApplyButtonProperty(12, Index, value);
}

void USToolBar::setButtonCaption(int16_t Index, const QString& value)
{
    const ToolbarButton* b = at(Index);
    // An unchanged caption ends here, which spares the redraw of the buttons below.
    if (!b || b->Caption == value)
        return;
    ApplyButtonProperty(1, Index, value);
    int32_t from = 1, to = -1;
    DrawButtonRange(false, from, to);
}

void USToolBar::setButtonEnabled(int16_t Index, bool value)
{
    if (const ToolbarButton* b = at(Index); b && b->Enabled != value)
        ApplyButtonProperty(2, Index, value);
}

// Fonts are compared by their contents, so another font object with the same settings changes
// nothing. A null font is ignored, while a button that has no font yet accepts any.
void USToolBar::setButtonFont(int16_t Index, const FontRef& value)
{
    const ToolbarButton* b = at(Index);
    if (!b || !value)
        return;
    // The character set is not compared, as the toolbar has always done.
    if (const StdFont* f = b->Font.get(); f && f->Name() == value->Name() && f->Bold() == value->Bold() && f->Italic() == value->Italic() &&
                                          f->Size() == value->Size() && f->Strikethrough() == value->Strikethrough() &&
                                          f->Underline() == value->Underline() && f->Weight() == value->Weight())
        return;
    ApplyButtonProperty(11, Index, value);
}

void USToolBar::setButtonForeColor(int16_t Index, OleColor value)
{
    // The colour travels as a signed number. A system colour with its top bit set becomes negative
    // but keeps its bits.
    if (const ToolbarButton* b = at(Index); b && b->ForeColor != value)
        ApplyButtonProperty(7, Index, static_cast<int32_t>(value));
}

void USToolBar::setButtonIcon(int16_t Index, const PictureRef& value)
{
    // Pictures are not compared, so assigning the same one again is applied and drawn once more.
    if (!at(Index))
        return;
    ApplyButtonProperty(4, Index, value);
    int32_t from = 1, to = -1;
    DrawButtonRange(false, from, to);
}

void USToolBar::setButtonIconSize(int16_t Index, int16_t value)
{
    const ToolbarButton* b = at(Index);
    if (!b || b->IconSize == value)
        return;
    ApplyButtonProperty(5, Index, int32_t(value));
    int32_t from = 1, to = -1;
    DrawButtonRange(false, from, to);
}

void USToolBar::setButtonKey(int16_t Index, const QString& value)
{
    if (const ToolbarButton* b = at(Index); b && b->Key != value)
        ApplyButtonProperty(3, Index, value);
}

void USToolBar::setButtonMaskColor(int16_t Index, OleColor value)
{
    if (const ToolbarButton* b = at(Index); b && b->MaskColor != value)
        ApplyButtonProperty(15, Index, static_cast<int32_t>(value));
}

void USToolBar::setButtonState(int16_t Index, int16_t value)
{
    const ToolbarButton* b = at(Index);
    if (!b || b->State == value)
        return;
    // The lookup above has checked the number, so the position is valid in this vector too. The
    // drawn state is changed first, so that a drawing made while the property is applied already
    // shows it.
    m_ButtonStates[static_cast<size_t>(Index - 1)].DrawState = value;
    ApplyButtonProperty(9, Index, int32_t(value));
}

void USToolBar::setButtonStyle(int16_t Index, int32_t value)
{
    if (const ToolbarButton* b = at(Index); b && b->Style != value)
        ApplyButtonProperty(8, Index, value);
}

void USToolBar::setButtonToolTipText(int16_t Index, const QString& value)
{
    if (const ToolbarButton* b = at(Index); b && b->ToolTipText != value)
        ApplyButtonProperty(6, Index, value);
}

void USToolBar::setButtonType(int16_t Index, int32_t value)
{
    if (const ToolbarButton* b = at(Index); b && b->Type != value)
        ApplyButtonProperty(13, Index, value);
}

void USToolBar::setButtonUseMaskColor(int16_t Index, bool value)
{
    if (const ToolbarButton* b = at(Index); b && b->UseMaskColor != value)
        ApplyButtonProperty(14, Index, value);
}

// Keeps a toggle button's look in step with its value: on draws it pressed, off draws it normal.
// The stored State is not touched here.
void USToolBar::setButtonValue(int16_t Index, bool value)
{
    const ToolbarButton* b = at(Index);
    if (!b || b->Value == value)
        return;
    ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(Index - 1)];
    s.Toggled = value;
    s.DrawState = value ? StatePressed : StateNormal;
    ApplyButtonProperty(10, Index, value);
}

// ---- Switches ----

void USToolBar::setIsStrech(bool on)
{
    m_IsStrech = on;
    // Only the end panel is redrawn. Its colours are passed with the second one first, as in
    // setShowEndPanel.
    DrawEndPanel(m_RightColor2, m_RightColor1);
}

void USToolBar::setShowEndPanel(bool on)
{
    m_ShowEndPanel = on;
    // The strip keeps its drawing because AutoRedraw is on, so a panel switched off has to be
    // wiped explicitly.
    if (!on)
        if (PictureBox* p = PicRight())
            p->Cls();
    DrawEndPanel(m_RightColor2, m_RightColor1);
}

void USToolBar::setShowGripper(bool on)
{
    m_ShowGripper = on;
    // The left strip holds its drawing in the same way and is cleared before the gripper's drawing
    // routine runs.
    if (!on)
        if (PictureBox* p = PicLeft())
            p->Cls();
    DrawGripper();
}

} // namespace vellumark
