/*
 * Builds the property page's form in code, fills it from the first selected grid and writes the
 * edits back. The selection handler loads the switches, caption and last column; the buttons and
 * Apply then work on the grid's HeaderFormatString, where '|' parts columns and ';' parts fields.
 * The index of the shown column and of the last one live as text in two hidden labels, so
 * setIndexes has to run before ShowColumn. One table of switches drives the check boxes, the
 * loading and the storing. While m_filling is set, control events do not mark the page changed.
 */
#include "vellumark/controls/flexgrid/pages/ppgUSFlexGrid.h"

#include <functional>

#include <QStringList>

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/TextBox.h"
#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/foundation/LibraryResources.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Ties a grid property's name to a way to read it and a way to write it. The name also makes the
// check box's caption and, after "chk", its control name, so renaming an entry renames the control
// that check() looks up.
struct Switch {
    const char* name;
    std::function<bool(const USFlexGrid&)> get;
    std::function<void(USFlexGrid&, bool)> set;
};

// Makes the entry for a switch that is a plain bool in the grid's ViewSettings. The member is a
// template argument, so the two lambdas need no capture; writing assigns the field directly and
// calls no setter.
template <bool USFlexGrid::ViewSettings::*Field>
Switch viewSwitch(const char* name)
{
    return {name, [](const USFlexGrid& g) { return g.viewSettings().*Field; }, [](USFlexGrid& g, bool v) { g.viewSettings().*Field = v; }};
}

// The nineteen switches: the right column of the frame, then the left.
const std::vector<Switch>& switches()
{
    using V = USFlexGrid::ViewSettings;
    // Built on the first call and kept from then on, so pointers into it from switchNamed stay
    // valid. Four entries go through the grid's own getters and setters instead of a ViewSettings
    // field: ColumnHeaders, ColumnHeaderSmall, TotalLineShow and AllowWordWrap.
    static const std::vector<Switch> all = {
        viewSwitch<&V::AlphaBlendSelection>("AlphaBlendSelection"),
        viewSwitch<&V::ApplySelectionToImages>("ApplySelectionToImages"),
        {"ColumnHeaders", [](const USFlexGrid& g) { return g.ColumnHeaders(); }, [](USFlexGrid& g, bool v) { g.setColumnHeaders(v); }},
        {"ColumnHeaderSmall", [](const USFlexGrid& g) { return g.ColumnHeaderSmall(); }, [](USFlexGrid& g, bool v) { g.setColumnHeaderSmall(v); }},
        viewSwitch<&V::Enabled>("Enabled"),
        viewSwitch<&V::FocusRectHide>("FocusRectHide"),
        viewSwitch<&V::ShowRowNumbers>("ShowRowNumbers"),
        viewSwitch<&V::ScrollTrack>("ScrollTrack"),
        {"TotalLineShow", [](const USFlexGrid& g) { return g.TotalLineShow(); }, [](USFlexGrid& g, bool v) { g.setTotalLineShow(v); }},
        viewSwitch<&V::AllowColumnDrag>("AllowColumnDrag"),
        viewSwitch<&V::AllowColumnHover>("AllowColumnHover"),
        viewSwitch<&V::AllowColumnResizing>("AllowColumnResizing"),
        viewSwitch<&V::AllowColumnSort>("AllowColumnSort"),
        viewSwitch<&V::AllowColumnSwap>("AllowColumnSwap"),
        viewSwitch<&V::AllowDelete>("AllowDelete"),
        viewSwitch<&V::AllowEdit>("AllowEdit"),
        viewSwitch<&V::AllowInsert>("AllowInsert"),
        viewSwitch<&V::AllowRowResizing>("AllowRowResizing"),
        {"AllowWordWrap", [](const USFlexGrid& g) { return g.AllowWordWrap(); }, [](USFlexGrid& g, bool v) { g.setAllowWordWrap(v); }},
    };
    return all;
}

// Looks a switch up by its exact, case-sensitive name and gives null when there is none. "Caption"
// in kApplyOrder has no entry here, which is why Apply handles that name before it looks.
const Switch* switchNamed(const QString& name)
{
    for (const Switch& s : switches())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// The number is what a column's text stores. The low two bits give left, centre or right and the
// next two top, centre or bottom: AlignRightCenter is 4 + 2 = 6. List order differs from the
// numbers (6 is the eighth entry), so selections go by item data and not by position.
const struct {
    const char* text;
    int32_t data;
} kAlignments[] = {{"AlignLeftTop", 0},    {"AlignLeftCenter", 4},   {"AlignLeftBottom", 8},  {"AlignCenterTop", 1},  {"AlignCenterCenter", 5},
                   {"AlignCenterBottom", 9}, {"AlignRightTop", 2}, {"AlignRightCenter", 6}, {"AlignRightBottom", 10}};
// The position in this array is the data type number written in a column's fourth field: "Date" is
// 2, "Boolean" is 3. Reordering the names would change the meaning of stored column texts.
const char* const kDataTypes[] = {"String", "Numeric", "Date", "Boolean", "ProgressBar", "Custom", "Button"};

// Gives a new font on each call, so making a frame's font bold does not touch the font of another
// control.
FontRef pageFont(bool bold)
{
    FontRef font = StdFont::create(QStringLiteral("Verdana"), 8.25f);
    font->setBold(bold);
    return font;
}

// Describes one control inside the named container; an empty container name puts it on the page
// itself. The index stays -1 unless several controls share a name, as the lblItem labels and the
// ButtonAction buttons do.
ControlDefinition place(const char* cls, const QString& name, const char* container, int32_t left, int32_t top, int32_t width, int32_t height,
                        int32_t index = -1)
{
    ControlDefinition d = placedControl(QString::fromLatin1(cls), name, left, top, width, height);
    d.container = QString::fromLatin1(container);
    d.index = index;
    d.properties.WriteProperty(QStringLiteral("Font"), pageFont(false));
    return d;
}

ControlDefinition captioned(const char* cls, const QString& name, const char* container, const QString& caption, int32_t left, int32_t top,
                            int32_t width, int32_t height)
{
    ControlDefinition d = place(cls, name, container, left, top, width, height);
    d.properties.WriteProperty(QStringLiteral("Caption"), caption);
    return d;
}

// Describes the whole page as data for the base class constructor. The names given here are the
// ones the page's lookups use later, so a name changed here must change there too.
FormDefinition gridPageDesign()
{
    FormDefinition d;
    d.name = QStringLiteral("ppgUSFlexGrid");
    d.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("General"));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(11205));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4260));
    d.properties.WriteProperty(QStringLiteral("Font"), pageFont(false));
    ControlDefinition columns = captioned("VB.Frame", QStringLiteral("fraColumns"), "", QStringLiteral("Columns"), 120, 60, 5415, 4080);
    // Written after captioned, which has already put the plain font under the same property name.
    columns.properties.WriteProperty(QStringLiteral("Font"), pageFont(true));
    d.controls.push_back(columns);
    struct Row {
        const char* label;
        const char* cls;
        const char* name;
    };
    const Row rows[] = {{"Caption:", "VB.TextBox", "txtItemCaption"},      {"Width:", "VB.TextBox", "txtItemWidth"},
                        {"Alignment:", "VB.ComboBox", "txtItemAlignment"}, {"Data type:", "VB.ComboBox", "txtItemDataType"},
                        {"Format:", "VB.TextBox", "txtItemFormat"},         {"Image Align:", "VB.ComboBox", "txtItemImageAlign"},
                        {"Index:", "VB.TextBox", "txtItemIndex"}};
    // Seven rows, 375 apart: the last one starts at 330 + 6 * 375 = 2580 and ends at 2895, just
    // above the check boxes at 3000. Another row would run into them.
    int32_t top = 330;
    int i = 0;
    for (const Row& r : rows) {
        ControlDefinition label = captioned("VB.Label", QStringLiteral("lblItem"), "fraColumns", QString::fromLatin1(r.label), 120, top + 45, 1200, 255);
        // The labels share one name, so the index is what tells them apart.
        label.index = i++;
        label.properties.WriteProperty(QStringLiteral("Alignment"), int16_t(1));
        d.controls.push_back(label);
        ControlDefinition c = place(r.cls, QString::fromLatin1(r.name), "fraColumns", 1380, top, 2400, 315);
        // Style 2 makes the combo box a drop-down list without free text, so a choice can come
        // only from the entries and their item data.
        if (QLatin1String(r.cls) == QLatin1String("VB.ComboBox"))
            c.properties.WriteProperty(QStringLiteral("Style"), int16_t(2));
        else if (QLatin1String(r.name) == QLatin1String("txtItemWidth") || QLatin1String(r.name) == QLatin1String("txtItemIndex"))
            c.properties.WriteProperty(QStringLiteral("Alignment"), int16_t(2));
        d.controls.push_back(c);
        top += 375;
    }
    const char* flags[][2] = {{"chkItemWordWrap", "WordWrap"}, {"chkItemVisible", "Visible"}, {"chkItemLocked", "Locked"}};
    for (int k = 0; k < 3; ++k)
        d.controls.push_back(captioned("VB.CheckBox", QString::fromLatin1(flags[k][0]), "fraColumns", QString::fromLatin1(flags[k][1]),
                                       120 + k * 1300, 3000, 1250, 300));
    const struct {
        const char* caption;
        const char* tip;
        int32_t left, top, width;
    } buttons[] = {{"&Insert", "Add Button", 3960, 330, 1300},
                   {"", "Remove Button", 3960, 840, 1300},
                   {"", "Move Button Left", 3960, 1350, 620},
                   {"", "Move Button Right", 4640, 1350, 620}};
    for (int k = 0; k < 4; ++k) {
        ControlDefinition b = captioned("VB.CommandButton", QStringLiteral("ButtonAction"), "fraColumns", QString::fromLatin1(buttons[k].caption),
                                        buttons[k].left, buttons[k].top, buttons[k].width, 420);
        // The index is the command number that ButtonAction_Click switches on: the order of the
        // array above is therefore part of its behaviour.
        b.index = k;
        b.extender.WriteProperty(QStringLiteral("ToolTipText"), QString::fromLatin1(buttons[k].tip));
        // Style 1 is the graphical button style, needed for the pictures that connectEvents loads.
        // Insert, index 0, keeps its text caption and gets no picture.
        if (k > 0)
            b.properties.WriteProperty(QStringLiteral("Style"), int16_t(1));
        d.controls.push_back(b);
    }
    // Invisible labels that hold the page's state: lblIni the shown column, lblFim the last one.
    // Both begin at "-1", which means no column, so the page starts out consistent before a grid
    // is selected.
    for (const char* hidden : {"lblIni", "lblFim"}) {
        ControlDefinition l = captioned("VB.Label", QString::fromLatin1(hidden), "fraColumns", QStringLiteral("-1"), 3960, 3000, 600, 255);
        l.extender.WriteProperty(QStringLiteral("Visible"), false);
        d.controls.push_back(l);
    }

    ControlDefinition props = captioned("VB.Frame", QStringLiteral("fraGrid"), "", QStringLiteral("Grid properties"), 5640, 60, 5445, 4080);
    props.properties.WriteProperty(QStringLiteral("Font"), pageFont(true));
    d.controls.push_back(props);
    int right = 0, left = 0;
    for (const Switch& s : switches()) {
        const QString name = QString::fromLatin1(s.name);
        // The name alone picks the side: "Allow..." goes left, the others right, each side with
        // its own row counter. The ten on the left end at 300 + 9 * 285 + 270 = 3135, clear of the
        // caption label at 3300.
        const bool leftColumn = name.startsWith(QLatin1String("Allow"));
        const int row = leftColumn ? left++ : right++;
        d.controls.push_back(captioned("VB.CheckBox", QStringLiteral("chk") + name, "fraGrid", name, leftColumn ? 120 : 2760, 300 + row * 285, 2600, 270));
    }
    d.controls.push_back(captioned("VB.Label", QStringLiteral("lblCaption"), "fraGrid", QStringLiteral("Grid caption:"), 120, 3300, 2600, 255));
    d.controls.push_back(place("VB.TextBox", QStringLiteral("txtCaption"), "fraGrid", 120, 3570, 5205, 315));
    return d;
}

// Replaces the list's entries and gives each one its alignment number. The item data is set
// through NewIndex, the place where the entry just added ended up. Both alignment lists of the
// page are filled from here.
void fillAlignments(ComboBox* c)
{
    if (!c)
        return;
    c->Clear();
    for (const auto& a : kAlignments) {
        c->AddItem(QString::fromLatin1(a.text));
        c->setItemData(c->NewIndex(), a.data);
    }
}

// The first entry from the top whose item data is `value`; none: as it was.
void selectByData(ComboBox* c, const QString& field)
{
    if (!c)
        return;
    bool ok = false;
    const double value = field.trimmed().toDouble(&ok);
    // A field that is empty or not a number leaves the selection alone instead of falling back to
    // 0, which is a valid entry.
    if (!ok)
        return;
    for (int32_t i = 0; i < c->ListCount(); ++i) {
        if (c->ItemData(i) == value) {
            c->setListIndex(i);
            return;
        }
    }
}

// Reads a stored flag as a number, where anything but zero is on: "-1" and "1" give true, "0" and
// an empty field false. A word such as "True" is not a number and so gives false.
bool flagOn(const QString& field)
{
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    return ok && v != 0;
}

} // namespace

// Holds the nineteen switch names and "Caption". A switch added to the table must be added here as
// well, and the array's size raised, or the page would show it but not write it on Apply.
const char* const ppgUSFlexGrid::kApplyOrder[20] = {
    "TotalLineShow",   "ShowRowNumbers", "ScrollTrack",         "FocusRectHide",  "Enabled",         "ColumnHeaderSmall", "ColumnHeaders",
    "Caption",         "ApplySelectionToImages", "AlphaBlendSelection", "AllowWordWrap", "AllowRowResizing", "AllowInsert", "AllowEdit",
    "AllowDelete",     "AllowColumnSwap", "AllowColumnSort",   "AllowColumnResizing", "AllowColumnHover", "AllowColumnDrag"};

ppgUSFlexGrid::ppgUSFlexGrid() : PropertyPage(gridPageDesign()) {}

// Takes the part of the name after "chk", which serves both the grid's switches and the column
// flags: "ItemLocked" finds chkItemLocked.
CheckBox* ppgUSFlexGrid::check(const QString& property) const { return control<CheckBox>(QStringLiteral("chk") + property); }
TextBox* ppgUSFlexGrid::textBox(const char* name) const { return control<TextBox>(QString::fromLatin1(name)); }
ComboBox* ppgUSFlexGrid::comboBox(const char* name) const { return control<ComboBox>(QString::fromLatin1(name)); }
Frame* ppgUSFlexGrid::columnsFrame() const { return control<Frame>(QStringLiteral("fraColumns")); }

// Reads the index back from the hidden label's caption. A missing label counts as no column, the
// same as "-1".
int32_t ppgUSFlexGrid::shownColumn() const
{
    const auto* l = control<Label>(QStringLiteral("lblIni"));
    return l ? static_cast<int32_t>(plat::Val(l->Caption())) : -1;
}

int32_t ppgUSFlexGrid::lastColumn() const
{
    const auto* l = control<Label>(QStringLiteral("lblFim"));
    return l ? static_cast<int32_t>(plat::Val(l->Caption())) : -1;
}

// Null when nothing is selected or when the first selected control is not a USFlexGrid; a grid
// further down the selection is not looked for. The callers that change the grid return early on
// null.
USFlexGrid* ppgUSFlexGrid::grid() const
{
    return SelectedControls().empty() ? nullptr : dynamic_cast<USFlexGrid*>(SelectedControls().front());
}

void ppgUSFlexGrid::connectEvents()
{
    // The picture buttons' glyphs from the library's artwork.
    const char* const glyphs[] = {nullptr, "/USFLEXGRID/remove.png", "/USFLEXGRID/previous.png", "/USFLEXGRID/next.png"};
    for (int i = 0; i <= 3; ++i)
        if (auto* b = control<CommandButton>(QStringLiteral("ButtonAction"), i)) {
            // The index is captured by value because the loop variable is gone by the time the
            // button is clicked.
            b->Click.connect([this, i] { ButtonAction_Click(i); });
            if (glyphs[i])
                b->setPicture(StdPicture::loadFile(ResourceFolder() + QString::fromLatin1(glyphs[i])));
        }
    // Shared by all three kinds of input control. The m_filling test happens when the event fires,
    // not when it is connected, so it tells the user's edits from the page's own filling.
    const auto changed = [this] {
        if (!m_filling)
            setChanged(true);
    };
    for (Control* c : Controls()) {
        if (auto* box = dynamic_cast<CheckBox*>(c))
            box->Click.connect(changed);
        else if (auto* text = dynamic_cast<TextBox*>(c))
            text->Change.connect(changed);
        else if (auto* combo = dynamic_cast<ComboBox*>(c))
            combo->Click.connect(changed);
    }
}

// Fills the lists before a column is shown, because the blank editor selects entries by position.
// The flag covers the whole run, and the changed mark is cleared at the end, so opening the page
// leaves nothing to apply.
void ppgUSFlexGrid::PropertyPage_Initialize()
{
    m_filling = true;
    fillAlignments(comboBox("txtItemAlignment"));
    fillAlignments(comboBox("txtItemImageAlign"));
    if (ComboBox* types = comboBox("txtItemDataType")) {
        types->Clear();
        for (int i = 0; i < 7; ++i) {
            types->AddItem(QString::fromLatin1(kDataTypes[i]));
            types->setItemData(types->NewIndex(), i);
        }
    }
    ShowColumn(-1);
    m_filling = false;
    setChanged(false);
}

// Counts separators: "a|b|c" has two, so the last index is 2, and a single column gives 0. The
// empty text needs its own case, since without a separator it would also give 0 and look like one
// column.
int32_t ppgUSFlexGrid::lastIndexOf(const QString& header)
{
    return header.isEmpty() ? -1 : static_cast<int32_t>(header.count(QLatin1Char('|')));
}

void ppgUSFlexGrid::setIndexes(int32_t shown, int32_t last)
{
    if (auto* l = control<Label>(QStringLiteral("lblIni")))
        l->setCaption(QString::number(shown));
    if (auto* l = control<Label>(QStringLiteral("lblFim")))
        l->setCaption(QString::number(last));
}

// Loads everything from the first selected grid and shows its last column. With no usable grid the
// page stays as it is.
void ppgUSFlexGrid::PropertyPage_SelectionChanged()
{
    USFlexGrid* g = grid();
    if (!g)
        return;
    m_filling = true;
    for (const Switch& s : switches())
        if (CheckBox* box = check(QString::fromLatin1(s.name)))
            box->setValue(s.get(*g) ? vbChecked : vbUnchecked);
    if (TextBox* t = textBox("txtCaption"))
        t->setText(g->Caption());
    const int32_t last = lastIndexOf(g->HeaderFormatString());
    // The indexes come first, because the frame's title is built from them while the column is
    // filled.
    setIndexes(last, last);
    ShowColumn(last);
    m_filling = false;
    setChanged(false);
    plat::Err::Clear();
}

// Can be called with m_filling already set, as the two page handlers do. Only the call that found
// it clear resets it, so a nested call does not end the caller's quiet period early.
void ppgUSFlexGrid::ShowColumn(int32_t n)
{
    const bool outer = !m_filling;
    m_filling = true;
    fillColumn(n);
    if (outer)
        m_filling = false;
}

// Puts column n of the grid's header text into the editor. It does nothing at all when one of the
// controls is missing, and shows the defaults for a new column when n is negative or there is no
// grid.
void ppgUSFlexGrid::fillColumn(int32_t n)
{
    TextBox* caption = textBox("txtItemCaption");
    TextBox* width = textBox("txtItemWidth");
    ComboBox* alignment = comboBox("txtItemAlignment");
    ComboBox* type = comboBox("txtItemDataType");
    TextBox* format = textBox("txtItemFormat");
    ComboBox* imageAlign = comboBox("txtItemImageAlign");
    TextBox* index = textBox("txtItemIndex");
    CheckBox* wrap = check(QStringLiteral("ItemWordWrap"));
    CheckBox* visible = check(QStringLiteral("ItemVisible"));
    CheckBox* locked = check(QStringLiteral("ItemLocked"));
    Frame* frame = columnsFrame();
    if (!caption || !width || !alignment || !type || !format || !imageAlign || !index || !wrap || !visible || !locked || !frame)
        return;
    USFlexGrid* g = grid();
    if (n < 0 || !g) {
        caption->setText({});
        width->setText(QStringLiteral("3000"));
        // Entry 1 of the alignment table is AlignLeftCenter, whose number is 4; setListIndex takes
        // the position, not the number.
        alignment->setListIndex(1);
        type->setListIndex(0);
        format->setText({});
        imageAlign->setListIndex(1);
        index->setText(QStringLiteral("0"));
        wrap->setValue(vbUnchecked);
        visible->setValue(vbChecked);
        locked->setValue(vbUnchecked);
        frame->setCaption(QStringLiteral("Columns"));
        return;
    }
    const QStringList parts = g->HeaderFormatString().split(QLatin1Char('|'));
    if (n >= parts.size())
        return;
    const QStringList f = parts[n].split(QLatin1Char(';'));
    // Tells a missing field from an empty one. A column text with fewer fields leaves the
    // remaining controls as they were, while an empty caption or format field clears its box.
    const auto field = [&](int i) { return i < f.size() ? std::optional<QString>(f[i]) : std::nullopt; };
    if (auto v = field(0))
        caption->setText(*v);
    if (auto v = field(1))
        width->setText(*v);
    if (auto v = field(2))
        selectByData(alignment, *v);
    if (auto v = field(3))
        selectByData(type, *v);
    if (auto v = field(4))
        format->setText(*v);
    // Field 5, the input filter, is passed over here because the editor has no control for it;
    // StoreColumn takes it from the grid's text instead.
    if (auto v = field(6))
        selectByData(imageAlign, *v);
    if (auto v = field(7))
        wrap->setValue(flagOn(*v) ? vbChecked : vbUnchecked);
    if (auto v = field(8))
        index->setText(*v);
    if (auto v = field(9))
        visible->setValue(flagOn(*v) ? vbChecked : vbUnchecked);
    if (auto v = field(10))
        locked->setValue(flagOn(*v) ? vbChecked : vbUnchecked);
    // Shows the zero-based indexes as they are: the last of three columns reads "Column 2 of 2".
    frame->setCaption(QStringLiteral("Column %1 of %2").arg(shownColumn()).arg(lastColumn()));
}

// Builds the eleven fields in the order fillColumn reads them, so the two must be changed
// together. For example, a visible text column "Name" with width 3000, left centre alignments and
// index 0 becomes "Name;3000;4;0;;;4;0;0;-1;0". Lists give their item data and checked boxes "-1".
QString ppgUSFlexGrid::columnText(const QString& inputFilter) const
{
    const auto text = [this](const char* name) { return textBox(name) ? textBox(name)->Text() : QString(); };
    const auto data = [this](const char* name) {
        ComboBox* c = comboBox(name);
        return c ? QString::number(c->ItemData(c->ListIndex())) : QStringLiteral("0");
    };
    const auto flag = [this](const char* name) {
        CheckBox* c = check(QString::fromLatin1(name));
        return c && c->Value() == vbChecked ? QStringLiteral("-1") : QStringLiteral("0");
    };
    return QStringList{text("txtItemCaption"), text("txtItemWidth"), data("txtItemAlignment"), data("txtItemDataType"), text("txtItemFormat"),
                       inputFilter, data("txtItemImageAlign"), flag("ItemWordWrap"), text("txtItemIndex"), flag("ItemVisible"),
                       flag("ItemLocked")}
        .join(QLatin1Char(';'));
}

// Runs one of the four column commands on the first selected grid. Insert and Remove write the
// header text at once and read it again for the new last index; the moves change only which column
// is shown.
void ppgUSFlexGrid::ButtonAction_Click(int index)
{
    USFlexGrid* g = grid();
    if (!g)
        return;
    const QString header = g->HeaderFormatString();
    switch (index) {
    case 0: {
        const QString prefix = header.isEmpty() ? QString() : header + QLatin1Char('|');
        TextBox* caption = textBox("txtItemCaption");
        // An empty caption, or one starting with "Column ", is numbered anew before columnText
        // reads the box. With "a|b" in the grid the last index is 1, so the new column is called
        // "Column 2"; in an empty grid it is "Column 0".
        if (caption && (caption->Text().isEmpty() || caption->Text().startsWith(QLatin1String("Column "))))
            caption->setText(QStringLiteral("Column %1").arg(lastIndexOf(header) + 1));
        // The new column takes over whatever the editor holds and starts with an empty input
        // filter.
        g->setHeaderFormatString(prefix + columnText({}));
        const int32_t last = lastIndexOf(g->HeaderFormatString());
        setIndexes(last, last);
        ShowColumn(last);
        setChanged(true);
        break;
    }
    case 1: {
        const int32_t last = lastColumn();
        // Removing the only column empties the header text. With last at -1 there is nothing to
        // remove and neither branch runs.
        if (last == 0) {
            g->setHeaderFormatString({});
        } else if (last > 0) {
            QStringList parts = header.split(QLatin1Char('|'));
            const int32_t shown = shownColumn();
            // The index comes from a label, so it is checked against the columns really present
            // before one is taken out.
            if (shown >= 0 && shown < parts.size())
                parts.removeAt(shown);
            g->setHeaderFormatString(parts.join(QLatin1Char('|')));
        }
        // After a removal the editor goes to the new last column, or to the defaults when none is
        // left, since the index is then -1.
        const int32_t now = lastIndexOf(g->HeaderFormatString());
        setIndexes(now, now);
        ShowColumn(now);
        setChanged(true);
        break;
    }
    case 2:
        if (shownColumn() > 0) {
            setIndexes(shownColumn() - 1, lastColumn());
            // shownColumn() already gives the new index here, because setIndexes has just written
            // it.
            ShowColumn(shownColumn());
        }
        break;
    case 3:
        // Stops at the last column. With no columns both indexes are -1, so the test fails then
        // too.
        if (shownColumn() < lastColumn()) {
            setIndexes(shownColumn() + 1, lastColumn());
            ShowColumn(shownColumn());
        }
        break;
    default:
        break;
    }
    plat::Err::Clear();
}

// Writes the switches and the caption in the order of kApplyOrder and the shown column last.
// StoreColumn fetches the header text itself, so it works on the text as it is after those setters
// have run.
void ppgUSFlexGrid::PropertyPage_ApplyChanges()
{
    USFlexGrid* g = grid();
    if (!g)
        return;
    for (const char* name : kApplyOrder) {
        if (QLatin1String(name) == QLatin1String("Caption")) {
            if (TextBox* t = textBox("txtCaption"))
                g->setCaption(t->Text());
            continue;
        }
        const Switch* s = switchNamed(QString::fromLatin1(name));
        if (CheckBox* box = check(QString::fromLatin1(name)); s && box)
            s->set(*g, box->Value() == vbChecked);
    }
    StoreColumn();
    plat::Err::Clear();
}

// Replaces just the shown column in the grid's header text and joins the others back unchanged. It
// leaves the grid alone when there is no column or when the shown index lies outside the text.
void ppgUSFlexGrid::StoreColumn()
{
    USFlexGrid* g = grid();
    const int32_t last = lastColumn();
    if (!g || last < 0)
        return;
    QStringList parts = g->HeaderFormatString().split(QLatin1Char('|'));
    const int32_t shown = shownColumn();
    if (shown < 0 || shown >= parts.size())
        return;
    // The shown column keeps its input filter, which the editor does not show.
    const QStringList fields = parts[shown].split(QLatin1Char(';'));
    // value(5) gives an empty string when the column's text has fewer than six fields, so a short
    // text needs no check of its own.
    const QString text = columnText(fields.value(5));
    if (last == 0) {
        g->setHeaderFormatString(text);
        return;
    }
    parts[shown] = text;
    g->setHeaderFormatString(parts.join(QLatin1Char('|')));
}

} // namespace vellumark
