/*
 * Builds a property page that edits the buttons of a USToolBar one at a time, from a table of
 * control placements turned into a form definition. The scroll bar hsbIDX picks the button:
 * ShowButton copies that button's settings into the editors, and PropertyPage_ApplyChanges copies
 * the editors back. m_iCurrentIdx remembers which button the editors belong to, and the page's
 * changed flag tells whether they hold unsaved edits. The lists must be filled by
 * PropertyPage_Initialize before a button is loaded, because most settings are shown by list
 * index.
 */
#include "vellumark/controls/toolbar/pages/ppgToolbar.h"

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/toolbar/USToolBar.h"
#include "vellumark/foundation/LibraryResources.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Tag value shared by the controls that make sense only when the toolbar has a button.
// EnableTagged finds them by it. The Insert button does not carry it, so a first button can still
// be added to an empty toolbar.
const QString Tagged = QStringLiteral("E");

// One row per control. An index of -1 stands for a control that is not part of an indexed group,
// and an empty container puts it directly on the page. Positions are relative to the container, so
// cboStyle at 120, 270 is measured from the corner of fraStyle.
struct Placement {
    const char* className;
    const char* name;
    int32_t index;
    const char* container;
    int left, top, width, height;
    const char* caption;
    bool tagged;
    bool enabled;
};

// Resource numbers of the glyphs of the picture buttons (the artwork generator draws them).
constexpr int32_t GlyphRemove = 501, GlyphLeft = 502, GlyphRight = 503, GlyphBrowse = 504, GlyphClear = 505;

// Each container is listed before the controls that name it. The names and indexes are also the
// lookup keys used by the accessors, connectEvents and EnableEditors, so renaming a row means
// changing those strings too. The lblHdr indexes do not follow the visual order: 9 sits between 4
// and 5.
const Placement ToolbarPageLayout[] = {
    {"VB.Frame", "fraCreation", -1, "", 120, 60, 6075, 735, "Button creation:", false, true},
    {"VB.Label", "lblHdr", 0, "fraCreation", 120, 330, 600, 255, "Index:", false, true},
    {"VB.TextBox", "txtField", 0, "fraCreation", 720, 300, 615, 285, "", true, true},
    {"VB.HScrollBar", "hsbIDX", -1, "fraCreation", 1380, 300, 1935, 285, "", true, true},
    {"VB.CommandButton", "ButtonAction", 0, "fraCreation", 3420, 255, 855, 360, "&Insert", false, true},
    {"VB.CommandButton", "ButtonAction", 1, "fraCreation", 4335, 255, 510, 360, "", true, true},
    {"VB.CommandButton", "ButtonAction", 2, "fraCreation", 4905, 255, 510, 360, "", true, true},
    {"VB.CommandButton", "ButtonAction", 3, "fraCreation", 5475, 255, 510, 360, "", true, true},
    {"VB.Frame", "fraProperties", -1, "", 120, 855, 6075, 3180, "Button properties:", false, true},
    {"VB.Label", "lblHdr", 1, "fraProperties", 120, 300, 960, 255, "Type:", true, true},
    {"VB.ComboBox", "cboType", -1, "fraProperties", 1080, 270, 1695, 315, "", true, true},
    {"VB.Label", "lblHdr", 2, "fraProperties", 120, 660, 960, 255, "Key:", true, true},
    {"VB.TextBox", "txtField", 1, "fraProperties", 1080, 630, 1695, 285, "", true, true},
    {"VB.Label", "lblHdr", 3, "fraProperties", 120, 1020, 960, 255, "Caption:", true, true},
    {"VB.TextBox", "txtField", 2, "fraProperties", 1080, 990, 1695, 285, "", true, true},
    {"VB.Label", "lblHdr", 4, "fraProperties", 120, 1380, 960, 255, "ToolTipText:", true, true},
    {"VB.TextBox", "txtField", 3, "fraProperties", 1080, 1350, 1695, 285, "", true, true},
    {"VB.Label", "lblHdr", 9, "fraProperties", 120, 1740, 960, 255, "Font:", true, true},
    {"VB.TextBox", "txtField", 4, "fraProperties", 1080, 1710, 1275, 285, "", true, true},
    {"VB.CommandButton", "cmdBrowseFont", -1, "fraProperties", 2400, 1710, 375, 285, "...", true, false},
    {"VB.Label", "lblHdr", 5, "fraProperties", 120, 2100, 960, 255, "Icon size:", true, true},
    {"VB.ComboBox", "CboIconSize", -1, "fraProperties", 1080, 2070, 1695, 315, "", true, true},
    {"VB.Label", "lblHdr", 6, "fraProperties", 120, 2460, 960, 255, "Alignment:", true, true},
    {"VB.ComboBox", "CboButtonAlign", -1, "fraProperties", 1080, 2430, 1695, 315, "", true, true},
    {"VB.Label", "lblHdr", 7, "fraProperties", 120, 2820, 960, 255, "State:", true, true},
    {"VB.ComboBox", "CboState", -1, "fraProperties", 1080, 2790, 1695, 315, "", true, true},
    {"VB.Frame", "fraStyle", -1, "fraProperties", 2940, 210, 3015, 690, "Style:", false, true},
    {"VB.ComboBox", "cboStyle", -1, "fraStyle", 120, 270, 1695, 315, "", true, true},
    {"VB.CheckBox", "chkCheck", -1, "fraStyle", 1920, 300, 990, 255, "Checked", false, false},
    {"VB.Frame", "fraMask", -1, "fraProperties", 2940, 960, 3015, 615, "", true, false},
    {"VB.CheckBox", "chkUseMask", -1, "fraMask", 120, 210, 1455, 255, "&UseMaskColor", true, false},
    {"VB.Label", "lblHdr", 8, "fraMask", 1620, 240, 600, 255, "C&olour:", true, false},
    {"VB.Shape", "shpCol", -1, "fraMask", 2220, 210, 330, 285, "", false, true},
    {"VB.CommandButton", "cmdBrowse", -1, "fraMask", 2580, 210, 375, 285, "...", true, false},
    {"VB.Frame", "fraPicture", -1, "fraProperties", 2940, 1650, 3015, 1455, "&Picture:", true, false},
    {"VB.PictureBox", "picImg", -1, "fraPicture", 960, 480, 480, 480, "", false, false},
    {"VB.CommandButton", "ButtonBrowse", 0, "fraPicture", 2400, 300, 510, 420, "", true, true},
    {"VB.CommandButton", "ButtonClear", -1, "fraPicture", 2400, 840, 510, 420, "", true, true},
};

// Translates the table row by row into control definitions, keeping the table order, then adds the
// few properties that depend on the control class.
FormDefinition toolbarDesign()
{
    FormDefinition d;
    d.name = QStringLiteral("ppgToolbar");
    d.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Toolbar buttons"));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6315));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4155));
    d.properties.WriteProperty(QStringLiteral("ScaleMode"), int16_t(3));
    for (const Placement& p : ToolbarPageLayout) {
        ControlDefinition c;
        c.className = QString::fromLatin1(p.className);
        c.name = QString::fromLatin1(p.name);
        c.index = p.index;
        c.container = QString::fromLatin1(p.container);
        c.left = p.left;
        c.top = p.top;
        c.width = p.width;
        c.height = p.height;
        // Tag and Enabled go into the extender bag, while properties of the control itself go into
        // the properties bag. Enabled is written only for rows that start disabled, and Caption
        // only when it is not empty.
        if (p.tagged)
            c.extender.WriteProperty(QStringLiteral("Tag"), Tagged);
        if (!p.enabled)
            c.extender.WriteProperty(QStringLiteral("Enabled"), false);
        if (*p.caption)
            c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(p.caption));
        const QString cls = c.className;
        if (cls == QLatin1String("VB.ComboBox"))
            c.properties.WriteProperty(QStringLiteral("Style"), int16_t(2));
        else if (cls == QLatin1String("VB.TextBox"))
            c.properties.WriteProperty(QStringLiteral("Text"), QString());
        else if (cls == QLatin1String("VB.HScrollBar")) {
            // Minimum, maximum and value all start at 1, leaving a single position until
            // PropertyPage_SelectionChanged or an insert widens the range. Positions count from 1,
            // as the button indexes passed to the toolbar do.
            c.properties.WriteProperty(QStringLiteral("Min"), int16_t(1));
            c.properties.WriteProperty(QStringLiteral("Max"), int16_t(1));
            c.properties.WriteProperty(QStringLiteral("Value"), int16_t(1));
        } else if (cls == QLatin1String("VB.Shape")) {
            c.properties.WriteProperty(QStringLiteral("FillStyle"), int16_t(0));
            c.properties.WriteProperty(QStringLiteral("FillColor"), OleColor(0xFF00FF));
        } else if (cls == QLatin1String("VB.PictureBox")) {
            c.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
            c.properties.WriteProperty(QStringLiteral("ScaleMode"), int16_t(3));
        }
        d.controls.push_back(c);
    }
    return d;
}

} // namespace

// toolbarDesign is a free function, so it can run here before the base class or any member of the
// page has been constructed.
ppgToolbar::ppgToolbar() : PropertyPage(toolbarDesign()) {}

ppgToolbar::~ppgToolbar() = default;

// Returns the plain Control for callers that only need the enabled state or geometry. The typed
// accessors below do the same lookup by name on every call and hold no pointers of their own.
Control* ppgToolbar::named(const char* name, int32_t index) const { return control(QString::fromLatin1(name), index); }
TextBox* ppgToolbar::txtField(int index) const { return control<TextBox>(QStringLiteral("txtField"), index); }
HScrollBar* ppgToolbar::hsbIDX() const { return control<HScrollBar>(QStringLiteral("hsbIDX")); }
ComboBox* ppgToolbar::cboType() const { return control<ComboBox>(QStringLiteral("cboType")); }
ComboBox* ppgToolbar::CboIconSize() const { return control<ComboBox>(QStringLiteral("CboIconSize")); }
ComboBox* ppgToolbar::CboButtonAlign() const { return control<ComboBox>(QStringLiteral("CboButtonAlign")); }
ComboBox* ppgToolbar::CboState() const { return control<ComboBox>(QStringLiteral("CboState")); }
ComboBox* ppgToolbar::cboStyle() const { return control<ComboBox>(QStringLiteral("cboStyle")); }
CheckBox* ppgToolbar::chkCheck() const { return control<CheckBox>(QStringLiteral("chkCheck")); }
CheckBox* ppgToolbar::chkUseMask() const { return control<CheckBox>(QStringLiteral("chkUseMask")); }
Shape* ppgToolbar::shpCol() const { return control<Shape>(QStringLiteral("shpCol")); }
PictureBox* ppgToolbar::picImg() const { return control<PictureBox>(QStringLiteral("picImg")); }

// Wires the events first, then sets the glyphs, tooltips and locks that the layout table does not
// describe. Edits to the editors just raise the changed flag; nothing is written to the toolbar
// until PropertyPage_ApplyChanges runs.
void ppgToolbar::connectEvents()
{
    // The index is captured by value, so each handler keeps its own number after the loop ends.
    // The same number selects the case in ButtonAction_Click.
    for (int16_t i = 0; i < 4; ++i)
        if (auto* b = control<CommandButton>(QStringLiteral("ButtonAction"), i))
            b->Click.connect([this, i] { ButtonAction_Click(i); });
    if (auto* b = control<CommandButton>(QStringLiteral("ButtonBrowse"), 0))
        b->Click.connect([this] { ButtonBrowse_Click(); });
    if (auto* b = control<CommandButton>(QStringLiteral("ButtonClear")))
        b->Click.connect([this] { ButtonClear_Click(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdBrowse")))
        b->Click.connect([this] { cmdBrowse_Click(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdBrowseFont")))
        b->Click.connect([this] { cmdBrowseFont_Click(); });
    if (HScrollBar* h = hsbIDX()) {
        // Change and Scroll both lead to ShowButton, so the editors follow the thumb while it is
        // dragged as well as after it is released.
        h->Change.connect([this] { ShowButton(); });
        h->Scroll.connect([this] { ShowButton(); });
    }
    if (ComboBox* c = cboType())
        c->Click.connect([this] { cboType_Click(); });
    if (ComboBox* c = cboStyle())
        c->Click.connect([this] { cboStyle_Click(); });
    for (ComboBox* c : {CboIconSize(), CboButtonAlign(), CboState()})
        if (c)
            c->Click.connect([this] { setChanged(true); });
    for (CheckBox* c : {chkCheck(), chkUseMask()})
        if (c)
            c->Click.connect([this] { setChanged(true); });
    for (int i = 0; i <= 4; ++i) {
        TextBox* t = txtField(i);
        if (!t)
            continue;
        // Field 0 shows the position and is rewritten by ShowButton, so a change of its text is
        // not an edit. Fields 1 to 4 hold button settings and do count.
        if (i > 0)
            t->Change.connect([this] { setChanged(true); });
        // Selects the whole text on entry, so typing replaces it. The lambda holds the control
        // pointer itself, not the loop variable.
        t->GotFocus.connect([t] {
            t->setSelStart(0);
            t->setSelLength(static_cast<int32_t>(t->Text().size()));
        });
    }
    // The three arrays are parallel: entry k of each describes the same button. For example, k = 3
    // pairs ButtonBrowse with GlyphBrowse and "Browse Picture". Adding an entry means extending
    // all three and the loop bound.
    const std::pair<const char*, int32_t> glyphs[] = {{"ButtonAction", 1}, {"ButtonAction", 2}, {"ButtonAction", 3}, {"ButtonBrowse", 0}, {"ButtonClear", -1}};
    const int32_t ids[] = {GlyphRemove, GlyphLeft, GlyphRight, GlyphBrowse, GlyphClear};
    const char* tips[] = {"Remove Button", "Move Button Left", "Move Button Right", "Browse Picture", "Clear Picture"};
    for (size_t k = 0; k < 5; ++k)
        if (auto* b = control<CommandButton>(QString::fromLatin1(glyphs[k].first), glyphs[k].second)) {
            b->setToolTipText(QString::fromLatin1(tips[k]));
            b->setStyle(1);
            b->setPicture(LoadResPicture(ids[k]));
        }
    if (auto* b = control<CommandButton>(QStringLiteral("ButtonAction"), 0))
        b->setToolTipText(QStringLiteral("Add Button"));
    if (ComboBox* c = CboButtonAlign())
        c->setToolTipText(QStringLiteral("Button and icon aligment"));
    if (ComboBox* c = CboState())
        c->setToolTipText(QStringLiteral("Button state"));
    if (TextBox* t = txtField(0))
        t->setBackColor(0x80000014u);
    // The position and the font name are display only. The position follows the scroll bar and the
    // font name comes from the button's font or the font dialog.
    for (int i : {0, 4})
        if (TextBox* t = txtField(i))
            t->setLocked(true);
}

// The order of the items matters: for type, alignment, state and style the list index itself is
// handed to the toolbar and read back from it, so inserting or reordering items changes the
// meaning of the stored values.
void ppgToolbar::PropertyPage_Initialize()
{
    const auto fill = [](ComboBox* c, std::initializer_list<const char*> items) {
        if (!c)
            return;
        for (const char* item : items)
            c->AddItem(QString::fromLatin1(item));
    };
    fill(cboType(), {"Button", "Separator"});
    fill(CboIconSize(), {"16", "24", "32", "48"});
    // Icon size is the one list whose index is not the value, so the pixel size is kept as item
    // data. The formula gives 16, 24 and 32 for k = 0 to 2, and 16 + 24 + 8 = 48 for k = 3, where
    // the even steps of 8 end.
    if (ComboBox* c = CboIconSize())
        for (int32_t k = 0; k < c->ListCount(); ++k)
            c->setItemData(k, 16 + 8 * k + (k == 3 ? 8 : 0));
    fill(CboButtonAlign(), {"IconLeftTextRight", "IconRightTextLeft", "IconTopTextBottom", "IconBottomTextTop"});
    fill(CboState(), {"Normal", "Over", "Pressed", "OverDown", "Selected", "Disabled"});
    fill(cboStyle(), {"Normal button", "Check button", "Dropdown button"});
    if (ComboBox* c = CboButtonAlign())
        c->setListIndex(2);
    if (ComboBox* c = CboIconSize())
        c->setListIndex(2);
}

// Only the first selected control is edited, and the page stays as it is when that control is not
// a USToolBar.
void ppgToolbar::PropertyPage_SelectionChanged()
{
    if (SelectedControls().empty())
        return;
    Control* first = SelectedControls().front();
    auto* bar = dynamic_cast<USToolBar*>(first);
    if (!bar)
        return;
    // Being told again about the toolbar already shown must not reload the editors, since that
    // would discard edits still waiting to be applied.
    if (m_objToolbar && first->hWnd() == m_objToolbar->hWnd())
        return;
    m_objToolbar = bar;
    if (bar->ButtonCount() == 0) {
        EnableTagged(Tagged, false);
    } else if (HScrollBar* h = hsbIDX()) {
        // The range has to cover the new toolbar's buttons before ShowButton reads the position.
        h->setMax(bar->ButtonCount());
        ShowButton();
    }
    // Loading raises the changed flag through the handlers it triggers, so the flag is cleared
    // once the page matches the toolbar.
    setChanged(false);
}

// Loads the button at the scroll position into the editors, first saving edits to the button being
// left. m_loading turns away nested calls while a load is running. It does not stop the handlers
// from raising the changed flag, which is why the flag is reset at the end of the load.
void ppgToolbar::ShowButton()
{
    HScrollBar* h = hsbIDX();
    if (!m_objToolbar || !h || m_loading)
        return;
    // The early returns all come before this point, so the pointer set here is put back by the
    // last line of the method.
    Screen().setMousePointer(11);
    const int16_t i = h->Value();
    // This must run before m_iCurrentIdx is updated, because PropertyPage_ApplyChanges writes to
    // that index. Going from button 2 to 3 with unsaved edits stores them in 2 and then loads 3.
    if (Changed() && m_iCurrentIdx != i)
        PropertyPage_ApplyChanges();
    m_iCurrentIdx = i;
    m_loading = true;
    if (TextBox* t = txtField(0))
        t->setText(QString::number(i));
    USToolBar& bar = *m_objToolbar;
    // With an empty toolbar the position 1 exceeds the count 0, so no button is read and only the
    // position text is updated.
    if (i <= bar.ButtonCount()) {
        // All tagged controls are enabled first and then narrowed: the move buttons are turned off
        // at the ends, and the handlers called below turn off what the type and style do not
        // allow. In the other order this call would undo those restrictions.
        EnableTagged(Tagged, true);
        if (Control* c = named("ButtonAction", 2))
            c->setEnabled(i != 1);
        if (Control* c = named("ButtonAction", 3))
            c->setEnabled(i != bar.ButtonCount());
        if (ComboBox* c = cboType())
            c->selectQuietly(bar.ButtonType(i));
        // Called before the fields are filled, because for a separator it blanks the editors and
        // would wipe values already loaded.
        cboType_Click();
        txtField(1)->setText(bar.ButtonKey(i));
        txtField(2)->setText(bar.ButtonCaption(i));
        txtField(3)->setText(bar.ButtonToolTipText(i));
        m_fntButton = bar.ButtonFont(i);
        txtField(4)->setText(m_fntButton ? m_fntButton->Name() : QString());
        CboIconSize()->selectQuietly(IconSizeIndex(bar.ButtonIconSize(i)));
        CboButtonAlign()->selectQuietly(bar.ButtonAlignment(i));
        CboState()->selectQuietly(bar.ButtonState(i));
        chkUseMask()->setValue(bar.ButtonUseMaskColor(i) ? 1 : 0);
        shpCol()->setFillColor(bar.ButtonMaskColor(i));
        picImg()->setPicture(bar.ButtonIcon(i));
        CenterPreview();
        chkCheck()->setValue(bar.ButtonValue(i) ? 1 : 0);
        cboStyle()->selectQuietly(bar.ButtonStyle(i));
        // Has to follow both cboType_Click, which may enable chkCheck, and the setting of its
        // value: for a normal button it disables the box again and clears it.
        cboStyle_Click();
        setChanged(false);
    }
    m_loading = false;
    Screen().setMousePointer(0);
}

// Finds the list entry whose item data equals the size, so 48 gives index 3. A size that is not in
// the list, such as 20, falls back to index 0, the entry for 16.
int32_t ppgToolbar::IconSizeIndex(int32_t size) const
{
    if (const ComboBox* c = CboIconSize())
        for (int32_t k = 0; k < c->ListCount(); ++k)
            if (c->ItemData(k) == size)
                return k;
    return 0;
}

// Writes the editors to button m_iCurrentIdx, not to the current scroll position, which may
// already have moved on when ShowButton calls this. An index outside 1 to ButtonCount writes
// nothing, which covers an empty toolbar and a last button that was just deleted. The changed flag
// is not cleared here.
void ppgToolbar::PropertyPage_ApplyChanges()
{
    if (!m_objToolbar)
        return;
    USToolBar& bar = *m_objToolbar;
    const int16_t i = m_iCurrentIdx;
    if (bar.ButtonCount() >= i && i >= 1) {
        bar.setButtonType(i, cboType()->ListIndex());
        bar.setButtonKey(i, txtField(1)->Text());
        bar.setButtonCaption(i, txtField(2)->Text());
        bar.setButtonToolTipText(i, txtField(3)->Text());
        // Without a selection there is no item data to read, so the button keeps its present icon
        // size.
        if (const int32_t k = CboIconSize()->ListIndex(); k >= 0)
            bar.setButtonIconSize(i, static_cast<int16_t>(CboIconSize()->ItemData(k)));
        bar.setButtonAlignment(i, CboButtonAlign()->ListIndex());
        bar.setButtonState(i, static_cast<int16_t>(CboState()->ListIndex()));
        bar.setButtonUseMaskColor(i, chkUseMask()->Value() != 0);
        bar.setButtonMaskColor(i, shpCol()->FillColor());
        bar.setButtonFont(i, m_fntButton);
        const PictureRef picture = picImg()->Picture();
        // A picture object without a handle counts as no picture and is passed on as an empty
        // reference.
        bar.setButtonIcon(i, picture && picture->Handle() ? picture : PictureRef());
        bar.setButtonStyle(i, cboStyle()->ListIndex());
        bar.setButtonValue(i, chkCheck()->Value() != 0);
    }
    bar.Refresh();
}

// Index 0 inserts, 1 removes, and 2 and 3 move the current button left and right. Insert and
// remove take the returned number as the new upper end of the scroll range.
void ppgToolbar::ButtonAction_Click(int16_t Index)
{
    HScrollBar* h = hsbIDX();
    if (!m_objToolbar || !h)
        return;
    USToolBar& bar = *m_objToolbar;
    const int16_t i = h->Value();
    switch (Index) {
    case 0: {
        const int16_t n = bar.AddButton();
        if (n == 0)
            return;
        h->setMax(n);
        h->setValue(n == i ? n : i);
        // Called directly because the position number can stay the same while the page still has
        // to be loaded. The changed flag is raised afterwards, since a load ends by clearing it.
        ShowButton();
        setChanged(true);
        break;
    }
    case 1: {
        const int16_t n = bar.DeleteButton(i);
        if (n < 0)
            return;
        h->setMax(n);
        if (bar.ButtonCount() == 0)
            EnableTagged(Tagged, false);
        if (n != 0) {
            // Keeps the position inside the shortened range. Removing button 5 of 5 leaves n = 4
            // and moves to 4; removing button 2 of 5 stays at 2 and reloads what is now there.
            h->setValue(i >= n ? n : i);
            ShowButton();
            setChanged(true);
        }
        break;
    }
    case 2:
    case 3: {
        // The first button cannot move left nor the last one right; this repeats the limits that
        // ShowButton applies to the enabled state.
        if (Index == 2 ? i <= 1 : i >= bar.ButtonCount())
            return;
        // Pending edits are stored while the button still has its old index. After the move the
        // same index would belong to its neighbour.
        PropertyPage_ApplyChanges();
        int32_t direction = Index == 2 ? ToLeft : ToRight;
        const int16_t r = bar.MoveButton(i, direction);
        if (r != 0) {
            // Set before the scroll value, because changing that value runs ShowButton while the
            // changed flag may still be up. With both indexes equal, ShowButton skips its save and
            // does not write the old editor contents a second time.
            m_iCurrentIdx = r;
            h->setValue(r);
        }
        setChanged(true);
        break;
    }
    default:
        break;
    }
}

// Runs on a user's choice and also from ShowButton. A separator has nothing but its type to edit,
// so the other editors are blanked and disabled; any other type enables them again.
void ppgToolbar::cboType_Click()
{
    setChanged(true);
    if (cboType() && cboType()->ListIndex() == TypeSeparator) {
        ClearEditors();
        EnableEditors(false);
    } else {
        EnableEditors(true);
    }
}

void ppgToolbar::cboStyle_Click()
{
    setChanged(true);
    CheckBox* check = chkCheck();
    if (!check || !cboStyle())
        return;
    const int32_t style = cboStyle()->ListIndex();
    // A normal button has no checked state, so the box is cleared as well as disabled. With no
    // style selected, as after ClearEditors, neither branch applies and the box is left alone.
    if (style == NormalButton) {
        check->setEnabled(false);
        check->setValue(0);
    } else if (style == CheckButton || style == DropdownButton) {
        check->setEnabled(true);
    }
}

void ppgToolbar::CenterPreview()
{
    PictureBox* img = picImg();
    Control* browse = named("ButtonBrowse", 0);
    Control* frame = named("fraPicture");
    if (!img || !browse || !frame)
        return;
    // Centres the preview in the space left of the browse button. With the layout's numbers the
    // left edge is (2400 - 480) / 2 = 960. The extra 150 places it 75 units below the middle of
    // the frame, whose caption is at the top.
    img->Move((browse->Left() - img->Width()) / 2, (frame->Height() - img->Height() + 150) / 2, img->Width(), img->Height());
}

// Compares the tag of every control on the page, so a new control joins the group simply by being
// marked as tagged in the layout table.
void ppgToolbar::EnableTagged(const QString& tag, bool flag)
{
    for (Control* c : Controls())
        if (c->Tag() == tag)
            c->setEnabled(flag);
}

// Resets the editors only, not the toolbar. Size and alignment return to index 2, the same
// defaults PropertyPage_Initialize selects (32 and IconTopTextBottom), while state and style are
// left without a selection. m_fntButton keeps its font.
void ppgToolbar::ClearEditors()
{
    for (int i = 1; i <= 4; ++i)
        if (TextBox* t = txtField(i))
            t->setText(QString());
    CboIconSize()->selectQuietly(2);
    CboButtonAlign()->selectQuietly(2);
    CboState()->selectQuietly(-1);
    picImg()->setPicture(nullptr);
    cboStyle()->selectQuietly(-1);
    chkCheck()->setValue(0);
}

// Leaves cboType and its label out, so a separator can still be turned back into a button. The
// labels start at 3 because 0 to 2 belong to the position, the type and the key.
void ppgToolbar::EnableEditors(bool flag)
{
    for (int i = 1; i <= 4; ++i)
        if (TextBox* t = txtField(i))
            t->setEnabled(flag);
    for (int i = 3; i <= 9; ++i)
        if (Control* c = named("lblHdr", i))
            c->setEnabled(flag);
    for (const char* name : {"CboIconSize", "CboButtonAlign", "CboState", "cboStyle", "chkCheck", "fraStyle", "fraMask", "fraPicture", "chkUseMask",
                             "ButtonClear", "cmdBrowse"})
        if (Control* c = named(name))
            c->setEnabled(flag);
    if (Control* c = named("ButtonBrowse", 0))
        c->setEnabled(flag);
}

// ---- Pictures, colour and font ----

void ppgToolbar::ButtonBrowse_Click()
{
    if (!m_objToolbar)
        return;
    // The description and the pattern list are each ended by a null character, the pair format
    // Windows file dialogs expect. The nulls are appended as QChar because they must be part of
    // the string, not its end.
    const QString filter = QStringLiteral("Arquivos suportados") + QChar(0) + QStringLiteral("*.bmp;*.jpg;*.gif;*.ico") + QChar(0);
    const QString path = m_objToolbar->ShowOpenDialog(filter, 5, QString(), QStringLiteral("Abrir arquivos"));
    PictureBox* img = picImg();
    if (path.isEmpty() || !img)
        return;
    img->setPicture(nullptr);
    img->Cls();
    // The mask colour has to be in place as background before the picture is drawn, since it shows
    // wherever the picture leaves the surface uncovered.
    img->surface().setBackColor(shpCol()->FillColor());
    const PictureRef loaded = StdPicture::loadFile(path);
    if (!loaded)
        return;
    img->setPicture(loaded);
    // Replaces the loaded file's picture with the box's own rendered image, so what gets applied
    // to the button includes the mask colour background.
    img->setPicture(img->Image());
    CenterPreview();
    setChanged(true);
}

// Empties only the preview. The button loses its icon when the changes are applied, where the
// missing picture becomes an empty reference.
void ppgToolbar::ButtonClear_Click()
{
    if (PictureBox* img = picImg())
        img->setPicture(nullptr);
    setChanged(true);
}

void ppgToolbar::cmdBrowse_Click()
{
    if (!m_objToolbar)
        return;
    const int32_t c = m_objToolbar->ShowColorDialog(hWnd(), static_cast<int32_t>(shpCol()->FillColor()));
    // -1 means no colour was chosen, and the page stays unchanged and unmarked.
    if (c == -1)
        return;
    shpCol()->setFillColor(static_cast<OleColor>(c));
    // The preview background follows the swatch, so both show the same mask colour.
    picImg()->surface().setBackColor(static_cast<OleColor>(c));
    setChanged(true);
}

// Needs a font to start from, so it does nothing until ShowButton has loaded a button that has
// one. After a confirmed dialog the locked name field is refreshed here, as the user cannot type
// into it.
void ppgToolbar::cmdBrowseFont_Click()
{
    if (!m_objToolbar || !m_fntButton)
        return;
    if (m_objToolbar->ShowFontDialog(m_fntButton)) {
        txtField(4)->setText(m_fntButton->Name());
        setChanged(true);
    }
}

} // namespace vellumark
