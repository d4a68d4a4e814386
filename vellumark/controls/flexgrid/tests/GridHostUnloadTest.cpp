// A host that unloads the grid's form from inside the grid: from an event
// the grid raises, or from a timer that fires in the pump at the end of a
// paint. The grid must stop touching itself (these run under ASan too).

#include "GridFixture.h"

#include <chrono>

#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "testing/Waits.h"

namespace vellumark {
namespace gridhostunloadtest {

class GridHostUnload : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        build({GRID_DATA_TYPE::TypeString, GRID_DATA_TYPE::TypeNumeric}, {QStringLiteral("a\t1"), QStringLiteral("b\t2")});
        grid->setAllowEdit(true);
    }
    void unload()
    {
        unloaded = true;
        form->Unload();
    }
    bool unloaded = false;
};

TEST_F(GridHostUnload, FromTheGridsOwnEvents)
{
    struct Case {
        const char* what;
        std::function<void()> arm;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"RequestRowData", [this] { grid->RequestRowData.connect([this](int32_t) { unload(); }); }, [this] { grid->setRedraw(true); }},
        {"BeforeEdit", [this] { grid->BeforeEdit.connect([this](int32_t, int32_t, bool&) { unload(); }); },
         [this] { grid->ForceCellEdit(0, 0); }},
        {"AfterEdit", [this] { grid->AfterEdit.connect([this](int32_t, int32_t, QString&, bool&) { unload(); }); },
         [this] {
             grid->ForceCellEdit(1, 1);
             grid->txtEdit()->setText(QStringLiteral("7"));
             EXPECT_FALSE(grid->UpdateCell(true)) << "the grid went before the value was taken";
         }},
        {"AfterEdit during a sort", [this] { grid->AfterEdit.connect([this](int32_t, int32_t, QString&, bool&) { unload(); }); },
         [this] {
             grid->ForceCellEdit(0, 0);
             grid->txtEdit()->setText(QStringLiteral("z"));
             grid->Sort(0, GRID_SORT_TYPE::SortAscending);
         }},
    };
    for (const Case& c : cases) {
        form = std::make_unique<plat::forms::Form>(gridtest::gridForm());
        ASSERT_TRUE(form->Load());
        form->Show();
        grid = form->control<USFlexGrid>(QStringLiteral("Grid"));
        build({GRID_DATA_TYPE::TypeString, GRID_DATA_TYPE::TypeNumeric}, {QStringLiteral("a\t1"), QStringLiteral("b\t2")});
        grid->setAllowEdit(true);
        unloaded = false;
        c.arm();
        c.act();
        EXPECT_TRUE(unloaded) << c.what;
        // The controls go once the loop is back at the top.
        plat::DoEvents();
        EXPECT_TRUE(form->Controls().empty()) << c.what;
    }
}

TEST_F(GridHostUnload, FromATimerDuringThePaintPump)
{
    plat::forms::FormDefinition d = gridtest::gridForm();
    plat::forms::ControlDefinition timer = plat::forms::placedControl(QStringLiteral("VB.Timer"), QStringLiteral("tmrUnload"), 0, 0, 0, 0);
    timer.properties.WriteProperty(QStringLiteral("Interval"), int32_t(1));
    d.controls.push_back(timer);
    form = std::make_unique<plat::forms::Form>(d);
    ASSERT_TRUE(form->Load());
    form->Show();
    grid = form->control<USFlexGrid>(QStringLiteral("Grid"));
    auto* tmr = form->control<plat::forms::Timer>(QStringLiteral("tmrUnload"));
    ASSERT_TRUE(grid && tmr);
    build({GRID_DATA_TYPE::TypeString}, {QStringLiteral("a"), QStringLiteral("b")});
    grid->setRedraw(true);
    tmr->Timer_.connect([this] { unload(); });
    // Every paint pumps once; the timer fires in one of those pumps.
    const QDeadlineTimer until = testing_support::testDeadline();
    for (int i = 0; !unloaded && !until.hasExpired(); ++i)
        grid->setCellText(i % 2, 0, QStringLiteral("text %1").arg(i));
    ASSERT_TRUE(unloaded);
    plat::DoEvents();
    EXPECT_TRUE(form->Controls().empty());
}

} // namespace gridhostunloadtest
} // namespace vellumark
