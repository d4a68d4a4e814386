/*
 * Checks the tab control's saved properties, layout, drawing and input, and the way it shares one
 * area among the controls of several tabs. A test builds a property bag and a list of contained
 * controls; load puts them on a form, shows it and records the control's events in log. Controls
 * of inactive tabs are parked to the side: after a switch a control sits at its own left plus
 * (active tab - its tab) times TabOffset, 15835 when restored with defaults. Controls are placed
 * in twips, tabs in pixels, 15 twips to one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/controls/imagelists/ImageListObjectAdapter.h"
#include "vellumark/controls/tab/USTab.h"
#include "testing/PaintCounter.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;

namespace tab_test {

// Client pixels of the tab control: 300 x 150.
ControlDefinition tabControl(const PropertyBag& bag)
{
    ControlDefinition c = plat::forms::placedControl(QString::fromLatin1(USTab::ClassName), QStringLiteral("Tab1"), 150, 150, 4500, 2250);
    c.properties = bag;
    return c;
}

// Builds a control that sits inside the tab control. Its left also says which tab it belongs to:
// with tab 0 active, 120 lies on tab 0 and 120 - 2 * 15835 = -31550 on tab 2. A line gets its
// place from X1 and X2.
ControlDefinition inside(const char* cls, const char* name, int32_t left)
{
    ControlDefinition d = plat::forms::placedControl(QString::fromLatin1(cls), QString::fromLatin1(name), left, 600, 900, 300);
    d.container = QStringLiteral("Tab1");
    if (QLatin1String(cls) == QLatin1String("VB.Line")) {
        d.properties.WriteProperty(QStringLiteral("X1"), int32_t(60));
        d.properties.WriteProperty(QStringLiteral("X2"), int32_t(600));
    }
    return d;
}

// A bag that restores a control in run mode with every key at its default.
PropertyBag runModeBag()
{
    PropertyBag bag;
    // The key only keeps the bag from being empty, since load takes an empty bag for a new
    // control.
    bag.WriteProperty(QStringLiteral("Unknown"), int32_t(1));
    return bag;
}

// Holds one form at a time. Loading again replaces the form and the control on it, while log and
// cancelNext carry over until a test resets them.
class Tabs : public testing_support::WindowLayerFixture {
public:
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // The tab control restored from `bag` (empty: a new one) holding `contained`.
    USTab* load(const PropertyBag& bag, std::vector<ControlDefinition> contained = {}, int32_t formWidth = 6000, bool design = false)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmTabs");
        d.properties.WriteProperty(QStringLiteral("Width"), formWidth);
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4000));
        d.controls.push_back(tabControl(bag));
        for (ControlDefinition& c : contained)
            d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->setDesignMode(design);
        if (!form->Load())
            return nullptr;
        form->Show();
        plat::DoEvents();
        tab = form->control<USTab>(QStringLiteral("Tab1"));
        if (tab) {
            // Connected after Load and Show, so log holds nothing from the loading itself. The
            // handler copies cancelNext at each BeforeTabSwitch, so a refusal stays in force until
            // the test turns it off.
            tab->BeforeTabSwitch.connect([this](int16_t t, bool& cancel) {
                log << QStringLiteral("BeforeTabSwitch(%1)").arg(t);
                cancel = cancelNext;
            });
            tab->TabSwitch.connect([this](int16_t t) { log << QStringLiteral("TabSwitch(%1)").arg(t); });
            tab->TabClick.connect([this](int32_t t) { log << QStringLiteral("TabClick(%1)").arg(t); });
            tab->TabRemove.connect([this](int32_t& t) { log << QStringLiteral("TabRemove(%1)").arg(t); });
            tab->TabInsert.connect([this](int32_t& t) { log << QStringLiteral("TabInsert(%1)").arg(t); });
        }
        return tab;
    }
    plat::forms::Control* ctl(const char* name) const { return form->control(QString::fromLatin1(name)); }
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < tab->TabCount(); ++i)
            out << tab->TabCaption(i);
        return out;
    }
    uint32_t pixel(int x, int y) const { return tab->surface().Image().pixel(x, y) & 0xFFFFFF; }
    void clickAt(int x, int y)
    {
        display->click(tab->hWnd(), {x, y});
        plat::DoEvents();
    }
    void keep(const QString& png, const QString& name) const
    {
        if (!qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            return;
        const QString kept = qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + name;
        // QFile::copy does not overwrite, so an earlier picture of that name has to go first.
        QFile::remove(kept);
        QFile::copy(png, kept);
    }

    std::unique_ptr<plat::forms::Form> form;
    USTab* tab = nullptr;
    QStringList log;
    bool cancelNext = false;
};

} // namespace tab_test

using tab_test::Tabs;

// A control added at run time captions its tabs with a space, as in Tab 1, and on a form 12000
// wide has an offset of 13000. One restored from a bag has Tab1 and 15835. Those keys are
// therefore left out of the comparison, and so are the fonts.
TEST_F(Tabs, ANewControlEqualsAnEmptyBagButForItsCaptions)
{
    ASSERT_TRUE(load(tab_test::runModeBag(), {}, 12000));
    tab = dynamic_cast<USTab*>(form->ControlsAdd(QString::fromLatin1(USTab::ClassName), QStringLiteral("Tab2")));
    ASSERT_TRUE(tab);
    EXPECT_EQ(captions(), (QStringList{"Tab 0", "Tab 1", "Tab 2"}));
    EXPECT_EQ(tab->TabOffset(), 13000) << "a form 12000 wide";
    EXPECT_EQ(tab->TabStyle(), TabbedPropertyPages);
    EXPECT_EQ(tab->ActiveTabBackStartColor(), 0xE5E5E5u);
    EXPECT_TRUE(tab->ActiveTabFont()->Bold());
    EXPECT_FALSE(tab->InActiveTabFont()->Bold());
    PropertyBag fresh;
    tab->WriteProperties(fresh);
    EXPECT_EQ(fresh.readString(QStringLiteral("TabCaption(1)"), QString()), QStringLiteral("Tab 1")) << "differs from the default Tab1";
    EXPECT_EQ(fresh.readLong(QStringLiteral("TabOffset"), 0), 13000);

    ASSERT_TRUE(load(tab_test::runModeBag()));
    EXPECT_EQ(captions(), (QStringList{"Tab0", "Tab1", "Tab2"}));
    EXPECT_EQ(tab->TabOffset(), 15835);
    PropertyBag loaded;
    tab->WriteProperties(loaded);
    for (const QString& key : fresh.keys()) {
        if (key.startsWith(QLatin1String("TabCaption")) || key == QLatin1String("TabOffset") || key.endsWith(QLatin1String("Font")))
            continue;
        EXPECT_EQ(loaded.value(key), fresh.value(key)) << key.toStdString();
    }
}

TEST_F(Tabs, PropertiesSurviveSaving)
{
    ASSERT_TRUE(load(PropertyBag()));
    // The count comes first: a caption for an index without a tab is ignored, so tab 3 can get one
    // only once there are four tabs.
    tab->setTabCount(4);
    tab->setTabCaption(3, QStringLiteral("&Dados"));
    tab->setTabEnabled(2, false);
    tab->setTabPicture(1, plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFF2060C0u)));
    tab->setTheme(4);
    tab->setTabStyle(TabbedDialog);
    tab->setActiveTabHeight(24);
    tab->setInActiveTabHeight(19);
    tab->setPictureAlignment(AlignRightOfCaption);
    tab->setPictureSize(LargeSize);
    tab->setPictureMaskColor(0x00FF00);
    tab->setTabStripBackColor(0x123456);
    tab->setTopLeftInnerBorderColor(0x654321);
    tab->setXRadius(3);
    tab->setYRadius(4);
    tab->setShowFocusRect(false);
    tab->setUseControlBox(true);
    tab->setUseMaskColor(false);
    tab->setDisabledTabBackColor(0x010101);
    tab->setDisabledTabForeColor(0x020202);
    tab->setTabOffset(20000);
    tab->setActiveTab(3);
    PropertyBag bag;
    tab->WriteProperties(bag);
    ASSERT_TRUE(load(bag));
    PropertyBag again;
    tab->WriteProperties(again);
    EXPECT_EQ(again.keys(), bag.keys());
    for (const QString& key : bag.keys()) {
        // Fonts and pictures are objects that loading creates anew, so their values are not
        // compared; for the picture its presence is checked below.
        if (!key.endsWith(QLatin1String("Font")) && !key.startsWith(QLatin1String("TabPicture"))) {
            EXPECT_EQ(again.value(key), bag.value(key)) << key.toStdString();
        }
    }
    EXPECT_TRUE(tab->TabPicture(1));
    EXPECT_EQ(tab->ActiveTab(), 3);
    EXPECT_EQ(tab->AccessKeys(), QStringLiteral("D"));
    EXPECT_EQ(tab->InActiveTabBackStartColor(), 0xC8D0D4u);
}

TEST_F(Tabs, CaptionsGiveTheAccessKeyAfterTheLastSingleAmpersand)
{
    ASSERT_TRUE(load(PropertyBag()));
    const struct {
        const char* caption;
        int32_t key;
    } cases[] = {{"&Geral", 'G'}, {"Sal&&Pimenta", 0}, {"A&&B &c", 'C'}, {"&a&b", 'B'}, {"Fim&", 0}, {"Nada", 0}};
    // A doubled ampersand is a literal one and gives no key. In A&&B &c the pair is passed over
    // and the single one gives C; in &a&b the later one wins with B; in Fim& nothing follows, so
    // there is no key. Keys are kept in upper case.
    for (const auto& c : cases) {
        tab->setTabCaption(1, QString::fromUtf8(c.caption));
        EXPECT_EQ(tab->AryTabs(1).AccessKey, c.key) << c.caption;
    }
    tab->setTabCaption(0, QStringLiteral("&Geral"));
    tab->setTabCaption(2, QStringLiteral("&Extra"));
    EXPECT_EQ(tab->AccessKeys(), QStringLiteral("GE"));
    tab->setTabCaption(0, QStringLiteral("Dados"));
    EXPECT_EQ(tab->AccessKeys(), QStringLiteral("E"));
    EXPECT_EQ(tab->AryTabs(0).AccessKey, 0);
    // Out of range: nothing changes, the change is still reported.
    QStringList notified;
    tab->PropertyChangedEvent.connect([&](const QString& p) { notified << p; });
    tab->setTabCaption(7, QStringLiteral("x"));
    EXPECT_EQ(notified, QStringList{"TabCaption"});
    notified.clear();
    tab->Refresh();
    EXPECT_EQ(notified, QStringList(3, QStringLiteral("AryTabs"))) << "each paint reports the tab records";
    // Getters given an index outside 0 to 2 answer with an empty caption, not enabled, or no
    // picture.
    EXPECT_EQ(tab->TabCaption(7), QString());
    EXPECT_FALSE(tab->TabEnabled(-1));
    EXPECT_FALSE(tab->TabPicture(3));
}

TEST_F(Tabs, SwitchingParksTheOtherTabsControlsAndLinesStay)
{
    // Tab 2 holds lblC, placed at 120 while tab 2 was active.
    ASSERT_TRUE(load(tab_test::runModeBag(), {tab_test::inside("VB.Label", "lblA", 120), tab_test::inside("VB.Label", "lblC", 120 - 2 * 15835),
                                              tab_test::inside("VB.Line", "linX", 0)}));
    auto* line = dynamic_cast<plat::forms::LineControl*>(ctl("linX"));
    ASSERT_TRUE(line);
    EXPECT_EQ(tab->TabOfControl(ctl("lblC")), 2);
    EXPECT_EQ(tab->TabOfControl(ctl("lblA")), 0);
    // Going from tab 0 to tab 2 moves the labels by 2 * 15835 = 31670: lblC from -31550 to 120,
    // into view, and lblA from 120 to 31790.
    tab->setActiveTab(2);
    EXPECT_EQ(ctl("lblC")->Left(), 120);
    EXPECT_EQ(ctl("lblA")->Left(), 120 + 31670 - 120 + 120) << "moved by +31670";
    tab->setActiveTab(1);
    EXPECT_EQ(ctl("lblC")->Left(), 120 - 15835);
    EXPECT_EQ(line->X1(), 60);
    // BeforeTabSwitch and TabClick carry the tab being entered, TabSwitch the one being left.
    EXPECT_EQ(log, (QStringList{"BeforeTabSwitch(2)", "TabSwitch(0)", "TabClick(2)", "BeforeTabSwitch(1)", "TabSwitch(2)", "TabClick(1)"}));

    // Out of range is tab 0; the active index does nothing; a cancel leaves everything.
    log.clear();
    tab->setActiveTab(1);
    EXPECT_TRUE(log.isEmpty());
    cancelNext = true;
    // 7 is turned into 0 before the host is asked, as the event shows, and the refusal leaves both
    // the active and the last active tab alone.
    tab->setActiveTab(7);
    EXPECT_EQ(log, QStringList{"BeforeTabSwitch(0)"});
    EXPECT_EQ(tab->ActiveTab(), 1);
    EXPECT_EQ(tab->LastActiveTab(), 2);
    EXPECT_EQ(ctl("lblC")->Left(), 120 - 15835);
}

TEST_F(Tabs, RemovingATabRenumbersAndHidesTheRemovedTabsControls)
{
    ASSERT_TRUE(load(tab_test::runModeBag(), {tab_test::inside("VB.Label", "lblA", 100), tab_test::inside("VB.Label", "lblB", 100 - 15835),
                                              tab_test::inside("VB.Label", "lblC", 100 - 2 * 15835)}));
    tab->setTabCaption(2, QStringLiteral("&Terceira"));
    tab->setActiveTab(2);
    log.clear();
    // The removal goes by way of tab 0 and then on to where the old active tab now is, index 2 - 1
    // = 1. That is why two full rounds of switch events come before TabRemove.
    tab->RemoveTab(1);
    EXPECT_EQ(log, (QStringList{"BeforeTabSwitch(0)", "TabSwitch(2)", "TabClick(0)", "BeforeTabSwitch(1)", "TabSwitch(0)", "TabClick(1)",
                                "TabRemove(1)"}));
    EXPECT_EQ(captions(), (QStringList{"Tab0", "&Terceira"}));
    EXPECT_EQ(tab->ActiveTab(), 1);
    EXPECT_EQ(ctl("lblC")->Left(), 100) << "the old tab 2 is tab 1 and in view";
    EXPECT_EQ(tab->TabOfControl(ctl("lblC")), 1);
    // Parking alone would not do for lblB: a parked control comes into view as soon as the offsets
    // line up with an active tab. So it is hidden and belongs to tab -1, meaning none.
    EXPECT_FALSE(ctl("lblB")->Visible());
    EXPECT_EQ(tab->TabOfControl(ctl("lblB")), -1);
    // It never comes back under another tab.
    tab->setTabCount(4);
    for (int t = 0; t < 4; ++t) {
        tab->setActiveTab(t);
        EXPECT_FALSE(ctl("lblB")->Visible());
    }
    // AddControl gives it a tab again.
    tab->AddControl(ctl("lblB"), plat::HWND(-1), 200, -1, -1, -1, 3);
    EXPECT_TRUE(ctl("lblB")->Visible());
    EXPECT_EQ(tab->TabOfControl(ctl("lblB")), 3);
    tab->setActiveTab(0);
    EXPECT_EQ(ctl("lblB")->Left(), 200 - 3 * 15835);

    // The removed active tab hands over to the tab now at its index, or the new last one.
    tab->setActiveTab(1);
    // With four tabs and tab 1 active, the tab behind it moves up to index 1 and becomes active.
    // With three left, removing the active tab 2 leaves no index 2, so tab 1 takes over.
    tab->RemoveTab(1);
    EXPECT_EQ(tab->ActiveTab(), 1);
    tab->setActiveTab(2);
    tab->RemoveTab(2);
    EXPECT_EQ(tab->ActiveTab(), 1);
    // Out of range and the last tab: nothing happens.
    log.clear();
    tab->RemoveTab(5);
    tab->setTabCount(1);
    tab->RemoveTab(0);
    EXPECT_EQ(tab->TabCount(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("TabRemove(0)")));
}

TEST_F(Tabs, RemovingOrInsertingATabMovesEveryPerTabValue)
{
    ASSERT_TRUE(load(tab_test::runModeBag()));
    tab->setTabCount(4);
    const plat::forms::PictureRef picture = plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFF2060C0u));
    tab->setTabEnabled(1, false);
    tab->setTabPicture(2, picture);
    tab->setTabCaption(3, QStringLiteral("&Quarta"));
    // What lies above index 1 moves down by one: the picture from 2 to 1, &Quarta with its key
    // from 3 to 2. The disabled state goes with the removed tab, which is why all three are
    // enabled.
    tab->RemoveTab(1);
    EXPECT_EQ(captions(), (QStringList{"Tab0", "Tab2", "&Quarta"}));
    EXPECT_TRUE(tab->TabEnabled(0) && tab->TabEnabled(1) && tab->TabEnabled(2));
    EXPECT_EQ(tab->TabPicture(1), picture);
    EXPECT_FALSE(tab->TabPicture(2));
    EXPECT_EQ(tab->AccessKeys().toUpper(), QStringLiteral("Q"));

    // The index names the tab after which the new one goes, so 0 puts Nova at 1 and the picture
    // returns to 2.
    tab->InsertTab(0, QStringLiteral("Nova"));
    EXPECT_EQ(captions(), (QStringList{"Tab0", "Nova", "Tab2", "&Quarta"}));
    EXPECT_FALSE(tab->TabPicture(1)) << "the new tab is a fresh one";
    EXPECT_EQ(tab->TabPicture(2), picture);
    EXPECT_EQ(tab->AccessKeys().toUpper(), QStringLiteral("Q"));
    tab->setTabEnabled(3, false);
    tab->InsertTab(2);
    EXPECT_TRUE(tab->TabEnabled(3));
    EXPECT_FALSE(tab->TabEnabled(4));
}

TEST_F(Tabs, CaptionsSetOneAfterAnotherAreDrawnOnceInTheNextPaintCycle)
{
    ASSERT_TRUE(load(tab_test::runModeBag()));
    tab->setTabCount(12);
    // Runs the repaint due for the new tab count, so that the counter sees only what the captions
    // cause.
    plat::DoEvents();
    {
        testing_support::PaintCounter counter(tab->hWnd());
        for (int i = 0; i < 12; ++i)
            tab->setTabCaption(i, QStringLiteral("G%1").arg(i));
        EXPECT_EQ(counter.paints(), 0);
        plat::DoEvents();
        EXPECT_EQ(counter.paints(), 1);
    }
    const plat::Surface& image = tab->surface().Image();
    // A copy of the pixels, because Refresh draws the surface again.
    const std::vector<uint32_t> drawn(image.bits(), image.bits() + size_t(image.width()) * size_t(image.height()));
    tab->Refresh();
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), tab->surface().Image().bits())) << "what drawing at once shows";

    // A press before the paint cycle meets the tabs where the new captions put them.
    const int32_t x = tab->AryTabs(1).TabRect.left + 2;
    tab->setTabCaption(0, QStringLiteral("A much longer first caption"));
    clickAt(x, 5);
    EXPECT_EQ(tab->ActiveTab(), 0) << "tab 0 now reaches past where tab 1 stood";
}

TEST_F(Tabs, ACancelledSwitchToTabZeroStillReParksByTheRecordedTab)
{
    ASSERT_TRUE(load(tab_test::runModeBag(), {tab_test::inside("VB.Label", "lblA", 100), tab_test::inside("VB.Label", "lblB", 100 - 15835),
                                              tab_test::inside("VB.Label", "lblC", 100 - 2 * 15835)}));
    tab->setActiveTab(2);
    // InsertTab switches to tab 0 on its way, and this refuses it. The controls must still get
    // their new tabs, lblB from 1 to 2 and lblC from 2 to 3, while the active index stays 2 and
    // now means the old Tab1.
    cancelNext = true;
    tab->InsertTab(0, QStringLiteral("Nova"));
    EXPECT_EQ(captions(), (QStringList{"Tab0", "Nova", "Tab1", "Tab2"}));
    EXPECT_EQ(tab->TabOfControl(ctl("lblB")), 2);
    EXPECT_EQ(tab->TabOfControl(ctl("lblC")), 3);
    EXPECT_EQ(tab->ActiveTab(), 2);
    cancelNext = false;
    tab->setActiveTab(3);
    EXPECT_EQ(ctl("lblC")->Left(), 100);
    tab->setActiveTab(0);
    EXPECT_EQ(ctl("lblA")->Left(), 100);
    EXPECT_EQ(ctl("lblB")->Left(), 100 - 2 * 15835);
}

TEST_F(Tabs, InsertingMovesLaterTabsControlsOneTabUp)
{
    ASSERT_TRUE(load(tab_test::runModeBag(), {tab_test::inside("VB.Label", "lblA", 100), tab_test::inside("VB.Label", "lblB", 100 - 15835)}));
    tab->setTabEnabled(1, false);
    // -1 puts the new tab in front of the others, with the caption NewTab as none is given. Tab 0
    // is still the active index, so the new empty tab is in view and lblA, now on tab 1, is
    // parked.
    tab->InsertTab(-1);
    EXPECT_EQ(captions(), (QStringList{"NewTab", "Tab0", "Tab1", "Tab2"}));
    EXPECT_TRUE(tab->TabEnabled(1));
    EXPECT_FALSE(tab->TabEnabled(2)) << "Enabled moves with its tab";
    EXPECT_EQ(tab->TabOfControl(ctl("lblA")), 1);
    EXPECT_EQ(ctl("lblA")->Left(), 100 - 15835);
    tab->setTabEnabled(1, true);
    tab->setActiveTab(2);
    log.clear();
    // Inserted after tab 1, the new tab takes index 2, the active one. TabInsert reports the index
    // that was passed, 1, and not the new tab's own.
    tab->InsertTab(1);
    EXPECT_EQ(tab->ActiveTab(), 2) << "the new empty tab at the active index";
    EXPECT_EQ(captions().at(2), QStringLiteral("NewTab"));
    EXPECT_EQ(log.last(), QStringLiteral("TabInsert(1)"));
    tab->InsertTab(9);
    EXPECT_EQ(tab->TabCount(), 5);
}

TEST_F(Tabs, ShrinkingHidesTheDroppedTabsControlsAndShowsTheNewActiveTabs)
{
    ASSERT_TRUE(load(tab_test::runModeBag(), {tab_test::inside("VB.Label", "lblB", 100 - 15835)}));
    tab->setTabCount(5);
    // Left -1 keeps the label's own place on its tab, so it goes from 100 - 15835 to 100.
    // AddControl brings it into view at once even though tab 0 is active; parking is left to the
    // next switch.
    tab->AddControl(ctl("lblB"), plat::HWND(-1), -1, -1, -1, -1, 1);
    ASSERT_EQ(ctl("lblB")->Left(), 100);
    // A window added to tab 4.
    plat::CreateWindowOptions o;
    o.style = plat::WS_CHILD;
    o.parent = form->hWnd();
    o.width = o.height = 10;
    o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    // A bare window and no control of the form. It starts as a child of the form, and AddControl
    // makes it a child of the tab control and places it in pixels, not twips.
    const plat::HWND window = plat::CreateWindowEx(o);
    ASSERT_TRUE(window);
    tab->AddControl(nullptr, window, 5, 5, 40, 20, 4);
    EXPECT_EQ(tab->TabOfWindow(window), 4);
    EXPECT_EQ(plat::GetParent(window), tab->hWnd());
    const auto windowLeft = [&] {
        plat::RECT w{};
        plat::GetWindowRect(window, &w);
        plat::POINT p{w.left, w.top};
        plat::ScreenToClient(tab->hWnd(), &p);
        return p.x;
    };
    EXPECT_EQ(windowLeft(), 5);
    tab->setActiveTab(1);
    // Tab 4 is three tabs from tab 1, which makes 47505 twips or 3167 pixels, so the window stands
    // at -3162.
    EXPECT_EQ(windowLeft(), 5 - 3 * 15835 / 15) << "parked with its tab";
    tab->setActiveTab(4);
    log.clear();
    // Shrinking drops tabs 2 to 4, the active one among them, and the last remaining tab, 1, takes
    // over. The window is hidden and loses its tab, as a control of a removed tab does.
    tab->setTabCount(2);
    EXPECT_TRUE(log.isEmpty()) << "no events";
    EXPECT_EQ(tab->ActiveTab(), 1);
    EXPECT_EQ(ctl("lblB")->Left(), 100) << "tab 1's control in view";
    EXPECT_FALSE(plat::IsWindowVisible(window));
    EXPECT_EQ(tab->TabOfWindow(window), -1);
    tab->setTabCount(0);
    tab->setTabCount(-3);
    EXPECT_EQ(tab->TabCount(), 2);
}

TEST_F(Tabs, ALoadedActiveTabOutsideTheTabsIsClamped)
{
    PropertyBag bag;
    // On loading, an index beyond the end becomes the last tab, 2, whereas setActiveTab turns one
    // into tab 0.
    bag.WriteProperty(QStringLiteral("ActiveTab"), int32_t(7));
    ASSERT_TRUE(load(bag));
    EXPECT_EQ(tab->ActiveTab(), 2);
}

TEST_F(Tabs, ASavedTabCountBeyondWhatTheControlHoldsLoadsAsTheDefault)
{
    // MaxTabCount + 1 is the lowest count refused, the other value lies far beyond. Both give the
    // default of 3 without a load error, and the saved active tab 1 is still used because it lies
    // within those three.
    for (const int32_t saved : {int32_t(2000000000), USTab::MaxTabCount + 1}) {
        PropertyBag bag;
        bag.WriteProperty(QStringLiteral("TabCount"), saved);
        bag.WriteProperty(QStringLiteral("ActiveTab"), int32_t(1));
        ASSERT_TRUE(load(bag)) << saved;
        EXPECT_EQ(tab->TabCount(), 3) << saved;
        EXPECT_EQ(tab->ActiveTab(), 1);
        EXPECT_EQ(form->loadError().number, 0);
    }
    // Nor does it grow past that by code.
    tab->setTabCount(USTab::MaxTabCount + 1);
    EXPECT_EQ(tab->TabCount(), 3);
}

TEST_F(Tabs, DialogTabsShareTheWidth)
{
    PropertyBag bag = tab_test::runModeBag();
    bag.WriteProperty(QStringLiteral("TabStyle"), int32_t(TabbedDialog));
    ASSERT_TRUE(load(bag));
    ASSERT_EQ(tab->ScaleWidth(), 300);
    const auto edges = [&](int i) { return std::pair(tab->AryTabs(i).TabRect.left, tab->AryTabs(i).TabRect.right); };
    // A tab's right edge is the next one's left, and the last ends at ScaleWidth - 1 = 299. Tab 0
    // is active and starts at the very top; an inactive tab starts 2 pixels lower.
    EXPECT_EQ(edges(0), std::pair(0, 100));
    EXPECT_EQ(edges(1), std::pair(100, 200));
    EXPECT_EQ(edges(2), std::pair(200, 299));
    EXPECT_EQ(tab->AryTabs(0).TabRect.top, 0);
    EXPECT_EQ(tab->AryTabs(1).TabRect.top, 2);
    EXPECT_EQ(tab->AryTabs(2).ControlBoxRect.left, 299 - 13);
    // At 101 pixels the last tab ends at 100, which leaves 50 for each of the two.
    tab->Move(tab->Left(), tab->Top(), 101 * 15, tab->Height());
    tab->setTabCount(2);
    EXPECT_EQ(edges(0), std::pair(0, 50));
    EXPECT_EQ(edges(1), std::pair(50, 100));
}

TEST_F(Tabs, PropertyPagesTabsAreAsWideAsTheirCaptions)
{
    ASSERT_TRUE(load(tab_test::runModeBag()));
    tab->setActiveTab(1);
    // Copies, because the next switch lays the tabs out again.
    const TabItem t0 = tab->AryTabs(0), t1 = tab->AryTabs(1), t2 = tab->AryTabs(2);
    // The row starts 2 pixels in when tab 0 is inactive and at 0 when it is active. The active tab
    // touches its neighbours, while the two inactive tabs 1 and 2 are 1 pixel apart.
    EXPECT_EQ(t0.TabRect.left, 2);
    EXPECT_EQ(t1.TabRect.left, t0.TabRect.right);
    EXPECT_EQ(t2.TabRect.left, t1.TabRect.right);
    tab->setActiveTab(0);
    const TabItem u0 = tab->AryTabs(0), u1 = tab->AryTabs(1), u2 = tab->AryTabs(2);
    EXPECT_EQ(u0.TabRect.left, 0);
    EXPECT_EQ(u1.TabRect.left, u0.TabRect.right);
    EXPECT_EQ(u2.TabRect.left, u1.TabRect.right + 1);
    const int plain = u1.TabRect.right - u1.TabRect.left;
    tab->setUseControlBox(true);
    // Tab 0 is active here, so its close box adds 21 pixels, against 15 for the inactive tab 1.
    EXPECT_EQ(tab->AryTabs(1).TabRect.right - tab->AryTabs(1).TabRect.left, plain + 15);
    EXPECT_EQ(tab->AryTabs(0).TabRect.right - tab->AryTabs(0).TabRect.left, u0.TabRect.right - u0.TabRect.left + 21);
}

TEST_F(Tabs, FocusBandAndFocusRectangleAreDrawnByInversion)
{
    PropertyBag bag = tab_test::runModeBag();
    bag.WriteProperty(QStringLiteral("TabStyle"), int32_t(TabbedDialog));
    bag.WriteProperty(QStringLiteral("ShowTabsCorner"), true);
    bag.WriteProperty(QStringLiteral("ActiveTab"), int32_t(1));
    bag.WriteProperty(QStringLiteral("InActiveTabHeight"), int32_t(20));
    ASSERT_TRUE(load(bag));
    plat::Surface before = tab->surface().Image();
    tab->setUseFocusedColor(true); // the repaint ends with the focus band on tab 1 (100, 0, 200, 20)
    // A reference to the control's own surface, so it has to be read before the next setter
    // repaints it. before is a copy and keeps the old pixels.
    const plat::Surface& after = tab->surface().Image();
    for (int y = 0; y < 6; ++y) {
        // first stays -1 in a row where nothing differs. The band is two rows high, and its upper
        // row is one pixel shorter at either end.
        int first = -1, last = -1;
        for (int x = 0; x < 300; ++x)
            if ((before.pixel(x, y) & 0xFFFFFF) != (after.pixel(x, y) & 0xFFFFFF)) {
                first = first < 0 ? x : first;
                last = x;
            }
        if (y == 1)
            EXPECT_EQ(std::pair(first, last), std::pair(104, 196));
        else if (y == 2)
            EXPECT_EQ(std::pair(first, last), std::pair(103, 197));
        else
            EXPECT_EQ(first, -1) << "row " << y;
    }
    // FocusedColor 0xE2A981 over the start colour 0xE5E5E5 (as 0xRRGGBB: 0x81A9E2 and 0xE5E5E5).
    EXPECT_EQ(after.pixel(150, 1) & 0xFFFFFF, (before.pixel(150, 1) & 0xFFFFFF) ^ (0x81A9E2u ^ 0xE5E5E5u));

    // PropertyPages without corners: the frame (L + 1, T - 1, R - 1, B) of the active tab.
    tab->setUseFocusedColor(false);
    tab->setShowTabsCorner(false);
    tab->setTabStyle(TabbedPropertyPages);
    const plat::RECT r = tab->AryTabs(1).TabRect;
    const plat::Surface plainImage = tab->surface().Image();
    tab->ShowHideFocus();
    // These collect the bounds of the changed pixels. The starting values lie outside the scanned
    // area, so the first hit replaces them.
    int left = 999, right = -1, top = 999, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            if ((plainImage.pixel(x, y) & 0xFFFFFF) != (tab->surface().Image().pixel(x, y) & 0xFFFFFF)) {
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, r.left + 1);
    // The frame's right edge R - 1 is exclusive, so its last column is R - 2; in the same way its
    // last row is B - 1.
    EXPECT_EQ(right, r.right - 2);
    EXPECT_LE(top, 1) << "the sides run to the top";
    EXPECT_EQ(bottom, r.bottom - 1);
    int topRow = 0;
    for (int x = 0; x < 300; ++x)
        topRow += (plainImage.pixel(x, 1) & 0xFFFFFF) != (tab->surface().Image().pixel(x, 1) & 0xFFFFFF);
    EXPECT_LE(topRow, 2) << "no top edge inside the surface: it lies at T - 1";
    // Inverting the same pixels a second time restores them, so the calls work in pairs over an
    // otherwise unchanged surface.
    tab->ShowHideFocus();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(plainImage.pixel(x, y) & 0xFFFFFF, tab->surface().Image().pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(Tabs, MouseKeysAndAccessKeysSwitchTabs)
{
    ASSERT_TRUE(load(tab_test::runModeBag()));
    tab->setTabCaption(2, QStringLiteral("&Extra"));
    const plat::RECT r2 = tab->AryTabs(2).TabRect;
    clickAt(r2.left + 5, r2.top + 5);
    EXPECT_EQ(tab->ActiveTab(), 2);
    display->click(tab->hWnd(), {tab->AryTabs(0).TabRect.left + 5, 10}, plat::MouseButton::Right);
    plat::DoEvents();
    EXPECT_EQ(tab->ActiveTab(), 2) << "a right press changes no tab";
    clickAt(5, 60);
    EXPECT_EQ(tab->ActiveTab(), 2) << "below the strip";

    int16_t heard = 0;
    // Packs the key and the active tab into one number: 3900 is key 39 heard with tab 0 already
    // active. Heard before the switch from tab 2 it would be 3902.
    tab->KeyDown.connect([&](int16_t& k, int16_t&) { heard = static_cast<int16_t>(k * 100 + tab->ActiveTab()); });
    tab->SetFocus();
    // 39 is the right arrow and 37 the left one. Right from the last tab goes to 0, and left from
    // 0 goes to 2.
    display->typeKey(39);
    plat::DoEvents();
    EXPECT_EQ(tab->ActiveTab(), 0) << "wraps to tab 0";
    EXPECT_EQ(heard, 39 * 100 + 0) << "the host hears the key after the switch";
    display->typeKey(37);
    plat::DoEvents();
    EXPECT_EQ(tab->ActiveTab(), 2);
    // Left from tab 2 meets the disabled tab 1 and stays; it does not skip on to tab 0.
    tab->setTabEnabled(1, false);
    display->typeKey(37);
    plat::DoEvents();
    EXPECT_EQ(tab->ActiveTab(), 2) << "a disabled neighbour stops the step";
    display->typeKey(9);
    plat::DoEvents();
    EXPECT_EQ(tab->ActiveTab(), 2) << "Tab is focus traversal";

    // Alt+e: the first enabled, inactive tab whose access key is E.
    tab->setActiveTab(0);
    tab->accessKeyPressed(QChar(u'e'));
    plat::DoEvents();
    EXPECT_EQ(tab->ActiveTab(), 2);
    tab->accessKeyPressed(QChar(u'e'));
    EXPECT_EQ(tab->ActiveTab(), 2) << "the active tab's own key does nothing";
}

TEST_F(Tabs, ACloseBoxRemovesItsTabOnlyWhenPressedAndReleasedOnIt)
{
    PropertyBag bag = tab_test::runModeBag();
    bag.WriteProperty(QStringLiteral("UseControlBox"), true);
    ASSERT_TRUE(load(bag));
    QStringList boxes;
    tab->ControlBoxMouseDown.connect([&](float&, float&) { boxes << QStringLiteral("down"); });
    tab->ControlBoxMouseUp.connect([&](float&, float&) { boxes << QStringLiteral("up"); });
    // Gives the centre of a client rectangle in screen coordinates, which the display's mouse
    // calls take.
    const auto screen = [&](const plat::RECT& r) {
        plat::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        plat::ClientToScreen(tab->hWnd(), &p);
        return p;
    };
    // Pressed beside the box, released on it: nothing removed.
    plat::POINT beside{2, 100};
    plat::ClientToScreen(tab->hWnd(), &beside);
    const plat::POINT box0 = screen(tab->AryTabs(0).ControlBoxRect);
    // Press and release are sent apart, with the mouse moved to each point first. Neither box
    // event is raised: the press was not on a box, and the release on the box has no press there
    // to match.
    for (auto [at, down] : {std::pair(beside, true), std::pair(box0, false)}) {
        display->mouseMove(at);
        plat::DoEvents();
        display->mouseButton(plat::MouseButton::Left, down, at);
        plat::DoEvents();
    }
    EXPECT_EQ(tab->TabCount(), 3);
    EXPECT_EQ(boxes, QStringList{});
    // Pressed and released on the box of tab 0.
    display->mouseButton(plat::MouseButton::Left, true, box0);
    plat::DoEvents();
    display->mouseButton(plat::MouseButton::Left, false, box0);
    plat::DoEvents();
    EXPECT_EQ(boxes, (QStringList{"down", "up"}));
    EXPECT_EQ(tab->TabCount(), 2);
    EXPECT_EQ(captions(), (QStringList{"Tab1", "Tab2"}));
}

TEST_F(Tabs, AtDesignTimeAClickSelectsATabThroughTheControlsOwnProcedure)
{
    ASSERT_TRUE(load(PropertyBag(), {}, 6000, true));
    EXPECT_TRUE(tab->designProcedureInstalled());
    const plat::RECT r = tab->AryTabs(2).TabRect;
    // Sent straight to the window and not through the display. wParam 1 is the left button flag,
    // and lParam holds y in the high word and x in the low word. SendMessage returns once the
    // message is handled, so nothing needs pumping.
    plat::SendMessage(tab->hWnd(), plat::WM_LBUTTONDOWN, 1, plat::LPARAM(((r.top + 5) << 16) | (r.left + 5)));
    EXPECT_EQ(tab->ActiveTab(), 2);
    ASSERT_TRUE(load(tab_test::runModeBag()));
    EXPECT_FALSE(tab->designProcedureInstalled());
}

TEST_F(Tabs, ScreenshotsOfBothStylesWithPictures)
{
    QTemporaryDir dir;
    plat::Surface icon(16, 16, 0xFFFF00FFu);
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            icon.setPixel(x, y, 0xFF2060C0u);
    // Only the saving is asserted; the look is for a person to judge, with
    // VIDLARK_KEEP_SCREENSHOTS naming the folder to copy to. An access key, a literal ampersand, a
    // disabled tab and pictures all appear in each image.
    for (int style : {TabbedDialog, TabbedPropertyPages}) {
        PropertyBag bag = tab_test::runModeBag();
        bag.WriteProperty(QStringLiteral("TabStyle"), int32_t(style));
        bag.WriteProperty(QStringLiteral("UseControlBox"), style == TabbedPropertyPages);
        bag.WriteProperty(QStringLiteral("Theme"), int32_t(0));
        ASSERT_TRUE(load(bag));
        tab->setTheme(style == TabbedDialog ? 0 : 2);
        tab->setTabCaption(0, QStringLiteral("&Geral"));
        tab->setTabCaption(1, QStringLiteral("Sal&&Pimenta"));
        tab->setTabEnabled(2, false);
        for (int i = 0; i < 3; ++i)
            tab->setTabPicture(i, plat::forms::StdPicture::fromSurface(icon));
        tab->setActiveTab(1);
        plat::DoEvents();
        const QString name = QStringLiteral("tab-style%1.png").arg(style);
        ASSERT_TRUE(display->saveWindowPng(form->hWnd(), dir.filePath(name)));
        keep(dir.filePath(name), name);
    }
}

TEST_F(Tabs, PicturesComeFromAnImageListAndGo)
{
    ASSERT_TRUE(load(tab_test::runModeBag()));
    const std::vector<plat::forms::PictureRef> images{plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFFFF0000u)),
                                                      plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFF00FF00u))};
    auto object = std::make_shared<plat::forms::ImageList>();
    for (const auto& picture : images)
        ASSERT_TRUE(object->listImages().Add(picture));
    const vellumark::ImageListObjectAdapter list(object);
    // The list has two images for three tabs, so the copy runs out at tab 2. That tab gets a
    // picture beforehand to show that the copy takes it away.
    tab->setTabPicture(2, plat::forms::StdPicture::fromSurface(plat::Surface(8, 8)));
    tab->CopyTabImagesFromImageList(&list);
    EXPECT_EQ(tab->TabPicture(0), images[0]);
    EXPECT_EQ(tab->TabPicture(1), images[1]);
    EXPECT_FALSE(tab->TabPicture(2)) << "the first missing image ends the copy, that tab without a picture";
    // With -1 and false tab 0 keeps its picture, index 1 clears tab 1 and leaves tab 0 alone, and
    // the call without arguments clears tab 0 too.
    tab->RemoveTabImages(-1, false);
    EXPECT_TRUE(tab->TabPicture(0));
    tab->RemoveTabImages(1);
    EXPECT_TRUE(tab->TabPicture(0));
    EXPECT_FALSE(tab->TabPicture(1));
    tab->RemoveTabImages();
    EXPECT_FALSE(tab->TabPicture(0));
}
