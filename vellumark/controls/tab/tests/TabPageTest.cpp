/*
 * Drives the tab control's property page against a loaded form and checks what reaches the control
 * and when. The fixture puts two tab controls on the form and opens the page on both, so a test
 * can tell the edited first control from the untouched second one. Tests write into the page's
 * boxes by name, then call apply, ok or a step, and compare the control with the page's own text.
 * Message boxes and file dialogs are modal, so their answers are queued before the call that opens
 * them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/controls/tab/pages/ppgTab.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::CheckBox;
using plat::forms::ComboBox;
using plat::forms::TextBox;

namespace tab_page_test {

// Owns the form and the page; tab and other point into the form and end with it.
class TabPage : public testing_support::WindowLayerFixture {
public:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        // Queued answers and recorded requests are global, so leftovers of an earlier test would
        // be taken for this one's.
        plat::clearModalAnswers();
        plat::clearModalRequests();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmPage");
        for (const char* name : {"tabA", "tabB"}) {
            plat::forms::ControlDefinition c =
                plat::forms::placedControl(QString::fromLatin1(USTab::ClassName), QString::fromLatin1(name), 150, 150, 4500, 2250);
            // With tab 1 active there is a neighbour on either side, so a step can go both ways
            // from the start.
            c.properties.WriteProperty(QStringLiteral("ActiveTab"), int32_t(1));
            d.controls.push_back(c);
        }
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        tab = form->control<USTab>(QStringLiteral("tabA"));
        other = form->control<USTab>(QStringLiteral("tabB"));
        ASSERT_TRUE(tab && other);
        page = std::make_unique<ppgTab>();
        ASSERT_TRUE(page->open({tab, other}));
        plat::DoEvents();
    }
    void TearDown() override
    {
        // The page goes before the form, because it was opened on controls that the form destroys.
        page.reset();
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    TextBox* text(const char* name) const { return page->control<TextBox>(QString::fromLatin1(name)); }
    CheckBox* check(const char* name) const { return page->control<CheckBox>(QString::fromLatin1(name)); }
    ComboBox* list(const char* name) const { return page->control<ComboBox>(QString::fromLatin1(name)); }
    plat::forms::Image* preview() const { return page->control<plat::forms::Image>(QStringLiteral("imgPreview")); }
    // A picture file w x h: opaque blue with a transparent left half.
    QString pictureFile(const char* name, int w, int h) const
    {
        // Surface pixels are 0xAARRGGBB, so 0xFF0000FF is opaque blue and the 0 written below is
        // fully transparent. A picture 64 wide is transparent for x 0 to 31 and blue from 32 on.
        plat::Surface s(w, h, 0xFF0000FFu);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x)
                s.setPixel(x, y, 0);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plat::forms::StdPicture::fromSurface(s)->toPng());
        return path;
    }

    std::unique_ptr<plat::forms::Form> form;
    std::unique_ptr<ppgTab> page;
    USTab* tab = nullptr;
    USTab* other = nullptr;
    QTemporaryDir dir;
};

} // namespace tab_page_test

using tab_page_test::TabPage;

TEST_F(TabPage, EditsTheFirstControlListsAtOnceBoxesOnApply)
{
    EXPECT_EQ(text("txtTabCount")->Text(), QStringLiteral("3"));
    EXPECT_EQ(text("txtActiveTab")->Text(), QStringLiteral("1"));
    EXPECT_EQ(text("txtTabCaption")->Text(), QStringLiteral("Tab1"));
    EXPECT_EQ(list("cboTabStyle")->ListIndex(), 1);
    EXPECT_FALSE(page->Changed());

    list("cboPictureSize")->setListIndex(1);
    EXPECT_EQ(tab->PictureSize(), LargeSize) << "written at once";
    EXPECT_FALSE(page->Changed());

    text("txtTabCount")->setText(QStringLiteral("5"));
    // Blanks around a number are accepted. So is a height of 0 for inactive tabs, although the
    // active tab's height starts at 1.
    text("txtActiveTabHeight")->setText(QStringLiteral(" 24 "));
    text("txtInActiveTabHeight")->setText(QStringLiteral("0"));
    text("txtTabCaption")->setText(QStringLiteral("&Dados"));
    check("chkTabEnabled")->setValue(0);
    check("chkShowFocusRect")->setValue(0);
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(tab->TabCount(), 3) << "boxes wait for apply";
    page->apply();
    EXPECT_FALSE(page->Changed());
    EXPECT_EQ(tab->TabCount(), 5);
    EXPECT_EQ(tab->ActiveTabHeight(), 24);
    EXPECT_EQ(text("txtActiveTabHeight")->Text(), QStringLiteral("24")) << "trimmed in place";
    EXPECT_EQ(tab->InActiveTabHeight(), 0);
    EXPECT_EQ(tab->TabCaption(1), QStringLiteral("&Dados"));
    EXPECT_FALSE(tab->TabEnabled(1));
    EXPECT_FALSE(tab->ShowFocusRect());
    EXPECT_EQ(other->TabCount(), 3) << "only the first control is edited";
    EXPECT_EQ(other->PictureSize(), SmallSize);
}

// One bad box stops the whole apply: the control keeps its values and the page stays changed.
// 40000 fails as above 32767, 0 as below 1, and active tab 3 because a count of 3 allows only 0 to
// 2.
TEST_F(TabPage, ApplyRefusesWhatThePropertiesCannotTake)
{
    const struct {
        const char* box;
        const char* text;
        const char* message;
        const char* title;
    } cases[] = {
        {"txtTabCount", "abc", "Enter a value between 1 and 32767 in active text box.", ""},
        {"txtActiveTabHeight", "40000", "Enter a value between 1 and 32767 in 'ActiveTabHeight' text box.", ""},
        {"txtTabCount", "0", "Enter a value between 1 and 32767 in 'TabCount' text box.", ""},
        {"txtActiveTab", "3", "Active tab should be a number between 1 to TabCount -1", "Tab Count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Selecting the control again reloads the boxes from it, which clears the bad entry of the
        // case before; otherwise that box could be refused first.
        page->setSelectedControls({tab});
        text(c.box)->setText(QString::fromLatin1(c.text));
        plat::clearModalRequests();
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        page->apply();
        const auto shown = plat::modalRequests();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(shown[0].title.isEmpty(), QLatin1String(c.title).isEmpty());
        if (*c.title) {
            EXPECT_EQ(shown[0].title, QString::fromLatin1(c.title));
        }
        EXPECT_TRUE(page->Changed());
        EXPECT_EQ(tab->TabCount(), 3) << "nothing written";
        EXPECT_EQ(tab->ActiveTabHeight(), 20);
    }
    // OK with a refused entry leaves the page open.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    page->ok();
    EXPECT_TRUE(page->isLoaded());
    page->setSelectedControls({tab});
    // 2 lies within 0 to TabCount - 1, so apply goes through, yet the control stays on tab 1:
    // apply only checks this box, and switching is left to the step buttons.
    text("txtActiveTab")->setText(QStringLiteral("2"));
    page->apply();
    EXPECT_FALSE(page->Changed());
    EXPECT_EQ(tab->ActiveTab(), 1) << "validated, not written";
}

// A step writes the caption to the tab being left, switches the control, then loads the page anew
// from it. The count typed as 9 is not written by the step, so the reload puts 3 back.
TEST_F(TabPage, SteppingWritesTheTabBeingLeftAndRereadsTheRest)
{
    text("txtTabCaption")->setText(QStringLiteral("Editada"));
    text("txtTabCount")->setText(QStringLiteral("9"));
    page->stepNext();
    EXPECT_EQ(tab->ActiveTab(), 2);
    EXPECT_EQ(tab->TabCaption(1), QStringLiteral("Editada"));
    EXPECT_EQ(text("txtTabCaption")->Text(), QStringLiteral("Tab2"));
    EXPECT_EQ(text("txtTabCount")->Text(), QStringLiteral("3")) << "the unapplied count is lost";
    EXPECT_TRUE(page->Changed());
    page->stepNext();
    EXPECT_EQ(tab->ActiveTab(), 2) << "the last tab";
    // From tab 2 two steps reach tab 0, and the third finds nothing before it and stays.
    page->stepPrevious();
    page->stepPrevious();
    page->stepPrevious();
    EXPECT_EQ(tab->ActiveTab(), 0);
}

TEST_F(TabPage, PicturesTakeTheMaskColourAndThePreviewStaysStretched)
{
    tab->setPictureMaskColor(0x00FF00); // green
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({pictureFile("big.png", 64, 64)}));
    page->insertPicture();
    ASSERT_TRUE(tab->TabPicture(1));
    const plat::Surface& stored = tab->TabPicture(1)->pixels();
    EXPECT_EQ(stored.pixel(5, 5) & 0xFFFFFF, 0x00FF00u) << "transparent part in the mask colour";
    EXPECT_EQ(stored.pixel(60, 5) & 0xFFFFFF, 0x0000FFu);
    // The preview is 32 pixels wide at 15 twips to the pixel, so its Width is 480.
    EXPECT_EQ(preview()->Width(), 32 * 15);
    EXPECT_FALSE(page->control(QStringLiteral("cmdRemovePic"))->Enabled()) << "only a reload enables it";

    // Cancel changes nothing.
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::OpenFile));
    const auto before = tab->TabPicture(1);
    page->insertPicture();
    EXPECT_EQ(tab->TabPicture(1), before);

    // A 16 x 16 picture would fit the preview unstretched; it is stretched all the same because
    // the 64 x 64 one before it turned stretching on for this page.
    tab->setTabPicture(2, plat::forms::StdPicture::loadFile(pictureFile("small.png", 16, 16)));
    page->stepNext();
    EXPECT_TRUE(page->control(QStringLiteral("cmdRemovePic"))->Enabled());
    EXPECT_TRUE(preview()->Stretch());
    EXPECT_EQ(preview()->Width(), 32 * 15) << "stretching stays on";
    page->removePicture();
    EXPECT_FALSE(tab->TabPicture(2));
    EXPECT_FALSE(preview()->Picture());
    EXPECT_TRUE(page->control(QStringLiteral("cmdRemovePic"))->Enabled());

    // A fresh page centres a small picture at its own size.
    page = std::make_unique<ppgTab>();
    // Picture and active tab are set before open, since opening is what reads them. Centred in 32
    // x 32 pixels, the 10 x 8 picture starts at 16 - 5 = 11 and 16 - 4 = 12 pixels, which is 165
    // and 180 twips.
    tab->setTabPicture(0, plat::forms::StdPicture::loadFile(pictureFile("tiny.png", 10, 8)));
    tab->setActiveTab(0);
    ASSERT_TRUE(page->open({tab}));
    EXPECT_FALSE(preview()->Stretch());
    EXPECT_EQ(preview()->Left(), (16 - 5) * 15);
    EXPECT_EQ(preview()->Top(), (16 - 4) * 15);
}
