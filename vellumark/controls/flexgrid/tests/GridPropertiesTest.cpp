// The grid's saved properties through a JSON form file: a new grid's keys,
// every key round-tripped, and the keys whose read default differs from
// their write default drifting on a save and load.

#include <QTemporaryDir>

#include "platform/forms/FormFile.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;
using plat::forms::PropertyBag;

namespace {

// Two helpers carry a grid round the full path: saved() edits a grid on a designer form and
// returns the bag its JSON file yields, loaded() builds a run-time form from such a bag. A test
// checks the bag's keys after the first and the grid's fields after the second, so a write default
// that differs from its read default becomes visible.
class GridProperties : public GridTest {
protected:
    // The grid as a form file holds it: saved from a designer form, written
    // as JSON, read back.
    PropertyBag saved(const std::function<void(USFlexGrid&)>& edit)
    {
        plat::forms::Form designer(gridtest::gridForm());
        designer.setDesignMode(true);
        EXPECT_TRUE(designer.Load());
        // ControlsAdd hands back a general control pointer, so the cast gives null both for no
        // control and for one of another class. The helper returns a value, and googletest's
        // ASSERT macros need a void function, hence EXPECT followed by an empty bag.
        auto* g = dynamic_cast<USFlexGrid*>(designer.ControlsAdd(QString::fromLatin1(USFlexGrid::ClassName), QStringLiteral("NewGrid")));
        EXPECT_TRUE(g);
        if (!g)
            return {};
        // An empty std::function tests false, so saved({}) stores the grid just as ControlsAdd
        // made it.
        if (edit)
            edit(*g);
        // The path is the same for each call within a test. The drift test saves twelve times (six
        // keys, two values) and relies on each write replacing the file before it.
        const QString path = dir.filePath(QStringLiteral("FrmGrid.json"));
        EXPECT_TRUE(plat::forms::FormFile::write(path, designer.describe()).ok());
        auto read = plat::forms::FormFile::read(path);
        EXPECT_TRUE(read.ok());
        // The control is looked up by the name given to ControlsAdd above; the failure after the
        // loop is reached when no control in the file bears it.
        for (const auto& c : read.value().controls)
            if (c.name == QLatin1String("NewGrid"))
                return c.properties;
        ADD_FAILURE() << "no grid in the form file";
        return {};
    }
    // A grid loaded at run time from that bag.
    USFlexGrid* loaded(const PropertyBag& bag)
    {
        // The lambda replaces the whole bag that gridForm prepares instead of merging into it, so
        // an empty bag really means no stored key. Assigning runForm destroys the form of the
        // previous call, and a grid pointer from that call must not be used afterwards.
        runForm = std::make_unique<plat::forms::Form>(gridtest::gridForm([&](PropertyBag& b) { b = bag; }));
        EXPECT_TRUE(runForm->Load());
        // The control is called "Grid" here and "NewGrid" in the designer form: the properties
        // travel, the name does not.
        return runForm->control<USFlexGrid>(QStringLiteral("Grid"));
    }
    QTemporaryDir dir;
    // Keeps the loaded form alive after loaded() returns, since the test goes on using a grid that
    // lives on it.
    std::unique_ptr<plat::forms::Form> runForm;
};

} // namespace

TEST_F(GridProperties, ANewGridStoresOnlyWhatDiffersFromTheWriteDefaults)
{
    const PropertyBag bag = saved({});
    QStringList keys = bag.keys();
    // Sorted because the test is about which keys exist, not about the order in which the bag
    // lists them.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"AllowColumnResizing", "CaptionGradientColor1", "CaptionGradientColor2", "ColumnHeaderSmall",
                                 "FocusRowHighlightKeepTextForeColor", "ShowRowNumbers", "ShowRowNumbersVary", "Theme", "TotalLineShow"}));
    USFlexGrid* g = loaded(bag);
    ASSERT_TRUE(g);
    // These are a new grid's own values, and they survive because their keys are in the bag.
    // Without the keys the same fields read differently below: Theme 2 instead of 0,
    // AllowColumnResizing false instead of true.
    EXPECT_EQ(g->viewSettings().Theme, 0);
    EXPECT_EQ(g->viewSettings().CaptionGradientColor1, 0xFDF7F2u);
    EXPECT_TRUE(g->viewSettings().AllowColumnResizing);
    EXPECT_FALSE(g->viewSettings().ShowRowNumbersVary);

    // A saved grid without those keys reads their read defaults.
    USFlexGrid* bare = loaded(PropertyBag{});
    // The form behind g has been replaced by now; from here on bare is the grid to ask.
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->viewSettings().Theme, 2);
    EXPECT_EQ(bare->viewSettings().CaptionGradientColor1, 0xFFFFFFu);
    EXPECT_EQ(bare->viewSettings().CaptionGradientColor2, 0xE5E5E5u);
    EXPECT_FALSE(bare->viewSettings().AllowColumnResizing);
    EXPECT_TRUE(bare->viewSettings().ShowRowNumbersVary);
    EXPECT_EQ(bare->Cols(), 0);
}

TEST_F(GridProperties, ValuesEqualToTheirWriteDefaultDriftToTheReadDefault)
{
    // One row per colour: its key, the field as a pointer to member, the write default that makes
    // the writer leave the key out, and the value a load then puts in the field.
    struct Drift {
        const char* key;
        USFlexGrid::ViewSettings::OleColor USFlexGrid::ViewSettings::*field;
        uint32_t saved, loaded;
    };
    using V = USFlexGrid::ViewSettings;
    const Drift drifts[] = {
        {"BackColorEvenRows", &V::BackColorEvenRows, 0xFBFBFB, 0xF9F9F9},
        {"BackColorSelected1", &V::BackColorSelected1, 0xFFFFFF, 0xFDF4E2},
        {"BackColorSelected2", &V::BackColorSelected2, 0xFCEDDD, 0xFDF4E2},
        {"FocusRectColor", &V::FocusRectColor, 0xEAB47E, 0xE7A665},
        {"ForeColorHeader", &V::ForeColorHeader, 0, 0x917069},
        {"ForeColorHeaderOver", &V::ForeColorHeaderOver, 0, 0x917069},
    };
    for (const Drift& d : drifts) {
        // The second value, 0x123456, equals none of the write defaults in the table, so it must
        // be stored and come back unchanged. For BackColorEvenRows, 0xFBFBFB leaves no key and
        // loads as 0xF9F9F9, while 0x123456 loads as 0x123456.
        for (const uint32_t value : {d.saved, 0x123456u}) {
            const PropertyBag bag = saved([&](USFlexGrid& g) { g.viewSettings().*d.field = value; });
            EXPECT_EQ(bag.contains(QString::fromLatin1(d.key)), value != d.saved) << d.key;
            USFlexGrid* g = loaded(bag);
            ASSERT_TRUE(g);
            EXPECT_EQ(g->viewSettings().*d.field, value == d.saved ? d.loaded : value) << d.key;
        }
    }
    // Built by hand, without a saved grid, to feed in negative numbers: -1 loads as 1 and -2 as 2.
    PropertyBag lines;
    lines.WriteProperty(QStringLiteral("gridlines"), int32_t(-1)); // keys in any case
    lines.WriteProperty(QStringLiteral("MultiSelect"), int16_t(-2));
    USFlexGrid* g = loaded(lines);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->viewSettings().GridLines, 1);
    EXPECT_EQ(g->MultiSelect(), 2);
}

TEST_F(GridProperties, EveryKeyRoundTripsAndARunTimeLoadBuildsTheColumns)
{
    // Columns are parted by "|" and their eleven fields by ";", beginning with heading and width.
    // The comma inside "#,##0" is therefore plain text.
    const QString columns = QStringLiteral("Nome;2000;4;0;;;4;0;0;-1;0|Tamanho;1000;6;1;#,##0;;4;0;0;-1;0");
    auto edit = [&](USFlexGrid& g) {
        USFlexGrid::ViewSettings& v = g.viewSettings();
        // The step gives the 23 colours distinct values, from 0x020304 to 0x182F46. A key read
        // into the wrong colour field would then show as a difference between the two bags.
        uint32_t colour = 0x010101;
        for (auto* c : {&v.ArrowColor, &v.BackColorBackground, &v.BackColorEdit, &v.BackColorEvenRows, &v.BackColorSelected1,
                        &v.BackColorSelected2, &v.BorderColor, &v.CaptionGradientColor1, &v.CaptionGradientColor2, &v.FocusRectColor,
                        &v.ForeColorEdit, &v.ForeColorHeader, &v.ForeColorHeaderOver, &v.ForeColorSelected, &v.GridColor,
                        &v.HeaderBorderColorDown, &v.HeaderBorderColorOver, &v.HeaderGradientColor1, &v.HeaderGradientColorDown1,
                        &v.HeaderGradientColorOver1, &v.HeaderGradientColor2, &v.HeaderGradientColorDown2, &v.HeaderGradientColorOver2})
            *c = colour += 0x010203;
        // Flipping, rather than setting true, moves each switch away from what a new grid holds,
        // whichever way that is.
        for (auto* b : {&v.AllowColumnResizing, &v.AllowDelete, &v.AllowInsert, &v.AllowRowResizing, &v.AlphaBlendSelection,
                        &v.ApplySelectionToImages, &v.AutoToolTips, &v.BackColorEvenRowsEnabled, &v.CaptionWordWrap, &v.AllowColumnDrag,
                        &v.AllowColumnSort, &v.AllowColumnSwap, &v.AllowEdit, &v.FocusRowHighlightKeepTextForeColor, &v.FocusRowHighlight,
                        &v.FocusRectHide, &v.AllowColumnHover, &v.ScrollTrack, &v.ShowRowNumbers, &v.ShowRowNumbersVary})
            *b = !*b;
        v.AllowColumnResizing = true; // a new grid has it on; the write default is off
        v.CaptionAlignment = 3;
        v.EditMove = 2;
        v.EditTrigger = 8;
        v.FocusRectMode = 2;
        v.FocusRectStyle = 2;
        v.FocusRowHighlightStyle = 3;
        v.FreezeAtCol = 1;
        v.GridLines = 2;
        v.GridLineWidth = 3;
        v.ScrollBars = 1;
        v.Theme = 5;
        g.setGridBackColor(0x00C0FFEE);
        g.setGridForeColor(0x0000AA);
        g.setAllowWordWrap(true);
        g.setBorderStyle(0);
        g.setCacheIncrement(25);
        g.setCaption(QStringLiteral("Histórico"));
        g.setCaptionHeight(40);
        g.setCenterRowImage(false);
        g.setRowCheckBoxes(true);
        g.setColumnHeaderLines(3);
        g.setColumnHeaderSmall(false);
        g.setDisplayEllipsis(false);
        g.setMaxLineCount(4);
        g.setMinRowHeight(600);
        g.setMinVerticalOffset(5);
        g.setMultiSelect(1);
        g.setProgressBarBorderColor(0x111111);
        g.setProgressBarColor1(0x222222);
        g.setProgressBarColor2(0x333333);
        g.setSearchColumn(1);
        g.setColumnHeaders(false);
        g.setTotalLineShow(true);
        // The two fonts differ in name, so the checks after the load would notice Font and
        // FontHeader being exchanged.
        auto font = plat::forms::StdFont::create(QStringLiteral("Verdana"), 10);
        font->setBold(true);
        g.setGridFont(font);
        g.setFontHeader(plat::forms::StdFont::create(QStringLiteral("Arial"), 12));
        g.setHeaderFormatString(columns);
    };
    const PropertyBag first = saved(edit);
    // A setting left equal to its write default can drop its key and lower this count, so a new
    // property needs a fitting value in the edit above too.
    EXPECT_EQ(first.count(), 79); // 80 writes, "Enabled" twice under one key
    USFlexGrid* g = loaded(first);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Cols(), 2);
    EXPECT_EQ(g->ColHeading(1), QStringLiteral("Tamanho"));
    EXPECT_EQ(g->ListCount(), 0);
    EXPECT_EQ(g->GridFont()->Name(), QStringLiteral("Verdana"));
    EXPECT_TRUE(g->GridFont()->Bold());
    EXPECT_EQ(g->FontHeader()->Name(), QStringLiteral("Arial"));

    // Saved again from the loaded grid, the bag is the same key for key.
    plat::forms::PropertyBag second;
    // Written straight into a bag, with no JSON between, so numbers may have another type here
    // than in the first bag.
    g->WriteProperties(second);
    QStringList firstKeys = first.keys(), secondKeys = second.keys();
    firstKeys.sort();
    secondKeys.sort();
    // Must hold before the loop, which looks up the first bag's keys in the second.
    ASSERT_EQ(secondKeys, firstKeys);
    for (const QString& key : first.keys()) {
        if (key == QLatin1String("Font") || key == QLatin1String("FontHeader"))
            continue;
        // A form file keeps a whole Single as a whole number.
        auto number = [](const plat::forms::PropertyValue& v) -> std::optional<double> {
            if (const auto* i = std::get_if<int64_t>(&v))
                return static_cast<double>(*i);
            if (const auto* d = std::get_if<double>(&v))
                return *d;
            return std::nullopt;
        };
        // Two numbers compare as doubles, so an int64_t 2000 from the file equals a 2000.0 from
        // the grid. If one side or neither is a number, the stored values themselves are compared.
        const auto a = number(first.value(key)), b = number(second.value(key));
        EXPECT_TRUE(a && b ? *a == *b : first.value(key) == second.value(key)) << key.toStdString();
    }
}
