/*
 * Edits the first selected USTab through a form built in code. LoadProperties copies the control's
 * state into the boxes. Edits to text and check boxes mark the page changed and wait for
 * PropertyPage_ApplyChanges, which validates before writing; stepping to a neighbouring tab also
 * writes a changed caption and enabled flag. The drop-down lists and picture buttons act on the
 * control at once. While m_bLoading is set, changes made by the page's own code count as neither
 * edits nor choices, so a method that sets it must clear it on each way out.
 */
#include "vellumark/controls/tab/pages/ppgTab.h"

#include <algorithm>

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Image.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Units.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/MessageBox.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/modAPIs.h"

namespace vellumark {

using namespace plat::forms;

namespace {

constexpr int MsgInformation = 64;

// Positions and sizes are in twips and relative to the named container, so moving a frame takes
// its contents along.
ControlDefinition tabPagePlaced(const char* className, const char* name, const char* container, int32_t left, int32_t top, int32_t width,
                         int32_t height)
{
    ControlDefinition c = placedControl(QString::fromLatin1(className), QString::fromLatin1(name), left, top, width, height);
    c.container = QString::fromLatin1(container);
    return c;
}

ControlDefinition tabPageLabel(const char* name, const char* container, const char* caption, int32_t left, int32_t top, int32_t width,
                        bool right = true)
{
    ControlDefinition c = tabPagePlaced("VB.Label", name, container, left, top, width, 195);
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromUtf8(caption));
    // Alignment 1 sets the caption flush right, against the box it describes; 0 sets it flush
    // left.
    c.properties.WriteProperty(QStringLiteral("Alignment"), int16_t(right ? 1 : 0));
    return c;
}

// The number boxes pass a maxLength of 5, just enough for 32767, the highest value ValidateEntries
// accepts. Alignment 2 centres the text.
ControlDefinition textBox(const char* name, const char* container, int32_t left, int32_t top, int32_t width, int32_t maxLength, bool centred,
                          bool bold = false)
{
    ControlDefinition c = tabPagePlaced("VB.TextBox", name, container, left, top, width, 315);
    c.properties.WriteProperty(QStringLiteral("Text"), QString());
    c.properties.WriteProperty(QStringLiteral("MaxLength"), maxLength);
    c.properties.WriteProperty(QStringLiteral("Alignment"), int16_t(centred ? 2 : 0));
    if (bold) {
        FontRef font = StdFont::create(QStringLiteral("Verdana"), 8.25f);
        font->setBold(true);
        c.properties.WriteProperty(QStringLiteral("Font"), font);
    }
    return c;
}

ControlDefinition list(const char* name, int32_t left, int32_t top, int32_t width)
{
    ControlDefinition c = tabPagePlaced("VB.ComboBox", name, "fraGeneralProperties", left, top, width, 315);
    // This style allows picking but no typing, so ListIndex is all the Click handlers have to
    // read.
    c.properties.WriteProperty(QStringLiteral("Style"), int16_t(2)); // drop-down list
    return c;
}

ControlDefinition tabPageFrame(const char* name, const char* caption, int32_t top, int32_t height)
{
    ControlDefinition c = tabPagePlaced("VB.Frame", name, "", 120, top, 5205, height);
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(caption));
    FontRef font = StdFont::create(QStringLiteral("Verdana"), 8.25f);
    font->setBold(true);
    c.properties.WriteProperty(QStringLiteral("Font"), font);
    return c;
}

// The row at 300 suits the two step buttons; the picture buttons use the same helper and have
// their top changed afterwards.
ControlDefinition tabPageButton(const char* name, const char* caption, int32_t left, int32_t width, const char* tip)
{
    ControlDefinition c = tabPagePlaced("VB.CommandButton", name, "fraTabSpecificProperties", left, 300, width, 315);
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(caption));
    // The tooltip goes to the extender, the properties a container supplies for its controls, and
    // not to the button's own properties. A null tip writes none.
    if (tip)
        c.extender.WriteProperty(QStringLiteral("ToolTipText"), QString::fromLatin1(tip));
    return c;
}

ControlDefinition check(const char* name, const char* container, const char* caption, int32_t left, int32_t top, int32_t width,
                        int32_t height)
{
    ControlDefinition c = tabPagePlaced("VB.CheckBox", name, container, left, top, width, height);
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(caption));
    return c;
}

FormDefinition tabPageDesign()
{
    FormDefinition d;
    d.name = QStringLiteral("ppgTab");
    d.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("General"));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(5430));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4545));
    d.properties.WriteProperty(QStringLiteral("Font"), StdFont::create(QStringLiteral("Verdana"), 8.25f));
    const char* general = "fraGeneralProperties";
    const char* specific = "fraTabSpecificProperties";
    // Each container stands before the controls that name it: the two frames before their
    // contents, picOuter before imgPreview. Keep that order when adding controls.
    d.controls = {
        tabPageFrame(general, "&Tab properties:", 120, 2535),
        tabPageLabel("lblTabCount", general, "Tab &count:", 810, 390, 915),
        textBox("txtTabCount", general, 1830, 390, 600, 5, true, true),
        tabPageLabel("lblTabStyle", general, "Tab &style:", 870, 750, 855),
        list("cboTabStyle", 1830, 720, 3140),
        tabPageLabel("lblActiveTabHeight", general, "Active tab height:", 220, 1060, 1515),
        textBox("txtActiveTabHeight", general, 1830, 1060, 600, 5, true),
        tabPageLabel("lblInactiveTabHeight", general, "InActive tab height:", 2520, 1060, 1695, false),
        textBox("txtInActiveTabHeight", general, 4320, 1080, 630, 5, true),
        tabPageLabel("lblPictureSize", general, "Picture size:", 690, 1410, 1050, false),
        list("cboPictureSize", 1830, 1410, 1725),
        tabPageLabel("lblPictureAlignment", general, "Picture alignment:", 180, 1740, 1560, false),
        list("cboPictureAlignment", 1830, 1740, 1725),
        check("chkShowFocusRect", general, "Show Focus Rect", 1830, 2100, 2925, 225),
        tabPageFrame(specific, "Specific &properties ", 2700, 1740),
        tabPageLabel("lblActiveTab", specific, "Active Tab:", 760, 345, 975),
        textBox("txtActiveTab", specific, 1830, 300, 1020, 5, true, true),
        tabPageButton("cmdPrevious", "<", 2880, 240, nullptr),
        tabPageButton("cmdNext", ">", 3120, 240, nullptr),
        check("chkTabEnabled", specific, "Enabled", 3450, 360, 1065, 195),
        tabPageLabel("lblTabCaption", specific, "Caption:", 1000, 640, 735),
        textBox("txtTabCaption", specific, 1830, 640, 3110, 255, false),
        tabPageLabel("lblPicture", specific, "Picture:", 1080, 1000, 660),
        tabPagePlaced("VB.PictureBox", "picOuter", specific, 1830, 1000, 540, 540),
        tabPagePlaced("VB.Image", "imgPreview", "picOuter", 0, 0, 480, 480),
    };
    ControlDefinition insert = tabPageButton("cmdAssignPic", "&Insert", 2380, 800, "Add Button");
    insert.top = 1000;
    ControlDefinition remove = tabPageButton("cmdRemovePic", "", 3190, 360, "Remove Button");
    remove.top = 1000;
    // Style 1 is the graphical button style, which a command button needs to show a picture;
    // connectEvents loads one for this button.
    remove.properties.WriteProperty(QStringLiteral("Style"), int16_t(1));
    insert.properties.WriteProperty(QStringLiteral("Style"), int16_t(1));
    d.controls.push_back(insert);
    d.controls.push_back(remove);
    ControlDefinition work = tabPagePlaced("VB.PictureBox", "picImg", "", 0, 0, 480, 480);
    work.extender.WriteProperty(QStringLiteral("Visible"), false);
    work.extender.WriteProperty(QStringLiteral("Enabled"), false);
    work.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    work.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
    d.controls.push_back(work);
    return d;
}

// `picture` drawn over `mask` (0x00BBGGRR): transparent parts take the mask colour.
PictureRef overMaskColour(const PictureRef& picture, uint32_t mask)
{
    const plat::Surface& source = picture->pixels();
    // Swaps red and blue, because the colour arrives as 0x00BBGGRR and the surface stores
    // 0xAARRGGBB. A mask of 0x00FF8000 becomes 0x000080FF.
    const uint32_t back = ((mask & 0xFF) << 16) | (mask & 0xFF00) | ((mask >> 16) & 0xFF); // 0x00RRGGBB
    plat::Surface out(source.width(), source.height(), 0xFF000000u | back);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const uint32_t p = source.pixel(x, y);
            const uint32_t a = p >> 24;
            uint32_t mixed = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                const uint32_t fore = (p >> shift) & 0xFF; // premultiplied
                const uint32_t under = (back >> shift) & 0xFF;
                // Source-over blending with a premultiplied source, so fore is not multiplied by
                // alpha again. With alpha 128, fore 100 and under 255 the result is 100 + 127 =
                // 227. A fully transparent pixel yields exactly the mask colour, which
                // USTab::DrawTabPicture matches when it skips masked pixels.
                mixed |= std::min<uint32_t>(255, fore + under * (255 - a) / 255) << shift;
            }
            out.setPixel(x, y, mixed);
        }
    return StdPicture::fromSurface(out);
}

} // namespace

ppgTab::ppgTab() : PropertyPage(tabPageDesign()) {}

// Gives null when nothing is selected or the first selected control is not a USTab, so callers
// have to test it. Further selected controls are ignored.
USTab* ppgTab::target() const
{
    return SelectedControls().empty() ? nullptr : dynamic_cast<USTab*>(SelectedControls().front());
}

void ppgTab::connectEvents()
{
    if (auto* c = control<ComboBox>(QStringLiteral("cboTabStyle"))) {
        // The order of the items is part of the contract: ListIndex goes to the control as the
        // value itself, and LoadProperties selects by the same number. This holds for all three
        // lists.
        c->AddItem(QStringLiteral("TabbedDialog"));
        c->AddItem(QStringLiteral("PropertyPages"));
        c->Click.connect([this, c] {
            // Filling the page sets ListIndex from code, which can raise Click as well; without
            // the flag, loading would write the values straight back to the control.
            if (!m_bLoading && target())
                target()->setTabStyle(c->ListIndex());
        });
    }
    if (auto* c = control<ComboBox>(QStringLiteral("cboPictureSize"))) {
        c->AddItem(QStringLiteral("Small"));
        c->AddItem(QStringLiteral("Large"));
        c->Click.connect([this, c] {
            if (!m_bLoading && target())
                target()->setPictureSize(c->ListIndex());
        });
    }
    if (auto* c = control<ComboBox>(QStringLiteral("cboPictureAlignment"))) {
        for (const char* item : {"Left Edge", "Right Edge", "Left of Caption", "Right of Caption"})
            c->AddItem(QString::fromLatin1(item));
        c->Click.connect([this, c] {
            if (!m_bLoading && target())
                target()->setPictureAlignment(c->ListIndex());
        });
    }
    // These boxes only mark the page as changed. Their values are read again when they are
    // applied, so the handlers keep no copy.
    for (const char* name : {"txtTabCount", "txtActiveTab", "txtActiveTabHeight", "txtInActiveTabHeight", "txtTabCaption"})
        if (auto* t = control<TextBox>(QString::fromLatin1(name)))
            t->Change.connect([this] { changed(); });
    for (const char* name : {"chkShowFocusRect", "chkTabEnabled"})
        if (auto* c = control<CheckBox>(QString::fromLatin1(name)))
            c->Click.connect([this] { changed(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdPrevious"))) {
        b->setFont(StdFont::create(QStringLiteral("Tahoma"), 8.25f));
        b->Click.connect([this] { stepPrevious(); });
    }
    if (auto* b = control<CommandButton>(QStringLiteral("cmdNext")))
        b->Click.connect([this] { stepNext(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdAssignPic")))
        b->Click.connect([this] { insertPicture(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdRemovePic"))) {
        b->setPicture(StdPicture::loadFile(ResourceFolder() + QStringLiteral("/USTAB/remove.png")));
        b->Click.connect([this] { removePicture(); });
    }
    if (auto* p = control<PictureBox>(QStringLiteral("picOuter")))
        p->surface().setScaleMode(ScaleMode::Pixels);
}

// The filter for the text and check box events: text set by LoadProperties or trimmed by
// ValidateEntries must not make the page look edited.
void ppgTab::changed()
{
    if (!m_bLoading)
        setChanged(true);
}

void ppgTab::LoadProperties()
{
    USTab* tab = target();
    if (!tab)
        return;
    // Stays set until the last box is filled. Nothing in between returns early, so the flag is
    // cleared at the end.
    m_bLoading = true;
    const int32_t active = tab->ActiveTab();
    const auto setText = [this](const char* name, const QString& text) {
        if (auto* t = control<TextBox>(QString::fromLatin1(name)))
            t->setText(text);
    };
    const auto setCheck = [this](const char* name, bool on) {
        if (auto* c = control<CheckBox>(QString::fromLatin1(name)))
            c->setValue(on ? 1 : 0);
    };
    const auto setList = [this](const char* name, int32_t index) {
        if (auto* c = control<ComboBox>(QString::fromLatin1(name)))
            c->setListIndex(index);
    };
    setText("txtTabCount", QString::number(tab->TabCount()));
    setText("txtActiveTab", QString::number(active));
    setText("txtTabCaption", tab->TabCaption(active));
    const PictureRef picture = tab->TabPicture(active);
    if (auto* preview = control<plat::forms::Image>(QStringLiteral("imgPreview")))
        preview->setPicture(picture);
    // A null picture means there is nothing to remove, so the button is greyed.
    if (Control* remove = control(QStringLiteral("cmdRemovePic")))
        remove->setEnabled(picture != nullptr);
    // Has to follow setPicture, because it places the preview by the size the image has with the
    // new picture.
    FitPreview();
    setCheck("chkTabEnabled", tab->TabEnabled(active));
    setList("cboTabStyle", tab->TabStyle());
    setText("txtActiveTabHeight", QString::number(tab->ActiveTabHeight()));
    setText("txtInActiveTabHeight", QString::number(tab->InActiveTabHeight()));
    setCheck("chkShowFocusRect", tab->ShowFocusRect());
    setList("cboPictureSize", tab->PictureSize());
    setList("cboPictureAlignment", tab->PictureAlignment());
    m_bLoading = false;
}

// Checks the number boxes in table order and stops at the first bad one, with the focus put there
// and a message shown. Nothing is written to the control, but the trimmed text stays in the boxes.
bool ppgTab::ValidateEntries()
{
    USTab* tab = target();
    if (!tab)
        return false;
    // Trimming below sets the text and so raises Change; the flag keeps that from counting as an
    // edit.
    m_bLoading = true;
    struct Box {
        const char* name;
        int32_t low, high;
    };
    // 0 passes (the first tab's index), except for the tab count: the
    // control refuses 0 tabs, so an apply would change nothing.
    const Box boxes[] = {{"txtActiveTab", 0, 32767}, {"txtActiveTabHeight", 0, 32767}, {"txtInActiveTabHeight", 0, 32767},
                         {"txtTabCount", 1, 32767}};
    for (const Box& b : boxes) {
        auto* t = control<TextBox>(QString::fromLatin1(b.name));
        if (!t)
            continue;
        t->setText(t->Text().trimmed());
        // An entry that is not a number gives no value, which is kept apart from a typed 0.
        const std::optional<double> value = plat::CDbl(t->Text());
        // Drops the txt prefix, so the message names the box as TabCount or ActiveTabHeight.
        const QString boxName = QString::fromLatin1(b.name).mid(3);
        QString message;
        if (!value)
            message = QStringLiteral("Enter a value between 1 and 32767 in active text box.");
        else if (plat::roundHalfEven(*value) < b.low || plat::roundHalfEven(*value) > b.high)
            message = QStringLiteral("Enter a value between 1 and 32767 in '%1' text box.").arg(boxName);
        if (!message.isEmpty()) {
            t->SetFocus();
            plat::showMessageBox({message, MsgInformation, QString()});
            m_bLoading = false;
            return false;
        }
    }
    auto* active = control<TextBox>(QStringLiteral("txtActiveTab"));
    // Indexes start at 0, so with three tabs 2 passes and 3 is refused. The count is the one the
    // control has now, before anything is applied.
    if (active && plat::CDbl(active->Text()).value_or(0) >= tab->TabCount()) {
        active->SetFocus();
        plat::showMessageBox({QStringLiteral("Active tab should be a number between 1 to TabCount -1"), MsgInformation, QStringLiteral("Tab Count")});
        m_bLoading = false;
        return false;
    }
    m_bLoading = false;
    return true;
}

void ppgTab::ApplyTabProperties()
{
    USTab* tab = target();
    if (!tab)
        return;
    // Writes to whichever tab is active at the time of the call, so it must run before a switch;
    // afterwards the caption typed for one tab would land on another.
    const int32_t active = tab->ActiveTab();
    if (auto* t = control<TextBox>(QStringLiteral("txtTabCaption")))
        tab->setTabCaption(active, t->Text());
    if (auto* c = control<CheckBox>(QStringLiteral("chkTabEnabled")))
        tab->setTabEnabled(active, c->Value() == 1);
}

void ppgTab::ApplyProperties()
{
    USTab* tab = target();
    if (!tab)
        return;
    const auto number = [this](const char* name) {
        auto* t = control<TextBox>(QString::fromLatin1(name));
        // A missing box or text that is no number yields 0. ValidateEntries has already refused
        // such text when the call comes from PropertyPage_ApplyChanges.
        return t ? static_cast<int32_t>(plat::roundHalfEven(plat::CDbl(t->Text()).value_or(0))) : 0;
    };
    // The count goes first: ApplyTabProperties then asks for the active tab afresh and writes to
    // the one that is active under the new count.
    tab->setTabCount(number("txtTabCount"));
    ApplyTabProperties();
    tab->setActiveTabHeight(number("txtActiveTabHeight"));
    tab->setInActiveTabHeight(number("txtInActiveTabHeight"));
    if (auto* c = control<CheckBox>(QStringLiteral("chkShowFocusRect")))
        tab->setShowFocusRect(c->Value() == 1);
}

void ppgTab::PropertyPage_ApplyChanges()
{
    if (ValidateEntries())
        ApplyProperties();
    else
        setChanged(true);
}

void ppgTab::step(int delta)
{
    USTab* tab = target();
    if (!tab)
        return;
    const int32_t a = tab->ActiveTab();
    // Stops at both ends without wrapping: with three tabs, a step forward from tab 2 does
    // nothing.
    if ((delta > 0 && a >= tab->TabCount() - 1) || (delta < 0 && a <= 0))
        return;
    // The caption and enabled flag are saved while the old tab is still active. The counts and
    // heights are not written here.
    if (Changed())
        ApplyTabProperties();
    // A BeforeTabSwitch handler can cancel the switch. LoadProperties asks the control for its
    // active tab again, so the page shows the tab that is really active.
    tab->setActiveTab(a + delta);
    LoadProperties();
}

void ppgTab::stepPrevious() { step(-1); }
void ppgTab::stepNext() { step(1); }

void ppgTab::insertPicture()
{
    USTab* tab = target();
    if (!tab)
        return;
    const QString path = modAPIs::OpenFileDialog(0, QString(), QStringLiteral("Supported files|*.bmp;*.jpg;*.gif;*.ico"));
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    PictureRef picture = StdPicture::loadFile(path);
    if (!picture || picture->widthPixels() == 0)
        return; // not a picture: the tab keeps its own
    // Only a control that uses a mask colour needs this: transparent areas are filled with that
    // colour, so the control can leave them out when it draws the bitmap. Otherwise the picture is
    // passed on as loaded.
    if (tab->UseMaskColor()) {
        plat::COLORREF mask = 0;
        plat::OleTranslateColor(tab->PictureMaskColor(), 0, &mask);
        picture = overMaskColour(picture, mask);
    }
    // Takes effect at once, without ValidateEntries and without marking the page as changed.
    tab->setTabPicture(tab->ActiveTab(), picture);
    if (auto* preview = control<plat::forms::Image>(QStringLiteral("imgPreview")))
        preview->setPicture(picture);
    FitPreview();
    surface().Refresh();
}

void ppgTab::removePicture()
{
    USTab* tab = target();
    if (!tab)
        return;
    // Acts on the control directly, like insertPicture, and does not wait for an apply.
    tab->setTabPicture(tab->ActiveTab(), nullptr);
    if (auto* preview = control<plat::forms::Image>(QStringLiteral("imgPreview")))
        preview->setPicture(nullptr);
}

// Fits the preview into a square of 32 pixels, one direction after the other. The width comes
// first and the height step keeps the left edge and width it finds.
void ppgTab::FitPreview()
{
    auto* preview = control<plat::forms::Image>(QStringLiteral("imgPreview"));
    if (!preview)
        return;
    constexpr int32_t Edge = 32 * TwipsPerPixel;
    constexpr int32_t Centre = 16 * TwipsPerPixel;
    // A picture of 32 pixels or more is stretched to exactly the edge length and starts at 0. With
    // 64 by 64 pixels both steps apply, and the preview fills the square.
    if (preview->Width() >= Edge) {
        preview->setStretch(true);
        preview->Move(0, preview->Top(), Edge, preview->Height());
    } else {
        preview->setStretch(false);
        // A smaller picture is centred: 16 pixels wide gives 16 - 8, so 8 pixels remain free on
        // each side.
        preview->setLeft(Centre - preview->Width() / 2);
    }
    if (preview->Height() >= Edge) {
        preview->setStretch(true);
        preview->Move(preview->Left(), 0, preview->Width(), Edge);
    } else {
        preview->setStretch(false);
        preview->setTop(Centre - preview->Height() / 2);
    }
}

} // namespace vellumark
