// The button's properties, theme presets, saved keys and tool tip.

#include "vellumark/controls/button/USButton.h"

#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/button/HandCursor.h"
#include "vellumark/controls/button/pages/ppgPicture.h"
#include "vellumark/dialogs/CTooltip.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Registration happens while the namespace-scope objects are initialised, so no caller has to run
// a set-up step before asking the registry for this class name. The constant exists to give that
// call a place to run; the lambda makes a separate button for each request.
const bool registeredUSButton = ControlRegistry::global().add(QString::fromLatin1(USButton::ClassName), [] { return std::make_unique<USButton>(); });

// An OLE colour with the top bit set names a system colour by index, here 0x11, so this value has
// to be resolved before it is used as blue, green and red bytes.
constexpr OleColor GreyText = 0x80000011u;

// clang-format off
constexpr ButtonLook PresetsUSButton[7] = {
    // Office Blue
    {0, 1, 0x000000, 0x000000, 0x000000, GreyText, 0xE2A981, 0x78A8C1, 0x78A8C1, 0xC8D0D4,
     {0xFFEFE3, 0xFFE3CE, 0xFFD1AE, 0xFFDABE}, {0xDBFDFF, 0xBBF2FF, 0x49D3FF, 0x92E6FF},
     {0xA4D6FF, 0x79C0FF, 0x42AEFE, 0x70D8FE}, {0xD8E9EC, 0xD8E9EC, 0xD8E9EC, 0xD8E9EC}},
    // Office Silver
    {0, 1, 0x000000, 0x000000, 0x000000, GreyText, 0x808080, 0x78A8C1, 0x78A8C1, 0xC8D0D4,
     {0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0xC0C0C0}, {0xDBFDFF, 0xBBF2FF, 0x49D3FF, 0x92E6FF},
     {0xA4D6FF, 0x79C0FF, 0x42AEFE, 0x70D8FE}, {0xD8E9EC, 0xD8E9EC, 0xD8E9EC, 0xD8E9EC}},
    // Windows 8
    {3, 0, 0x000000, 0x000000, 0x000000, GreyText, 0xDBC9BA, 0xEAB47E, 0xE59D56, 0xD9D9D9,
     {0xFFFFFF, 0xE5E5E5, 0xE5E5E5, 0xE5E5E5}, {0xFFFFFF, 0xFCEDDD, 0xFCEDDD, 0xFCEDDD},
     {0xFBF0DD, 0xFCE0C4, 0xFCE0C4, 0xFCE0C4}, {0xEFEFEF, 0xEFEFEF, 0xEFEFEF, 0xEFEFEF}},
    // Windows 8 Green
    {3, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, GreyText, 0x4BB062, 0x00C000, 0x404040, 0xC8D0D4,
     {0x4BB062, 0x4BB062, 0x4BB062, 0x4BB062}, {0x00C000, 0x00C000, 0x00C000, 0x00C000},
     {0x008000, 0x008000, 0x008000, 0x008000}, {0xD8E9EC, 0xD8E9EC, 0xD8E9EC, 0xD8E9EC}},
    // Windows 8 Red
    {3, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, GreyText, 0x5050C7, 0x4343E0, 0x3D3D99, 0xC8D0D4,
     {0x5050C7, 0x5050C7, 0x5050C7, 0x5050C7}, {0x4343E0, 0x4343E0, 0x4343E0, 0x4343E0},
     {0x3D3D99, 0x3D3D99, 0x3D3D99, 0x3D3D99}, {0xC8D0D4, 0xC8D0D4, 0xC8D0D4, 0xC8D0D4}},
    // Windows 8 Orange
    {3, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, GreyText, 0x119CF3, 0x80C0FF, 0x0040C0, 0xC8D0D4,
     {0x119CF3, 0x119CF3, 0x119CF3, 0x119CF3}, {0x80C0FF, 0x80C0FF, 0x80C0FF, 0x80C0FF},
     {0x0040C0, 0x0040C0, 0x0040C0, 0x0040C0}, {0xD8E9EC, 0xD8E9EC, 0xD8E9EC, 0xD8E9EC}},
    // Windows 8 Black
    {3, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, GreyText, 0x000000, 0x808080, 0x404040, 0xC8D0D4,
     {0x000000, 0x000000, 0x000000, 0x000000}, {0x808080, 0x808080, 0x808080, 0x808080},
     {0x404040, 0x404040, 0x404040, 0x404040}, {0xC8D0D4, 0xC8D0D4, 0xC8D0D4, 0xC8D0D4}},
};
// clang-format on

// The saved colour keys of the look, in the reading order after the pointer keys.
struct ColourKey {
    // The key is what saved forms contain. Renaming one would make old forms fall back to the
    // default for that colour.
    const char* key;
    // A pointer to member lets one table serve both reading and writing, and lets the same entry
    // pick the value from m_look and its default from the preset.
    OleColor ButtonLook::*field;
};
// A single colour added to ButtonLook needs an entry here as well, or it is neither saved nor
// restored.
constexpr ColourKey SingleColourKeys[] = {
    {"ForeColor", &ButtonLook::ForeColor},           {"ForeColorDisabled", &ButtonLook::ForeColorDisabled},
    {"ForeColorDown", &ButtonLook::ForeColorDown},   {"ForeColorOver", &ButtonLook::ForeColorOver},
    {"BorderColor", &ButtonLook::BorderColor},       {"BorderColorDisabled", &ButtonLook::BorderColorDisabled},
    {"BorderColorDown", &ButtonLook::BorderColorDown}, {"BorderColorOver", &ButtonLook::BorderColorOver},
};
// Stands for four saved keys at once; the member pointer names a whole array of four colours,
// which the loops then index.
struct GradientKey {
    const char* prefix;
    OleColor (ButtonLook::*field)[4];
};
// The prefix must stay distinct once a digit is added, as in GradientColor1 beside
// GradientColorOver1.
constexpr GradientKey GradientKeys[] = {
    {"GradientColor", &ButtonLook::Gradient},
    {"GradientColorDisabled", &ButtonLook::GradientDisabled},
    {"GradientColorDown", &ButtonLook::GradientDown},
    {"GradientColorOver", &ButtonLook::GradientOver},
};

// Turns the zero-based array position into the one-based number used in saved keys: the prefix
// GradientColorOver with i = 2 gives GradientColorOver3, the same name setGradientColorOver(3, c)
// announces.
QString gradientKey(const GradientKey& g, int i) { return QStringLiteral("%1%2").arg(QLatin1String(g.prefix)).arg(i + 1); }

} // namespace

// The bounds repeat the size of the preset table, so both change together. Themes -1 and 7 give
// null; 0 and 6 give the first and last row. The pointer refers to constant static data and must
// not be freed.
const ButtonLook* ButtonPreset(int32_t theme) { return theme >= 0 && theme < 7 ? &PresetsUSButton[theme] : nullptr; }

// Preset 2 is copied in because m_look starts with zeros. It matches the initial m_Theme and the
// defaults used for loading and saving, so a change of default theme has to reach all of them.
USButton::USButton()
{
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
    setDefaultCancel(true);
    m_look = PresetsUSButton[2];
}

// Defined here because the header only forward declares the types held by its unique_ptr members,
// and destroying them needs the complete types.
USButton::~USButton() = default;

// ---- Lifecycle ----

void USButton::UserControl_Initialize()
{
    // The helper objects come before any property is loaded, since UserControl_ReadProperties
    // hands over the saved picture almost at once.
    m_dib = std::make_unique<c32bppDIB>();
    m_tip = std::make_unique<CTooltip>();
    m_PropertiesReady = false;
    // The cast gives null when the helper control could not be made or has another type. The
    // button then works without leave messages, as each use tests the pointer.
    m_USSubClass1 = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    if (m_USSubClass1)
        m_USSubClass1->WndProc.connect(
            [this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM, std::int32_t&) {
                // Leave messages count only in a running form; at design time the look is not
                // changed by the pointer.
                if (message != plat::WM_MOUSELEAVE || !m_UserMode)
                    return;
                // Cleared before the space test, so that a later setEnabled(true) chooses the
                // normal look even if the pointer left while the space bar was held.
                m_IsOver = false;
                // Windows ends a leave request once it has delivered the message, so the flag must
                // fall with it.
                m_IsTracking = false;
                // A button held down by the space bar keeps its look when the pointer goes, and
                // MouseExit is not raised in that case.
                if (m_SpaceIsDown)
                    return;
                // A disabled button keeps its disabled look but still raises MouseExit. After a
                // left press, button 1, the redraw to normal is forced.
                if (m_Enabled)
                    RedrawButton(0, m_LastButton == 1);
                MouseExit.raise();
            });
}

void USButton::UserControl_InitProperties()
{
    // Taken once, so that font, caption and run mode below come from the same set of ambient
    // values.
    const AmbientProperties ambient = Ambient();
    // A container without a font gets a fresh standard one, so the button does not start with a
    // null font.
    UserControl::setFont(ambient.Font ? ambient.Font : StdFont::create());
    m_Picture = m_PictureOn = m_PictureOver = nullptr;
    m_Caption = ambient.DisplayName;
    m_look = PresetsUSButton[2];
    // Needs m_look to be filled first. The qualified call sets the surface colour only; the
    // button's own setBackColor would store it in m_BackColor and announce a change.
    UserControl::setBackColor(m_look.Gradient[0]);
    // The derived colours are built at once: without them a new button's
    // checked face and masked pictures came out black.
    BuildDerivedColors();
    // Set only after the look and the derived colours are in place.
    m_PropertiesReady = true;
    // A button added to a running form hears only this handler: it takes
    // its run mode here too, or it would never show the look under the pointer.
    m_UserMode = ambient.UserMode;
    // Must follow the assignment of m_UserMode above, which decides whether the hand is shown.
    if (m_UserMode && m_HandPointer)
        applyHandPointer();
    // Asked for here and in UserControl_ReadProperties, because a button may be started by either
    // one.
    watchMouseLeave();
}

// Needs the window to exist, since it passes hWnd(). Only WM_MOUSELEAVE is listed, and MSG_AFTER
// lets the window's own handling run before the handler connected in UserControl_Initialize.
void USButton::watchMouseLeave()
{
    if (m_USSubClass1)
        m_USSubClass1->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_MOUSELEAVE)});
}

// Loads the fields directly and not through the setters, so there is no notification or redraw for
// each key; one forced redraw at the end shows the result.
void USButton::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_UserMode = Ambient().UserMode;
    setPicture32Dib(PropBag.readBytes(QStringLiteral("DibPicture")));
    // The key names differ from the members: PicDown fills m_PictureOver and PicHot fills
    // m_PictureOn. UserControl_WriteProperties uses the same pairs, and changing one side alone
    // would exchange the pictures of saved forms.
    m_PictureOver = PropBag.readPicture(QStringLiteral("PicDown"));
    m_PictureOn = PropBag.readPicture(QStringLiteral("PicHot"));
    m_Picture = PropBag.readPicture(QStringLiteral("PicNormal"));
    m_PictureToChange = PropBag.readPicture(QStringLiteral("PicToChange"));
    // The fallback passed to readFont is never a null ambient font: a new standard font takes its
    // place.
    const FontRef ambientFont = Ambient().Font ? Ambient().Font : StdFont::create();
    if (FontRef font = PropBag.readFont(QStringLiteral("Font"), ambientFont))
        UserControl::setFont(font);
    UserControl::setMouseIcon(PropBag.readPicture(QStringLiteral("MouseIcon")));
    PropBag.ReadProperty(QStringLiteral("CaptionDistance"), m_CaptionDistance, int16_t(0));
    PropBag.ReadProperty(QStringLiteral("Alignment"), m_Alignment, int32_t(OnCenter));
    PropBag.ReadProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    readToolTipMembers(PropBag);
    PropBag.ReadProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, true);
    PropBag.ReadProperty(QStringLiteral("ShowFocusRectDown"), m_ShowFocusRectDown, false);
    PropBag.ReadProperty(QStringLiteral("Locked"), m_Locked, false);
    PropBag.ReadProperty(QStringLiteral("BackColor"), m_BackColor, OleColor(0xFFFFFF));
    // The default is the control's display name, the same text a newly placed button receives.
    PropBag.ReadProperty(QStringLiteral("Caption"), m_Caption, Ambient().DisplayName);
    PropBag.ReadProperty(QStringLiteral("CheckBox"), m_CheckBoxMode, false);
    PropBag.ReadProperty(QStringLiteral("Enabled"), m_Enabled, true);
    PropBag.ReadProperty(QStringLiteral("HandPointer"), m_HandPointer, true);
    PropBag.ReadProperty(QStringLiteral("MaskColor"), m_MaskColor, OleColor(0xC0C0C0));
    PropBag.ReadProperty(QStringLiteral("PicAlign"), m_PictureAlignment, int32_t(PictureLeftOfCaption));
    PropBag.ReadProperty(QStringLiteral("PicOpacity"), m_Opacity, 1.0f);
    PropBag.ReadProperty(QStringLiteral("PicSize"), m_PictureSize, int32_t(PictureNormal));
    // The H key fills m_PictureSizeX and the W key m_PictureSizeY, because X is the height of the
    // picture box here.
    PropBag.ReadProperty(QStringLiteral("PicSizeH"), m_PictureSizeX, int32_t(16));
    PropBag.ReadProperty(QStringLiteral("PicSizeW"), m_PictureSizeY, int32_t(16));
    PropBag.ReadProperty(QStringLiteral("UseMask"), m_UseMaskColor, true);
    PropBag.ReadProperty(QStringLiteral("Value"), m_Value, false);
    PropBag.ReadProperty(QStringLiteral("State"), m_State, int32_t(0));
    UserControl::setMousePointer(PropBag.readInteger(QStringLiteral("MousePointer"), 0));
    // Defaults come from preset 2 whatever Theme was read above. The theme number does not reapply
    // its preset on loading, so colours changed by hand after choosing a theme survive.
    const ButtonLook& d = PresetsUSButton[2];
    PropBag.ReadProperty(QStringLiteral("ButtonShape"), m_look.ButtonShape, d.ButtonShape);
    PropBag.ReadProperty(QStringLiteral("GradientColors"), m_look.GradientColors, d.GradientColors);
    for (const ColourKey& k : SingleColourKeys)
        PropBag.ReadProperty(QString::fromLatin1(k.key), m_look.*k.field, d.*k.field);
    for (const GradientKey& g : GradientKeys)
        for (int i = 0; i < 4; ++i)
            PropBag.ReadProperty(gradientKey(g, i), (m_look.*g.field)[i], (d.*g.field)[i]);

    // Has to follow the reading of Caption, from which the key is taken.
    SetAccessKey();
    m_DisplayAsDefault = Ambient().DisplayAsDefault;
    UserControl::setEnabled(m_Enabled);
    // Comes after the saved MouseIcon and MousePointer were applied, so in a running form the hand
    // wins over them while HandPointer is on.
    if (m_UserMode && m_HandPointer)
        applyHandPointer();
    // Uses the colours read above and must run before the redraw, which would otherwise paint with
    // stale derived values.
    BuildDerivedColors();
    // Caption, font, shape and picture settings may all have changed, so the old boxes cannot be
    // kept.
    m_LayoutDirty = true;
    // The state is the one just loaded into m_State and so no change in itself; the draw is forced
    // for that reason.
    RedrawButton(m_State, true);
    m_PropertiesReady = true;
    watchMouseLeave();
}

// The keys and plain defaults repeat those in UserControl_ReadProperties. They must be edited in
// pairs, or a value equal to one default could return as the other.
void USButton::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    // The getter re-decodes the picture; saving reads it as stored.
    QByteArray dib;
    // Without an image object, or while the image is of the checkerboard type, the array stays
    // empty and matches the default passed below.
    if (m_dib && m_dib->ImageType() != ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        m_dib->GetOrginalFormat(dib);
    PropBag.WriteProperty(QStringLiteral("DibPicture"), dib, QByteArray());
    PropBag.WriteProperty(QStringLiteral("PicDown"), m_PictureOver, PictureRef());
    PropBag.WriteProperty(QStringLiteral("PicHot"), m_PictureOn, PictureRef());
    PropBag.WriteProperty(QStringLiteral("PicNormal"), m_Picture, PictureRef());
    PropBag.WriteProperty(QStringLiteral("PicToChange"), m_PictureToChange, PictureRef());
    PropBag.WriteProperty(QStringLiteral("Font"), Font(), Ambient().Font);
    PropBag.WriteProperty(QStringLiteral("MouseIcon"), MouseIcon(), PictureRef());
    PropBag.WriteProperty(QStringLiteral("CaptionDistance"), m_CaptionDistance, int16_t(0));
    PropBag.WriteProperty(QStringLiteral("Alignment"), m_Alignment, int32_t(OnCenter));
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    writeToolTipMembers(PropBag);
    PropBag.WriteProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, true);
    PropBag.WriteProperty(QStringLiteral("ShowFocusRectDown"), m_ShowFocusRectDown, false);
    PropBag.WriteProperty(QStringLiteral("Locked"), m_Locked, false);
    PropBag.WriteProperty(QStringLiteral("BackColor"), m_BackColor, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("Caption"), m_Caption, Ambient().DisplayName);
    PropBag.WriteProperty(QStringLiteral("CheckBox"), m_CheckBoxMode, false);
    PropBag.WriteProperty(QStringLiteral("Enabled"), m_Enabled, true);
    PropBag.WriteProperty(QStringLiteral("HandPointer"), m_HandPointer, true);
    PropBag.WriteProperty(QStringLiteral("MaskColor"), m_MaskColor, OleColor(0xC0C0C0));
    PropBag.WriteProperty(QStringLiteral("PicAlign"), m_PictureAlignment, int32_t(PictureLeftOfCaption));
    PropBag.WriteProperty(QStringLiteral("PicOpacity"), m_Opacity, 1.0f);
    PropBag.WriteProperty(QStringLiteral("PicSize"), m_PictureSize, int32_t(PictureNormal));
    PropBag.WriteProperty(QStringLiteral("PicSizeH"), m_PictureSizeX, int32_t(16));
    PropBag.WriteProperty(QStringLiteral("PicSizeW"), m_PictureSizeY, int32_t(16));
    PropBag.WriteProperty(QStringLiteral("UseMask"), m_UseMaskColor, true);
    PropBag.WriteProperty(QStringLiteral("Value"), m_Value, false);
    PropBag.WriteProperty(QStringLiteral("State"), m_State, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("MousePointer"), MousePointer(), int16_t(0));
    const ButtonLook& d = PresetsUSButton[2];
    PropBag.WriteProperty(QStringLiteral("ButtonShape"), m_look.ButtonShape, d.ButtonShape);
    PropBag.WriteProperty(QStringLiteral("GradientColors"), m_look.GradientColors, d.GradientColors);
    for (const ColourKey& k : SingleColourKeys)
        PropBag.WriteProperty(QString::fromLatin1(k.key), m_look.*k.field, d.*k.field);
    for (const GradientKey& g : GradientKeys)
        for (int i = 0; i < 4; ++i)
            PropBag.WriteProperty(gradientKey(g, i), (m_look.*g.field)[i], (d.*g.field)[i]);
}

void USButton::UserControl_Terminate()
{
    // The tip and image go before the button itself is destroyed. Saving and the tool tip methods
    // test these pointers, so they still accept a call afterwards.
    m_tip.reset();
    m_dib.reset();
}

void USButton::UserControl_Show()
{
    // The tip is attached to the button's window, so it is built when that is shown, and built
    // anew on each further show.
    CreateToolTip();
    m_IsHidden = false;
}

void USButton::UserControl_Hide() { m_IsHidden = true; }

// ---- Caption and font ----

void USButton::setCaptionDistance(int16_t pixels)
{
    m_CaptionDistance = pixels;
    notify("CaptionDistance");
    relayout();
}

void USButton::setAlignment(int32_t alignment)
{
    m_Alignment = alignment;
    notify("Alignment");
    relayout();
}

void USButton::setCaption(const QString& caption)
{
    m_Caption = caption;
    notify("Caption");
    // The access key is taken from the new text, so the caption must be stored first.
    SetAccessKey();
    relayout();
}

// Searches from the right for the last single "&" and returns the character after it. For "&Find
// && Go" it meets the "&" at 7, sees its twin at 6, goes on from 5, finds the one at 0 and returns
// "f".
QString USButton::AccessKeyOf(const QString& c)
{
    if (c.size() < 2)
        return {};
    // Starting at the last but one character guarantees that a found "&" has a character after it
    // to return.
    qsizetype i = c.size() - 2;
    while (i >= 0) {
        i = c.lastIndexOf(QLatin1Char('&'), i);
        if (i < 0)
            return {};
        if (i == 0 || c[i - 1] != QLatin1Char('&'))
            return QString(c[i + 1].toLower());
        // A doubled "&": go on left of the pair.
        if (i - 1 == 0)
            return {};
        i -= 2;
    }
    return {};
}

void USButton::SetAccessKey() { setAccessKeys(AccessKeyOf(m_Caption)); }

void USButton::setFont(const FontRef& font)
{
    // A null font leaves the current one in place; the notification and the new layout follow in
    // either case.
    if (font)
        UserControl::setFont(font);
    notify("Font");
    relayout();
}

bool USButton::FontBold() const { return Font() && Font()->Bold(); }
bool USButton::FontItalic() const { return Font() && Font()->Italic(); }
// Reports 0 when there is no font, which cannot be told apart from a font of that size.
float USButton::FontSize() const { return Font() ? Font()->Size() : 0.0f; }
bool USButton::FontStrikeThru() const { return Font() && Font()->Strikethrough(); }
bool USButton::FontUnderline() const { return Font() && Font()->Underline(); }

// The font setters change the Font object itself and do not go through setFont, so each has to
// announce its property and lay the caption out again on its own.
void USButton::setFontBold(bool on)
{
    if (Font())
        Font()->setBold(on);
    notify("FontBold");
    relayout();
}

void USButton::setFontItalic(bool on)
{
    if (Font())
        Font()->setItalic(on);
    notify("FontItalic");
    relayout();
}

void USButton::setFontSize(float points)
{
    if (Font())
        Font()->setSize(points);
    notify("FontSize");
    relayout();
}

void USButton::setFontStrikeThru(bool on)
{
    if (Font())
        Font()->setStrikethrough(on);
    // The announced name is spelled FontStrikethru, unlike the method, and a listener has to
    // compare with that spelling.
    notify("FontStrikethru");
    relayout();
}

void USButton::setFontUnderline(bool on)
{
    if (Font())
        Font()->setUnderline(on);
    notify("FontUnderline");
    relayout();
}

// ---- Appearance ----

void USButton::setTheme(int32_t theme)
{
    // The number is stored even when no preset belongs to it. setTheme(9) makes Theme() return 9
    // and leaves the look as it was.
    m_Theme = theme;
    notify("Theme");
    // The preset goes straight into the fields: no setter, no notification,
    // the surface back colour and the derived colours stay.
    if (const ButtonLook* preset = ButtonPreset(theme))
        m_look = *preset;
    // A preset can change the button shape as well as the colours, so a repaint alone is not
    // enough.
    relayout();
}

// Field, notification, surface colour and repaint follow in this order, so a listener already
// reads the new value while the picture on screen is still the old one. The name arrives as a
// QString because the gradient setters build theirs from an index.
void USButton::assignColour(OleColor& field, OleColor value, const QString& name, bool back)
{
    field = value;
    PropertyChanged(name);
    // Changes the base control's surface colour only; m_BackColor, which BackColor() returns,
    // stays.
    if (back)
        UserControl::setBackColor(value);
    repaint();
}

void USButton::setGradientColors(int32_t colors)
{
    m_look.GradientColors = colors;
    notify("GradientColors");
    repaint();
}

void USButton::setButtonShape(int32_t shape)
{
    m_look.ButtonShape = shape;
    notify("ButtonShape");
    relayout();
}

void USButton::setBorderColor(OleColor c) { assignColour(m_look.BorderColor, c, QStringLiteral("BorderColor"), false); }
void USButton::setBorderColorOver(OleColor c) { assignColour(m_look.BorderColorOver, c, QStringLiteral("BorderColorOver"), false); }
void USButton::setBorderColorDown(OleColor c) { assignColour(m_look.BorderColorDown, c, QStringLiteral("BorderColorDown"), false); }
void USButton::setBorderColorDisabled(OleColor c)
{
    assignColour(m_look.BorderColorDisabled, c, QStringLiteral("BorderColorDisabled"), false);
}

namespace {
// Public gradient indexes run from 1 to 4 and are lowered by one for the arrays. Getters answer 0
// outside that range, the same value as black, and setters do nothing, not even notify.
bool validIndex(int index) { return index >= 1 && index <= 4; }
} // namespace

OleColor USButton::GradientColor(int index) const { return validIndex(index) ? m_look.Gradient[index - 1] : 0; }
OleColor USButton::GradientColorOver(int index) const { return validIndex(index) ? m_look.GradientOver[index - 1] : 0; }
OleColor USButton::GradientColorDown(int index) const { return validIndex(index) ? m_look.GradientDown[index - 1] : 0; }
OleColor USButton::GradientColorDisabled(int index) const { return validIndex(index) ? m_look.GradientDisabled[index - 1] : 0; }

// The first colour of each state also becomes the surface back colour, as
// does the third disabled one.
void USButton::setGradientColor(int index, OleColor c)
{
    if (validIndex(index))
        assignColour(m_look.Gradient[index - 1], c, QStringLiteral("GradientColor%1").arg(index), index == 1);
}

void USButton::setGradientColorOver(int index, OleColor c)
{
    if (validIndex(index))
        assignColour(m_look.GradientOver[index - 1], c, QStringLiteral("GradientColorOver%1").arg(index), index == 1);
}

void USButton::setGradientColorDown(int index, OleColor c)
{
    if (validIndex(index))
        assignColour(m_look.GradientDown[index - 1], c, QStringLiteral("GradientColorDown%1").arg(index), index == 1);
}

void USButton::setGradientColorDisabled(int index, OleColor c)
{
    if (validIndex(index))
        assignColour(m_look.GradientDisabled[index - 1], c, QStringLiteral("GradientColorDisabled%1").arg(index), index == 1 || index == 3);
}

void USButton::setForeColor(OleColor c)
{
    m_look.ForeColor = c;
    notify("ForeColor");
    if (m_Enabled) {
        BuildDerivedColors();
        repaint();
    }
}

void USButton::setForeColorOver(OleColor c)
{
    m_look.ForeColorOver = c;
    // Stored without a repaint: the new colour appears with the next redraw.
    notify("ForeColorOver");
}

void USButton::setForeColorDown(OleColor c)
{
    m_look.ForeColorDown = c;
    notify("ForeColorDown");
}

void USButton::setForeColorDisabled(OleColor c) { assignColour(m_look.ForeColorDisabled, c, QStringLiteral("ForeColorDisabled"), false); }

// Changes m_BackColor and what is derived from it, not the surface colour of the base control. The
// derived colours are rebuilt before the repaint that uses them.
void USButton::setBackColor(OleColor c)
{
    m_BackColor = c;
    notify("BackColor");
    BuildDerivedColors();
    repaint();
}

void USButton::setMaskColor(OleColor c)
{
    m_MaskColor = c;
    // Keeps the resolved copy in step with m_MaskColor; it has to be renewed before the repaint
    // below.
    m_MaskColorRGB = paint::rgb(c);
    notify("MaskColor");
    repaint();
}

void USButton::setUseMaskColor(bool on)
{
    m_UseMaskColor = on;
    // Announced as UseMaskColor but saved under the shorter key UseMask.
    notify("UseMaskColor");
    repaint();
}

void USButton::setShowFocusRect(bool on)
{
    m_ShowFocusRect = on;
    notify("ShowFocusRect");
}

void USButton::setShowFocusRectDown(bool on)
{
    m_ShowFocusRectDown = on;
    notify("ShowFocusRectDown");
}

void USButton::Refresh() { relayout(); }

// ---- Behaviour ----

void USButton::setEnabled(bool enabled)
{
    m_Enabled = enabled;
    UserControl::setEnabled(enabled);
    notify("Enabled");
    // Disabled wins over the pointer: false gives look 3, while true gives 1 with the pointer over
    // the button and 0 otherwise. The draw is not forced.
    RedrawButton(!enabled ? 3 : m_IsOver ? 1 : 0, false);
}

void USButton::setLocked(bool on)
{
    m_Locked = on;
    notify("Locked");
}

void USButton::setCheckBoxMode(bool on)
{
    m_CheckBoxMode = on;
    notify("CheckBoxMode");
    // Leaving check mode drops the check. The field is cleared directly, so only CheckBoxMode is
    // announced and not a change of Value.
    if (!on && m_Value)
        m_Value = false;
    repaint();
}

void USButton::setHandPointer(bool on)
{
    // Stored before the pointer is touched, so the flag is already right for whoever handles the
    // notification.
    m_HandPointer = on;
    notify("HandPointer");
    if (on) {
        applyHandPointer();
    } else {
        UserControl::setMousePointer(0);
        UserControl::setMouseIcon(nullptr);
    }
}

// Calls the base versions on purpose: the button's own setMouseIcon and setMousePointer would
// announce changes to properties the user did not set.
void USButton::applyHandPointer()
{
    UserControl::setMousePointer(99);
    UserControl::setMouseIcon(handCursor());
}

void USButton::setMousePointer(int16_t pointer)
{
    // Any pointer other than 99 ends the hand. This must come before the assignment below, because
    // setHandPointer(false) resets the pointer to 0 and would wipe out the one asked for.
    if (pointer != 99 && m_HandPointer)
        setHandPointer(false);
    UserControl::setMousePointer(pointer);
    notify("MousePointer");
}

void USButton::setMouseIcon(const PictureRef& icon)
{
    UserControl::setMouseIcon(icon);
    notify("MouseIcon");
    // An icon selects pointer 99, which leaves HandPointer as it is; null selects 0, which also
    // turns HandPointer off if it was on.
    setMousePointer(icon ? 99 : 0);
}

// ---- Tool tip ----

void USButton::CreateToolTip()
{
    if (!m_UserMode || !m_tip)
        return;
    // The old tip goes first, so repeated calls, one for each changed setting, do not leave
    // several tips behind.
    m_tip->Destroy();
    // An empty description leaves the button without a tip: the tip built
    // before must not go on showing its old texts.
    if (toolTipLook().text.isEmpty())
        return;
    // The texts and look must be given to the tip before its window is created.
    m_tip->dress(toolTipLook());
    m_tip->Create(hWnd());
}

void USButton::DestroyToolTip()
{
    if (m_UserMode && m_tip)
        m_tip->Destroy();
}

bool USButton::ShowPropertyPage()
{
    // The page is made on first use and kept for later calls.
    if (!m_page)
        m_page = std::make_unique<ppgButton>();
    return m_page->open({this});
}

plat::HWND USButton::toolTipWindow() const { return m_tip ? m_tip->tipWindow() : 0; }

} // namespace vellumark
