// The ribbon's item model: what the add operations record and hand back,
// the flags shared by Index, removing, clearing, activating and the limit
// of 1000 items of a kind.

#include "RibbonFixture.h"

using namespace ribbon_fixture;

// Each row follows three texts: the caption as stored, the caller's strings, which AddButton
// rewrites in place, and the tip as stored. Line breaks become one space in the rewritten strings,
// while the stored tip loses its ampersands as well.
TEST_F(RibbonTest, AddButtonRecordsTheCaptionAndRewritesTheCallersTexts)
{
    ASSERT_TRUE(load());
    const struct {
        const char* caption;
        const char* tip; // null: no tool tip given
        const char* callerCaption, *callerTip, *storedTip;
    } rows[] = {
        {"Adicionar\r\nVários", nullptr, "Adicionar Vários", nullptr, "Adicionar Vários"},
        {"&Baixar", nullptr, "&Baixar", nullptr, "Baixar"},
        {"Sites && Mais", nullptr, "Sites && Mais", nullptr, "Sites  Mais"},
        {"Dois\r\n&Linhas", "", "Dois &Linhas", "", "Dois Linhas"},
        {"Um\r\nDois", "Abre && &fecha\r\nagora", "Um\r\nDois", "Abre && &fecha agora", "Abre  fecha agora"},
    };
    int16_t index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        // Fresh copies for each row, since AddButton writes back into the strings it is handed.
        QString caption = QString::fromUtf8(row.caption);
        QString tip = row.tip ? QString::fromUtf8(row.tip) : QString();
        // A null pointer and a pointer to an empty string are separate cases here, although both
        // end with the caption as the tip.
        ribbon->AddButton(index, 0, caption, nullptr, 0, false, row.tip ? &tip : nullptr);
        // Nothing is removed between rows, so the newest slot always equals the running Index.
        const int slot = ribbon->items().ButtonCount - 1;
        EXPECT_EQ(slot, index);
        EXPECT_EQ(ribbon->items().ButtonCaption[slot], QString::fromUtf8(row.caption)) << "kept as passed";
        EXPECT_EQ(caption, QString::fromUtf8(row.callerCaption));
        if (row.callerTip) {
            EXPECT_EQ(tip, QString::fromUtf8(row.callerTip));
        }
        EXPECT_EQ(ribbon->items().ButtonToolTipText[slot], QString::fromUtf8(row.storedTip));
        ++index;
    }
    // Tabs, categories and tab buttons make their texts one line; tab buttons have no default tip.
    QString tab = QStringLiteral("Página\r\nUm");
    ribbon->AddTab(3, tab);
    EXPECT_EQ(tab, QStringLiteral("Página Um"));
    // A tab's id is its Index kept as text, and negative values are accepted; a category refers to
    // its tab by the same text.
    EXPECT_EQ(ribbon->items().TabId[0], QStringLiteral("3"));
    ribbon->AddTab(-2, QStringLiteral("x"));
    EXPECT_EQ(ribbon->items().TabId[1], QStringLiteral("-2"));
    QString cat = QStringLiteral("A\r\nB");
    ribbon->AddCat(7, 3, cat, true);
    EXPECT_EQ(ribbon->items().CatCaption[0], QStringLiteral("A B"));
    EXPECT_EQ(ribbon->items().CatTabId[0], QStringLiteral("3"));
    EXPECT_TRUE(ribbon->items().CatShowDglButton[0]);
    QString tabTip = QStringLiteral("&Ajuda\r\nonline");
    ribbon->AddTabButton(1, nullptr, 2, &tabTip);
    ribbon->AddTabButton(2);
    EXPECT_EQ(tabTip, QStringLiteral("&Ajuda online"));
    EXPECT_EQ(ribbon->items().TabButtonToolTipText[0], QStringLiteral("Ajuda online"));
    EXPECT_EQ(ribbon->items().TabButtonToolTipText[1], QString());
    EXPECT_EQ(ribbon->items().TabButtonImageIndex[1], 2);
}

TEST_F(RibbonTest, FlagsByIndexAreSharedAndOutliveRemovalsAndClear)
{
    ASSERT_TRUE(load());
    ribbon->AddButton(4, 0, QStringLiteral("um"), nullptr, 7);
    ribbon->AddButton(4, 1, QStringLiteral("dois"), nullptr, 9);
    // Image numbers are stored by Index, not by slot: both buttons have Index 4, so the 9
    // overwrites the 7 for the pair of them.
    EXPECT_EQ(ribbon->items().ButtonImageIndex[4], 9) << "the later add wins";
    ribbon->setButtonEnabled(4, false);
    EXPECT_FALSE(ribbon->ButtonEnabled(4));
    ribbon->setButtonEnabled(4, true);
    // The tables hold Index 0 to 999. Setting a flag at 1000 does nothing, and reading one outside
    // the range gives false.
    ribbon->setButtonEnabled(1000, true);
    EXPECT_FALSE(ribbon->ButtonEnabled(1000));
    EXPECT_FALSE(ribbon->ButtonEnabled(-1));
    ribbon->setButtonEnabled(4, false);
    ribbon->Clear();
    EXPECT_EQ(ribbon->items().ButtonCount, 0);
    EXPECT_FALSE(ribbon->ButtonEnabled(4)) << "Clear keeps the flags";
    EXPECT_EQ(ribbon->items().ButtonImageIndex[4], 9);
    // An add with an Index outside the tables records the button but no shared flag.
    ribbon->AddButton(-5, 0, QStringLiteral("fora"), nullptr, 3);
    EXPECT_EQ(ribbon->items().ButtonCount, 1);
    // The slot keeps the Index as passed, even though -5 has no entry in the tables shared by
    // Index.
    EXPECT_EQ(ribbon->items().ButtonIndex[0], -5);
}

TEST_F(RibbonTest, RemovesTakeTheLastSlotAndTheHighestPieceBeforeAndAfterALayout)
{
    ASSERT_TRUE(load());
    // Before any layout: only the templates exist, which are blanked.
    ribbon->AddButton(1, 0, QStringLiteral("só"));
    ribbon->RemoveButton();
    EXPECT_EQ(ribbon->items().ButtonCount, 0);
    EXPECT_EQ(ribbon->items().ButtonCaption[0], QString());
    ribbon->RemoveButton(); // from an empty kind: nothing below 0
    EXPECT_EQ(ribbon->items().ButtonCount, 0);

    fillMainWindow(*ribbon);
    ribbon->Refresh();
    EXPECT_EQ(P().highest(Sprite::ButMouse), 12);
    // Kept from before the removal, to show that the eleventh button stays where the last layout
    // put it.
    const float left11 = P().left(Sprite::ButMouse, 11);
    ribbon->RemoveButton();
    EXPECT_EQ(ribbon->items().ButtonCount, 11);
    // Slots count from 0 and button pieces from 1: slot 11 held the twelfth button, while piece 11
    // belongs to the eleventh, which stays.
    EXPECT_EQ(ribbon->items().ButtonCaption[11], QString()) << "the slot is cleared";
    EXPECT_EQ(P().highest(Sprite::ButMouse), 11);
    EXPECT_EQ(P().highest(Sprite::Glip_off), 11);
    EXPECT_FLOAT_EQ(P().left(Sprite::ButMouse, 11), left11) << "no layout runs";
    EXPECT_TRUE(shown(Sprite::ButMouse, 11));

    ribbon->RemoveCat();
    EXPECT_EQ(ribbon->items().CatCount, 4);
    // Category pieces count from 0, so four categories end at piece 3. The launcher's pieces are
    // taken off with the rest.
    EXPECT_EQ(P().highest(Sprite::CatMouse), 3);
    EXPECT_EQ(P().highest(Sprite::Cat_Dlg_down), 3);

    // RemoveTab: the active tab's Index less one, then empty when none is left.
    ribbon->AddTab(1, QStringLiteral("Dois"));
    ribbon->AddTab(2, QStringLiteral("Três"));
    ribbon->Refresh();
    EXPECT_EQ(ribbon->items().ActiveTabId, QStringLiteral("0"));
    ribbon->RemoveTab();
    EXPECT_EQ(ribbon->items().TabCount, 2);
    // Index 0 less one is kept as the text "-1", which is the id of no tab here. Only the id is
    // changed; no other tab is chosen.
    EXPECT_EQ(ribbon->items().ActiveTabId, QStringLiteral("-1"));
    EXPECT_EQ(P().highest(Sprite::TabMouse), 1);
    // Gives the next two removals a known start, with slot 1 active out of two tabs. The second of
    // them leaves no tab and so empties the id.
    ribbon->ActivateTab(1);
    EXPECT_EQ(ribbon->items().ActiveTabId, QStringLiteral("1"));
    ribbon->RemoveTab();
    ribbon->RemoveTab();
    EXPECT_EQ(ribbon->items().ActiveTabId, QString());
    EXPECT_FALSE(shown(Sprite::TabMouse, 0));

    ribbon->Clear();
    EXPECT_EQ(ribbon->items().CatCount, 0);
    EXPECT_EQ(ribbon->items().TabCount, 0);
    // Piece 0 is the template and outlives Clear; it is only hidden.
    EXPECT_EQ(P().highest(Sprite::ButMouse), 0);
    EXPECT_EQ(P().highest(Sprite::CatMouse), 0);
    EXPECT_FALSE(shown(Sprite::ButMouse, 0));
}

TEST_F(RibbonTest, ActivateTabTakesOnlySlotsInUseAndRaisesNothing)
{
    ASSERT_TRUE(load());
    // The Indexes 10 to 12 differ from the slots 0 to 2, which shows that ActivateTab takes a
    // slot: ActivateTab(1) makes "11" the active id.
    for (int16_t t = 0; t < 3; ++t)
        ribbon->AddTab(static_cast<int16_t>(10 + t), QStringLiteral("T%1").arg(t));
    ribbon->AddCat(0, 11, QStringLiteral("C"));
    ribbon->AddButton(0, 0, QStringLiteral("B"));
    ribbon->Refresh();
    int clicks = 0;
    ribbon->TabClick.connect([&](int16_t) { ++clicks; });
    // The first unused slot, one below the range and one past the tables; each must leave the
    // active tab as it was.
    for (int16_t bad : {int16_t(3), int16_t(-1), int16_t(1000)}) {
        ribbon->ActivateTab(bad);
        EXPECT_EQ(ribbon->items().ActiveTabId, QStringLiteral("10")) << bad;
    }
    // The only category belongs to tab 11, so under tab 10 the band holds just the button
    // template.
    EXPECT_EQ(P().highest(Sprite::ButMouse), 0);
    ribbon->ActivateTab(1);
    EXPECT_EQ(ribbon->items().ActiveTabId, QStringLiteral("11"));
    EXPECT_EQ(P().highest(Sprite::ButMouse), 1) << "the band of the new tab";
    EXPECT_TRUE(shown(Sprite::Tab_center, 1));
    EXPECT_FALSE(shown(Sprite::Tab_center, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(RibbonTest, AKindStopsAtOneThousandItems)
{
    ASSERT_TRUE(load());
    // One add more than fits, in every kind. No layout runs, so only the item tables are
    // exercised.
    for (int i = 0; i < 1001; ++i) {
        ribbon->AddButton(static_cast<int16_t>(i), 0, QStringLiteral("b%1").arg(i));
        ribbon->AddTabButton(static_cast<int16_t>(i));
        ribbon->AddCat(static_cast<int16_t>(i), 0, QStringLiteral("c"));
        ribbon->AddTab(static_cast<int16_t>(i), QStringLiteral("t"));
    }
    EXPECT_EQ(ribbon->items().ButtonCount, 1000);
    EXPECT_EQ(ribbon->items().TabButtonCount, 1000);
    EXPECT_EQ(ribbon->items().CatCount, 1000);
    EXPECT_EQ(ribbon->items().TabCount, 1000);
    // The last slot still holds the thousandth button: the extra add is dropped and doesn't
    // overwrite it.
    EXPECT_EQ(ribbon->items().ButtonCaption[999], QStringLiteral("b999"));
}
