// Popup menus made in code, answered on the headless display.
#include "platform/forms/PopupMenuList.h"

#include "FormFixture.h"
#include "platform/forms/Menu.h"

using namespace plat::forms;

namespace {

// Queued answers and recorded requests are kept outside the fixture, so SetUp empties both, and
// TearDown drops unused answers before another test's menu can take them.
class PopupMenuListTest : public formtest::FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        clearPopupMenuAnswers();
        clearPopupMenuListRequests();
    }
    void TearDown() override
    {
        clearPopupMenuAnswers();
        FormTest::TearDown();
    }

    // The last two fields are grayed and separator. The numbers are not positions: the fourth
    // entry has 7, which tells a returned number from an index.
    const std::vector<PopupMenuItem> items{
        {1, QStringLiteral("&Abrir"), false, false},
        {2, QString(), false, true},
        {3, QStringLiteral("Fechar"), true, false},
        {7, QStringLiteral("Sai&r"), false, false},
    };
};

} // namespace

TEST_F(PopupMenuListTest, AnswersByEntryTextAndRecordsTheMenu)
{
    struct Case {
        const char* answer; // null: no answer queued
        int expected;
    } cases[] = {
        {"Abrir", 1}, {"&Abrir", 1}, {"sair", 7}, {"Fechar", 0}, {"", 0}, {"Nada", 0}, {nullptr, 0},
    };
    // Matching ignores the & and letter case, so "sair" finds "Sai&r" and gives 7. A grayed entry,
    // an empty or unknown text and a missing answer give 0, yet each call is recorded.
    for (const Case& c : cases) {
        if (c.answer)
            queuePopupMenuAnswer(QString::fromUtf8(c.answer));
        EXPECT_EQ(showPopupMenu(items, 0x1234, 40, 50), c.expected) << (c.answer ? c.answer : "(none)");
    }
    const auto requests = popupMenuListRequests();
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests[0].owner, 0x1234u);
    EXPECT_EQ(requests[0].x, 40);
    EXPECT_EQ(requests[0].y, 50);
    ASSERT_EQ(requests[0].items.size(), 4u);
    EXPECT_EQ(requests[0].items[3].number, 7);
    EXPECT_TRUE(requests[0].items[1].separator);
    EXPECT_TRUE(requests[0].items[2].grayed);
}
