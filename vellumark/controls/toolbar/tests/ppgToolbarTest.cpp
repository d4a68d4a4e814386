// The buttons page as a model: showing, applying before another button is
// shown, insert, remove and move, the separator editors and the dialogs.

#include "ToolBarFixture.h"

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/toolbar/pages/ppgToolbar.h"

using namespace vellumark;
using namespace toolbartest;

namespace toolbarpage {

// Fixture for the page tests, which open a form, fill its bar and then drive the page's controls
// and click handlers directly.
class ToolbarPage : public ToolBars {
protected:
    // Opens the page only if the bar has none, so later calls hand back the one already open. A
    // failed opening is recorded but does not stop the test, so the result can be null.
    ppgToolbar* page()
    {
        if (!bar->propertyPage()) {
            EXPECT_TRUE(bar->ShowPropertyPage());
        }
        pump();
        return bar->propertyPage();
    }
    // The index picks one control out of an array of the same name; -1 stands for a control
    // outside an array. The lookup result is used at once, so the name must exist on the page.
    bool enabled(ppgToolbar* p, const char* name, int32_t index = -1) { return p->named(name, index)->Enabled(); }
};

TEST_F(ToolbarPage, AnEmptyToolbarDisablesTheEditorsAndInsertAddsTheFirstButton)
{
    open();
    ppgToolbar* p = page();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->toolbar(), bar);
    // With no button to show, both combos rest on entry 2, the same entries a separator gets.
    EXPECT_EQ(p->CboButtonAlign()->ListIndex(), 2);
    EXPECT_EQ(p->CboIconSize()->ListIndex(), 2);
    EXPECT_FALSE(enabled(p, "cboType"));
    EXPECT_FALSE(enabled(p, "hsbIDX"));
    EXPECT_FALSE(enabled(p, "ButtonAction", 1));
    EXPECT_TRUE(enabled(p, "ButtonAction", 0)) << "Insert stays usable";
    // Only the first element spells out std::pair; the other brace pairs convert to the type
    // deduced from it. The cast is needed to reach Picture().
    for (auto [name, index] : {std::pair{"ButtonAction", 1}, {"ButtonAction", 3}, {"ButtonBrowse", 0}, {"ButtonClear", -1}})
        EXPECT_TRUE(dynamic_cast<plat::forms::CommandButton*>(p->named(name, index))->Picture()) << name << index;
    EXPECT_FALSE(p->Changed());
    // Buttons count from 1, so the first insert into an empty bar lands on and shows index 1.
    p->ButtonAction_Click(0);
    EXPECT_EQ(bar->ButtonCount(), 1);
    EXPECT_EQ(p->currentIndex(), 1);
    EXPECT_EQ(p->txtField(0)->Text(), QStringLiteral("1"));
    EXPECT_TRUE(enabled(p, "cboType"));
    EXPECT_FALSE(enabled(p, "ButtonAction", 2)) << "no move left from 1";
    EXPECT_FALSE(enabled(p, "ButtonAction", 3));
    // Entry 0 is icon size 16, in contrast to entry 2 of the empty page.
    EXPECT_EQ(p->CboIconSize()->ListIndex(), 0);
    EXPECT_EQ(p->cboStyle()->ListIndex(), 0);
    EXPECT_FALSE(p->chkCheck()->Enabled());
    EXPECT_EQ(p->shpCol()->FillColor(), 0xFF00FFu);
    EXPECT_EQ(bar->ButtonFont(1), form->Font());
    EXPECT_TRUE(p->Changed());
}

TEST_F(ToolbarPage, EditsGoIntoTheShownButtonBeforeAnotherIsShown)
{
    open();
    // Size 20 is chosen because the size combo has no entry for it.
    for (int i = 0; i < 3; ++i)
        bar->AddButton(opt([i](ButtonOptions& o) { o.KeyAdd = QString::number(i + 1), o.IconSizeAdd = 20; }));
    ppgToolbar* p = page();
    EXPECT_EQ(p->hsbIDX()->Max(), 3);
    EXPECT_EQ(p->CboIconSize()->ListIndex(), 0) << "a size that is not listed shows 16";
    p->hsbIDX()->setValue(2);
    p->txtField(2)->setText(QStringLiteral("Dois"));
    p->CboState()->setListIndex(StateButtonDisabled);
    EXPECT_TRUE(p->Changed());
    // No apply() here: moving the scroll bar to 3 is what writes the pending caption and state
    // into button 2.
    p->hsbIDX()->setValue(3);
    EXPECT_EQ(bar->ButtonCaption(2), QStringLiteral("Dois"));
    EXPECT_EQ(bar->ButtonState(2), StateButtonDisabled);
    // The size was never edited. The combo had fallen back to its first entry for 20, and writing
    // the page back stored that entry, so 20 became 16.
    EXPECT_EQ(bar->ButtonIconSize(2), 16);
    EXPECT_EQ(p->currentIndex(), 3);
    // The edits are stored by now, and loading button 3 into the editors must not count as an
    // edit.
    EXPECT_FALSE(p->Changed());

    // Insert without applying: the edits are replaced, the page stays.
    p->txtField(2)->setText(QStringLiteral("perdido"));
    p->ButtonAction_Click(0);
    EXPECT_EQ(bar->ButtonCount(), 4);
    EXPECT_EQ(p->currentIndex(), 3);
    EXPECT_EQ(p->txtField(2)->Text(), QString());
    // The bar is checked as well as the editor, since an empty text box alone would not show
    // whether the typed text had reached button 3.
    EXPECT_EQ(bar->ButtonCaption(3), QString());

    // Moving button 3 left writes pending edits first and follows the button.
    p->txtField(1)->setText(QStringLiteral("moved"));
    p->ButtonAction_Click(2);
    EXPECT_EQ(bar->ButtonKey(2), QStringLiteral("moved"));
    EXPECT_EQ(p->currentIndex(), 2);
    EXPECT_EQ(p->hsbIDX()->Value(), 2);
    EXPECT_EQ(p->txtField(1)->Text(), QStringLiteral("moved"));
}

TEST_F(ToolbarPage, RemovingFollowsTheIndexRules)
{
    open();
    for (int i = 0; i < 5; ++i)
        bar->AddButton(opt([i](ButtonOptions& o) { o.KeyAdd = QString::number(i + 1); }));
    ppgToolbar* p = page();
    p->hsbIDX()->setValue(5);
    p->ButtonAction_Click(1);
    EXPECT_EQ(bar->ButtonCount(), 4);
    // Removing the last of five leaves no position 5, so the page steps back to the new last
    // button, key 4.
    EXPECT_EQ(p->hsbIDX()->Value(), 4);
    EXPECT_EQ(p->txtField(1)->Text(), QStringLiteral("4"));
    p->hsbIDX()->setValue(2);
    p->ButtonAction_Click(1);
    // Removing from the middle keeps the index: keys 1, 2, 3, 4 lose 2, so position 2 now holds
    // key 3.
    EXPECT_EQ(p->hsbIDX()->Value(), 2);
    EXPECT_EQ(p->txtField(1)->Text(), QStringLiteral("3"));
    // These deletions go through the bar and not the page, so the scroll bar is set to 1 by hand
    // afterwards.
    while (bar->ButtonCount() > 1)
        bar->DeleteButton(1);
    p->hsbIDX()->setValue(1);
    p->ButtonAction_Click(1);
    EXPECT_EQ(bar->ButtonCount(), 0);
    // Removing the only button puts the editors back into their empty-bar state.
    EXPECT_FALSE(enabled(p, "cboType"));
    // Move left on 1, right on the last: nothing, and the page is not marked changed.
    bar->AddButton();
    bar->AddButton();
    // The two buttons were added through the bar, so the test sets the scroll range itself to make
    // position 2 reachable.
    p->hsbIDX()->setMax(2);
    p->hsbIDX()->setValue(1);
    p->setChanged(false);
    p->ButtonAction_Click(2);
    p->hsbIDX()->setValue(2);
    // Cleared after the move to button 2, so the final check reflects the click on move right
    // alone.
    p->setChanged(false);
    p->ButtonAction_Click(3);
    EXPECT_FALSE(p->Changed());
}

TEST_F(ToolbarPage, ASeparatorClearsAndDisablesTheEditors)
{
    open();
    // Key, caption and icon are all filled so that clearing them can be observed.
    bar->AddButton(opt([](ButtonOptions& o) { o.KeyAdd = QStringLiteral("k"), o.CaptionAdd = QStringLiteral("c"), o.IconAdd = solidPicture(16, 16, 0xFFFF0000u); }));
    ppgToolbar* p = page();
    EXPECT_EQ(p->txtField(2)->Text(), QStringLiteral("c"));
    p->cboType()->setListIndex(TypeSeparator);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(p->txtField(i)->Text(), QString()) << i;
        EXPECT_FALSE(p->txtField(i)->Enabled()) << i;
    }
    // -1 is no selection, and apply() below stores it as the button's state and style.
    EXPECT_EQ(p->CboState()->ListIndex(), -1);
    EXPECT_EQ(p->cboStyle()->ListIndex(), -1);
    // The size does not go to -1 but to entry 2, which apply() stores as 32.
    EXPECT_EQ(p->CboIconSize()->ListIndex(), 2);
    EXPECT_EQ(p->CboButtonAlign()->ListIndex(), 2);
    EXPECT_FALSE(p->picImg()->Picture());
    // The type stays editable, or a separator could not be turned back into a button.
    EXPECT_TRUE(p->cboType()->Enabled());
    p->apply();
    EXPECT_EQ(bar->ButtonType(1), TypeSeparator);
    EXPECT_EQ(bar->ButtonState(1), -1);
    EXPECT_EQ(bar->ButtonStyle(1), -1);
    EXPECT_EQ(bar->ButtonIconSize(1), 32);
    EXPECT_FALSE(bar->ButtonIcon(1));
}

TEST_F(ToolbarPage, TheDialogsFeedTheEditors)
{
    open();
    bar->AddButton();
    ppgToolbar* p = page();
    // The answer has to be queued before the click, because the modal dialog takes it while the
    // click handler runs.
    plat::queueModalAnswer(plat::ModalAnswer::chosenColour(0x00FF00));
    p->cmdBrowse_Click();
    EXPECT_EQ(p->shpCol()->FillColor(), 0x00FF00u);
    // Cleared so that the check after the cancelled dialog can tell whether cancelling marks the
    // page.
    p->setChanged(false);
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::Colour));
    p->cmdBrowse_Click();
    EXPECT_FALSE(p->Changed());

    // The font dialog changes the button's own font object at once.
    const auto font = bar->ButtonFont(1);
    plat::queueModalAnswer(plat::ModalAnswer::chosenFont({QStringLiteral("Verdana"), 10, false, false, false, false, 400}));
    p->cmdBrowseFont_Click();
    EXPECT_EQ(font->Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(p->txtField(4)->Text(), QStringLiteral("Verdana"));

    // An icon file is painted over the mask colour and applied as the icon.
    const QString path = dir.filePath(QStringLiteral("icon.bmp"));
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(path));
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({path}));
    p->ButtonBrowse_Click();
    ASSERT_TRUE(p->picImg()->Picture());
    EXPECT_EQ(plat::modalRequests().back().title, QStringLiteral("Abrir arquivos"));
    // The picture box holds the icon until apply() hands it to the bar; clearing it takes the same
    // two steps.
    p->apply();
    EXPECT_TRUE(bar->ButtonIcon(1));
    p->ButtonClear_Click();
    p->apply();
    EXPECT_FALSE(bar->ButtonIcon(1));
}

} // namespace toolbarpage
