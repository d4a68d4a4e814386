// The layout of the "Custom Image List" page, in twips relative to each
// control's panel.

#include "vellumark/controls/imagelists/pages/ppgImageListDesign.h"

#include <initializer_list>

#include "platform/forms/StdFont.h"

namespace vellumark::imagelistpage {

using namespace plat::forms;

namespace {

// Describes the page's controls in a constant table and turns it into a form definition. Each row
// holds class, place, container, texts and flag bits; define translates a row into named
// properties, and design adds the page's own properties and appends the controls in table order.
// Flags are single bits so that one number can carry several: Hidden, Bold, Italic and Graphical
// give 1 + 8 + 16 + 4 = 29.
enum : unsigned {
    // Hidden and Disabled go to the control's extender, the other bits to its own property bag.
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Graphical = 1u << 2,
    // Bold and Italic have no property of their own; they shape the font that define creates for
    // the control.
    Bold = 1u << 3,
    Italic = 1u << 4,
    // RightAligned and Centred both write Alignment, so a row should use one of them at most.
    RightAligned = 1u << 5,
    Centred = 1u << 6,
    AutoSize = 1u << 7,
    Transparent = 1u << 8,
    // Shares BorderStyle with Border, as 0 against 1; with neither bit nothing is written and the
    // class default stays.
    NoBorder = 1u << 9,
    DropTarget = 1u << 10,
    // Read for combo boxes alone, where a missing bit writes Sorted as false.
    Sorted = 1u << 11,
    Checked = 1u << 12,
    MaxLength256 = 1u << 13,
    Border = 1u << 14,
};

// One row of the table. Sizes are in twips, 15 to a pixel at 96 dpi, so picBase with its 4815 is
// 321 pixels wide there.
struct Placed {
    const char* className;
    const char* name;
    // Place in a control array, such as 0 to 5 for the cmdAct buttons; -1 marks a control that
    // stands alone.
    int32_t index;
    // Name of the panel that holds the control, or empty for the page itself. The row of a panel
    // comes before those of its children.
    const char* container;
    int32_t left, top, width, height;
    // With nullptr no text is written, while an empty string is written as it is, as for the width
    // and height boxes.
    const char* caption;
    const char* tip;
    unsigned flags;
};

// The table of the page's controls, in creation order.
constexpr Placed kControls[] = {
    {"VB.PictureBox", "picBase", -1, "", 30, 120, 4815, 3960, nullptr, nullptr, NoBorder | DropTarget},
    {"VB.Shape", "Shape1", -1, "picBase", 105, 75, 4590, 1110, nullptr, nullptr, 0},
    {"VB.Label", "lblIL", -1, "picBase", 315, 0, 975, 195, "  Image Lists  ", nullptr, AutoSize},
    {"VB.CommandButton", "cmdImportExport", -1, "picBase", 315, 255, 1755, 450, "Import Export", "Import and Export Image Lists", Graphical},
    {"VB.CommandButton", "cmdMisc", -1, "picBase", 315, 720, 1755, 405, "Miscellaneous", "Miscellaneous Options (Checkerbord, Key Change)",
     Graphical},
    {"VB.Label", "lblTxtJump", 2, "picBase", 2160, 240, 435, 330, "Key", nullptr, RightAligned},
    {"VB.ComboBox", "cboKey", -1, "picBase", 2715, 180, 1965, 315, nullptr, nullptr, Sorted},
    {"VB.Label", "Label1", 0, "picBase", 2160, 570, 435, 330, "Size", nullptr, RightAligned},
    {"VB.Label", "lblSize", -1, "picBase", 2715, 570, 1950, 270, "", "Size of selected image list", Centred},
    {"VB.CheckBox", "chkDelay", -1, "picBase", 2715, 885, 1635, 240, "Delay Loaded", "Image List created when first rendered", 0},
    {"VB.CommandButton", "cmdAct", 4, "picBase", 4410, 870, 255, 315, "X", "Destroy selected image list", Disabled | Bold | Graphical},
    {"VB.Shape", "shpSample", -1, "picBase", 135, 1230, 1050, 1080, nullptr, nullptr, 0},
    {"VB.CommandButton", "cmdAct", 0, "picBase", 3555, 1245, 1140, 450, "Browse", "Browse for an image file", Graphical},
    {"VB.CheckBox", "chkScale", -1, "picBase", 1350, 1320, 2115, 270, "Scale when saving", "Scale to size or stretch", Checked},
    {"VB.CheckBox", "chkUseMask", -1, "picBase", 1770, 1575, 1710, 375, "Mask Color Used", "Mask a color before adding to image list", Disabled},
    {"VB.Label", "lblMaskColor", -1, "picBase", 1350, 1635, 315, 270, "", "Click to change mask color", Border},
    {"VB.CommandButton", "cmdAct", 3, "picBase", 3555, 1695, 1140, 450, "Paste", "Paste from clipboard", Graphical},
    {"VB.ComboBox", "cboIconSize", -1, "picBase", 1260, 1950, 2220, 315, nullptr, "Original size of image to be added to image list", Disabled},
    {"VB.Label", "lblMultiSelect", 0, "picBase", 165, 2115, 255, 195, "<<", "Previous image", Hidden | Centred | AutoSize | Transparent | Bold},
    {"VB.Label", "lblMultiSelect", 2, "picBase", 578, 2130, 165, 195, "X", "Remove this image", Hidden | Centred | AutoSize | Transparent | Bold},
    {"VB.Label", "lblMultiSelect", 1, "picBase", 915, 2115, 255, 195, ">>", "Next image", Hidden | Centred | AutoSize | Transparent | Bold},
    {"VB.CommandButton", "cmdAct", 2, "picBase", 3555, 2235, 1140, 450, "&APPEND", "Append image to image list", Disabled | Bold | Graphical},
    {"VB.Label", "lblTxtJump", 0, "picBase", 0, 2415, 435, 330, "Key", nullptr, RightAligned},
    {"VB.TextBox", "txtKeyTag", 0, "picBase", 540, 2385, 1215, 300, nullptr, "Image Key: Max 256 characters", MaxLength256},
    {"VB.Label", "lblTxtJump", 1, "picBase", 1725, 2415, 435, 330, "Tag", nullptr, RightAligned},
    {"VB.TextBox", "txtKeyTag", 1, "picBase", 2265, 2385, 1215, 300, nullptr, "Image Tag: Max 256 characters", MaxLength256},
    {"VB.CommandButton", "cmdAct", 5, "picBase", 3555, 2700, 1140, 390, "Abort", "Unload pasted or browsed image(s)",
     Hidden | Bold | Italic | Graphical},
    {"VB.Label", "lblIndex", -1, "picBase", 150, 2865, 4515, 255, "Image Index:  none", nullptr, 0},
    {"VB.PictureBox", "picImages", -1, "picBase", 90, 3105, 4350, 510, nullptr, "Image list thumbnails", Disabled | DropTarget},
    {"VB.CommandButton", "cmdAct", 1, "picBase", 4455, 3105, 255, 510, "X", "Delete Highlighted Image", Disabled | Bold | Graphical},
    {"VB.HScrollBar", "picScroll", -1, "picBase", 90, 3660, 4605, 270, nullptr, nullptr, Hidden},
    {"VB.Timer", "tmrDragging", -1, "picBase", 0, 0, 0, 0, nullptr, nullptr, Disabled},
    {"VB.PictureBox", "picMsgBox", -1, "", 135, 120, 4650, 1185, nullptr, nullptr, Hidden | Disabled | Border},
    {"VB.CommandButton", "cmdMsgOk", 0, "picMsgBox", 3405, 615, 1140, 450, "&Ok", nullptr, 0},
    {"VB.CommandButton", "cmdMsgOk", 1, "picMsgBox", 2265, 615, 1140, 450, "&Ok", nullptr, Hidden},
    {"VB.CommandButton", "cmdMsgOk", 2, "picMsgBox", 1125, 615, 1140, 450, "&Ok", nullptr, Hidden},
    {"VB.PictureBox", "picNewList", -1, "", 135, 1335, 4590, 1575, nullptr, nullptr, Hidden | Border},
    {"VB.Label", "lblILID", 0, "picNewList", 180, 30, 1815, 255, "Key for the Image List", nullptr, 0},
    {"VB.TextBox", "txtILID", 0, "picNewList", 165, 270, 1845, 375, "Key", "Image List Key: Max 256 characters", MaxLength256},
    {"VB.CommandButton", "cmdCreateIL", 0, "picNewList", 2160, 255, 2325, 390, "Create", "Create new Image List", 0},
    {"VB.Label", "lblILID", 1, "picNewList", 120, 735, 1200, 255, "Image Width", nullptr, 0},
    {"VB.TextBox", "txtILID", 1, "picNewList", 1335, 675, 675, 345, "", "Width of images in the image list", 0},
    {"VB.Label", "lblILID", 2, "picNewList", 120, 1125, 1200, 255, "Image Height", nullptr, 0},
    {"VB.TextBox", "txtILID", 2, "picNewList", 1335, 1080, 675, 345, "", "Height of images in the image list", 0},
    {"VB.CommandButton", "cmdCreateIL", 1, "picNewList", 2175, 1035, 2325, 390, "Cancel", "Abort procedure", 0},
};

// Creates the font anew on each call, because bold and italic are set on the object and should not
// reach other controls.
FontRef pageFont_PpgImageListDesign(bool bold, bool italic)
{
    FontRef font = StdFont::create(QStringLiteral("Tahoma"), 8.25f);
    font->setBold(bold);
    font->setItalic(italic);
    return font;
}

// Builds one control's definition. Flags that are set add their property, then the blocks on class
// and name add values that no flag expresses. Texts are read as Latin-1, so the table has to stay
// within that range.
ControlDefinition define(const Placed& p)
{
    ControlDefinition d = placedControl(QString::fromLatin1(p.className), QString::fromLatin1(p.name), p.left, p.top, p.width, p.height);
    d.index = p.index;
    d.container = QString::fromLatin1(p.container);
    const QString cls = d.className;
    if (p.flags & Hidden)
        d.extender.WriteProperty(QStringLiteral("Visible"), false);
    if (p.flags & Disabled)
        d.extender.WriteProperty(QStringLiteral("Enabled"), false);
    if (p.tip)
        d.extender.WriteProperty(QStringLiteral("ToolTipText"), QString::fromLatin1(p.tip));
    PropertyBag& bag = d.properties;
    if (p.caption) {
        // A text box keeps its string in Text, the other classes in Caption.
        const bool textBox = cls == QLatin1String("VB.TextBox");
        bag.WriteProperty(textBox ? QStringLiteral("Text") : QStringLiteral("Caption"), QString::fromLatin1(p.caption));
    }
    // Shapes, timers and scroll bars have no Font property. The masked flags, 8 or 16 when set,
    // convert to true.
    if (cls != QLatin1String("VB.Shape") && cls != QLatin1String("VB.Timer") && cls != QLatin1String("VB.HScrollBar"))
        bag.WriteProperty(QStringLiteral("Font"), pageFont_PpgImageListDesign(p.flags & Bold, p.flags & Italic));
    // Style 1 is the graphical button, which can show a picture. Combo boxes use the same property
    // name with another meaning below.
    if (p.flags & Graphical)
        bag.WriteProperty(QStringLiteral("Style"), int16_t(1));
    if (p.flags & RightAligned)
        bag.WriteProperty(QStringLiteral("Alignment"), int16_t(1));
    if (p.flags & Centred)
        bag.WriteProperty(QStringLiteral("Alignment"), int16_t(2));
    // The label then fits itself to its caption, so the size in the row is just a start.
    if (p.flags & AutoSize)
        bag.WriteProperty(QStringLiteral("AutoSize"), true);
    if (p.flags & Transparent)
        bag.WriteProperty(QStringLiteral("BackStyle"), int16_t(0));
    if (p.flags & NoBorder)
        bag.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    if (p.flags & Border)
        bag.WriteProperty(QStringLiteral("BorderStyle"), int16_t(1));
    // 1 is the manual drop mode: the control raises its drop event and the page's code handles the
    // data, as picBase_OLEDragDrop does.
    if (p.flags & DropTarget)
        bag.WriteProperty(QStringLiteral("OLEDropMode"), int16_t(1));
    // Set for chkScale, so AppendPendingImages scales unless the user turns it off.
    if (p.flags & Checked)
        bag.WriteProperty(QStringLiteral("Value"), int16_t(1));
    if (p.flags & MaxLength256)
        bag.WriteProperty(QStringLiteral("MaxLength"), int32_t(256));
    if (cls == QLatin1String("VB.ComboBox")) {
        // Style 2 is a drop-down list without free typing, so ShowPendingImage parses a listed
        // size, not text made up by the user.
        bag.WriteProperty(QStringLiteral("Style"), int16_t(2));
        bag.WriteProperty(QStringLiteral("Sorted"), bool(p.flags & Sorted));
    }
    if (cls == QLatin1String("VB.Shape")) {
        bag.WriteProperty(QStringLiteral("BorderColor"), OleColor(0x80000011u)); // gray text
        if (d.name == QLatin1String("shpSample"))
            bag.WriteProperty(QStringLiteral("Shape"), int16_t(4)); // rounded rectangle
    }
    if (cls == QLatin1String("VB.HScrollBar")) {
        bag.WriteProperty(QStringLiteral("Min"), int16_t(1));
        // Just a start value: appending and removing set Max to the image count less 8.
        bag.WriteProperty(QStringLiteral("Max"), int16_t(100));
        bag.WriteProperty(QStringLiteral("LargeChange"), int16_t(8));
        bag.WriteProperty(QStringLiteral("Value"), int16_t(1));
    }
    // In milliseconds, so four ticks a second once the timer is enabled; its row creates it
    // disabled.
    if (cls == QLatin1String("VB.Timer"))
        bag.WriteProperty(QStringLiteral("Interval"), int32_t(250));
    // OLE colours keep red in the low byte, so this is magenta, and 0x00FF0000 is blue.
    if (d.name == QLatin1String("lblMaskColor"))
        bag.WriteProperty(QStringLiteral("BackColor"), OleColor(0x00FF00FFu));
    if (d.name == QLatin1String("picMsgBox")) {
        bag.WriteProperty(QStringLiteral("BackColor"), OleColor(0x00FFFFFFu));
        bag.WriteProperty(QStringLiteral("ForeColor"), OleColor(0x00FF0000u));
    }
        bag.WriteProperty(QStringLiteral("ForeColor"), OleColor(0x00FF0000u));
    // The high bit marks a system colour; index 8 is the window text colour, which follows the
    // user's scheme.
    if (d.name == QLatin1String("picImages"))
        bag.WriteProperty(QStringLiteral("ForeColor"), OleColor(0x80000008u));
    return d;
}

} // namespace

// The page's 4860 by 4140 twips leave 15 to the right of picBase (30 + 4815 = 4845) and 60 below
// it (120 + 3960 = 4080). A larger panel needs a larger page.
FormDefinition design()
{
    FormDefinition d;
    d.name = QStringLiteral("ppgImageList");
    d.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Custom Image List"));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4860));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4140));
    // Lets the page receive key events before the control that has the focus.
    d.properties.WriteProperty(QStringLiteral("KeyPreview"), true);
    // Files dropped on the editor or the strip reach the page.
    d.properties.WriteProperty(QStringLiteral("OLEDropMode"), int16_t(1));
    d.properties.WriteProperty(QStringLiteral("Font"), pageFont_PpgImageListDesign(false, false));
    // Keeps the table's order, so each panel is in the list before the controls that name it as
    // their container.
    for (const Placed& p : kControls)
        d.controls.push_back(define(p));
    return d;
}

} // namespace vellumark::imagelistpage
