/*
 * Draws a banner: a vertical gradient band with a title, a description, one of two pictures and a
 * line near the bottom edge. These parts are child controls, created in UserControl_Initialize and
 * looked up by name on each use; the control itself stores the colours, the theme number, the
 * picture position and the active picture. Setters change a child or a field and raise
 * PropertyChanged, and those for band and picture also redraw. A resize refits the children, then
 * redraws band and picture. The control measures itself in pixels but moves its children in twips,
 * so sizes are converted with kTwips_USPictureLCD.
 */
#include "vellumark/controls/picturelcd/USPictureLCD.h"

#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/picturelcd/pages/ppgPictureLCD.h"

namespace vellumark {

using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;

namespace {

// Registered during static initialisation, under the name by which a form definition asks for the
// control.
const bool registeredUSPictureLCD = plat::forms::ControlRegistry::global().add(QString::fromLatin1(USPictureLCD::ClassName),
                                                                   [] { return std::make_unique<USPictureLCD>(); });

constexpr int kTwips_USPictureLCD = plat::forms::TwipsPerPixel;

// Label fore colour and the two band colours of each theme.
struct ThemeColoursUSPictureLCD {
    // Colours hold red in the low byte: 0x119CF3 is red F3, green 9C, blue 11.
    int32_t fore, gradient1, gradient2;
};
// Indexed by the theme number, so the range check of 0 to 6 in ApplyTheme must follow the number
// of rows. Rows 3 to 6 have two equal band colours and give a plain area.
constexpr ThemeColoursUSPictureLCD kThemes[] = {
    {0x000000, 0xFFEFE3, 0xFFE3CE}, {0x000000, 0xFFFFFF, 0xE0E0E0}, {0x000000, 0xFFFFFF, 0xE5E5E5}, {0xFFFFFF, 0x4BB062, 0x4BB062},
    {0xFFFFFF, 0x5050C7, 0x5050C7}, {0xFFFFFF, 0x119CF3, 0x119CF3}, {0xFFFFFF, 0x000000, 0x000000},
};

// Template positions of the two labels, pixels: left, top.
constexpr float kLabelLeft[] = {72, 96};
// Both tables match the twips given to the labels in UserControl_Initialize, at 15 to the pixel:
// 1080 / 15 = 72 and 135 / 15 = 9 for the title, 1440 / 15 = 96 and 375 / 15 = 25 for the
// description. They are also the defaults for reading and writing, so the two places must change
// together.
constexpr float kLabelTop[] = {9, 25};

// Positions and sizes are twips. An index of -1 marks a control that is not part of an array, such
// as the line. Visibility goes into the extender's bag, apart from the control's own properties.
ControlDefinition templateControl(const char* className, const char* name, int32_t index, int left, int top, int width, int height, bool visible)
{
    ControlDefinition d;
    d.className = QString::fromLatin1(className);
    d.name = QString::fromLatin1(name);
    d.index = index;
    d.left = left;
    d.top = top;
    d.width = width;
    d.height = height;
    d.extender.WriteProperty(QStringLiteral("Visible"), visible);
    return d;
}

} // namespace

USPictureLCD::USPictureLCD()
{
    (void)registeredUSPictureLCD;
}

USPictureLCD::~USPictureLCD() = default;

// Each of the two pages is made on its first request and then kept, so later calls reopen the same
// object. Any other index is refused.
bool USPictureLCD::ShowPropertyPage(int16_t Index)
{
    if (Index != 0 && Index != 1)
        return false;
    auto& page = m_pages[static_cast<size_t>(Index)];
    if (!page)
        page = std::make_unique<ppgPictureLCD>(Index);
    return page->open({this});
}

// Null for a page that has not been requested yet as well as for a bad index.
ppgPictureLCD* USPictureLCD::propertyPage(int16_t Index) const
{
    return Index == 0 || Index == 1 ? m_pages[static_cast<size_t>(Index)].get() : nullptr;
}

// Index 0 is the title, 1 the description. Callers test the result for null and then skip the
// label.
plat::forms::Label* USPictureLCD::label(int index) const
{
    return control<plat::forms::Label>(QStringLiteral("lblCaption"), index);
}

plat::forms::LineControl* USPictureLCD::line() const
{
    return control<plat::forms::LineControl>(QStringLiteral("LineLCD"));
}

plat::forms::PictureBox* USPictureLCD::gradientBox() const
{
    return control<plat::forms::PictureBox>(QStringLiteral("picGradient"));
}

// Counts from 0, whereas ActivePicture and the LoadImage methods count from 1: active picture 2 is
// picture(1).
ZIDurirIdodi* USPictureLCD::picture(int Index) const
{
    if (Index != 0 && Index != 1)
        return nullptr;
    return control<ZIDurirIdodi>(QStringLiteral("ZIDurirIdodi1"), Index);
}

// ---- Lifecycle ----

void USPictureLCD::UserControl_Initialize()
{
    // The pixel scale makes ScaleWidth and ScaleHeight return pixels, which the resize and band
    // code rely on.
    setScaleMode(plat::forms::ScaleMode::Pixels);
    setAutoRedraw(true);
    setBackColor(0xE2A981);
    // This hidden box is the canvas on which DrawGradientBand paints before the result is copied
    // to the control. Its template size of 4995 x 855 twips is 333 x 57 pixels.
    ControlDefinition gradient = templateControl("VB.PictureBox", "picGradient", -1, 0, 0, 4995, 855, false);
    gradient.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
    gradient.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    // Mode 3 is pixels, so the band's rows can be addressed by pixel number.
    gradient.properties.WriteProperty(QStringLiteral("ScaleMode"), int16_t(3));
    ControlsAdd(gradient);
    ControlsAdd(templateControl(ZIDurirIdodi::ClassName, "ZIDurirIdodi1", 0, 0, 0, 735, 735, true));
    ControlsAdd(templateControl(ZIDurirIdodi::ClassName, "ZIDurirIdodi1", 1, 0, 0, 735, 735, false));
    for (int i = 0; i < 2; ++i) {
        ControlDefinition d = templateControl("VB.Label", "lblCaption", i, i == 0 ? 1080 : 1440, i == 0 ? 135 : 375, i == 0 ? 585 : 480, 195, true);
        d.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Label1"));
        // Back style 0 is transparent, so the band shows behind the letters.
        d.properties.WriteProperty(QStringLiteral("BackStyle"), int16_t(0));
        if (i == 1)
            d.properties.WriteProperty(QStringLiteral("WordWrap"), true);
        ControlsAdd(d);
    }
    if (plat::forms::Label* title = label(0)) {
        plat::forms::FontRef bold = plat::forms::StdFont::create(QStringLiteral("MS Sans Serif"), 8.25f);
        bold->setBold(true);
        title->setFont(bold);
    }
    // The line has no extent until UserControl_Resize sets its end points.
    ControlsAdd(templateControl("VB.Line", "LineLCD", -1, 0, 0, 0, 0, true));
    if (plat::forms::LineControl* l = line())
        l->setBorderColor(0xFFFFFF);
}

// Gives a newly placed control its defaults; a saved one goes through UserControl_ReadProperties
// instead.
void USPictureLCD::UserControl_InitProperties()
{
    if (plat::forms::LineControl* l = line()) {
        l->setBorderColor(0xFFFFFF);
        l->setVisible(true);
    }
    setAlign(plat::forms::AlignMode::Top);
    m_pictureTop = 5;
    m_pictureLeft = 16;
    m_activePicture = 1;
    m_gradient1 = 0xFFFFFF;
    m_gradient2 = 0xE5E5E5;
    const plat::forms::AmbientProperties ambient = Ambient();
    for (int i = 0; i < 2; ++i) {
        plat::forms::Label* l = label(i);
        if (!l)
            continue;
        l->setCaption(ambient.DisplayName);
        // A clone for each label: making the title bold on the ambient font itself would affect
        // the other users of that object.
        plat::forms::FontRef font = ambient.Font ? ambient.Font->clone() : plat::forms::StdFont::create();
        font->setBold(i == 0);
        l->setFont(font);
        l->setForeColor(0x000000);
    }
    setHeight(855);
    // Theme 2 carries the same black, FFFFFF and E5E5E5 as set above; applying it also draws the
    // band, now that the height is set.
    setTheme(2);
}

// Restores into fields and child controls directly, without the property setters, so loading
// raises no PropertyChanged of this control and draws no band here.
void USPictureLCD::UserControl_ReadProperties(const PropertyBag& bag)
{
    const plat::forms::AmbientProperties ambient = Ambient();
    plat::forms::Label* title = label(0);
    plat::forms::Label* description = label(1);
    if (title)
        title->setFont(bag.readFont(QStringLiteral("FontTitle"), ambient.Font));
    if (description)
        description->setFont(bag.readFont(QStringLiteral("FontDescription"), ambient.Font));
    // The theme number is restored without ApplyTheme, since that would overwrite the colours,
    // which are saved separately.
    bag.ReadProperty(QStringLiteral("Theme"), m_theme, 2);
    bag.ReadProperty(QStringLiteral("GradientColor1"), m_gradient1, 0xFFFFFF);
    bag.ReadProperty(QStringLiteral("GradientColor2"), m_gradient2, 0xE5E5E5);
    bag.ReadProperty(QStringLiteral("ActivePicture"), m_activePicture, int16_t(1));
    bag.ReadProperty(QStringLiteral("PictureTop"), m_pictureTop, 5);
    bag.ReadProperty(QStringLiteral("PictureLeft"), m_pictureLeft, 16);
    if (title)
        title->setForeColor(static_cast<plat::forms::OleColor>(bag.readLong(QStringLiteral("ForeColorTitle"), 0)));
    if (description)
        description->setForeColor(static_cast<plat::forms::OleColor>(bag.readLong(QStringLiteral("ForeColorDescription"), 0)));
    if (title)
        title->setCaption(bag.readString(QStringLiteral("CaptionTitle"), ambient.DisplayName));
    if (description)
        description->setCaption(bag.readString(QStringLiteral("CaptionDescription"), ambient.DisplayName));
    // The bag numbers the pictures from 1, so PICPNG1 belongs to picture(0).
    const QByteArray first = bag.readBytes(QStringLiteral("PICPNG1"));
    const QByteArray second = bag.readBytes(QStringLiteral("PICPNG2"));
    if (ZIDurirIdodi* p = picture(0))
        p->LoadImage_FromArray(first);
    if (ZIDurirIdodi* p = picture(1))
        p->LoadImage_FromArray(second);
    for (int i = 0; i < 2; ++i) {
        const float top = bag.readSingle(i == 0 ? QStringLiteral("TitleTop") : QStringLiteral("DescriptionTop"), kLabelTop[i]);
        const float left = bag.readSingle(i == 0 ? QStringLiteral("TitleLeft") : QStringLiteral("DescriptionLeft"), kLabelLeft[i]);
        moveLabel(i, left, top);
    }
    if (plat::forms::LineControl* l = line()) {
        l->setBorderColor(static_cast<plat::forms::OleColor>(bag.readLong(QStringLiteral("ButtonLineColor"), 0xFFFFFF)));
        l->setVisible(bag.readBoolean(QStringLiteral("ShowButtonLine"), true));
    }
}

// The defaults given here must equal those in UserControl_ReadProperties, because a value equal to
// its default is left out. A caption equal to the DisplayName therefore follows a later change of
// that name.
void USPictureLCD::UserControl_WriteProperties(PropertyBag& bag) const
{
    const plat::forms::AmbientProperties ambient = Ambient();
    bag.WriteProperty(QStringLiteral("PICPNG1"), Picture32Dib(0), QByteArray());
    bag.WriteProperty(QStringLiteral("PICPNG2"), Picture32Dib(1), QByteArray());
    bag.WriteProperty(QStringLiteral("Theme"), m_theme, 2);
    bag.WriteProperty(QStringLiteral("GradientColor1"), m_gradient1, 0xFFFFFF);
    bag.WriteProperty(QStringLiteral("GradientColor2"), m_gradient2, 0xE5E5E5);
    bag.WriteProperty(QStringLiteral("ActivePicture"), m_activePicture, int16_t(1));
    bag.WriteProperty(QStringLiteral("PictureLeft"), m_pictureLeft, 16);
    bag.WriteProperty(QStringLiteral("PictureTop"), m_pictureTop, 5);
    bag.WriteProperty(QStringLiteral("ForeColorTitle"), ForeColorTitle(), 0);
    bag.WriteProperty(QStringLiteral("ForeColorDescription"), ForeColorDescription(), 0);
    bag.WriteProperty(QStringLiteral("CaptionTitle"), CaptionTitle(), ambient.DisplayName);
    bag.WriteProperty(QStringLiteral("CaptionDescription"), CaptionDescription(), ambient.DisplayName);
    bag.WriteProperty(QStringLiteral("FontTitle"), FontTitle(), ambient.Font);
    bag.WriteProperty(QStringLiteral("FontDescription"), FontDescription(), ambient.Font);
    // The template positions are the defaults on both sides: a position
    // equal to one is left out and comes back as it.
    if (const plat::forms::Label* t = label(0)) {
        // The fraction is kept, unlike in labelPosition: 140 twips are written as about 9.33 and
        // come back as 140.
        bag.WriteProperty(QStringLiteral("TitleTop"), static_cast<float>(t->Top()) / kTwips_USPictureLCD, kLabelTop[0]);
        bag.WriteProperty(QStringLiteral("TitleLeft"), static_cast<float>(t->Left()) / kTwips_USPictureLCD, kLabelLeft[0]);
    }
    if (const plat::forms::Label* d = label(1)) {
        bag.WriteProperty(QStringLiteral("DescriptionTop"), static_cast<float>(d->Top()) / kTwips_USPictureLCD, kLabelTop[1]);
        bag.WriteProperty(QStringLiteral("DescriptionLeft"), static_cast<float>(d->Left()) / kTwips_USPictureLCD, kLabelLeft[1]);
    }
    bag.WriteProperty(QStringLiteral("ButtonLineColor"), ButtonLineColor(), 0xFFFFFF);
    bag.WriteProperty(QStringLiteral("ShowButtonLine"), ShowButtonLine(), true);
}

void USPictureLCD::UserControl_Resize()
{
    const int32_t W = plat::roundToInt32Saturated(ScaleWidth()), H = plat::roundToInt32Saturated(ScaleHeight());
    const int32_t boxHeight = H == 0 ? 855 : H;
    // The line runs two pixels above the lower edge: at height 57 it lies at y 55, or 825 twips.
    if (plat::forms::LineControl* l = line())
        l->setPoints(0, (H - 2) * kTwips_USPictureLCD, W * kTwips_USPictureLCD, (H - 2) * kTwips_USPictureLCD);
    if (plat::forms::PictureBox* g = gradientBox()) {
        g->surface().Cls();
        g->Move(0, 0, W * kTwips_USPictureLCD, boxHeight * kTwips_USPictureLCD);
    }
    for (int i = 0; i < 2; ++i) {
        plat::forms::Label* l = label(i);
        if (!l)
            continue;
        // The label keeps its corner and stretches to 16 pixels from the right and 12 from the
        // bottom. In a control of 333 x 57 pixels with the title at (72, 9), that is 245 wide and
        // 36 high. Where the control is too small and either size turns negative, the label keeps
        // its former size.
        const int32_t left = l->Left() / kTwips_USPictureLCD, top = l->Top() / kTwips_USPictureLCD;
        const int32_t width = W - left - 16, height = boxHeight - top - 12;
        if (width >= 0 && height >= 0)
            l->Move(l->Left(), l->Top(), width * kTwips_USPictureLCD, height * kTwips_USPictureLCD);
    }
    // Drawn after the box has its new size, for the band is taken from the box's image.
    DrawGradientBand(m_gradient1, m_gradient2, 50.0f);
    ShowActivePicture();
}

// ---- The band ----

void USPictureLCD::DrawGradientBand(int32_t color1, int32_t color2, float middle)
{
    plat::forms::PictureBox* g = gradientBox();
    if (!g)
        return;
    // The percentage of the height at which the mean of the two colours lies.
    middle = std::clamp(middle, 0.0f, 100.0f);
    // Channels by the signed division of the colour values: a system colour's bits are taken as they are.
    const int32_t c1[3] = {color1 & 0xFF, (color1 / 256) & 0xFF, (color1 / 65536) & 0xFF};
    const int32_t c2[3] = {color2 & 0xFF, (color2 / 256) & 0xFF, (color2 / 65536) & 0xFF};
    int32_t mid[3];
    // The halfway value of each channel: FF to E5 gives 255 + (229 - 255) * 0.5 = 242.
    for (int k = 0; k < 3; ++k)
        mid[k] = plat::roundToInt32Saturated(c1[k] + (c2[k] - c1[k]) * 0.5);
    const int32_t W = plat::roundToInt32Saturated(ScaleWidth()), H = plat::roundToInt32Saturated(ScaleHeight());
    // The row where the two halves meet: 50 percent at height 57 gives 50 * 56 / 100 = 28. A
    // result of 0, as at height 1, becomes 1 so that the division by m below is defined.
    float m = middle * static_cast<float>(H - 1) / 100.0f;
    if (m == 0.0f)
        m = 1.0f;
    plat::forms::DrawingSurface& band = g->surface();
    // Rows up to m blend from the first colour to the mean, the rest from the mean to the second.
    // The loop includes y = H, where t reaches 1 in the lower half; that row lies just below the
    // visible area.
    for (int32_t y = 0; y <= H; ++y) {
        int32_t ch[3];
        if (m >= static_cast<float>(y)) {
            const float t = static_cast<float>(y) / m;
            for (int k = 0; k < 3; ++k)
                ch[k] = plat::roundToInt32Saturated(c1[k] + t * static_cast<float>(mid[k] - c1[k]));
        } else {
            const float t = (static_cast<float>(y) - m) / (static_cast<float>(H) - m);
            for (int k = 0; k < 3; ++k)
                ch[k] = plat::roundToInt32Saturated(mid[k] + t * static_cast<float>(c2[k] - mid[k]));
        }
        // Packs the channels with red lowest, the order in which they were taken apart.
        const auto colour = static_cast<plat::forms::OleColor>((ch[0] & 0xFF) | (ch[1] & 0xFF) << 8 | (ch[2] & 0xFF) << 16);
        // With no width a line would have no length, so a single point is set.
        if (W == 0)
            band.PSet(0, static_cast<float>(y), colour);
        else
            band.Line(0, static_cast<float>(y), static_cast<float>(W), static_cast<float>(y), colour);
    }
    // The finished band goes from the hidden box to the control's own surface, and Refresh brings
    // it to the screen.
    surface().Cls();
    surface().PaintPicture(plat::forms::StdPicture::fromSurface(band.Image()), 0, 0);
    Refresh();
}

void USPictureLCD::ApplyTheme()
{
    // An unknown theme number leaves the present colours alone.
    if (m_theme < 0 || m_theme > 6)
        return;
    const ThemeColoursUSPictureLCD& t = kThemes[m_theme];
    for (int i = 0; i < 2; ++i)
        if (plat::forms::Label* l = label(i))
            l->setForeColor(static_cast<plat::forms::OleColor>(t.fore));
    // Both setters notify and redraw, so the band is drawn twice; the first pass still has the old
    // second colour.
    GradientColor1(t.gradient1);
    GradientColor2(t.gradient2);
}

// The number is stored and announced before the colours change, so listeners hear Theme first,
// then GradientColor1 and GradientColor2.
void USPictureLCD::setTheme(int32_t theme)
{
    m_theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

// The theme number stays as it is, so a saved theme 2 may come with other colours, and those win
// on reading.
void USPictureLCD::GradientColor1(int32_t value)
{
    m_gradient1 = value;
    PropertyChanged(QStringLiteral("GradientColor1"));
    DrawGradientBand(m_gradient1, m_gradient2, 50.0f);
}

void USPictureLCD::GradientColor2(int32_t value)
{
    m_gradient2 = value;
    PropertyChanged(QStringLiteral("GradientColor2"));
    DrawGradientBand(m_gradient1, m_gradient2, 50.0f);
}

// ---- Pictures ----

void USPictureLCD::ShowActivePicture()
{
    // PictureChanged is raised on every call, including those from a resize or a change of
    // position. A handler that resizes the control would therefore come back here.
    const int i = m_activePicture == 1 ? 0 : 1;
    ZIDurirIdodi* shown = picture(i);
    if (shown) {
        const QByteArray own = Picture32Dib(static_cast<int16_t>(i));
        if (!own.isEmpty())
            shown->LoadImage_FromArray(own);
        shown->Move(m_pictureLeft * kTwips_USPictureLCD, m_pictureTop * kTwips_USPictureLCD, shown->Width(), shown->Height());
        shown->setVisible(true);
    }
    if (ZIDurirIdodi* other = picture(1 - i))
        other->setVisible(false);
    PictureChanged.raise();
}

// Index counts from 0. A bad index gives an empty array, the same value that
// UserControl_WriteProperties uses as the default.
QByteArray USPictureLCD::Picture32Dib(int16_t Index) const
{
    QByteArray bytes;
    if (ZIDurirIdodi* p = picture(Index))
        p->SaveToPNGStream(bytes);
    return bytes;
}

void USPictureLCD::Picture32Dib(int16_t Index, const QByteArray& bytes)
{
    if (ZIDurirIdodi* p = picture(Index))
        p->LoadImage_FromArray(bytes);
    PropertyChanged(QStringLiteral("PICPNG%1").arg(Index));
}

// Index counts from 0 here too, and PictureChanged is raised even for an index without a picture.
void USPictureLCD::ClearPicture32Dib(int16_t Index)
{
    if (ZIDurirIdodi* p = picture(Index))
        p->ClearImage();
    PictureChanged.raise();
}

// ActivePicure counts from 1, so 1 loads picture(0) and 2 loads picture(1), while 0 or 3 returns
// false. The event is raised on success alone, and the picture need not be the one on show.
bool USPictureLCD::LoadImage_FromArray(int16_t ActivePicure, const QByteArray& Bytes, int32_t& desiredIconWidth, int32_t& desiredIconHeight,
                                       int32_t& desiredIconBitDepth)
{
    ZIDurirIdodi* p = (ActivePicure == 1 || ActivePicure == 2) ? picture(ActivePicure - 1) : nullptr;
    if (!p || !p->LoadImage_FromArray(Bytes, desiredIconWidth, desiredIconHeight, desiredIconBitDepth))
        return false;
    PictureChanged.raise();
    return true;
}

bool USPictureLCD::LoadImage_FromFile(int16_t ActivePicure, const QString& FileName, int32_t& desiredIconWidth, int32_t& desiredIconHeight,
                                      int32_t& desiredIconBitDepth)
{
    ZIDurirIdodi* p = (ActivePicure == 1 || ActivePicure == 2) ? picture(ActivePicure - 1) : nullptr;
    if (!p || !p->LoadImage_FromFile(FileName, desiredIconWidth, desiredIconHeight, desiredIconBitDepth))
        return false;
    PictureChanged.raise();
    return true;
}

bool USPictureLCD::LoadImage_FromFile(int16_t ActivePicure, const QString& FileName)
{
    // The long form needs variables for its reference parameters; this one passes zeros and drops
    // whatever is left in them.
    int32_t w = 0, h = 0, d = 0;
    return LoadImage_FromFile(ActivePicure, FileName, w, h, d);
}

// Follows the rules of the other loaders: picture 1 or 2, and false without an event on failure.
bool USPictureLCD::LoadImage_FromResource(int16_t ActivePicure, const QString& ResourceFolder, const QVariant& ResSection, const QVariant& ResID,
                                          int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth)
{
    ZIDurirIdodi* p = (ActivePicure == 1 || ActivePicure == 2) ? picture(ActivePicure - 1) : nullptr;
    if (!p || !p->LoadImage_FromResource(ResourceFolder, ResSection, ResID, desiredIconWidth, desiredIconHeight, desiredIconBitDepth))
        return false;
    PictureChanged.raise();
    return true;
}

// ---- Properties ----

bool USPictureLCD::ShowButtonLine() const
{
    return line() && line()->Visible();
}

// PropertyChanged is raised even if the child control is absent, and the line and label setters
// below do the same.
void USPictureLCD::ShowButtonLine(bool value)
{
    if (plat::forms::LineControl* l = line())
        l->setVisible(value);
    PropertyChanged(QStringLiteral("ShowButtonLine"));
}

int32_t USPictureLCD::ButtonLineColor() const
{
    return line() ? static_cast<int32_t>(line()->BorderColor()) : 0;
}

void USPictureLCD::ButtonLineColor(int32_t value)
{
    if (plat::forms::LineControl* l = line())
        l->setBorderColor(static_cast<plat::forms::OleColor>(value));
    PropertyChanged(QStringLiteral("ButtonLineColor"));
}

QString USPictureLCD::CaptionDescription() const
{
    return label(1) ? label(1)->Caption() : QString();
}

void USPictureLCD::CaptionDescription(const QString& value)
{
    if (plat::forms::Label* l = label(1))
        l->setCaption(value);
    PropertyChanged(QStringLiteral("CaptionDescription"));
}

QString USPictureLCD::CaptionTitle() const
{
    return label(0) ? label(0)->Caption() : QString();
}

void USPictureLCD::CaptionTitle(const QString& value)
{
    if (plat::forms::Label* l = label(0))
        l->setCaption(value);
    PropertyChanged(QStringLiteral("CaptionTitle"));
}

int32_t USPictureLCD::ForeColorDescription() const
{
    return label(1) ? static_cast<int32_t>(label(1)->ForeColor()) : 0;
}

void USPictureLCD::ForeColorDescription(int32_t value)
{
    if (plat::forms::Label* l = label(1))
        l->setForeColor(static_cast<plat::forms::OleColor>(value));
    PropertyChanged(QStringLiteral("ForeColorDescription"));
}

int32_t USPictureLCD::ForeColorTitle() const
{
    return label(0) ? static_cast<int32_t>(label(0)->ForeColor()) : 0;
}

void USPictureLCD::ForeColorTitle(int32_t value)
{
    if (plat::forms::Label* l = label(0))
        l->setForeColor(static_cast<plat::forms::OleColor>(value));
    PropertyChanged(QStringLiteral("ForeColorTitle"));
}

// Whole pixels, rounded: 140 twips give 9. A missing label reads as 0.
int16_t USPictureLCD::labelPosition(int index, bool top) const
{
    const plat::forms::Label* l = label(index);
    if (!l)
        return 0;
    return static_cast<int16_t>(plat::roundToInt32Saturated(static_cast<double>(top ? l->Top() : l->Left()) / kTwips_USPictureLCD));
}

// Takes pixels and keeps the label's size; fitting the size to the new corner is left to
// UserControl_Resize.
void USPictureLCD::moveLabel(int index, float left, float top)
{
    if (plat::forms::Label* l = label(index))
        l->Move(plat::roundToInt32Saturated(left * kTwips_USPictureLCD), plat::roundToInt32Saturated(top * kTwips_USPictureLCD), l->Width(), l->Height());
}

int16_t USPictureLCD::DescriptionLeft() const { return labelPosition(1, false); }
int16_t USPictureLCD::DescriptionTop() const { return labelPosition(1, true); }
int16_t USPictureLCD::TitleLeft() const { return labelPosition(0, false); }
int16_t USPictureLCD::TitleTop() const { return labelPosition(0, true); }

// The other coordinate passes through DescriptionTop and so is rounded to a whole pixel: a top of
// 140 twips becomes 9 pixels, or 135 twips. The three setters below work alike.
void USPictureLCD::DescriptionLeft(int16_t value)
{
    moveLabel(1, value, DescriptionTop());
    PropertyChanged(QStringLiteral("DescriptionLeft"));
}

void USPictureLCD::DescriptionTop(int16_t value)
{
    moveLabel(1, DescriptionLeft(), value);
    PropertyChanged(QStringLiteral("DescriptionTop"));
}

void USPictureLCD::TitleLeft(int16_t value)
{
    moveLabel(0, value, TitleTop());
    PropertyChanged(QStringLiteral("TitleLeft"));
}

void USPictureLCD::TitleTop(int16_t value)
{
    moveLabel(0, TitleLeft(), value);
    PropertyChanged(QStringLiteral("TitleTop"));
}

// Gives an empty reference if the label is missing, so callers must be ready for one.
plat::forms::FontRef USPictureLCD::FontDescription() const
{
    return label(1) ? label(1)->Font() : plat::forms::FontRef();
}

void USPictureLCD::FontDescription(const plat::forms::FontRef& value)
{
    if (plat::forms::Label* l = label(1))
        l->setFont(value);
    PropertyChanged(QStringLiteral("FontDescription"));
}

plat::forms::FontRef USPictureLCD::FontTitle() const
{
    return label(0) ? label(0)->Font() : plat::forms::FontRef();
}

void USPictureLCD::FontTitle(const plat::forms::FontRef& value)
{
    if (plat::forms::Label* l = label(0))
        l->setFont(value);
    PropertyChanged(QStringLiteral("FontTitle"));
}

// ShowActivePicture does the move, so a change of position also raises PictureChanged; PictureTop
// works the same way.
void USPictureLCD::PictureLeft(int32_t value)
{
    m_pictureLeft = value;
    PropertyChanged(QStringLiteral("PictureLeft"));
    ShowActivePicture();
}

void USPictureLCD::PictureTop(int32_t value)
{
    m_pictureTop = value;
    PropertyChanged(QStringLiteral("PictureTop"));
    ShowActivePicture();
}

// Values are clamped to the two pictures, so 0 becomes 1 and 5 becomes 2.
void USPictureLCD::ActivePicture(int16_t value)
{
    m_activePicture = value < 1 ? 1 : value > 2 ? 2 : value;
    PropertyChanged(QStringLiteral("ActivePicture"));
    ShowActivePicture();
}

} // namespace vellumark
