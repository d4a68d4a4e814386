// The "Custom Image List" page as a model, opened from its control on the
// headless display: lists created and chosen, pictures browsed and
// appended, the thumbnail strip's keys and drags, key checks, the in-page
// message box, export and import of ".KIL" files, and the undo copy.

#include "ImageListsFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Label.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PopupMenuList.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/shell/Sounds.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/imagelists/pages/ppgImageList.h"

using namespace imagelists_test;

namespace imagelistpage_test {

// A form holding one image-list control, on the headless display.
class ImageListPage : public testing_support::WindowLayerFixture {
protected:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::clearModalAnswers();
        plat::forms::clearPopupMenuListRequests();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmHost");
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(USImageList::ClassName);
        c.name = QStringLiteral("USImageList1");
        c.width = 600;
        c.height = 600;
        d.controls.push_back(c);
        host = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(host->Load());
        control = host->control<USImageList>(QStringLiteral("USImageList1"));
        ASSERT_TRUE(control);
    }
    void TearDown() override
    {
        host.reset();
        plat::clearModalAnswers();
        WindowLayerFixture::TearDown();
    }

    ppgImageList& open()
    {
        EXPECT_TRUE(control->ShowPropertyPage());
        return *control->propertyPage();
    }

    // A list of `count` 16 x 16 images whose blue byte is their number.
    std::shared_ptr<cImageList> listOf(const QString& key, int count)
    {
        auto list = control->ImageLists()->Add(16, 16, key);
        for (int i = 1; i <= count; ++i)
            addTone(*list->Images(), uint8_t(i));
        return list;
    }

    QString picture(const QString& name, QRgb colour, int size = 16)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    static std::vector<int> tones(const cListImages& images)
    {
        std::vector<int> out;
        for (int i = 1; i <= images.Count(); ++i)
            out.push_back(toneOf(images, i));
        return out;
    }

    // Presses the message box's button that carries `code`.
    static void answer(ppgImageList& page, int code)
    {
        ASSERT_TRUE(page.messageShown());
        for (int i = 0; i <= 2; ++i) {
            plat::forms::CommandButton* b = page.cmdMsgOk(i);
            if (b->Visible() && b->Tag() == QString::number(code)) {
                page.cmdMsgOk_Click(i);
                return;
            }
        }
        FAIL() << "no button " << code;
    }

    static void typeKey(ppgImageList& page, int box, const QString& text)
    {
        page.txtKeyTag_GotFocus(box);
        page.txtKeyTag(box)->setText(text);
        bool cancel = false;
        page.txtKeyTag_Validate(box, cancel);
    }

    static void drag(ppgImageList& page, int fromX, int toX, int releaseX)
    {
        page.picImages_MouseDown(1, 0, float(fromX), 10);
        page.picImages_MouseMove(1, 0, float(fromX), 10);
        page.picImages_MouseMove(1, 0, float(fromX + 5), 10);
        page.picImages_MouseMove(1, 0, float(toX), 10);
        page.picImages_MouseUp(1, 0, float(releaseX), 10);
    }

    QTemporaryDir dir;
    std::unique_ptr<plat::forms::Form> host;
    USImageList* control = nullptr;
};

// What a user does from an empty control to a list written out and read
// back: create, browse one file and then three, append, drag, rename a key's
// case, Apply, export twice and import.
TEST_F(ImageListPage, CreateBrowseAppendDragRenameApplyExportImport)
{
    ppgImageList& page = open();
    plat::forms::ComboBox& combo = *page.cboKey();
    // No lists: only the new-list entry, chosen, and the create panel is up.
    ASSERT_EQ(combo.ListCount(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("[New Image List]"));
    EXPECT_TRUE(page.picNewList()->Visible());
    EXPECT_FALSE(page.picBase()->Enabled());
    EXPECT_EQ(page.txtILID(0)->Text(), QStringLiteral("Key"));
    plat::forms::queuePopupMenuAnswer({});
    page.cmdMisc_Click();
    ASSERT_FALSE(plat::forms::popupMenuListRequests().empty());
    EXPECT_TRUE(plat::forms::popupMenuListRequests().back().items.at(0).grayed);

    page.txtILID(0)->setText(QStringLiteral("icons"));
    page.txtILID(1)->setText(QStringLiteral("16"));
    page.txtILID(2)->setText(QStringLiteral("15.5")); // halves to even
    page.cmdCreateIL_Click(0);
    ASSERT_EQ(control->ImageLists()->Count(), 1);
    const auto list = control->ImageLists()->Item(1);
    EXPECT_EQ(list->Height(), 16);
    EXPECT_EQ(page.currentList(), list);
    EXPECT_FALSE(page.picNewList()->Visible());
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.List(1), QStringLiteral("[New Image List]"));
    EXPECT_EQ(page.lblSize()->Caption(), QStringLiteral("00016 x 00016"));
    EXPECT_TRUE(page.Changed());
    page.apply();

    // One file, then a choice of three, each appended behind the selection.
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({picture(QStringLiteral("a.png"), 0xFF000001)}));
    page.cmdAct_Click(0);
    EXPECT_TRUE(page.hasPendingImage());
    EXPECT_EQ(page.pendingIndex(), 0);
    EXPECT_TRUE(page.cmdAct(2)->Enabled());
    EXPECT_EQ(page.cboIconSize()->Text(), QStringLiteral("16x16: PNG"));
    page.cmdAct_Click(2);
    ASSERT_EQ(list->Images()->Count(), 1);
    const QStringList three = {picture(QStringLiteral("b.png"), 0xFF000002), picture(QStringLiteral("c.png"), 0xFF000003),
                               picture(QStringLiteral("d.png"), 0xFF000004)};
    plat::queueModalAnswer(plat::ModalAnswer::openFiles(three));
    page.cmdAct_Click(0);
    EXPECT_EQ(page.pendingIndex(), 1);
    EXPECT_TRUE(page.lblMultiSelect(0)->Visible());
    // Keys typed per file, moving among them.
    typeKey(page, 0, QStringLiteral("bee"));
    page.lblMultiSelect_Click(1);
    EXPECT_EQ(page.pendingIndex(), 2);
    typeKey(page, 0, QStringLiteral("BEE"));
    EXPECT_EQ(page.messageText(), QStringLiteral("Key duplicates a key in one of the other multiple images you chose"));
    EXPECT_TRUE(page.txtKeyTag(0)->Text().isEmpty());
    answer(page, 1);
    page.lblMultiSelect_Click(0);
    EXPECT_EQ(page.txtKeyTag(0)->Text(), QStringLiteral("bee"));
    page.cmdAct_Click(2);
    EXPECT_FALSE(page.hasPendingImage());
    EXPECT_FALSE(page.lblMultiSelect(0)->Visible());
    ASSERT_EQ(tones(*list->Images()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list->Images()->Item(2)->Key(), QStringLiteral("bee"));
    EXPECT_EQ(page.selectedIndex(), 2);
    EXPECT_EQ(page.lblIndex()->Caption(), QStringLiteral("Image Index: 2 of 4 {Maximum: ~4000}"));

    // Image 2 dragged into gap 5 lands at 4.
    drag(page, 40, 120, 120);
    EXPECT_EQ(tones(*list->Images()), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(page.selectedIndex(), 4);
    EXPECT_EQ(page.lblIndex()->Caption(), QStringLiteral("Image Index: 4 of 4 {Maximum: ~4000}"));
    EXPECT_EQ(page.txtKeyTag(0)->Text(), QStringLiteral("bee"));

    // The same key in another letter case is the image's own.
    typeKey(page, 0, QStringLiteral("Bee"));
    EXPECT_EQ(list->Images()->Item(4)->Key(), QStringLiteral("Bee"));
    EXPECT_FALSE(page.messageShown());
    page.apply();
    EXPECT_FALSE(page.Changed());

    // Export twice into one folder, then import the first file back.
    QTemporaryDir out;
    for (int i = 0; i < 2; ++i) {
        plat::forms::queuePopupMenuAnswer(QStringLiteral("Export Current List"));
        plat::queueModalAnswer(plat::ModalAnswer::folder(out.path()));
        page.cmdImportExport_Click();
        EXPECT_EQ(page.messageText(), QStringLiteral("Successfully exported image list(s)"));
        answer(page, 1);
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("ImageList_00016x00016(1).KIL"), QStringLiteral("ImageList_00016x00016.KIL")}));
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Import From an Exported List"));
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({QDir(out.path()).filePath(QStringLiteral("ImageList_00016x00016.KIL"))}));
    page.cmdImportExport_Click();
    EXPECT_EQ(page.messageText(), QStringLiteral("Successfully imported imagelist"));
    answer(page, 1);
    ASSERT_EQ(control->ImageLists()->Count(), 2);
    const auto imported = control->ImageLists()->Item(2);
    EXPECT_EQ(imported->Key(), QStringLiteral("icons(1)"));
    EXPECT_EQ(page.currentList(), imported);
    EXPECT_EQ(combo.Text(), QStringLiteral("icons(1)"));
    EXPECT_EQ(tones(*imported->Images()), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(imported->Images()->Item(QStringLiteral("bee"))->Index(), 4);

    // The page as it looks now, for the eye.
    page.picImages_MouseDown(1, 0, 70, 10);
    const QString png = QDir::temp().filePath(QStringLiteral("ppgimagelist_page.png"));
    plat::InvalidateRect(page.hWnd(), nullptr, true);
    plat::DoEvents();
    ASSERT_TRUE(display->saveWindowPng(page.hWnd(), png));
    page.cancel();
}

// Closing without Apply puts the open list back as it was; Apply keeps the
// edits and starts a new copy; a "No" to the save question restores.
TEST_F(ImageListPage, UnappliedEditsAreUndone)
{
    const auto a = listOf(QStringLiteral("a"), 3);
    const auto b = listOf(QStringLiteral("b"), 2);
    ppgImageList& page = open();
    EXPECT_EQ(page.currentList(), a);
    page.cmdAct_Click(1); // removes image 1
    EXPECT_EQ(tones(*a->Images()), (std::vector<int>{2, 3}));
    EXPECT_TRUE(page.Changed());

    // Choosing b asks first; Cancel keeps a open, No restores it and opens b.
    page.cboKey()->setListIndex(1);
    EXPECT_EQ(page.messageContext(), 2);
    EXPECT_EQ(page.cmdMsgOk(0)->Caption(), QStringLiteral("&Cancel"));
    EXPECT_EQ(page.cmdMsgOk(2)->Caption(), QStringLiteral("&Yes"));
    answer(page, 2);
    EXPECT_EQ(page.currentList(), a);
    page.cboKey()->setListIndex(0);
    page.cboKey()->setListIndex(1);
    answer(page, 7);
    EXPECT_EQ(tones(*a->Images()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(page.currentList(), b);

    page.cmdAct_Click(1);
    page.apply();
    page.cmdAct_Click(1);
    EXPECT_EQ(b->Images()->Count(), 0);
    page.cancel(); // Terminate with unapplied edits
    EXPECT_EQ(tones(*b->Images()), (std::vector<int>{2}));
}

// The strip's keys: a page step is nine thumbnails, End and Home jump to the
// ends, and at either end nothing moves.
TEST_F(ImageListPage, KeysMoveTheSelectionAndScrollTheStrip)
{
    listOf(QStringLiteral("thirty"), 30);
    listOf(QStringLiteral("five"), 5);
    ppgImageList& page = open();
    // A press right of the last image of a short list selects the last.
    ASSERT_EQ(page.currentList()->Images()->Count(), 5);
    EXPECT_FALSE(page.picScroll()->Visible());
    page.picImages_MouseDown(1, 0, 7 * 32 + 3, 4);
    EXPECT_EQ(page.selectedIndex(), 5);
    page.cboKey()->setListIndex(1);
    plat::forms::HScrollBar& bar = *page.picScroll();
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Max(), 22);
    struct Case {
        int value, selected;
        int16_t key;
        int wantSelected, wantValue;
    };
    const Case cases[] = {
        {1, 4, 35, 30, 22},   // End
        {22, 30, 36, 1, 1},   // Home
        {11, 11, 37, 10, 2},  // Left off the page: a jump of nine
        {2, 2, 37, 1, 1},     // Left by one thumbnail
        {1, 1, 37, 1, 1},     // at the first image
        {22, 30, 39, 30, 22}, // at the last image
        {1, 9, 39, 10, 10},   // Right off the page
        {1, 5, 39, 6, 1},     // on the page
    };
    for (const Case& c : cases) {
        bar.setValue(int16_t(c.value));
        page.picImages_MouseDown(1, 0, float((c.selected - c.value) * 32 + 4), 4);
        ASSERT_EQ(page.selectedIndex(), c.selected);
        int16_t key = c.key;
        page.picImages_KeyDown(key, 0);
        EXPECT_EQ(page.selectedIndex(), c.wantSelected) << c.value << " " << c.selected << " " << c.key;
        EXPECT_EQ(bar.Value(), c.wantValue) << c.value << " " << c.selected << " " << c.key;
        EXPECT_EQ(page.markedIndex(), c.wantSelected);
        EXPECT_EQ(page.lblIndex()->Caption(), QStringLiteral("Image Index: %1 of 30 {Maximum: ~4000}").arg(c.wantSelected));
    }
}

// Drags: the gap nearest the pointer, the 3-pixel threshold, drops beside
// the image changing nothing, releases outside the strip, and auto-scroll.
TEST_F(ImageListPage, DraggingIntoAGapMovesTheImage)
{
    const auto list = listOf(QStringLiteral("nine"), 9);
    ppgImageList& page = open();
    struct Case {
        int from, toX;
        std::vector<int> order;
        bool changed;
    };
    const Case cases[] = {
        {7, 70, {1, 2, 7, 3, 4, 5, 6, 8, 9}, true},  // into gap 3
        {4, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false}, // gap 4, beside itself
        {4, 120, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false}, // gap 5, beside itself
        {2, 120, {1, 3, 4, 2, 5, 6, 7, 8, 9}, true},  // gap 5
        {1, 287, {2, 3, 4, 5, 6, 7, 8, 9, 1}, true}, // gap 10 at the right end
    };
    for (const Case& c : cases) {
        page.apply();
        list->Images()->Clear();
        for (int i = 1; i <= 9; ++i)
            addTone(*list->Images(), uint8_t(i));
        drag(page, (c.from - 1) * 32 + 10, c.toX, c.toX);
        EXPECT_EQ(tones(*list->Images()), c.order) << c.from << " " << c.toX;
        EXPECT_EQ(page.Changed(), c.changed);
        EXPECT_EQ(page.dropGap(), 0);
        EXPECT_EQ(page.dropMarkRect()[0], page.dropMarkRect()[2]);
    }
    // Three pixels is no drag, and the next press measures afresh; a
    // release outside moves nothing.
    page.apply();
    page.picImages_MouseDown(1, 0, 10, 10);
    page.picImages_MouseMove(1, 0, 10, 10);
    page.picImages_MouseMove(1, 0, 13, 10);
    EXPECT_EQ(page.dropGap(), 0);
    page.picImages_MouseUp(1, 0, 13, 10);
    page.picImages_MouseDown(1, 0, 100, 10);
    page.picImages_MouseMove(1, 0, 100, 10);
    page.picImages_MouseMove(1, 0, 102, 10);
    EXPECT_EQ(page.dropGap(), 0);
    page.picImages_MouseUp(1, 0, 102, 10);
    page.picImages_MouseDown(1, 0, 10, 10);
    page.picImages_MouseMove(1, 0, 10, 10);
    page.picImages_MouseMove(1, 0, 20, 10);
    page.picImages_MouseMove(1, 0, 70, 10);
    EXPECT_EQ(page.dropGap(), 3);
    EXPECT_EQ(page.dropMarkRect(), (std::array<int32_t, 4>{56, 0, 72, 32}));
    page.picImages_MouseUp(1, 0, 70, 60);
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.dropMarkRect()[0], page.dropMarkRect()[2]);

    // Over the right end of a longer list: one step at once, then one a tick.
    for (int i = 10; i <= 30; ++i)
        addTone(*list->Images(), uint8_t(i));
    page.cboKey()->setListIndex(1);
    page.cboKey()->setListIndex(0);
    plat::forms::HScrollBar& bar = *page.picScroll();
    bar.setValue(20);
    page.picImages_MouseDown(1, 0, 10, 10);
    page.picImages_MouseMove(1, 0, 10, 10);
    page.picImages_MouseMove(1, 0, 20, 10);
    page.picImages_MouseMove(1, 0, 285, 10);
    EXPECT_EQ(page.dropGap(), 10);
    EXPECT_EQ(bar.Value(), 21);
    EXPECT_TRUE(page.tmrDragging()->Enabled());
    page.tmrDragging_Timer();
    EXPECT_EQ(bar.Value(), 22);
    page.tmrDragging_Timer();
    EXPECT_EQ(bar.Value(), 22);
    EXPECT_FALSE(page.tmrDragging()->Enabled());
    page.picImages_MouseUp(1, 0, 285, 60);
}

// Keys typed for the selected image: a key of another image is refused
// (the box keeps it, the image does not); emptying removes a key.
TEST_F(ImageListPage, KeyBoxChecksUniqueness)
{
    const auto list = listOf(QStringLiteral("k"), 5);
    list->Images()->Item(5)->Key(QStringLiteral("ABC"));
    ppgImageList& page = open();
    page.picImages_MouseDown(1, 0, 2 * 32 + 4, 4);
    typeKey(page, 0, QStringLiteral("abc"));
    EXPECT_EQ(page.messageText(), QStringLiteral("The key for Image #3 must unique among other images in this image list."));
    EXPECT_EQ(page.messageContext(), 3);
    EXPECT_TRUE(list->Images()->Item(3)->Key().isEmpty());
    EXPECT_EQ(page.txtKeyTag(0)->Text(), QStringLiteral("abc"));
    EXPECT_FALSE(page.picBase()->Enabled());
    answer(page, 1);
    EXPECT_TRUE(page.picBase()->Enabled());
    EXPECT_TRUE(page.Changed());

    typeKey(page, 0, QStringLiteral("x"));
    EXPECT_EQ(list->Images()->Item(3)->Key(), QStringLiteral("x"));
    typeKey(page, 1, QStringLiteral("a tag"));
    EXPECT_EQ(list->Images()->Item(3)->Tag(), QStringLiteral("a tag"));
    typeKey(page, 0, QString());
    EXPECT_TRUE(list->Images()->Item(3)->Key().isEmpty());
    page.apply();
    typeKey(page, 0, QString()); // no key, none typed: nothing changes
    EXPECT_FALSE(page.Changed());
}

// The create panel's checks, each message with the box the focus returns to.
TEST_F(ImageListPage, CreatePanelRefusesBadInput)
{
    listOf(QStringLiteral("Taken"), 1);
    ppgImageList& page = open();
    page.cboKey()->setListIndex(1);
    ASSERT_TRUE(page.picNewList()->Visible());
    struct Case {
        const char *key, *width, *height;
        const char* message;
        int context;
    };
    const Case cases[] = {
        {"", "16", "16", "The key for the new image list cannot be blank.", 4},
        {"TAKEN", "16", "16", "That key is not unique among the other image lists.", 4},
        {"n", "abc", "16", "The width and height must be numeric and cannot be less than one pixel.", 5},
        {"n", "0.9", "16", "The width and height cannot be less than one pixel.", 5},
        {"n", "16", "-3", "The width and height cannot be less than one pixel.", 6},
        {"n", "5000", "5000", "This control cannot support images of that size.", 0},
    };
    for (const Case& c : cases) {
        page.txtILID(0)->setText(QString::fromLatin1(c.key));
        page.txtILID(1)->setText(QString::fromLatin1(c.width));
        page.txtILID(2)->setText(QString::fromLatin1(c.height));
        page.cmdCreateIL_Click(0);
        EXPECT_EQ(page.messageText(), QString::fromLatin1(c.message));
        EXPECT_EQ(page.messageContext(), c.context);
        EXPECT_FALSE(page.picNewList()->Enabled());
        answer(page, 1);
        EXPECT_TRUE(page.picNewList()->Visible() && page.picNewList()->Enabled());
        EXPECT_EQ(control->ImageLists()->Count(), 1);
    }
    // A one-blank key passes; 1.5 becomes 2; the entry sorts in, the new-list entry stays last.
    page.txtILID(0)->setText(QStringLiteral(" "));
    page.txtILID(1)->setText(QStringLiteral("1.5"));
    page.txtILID(2)->setText(QStringLiteral("3"));
    page.cmdCreateIL_Click(0);
    ASSERT_EQ(control->ImageLists()->Count(), 2);
    EXPECT_EQ(page.currentList()->Width(), 2);
    EXPECT_EQ(page.cboKey()->List(0), QStringLiteral(" "));
    EXPECT_EQ(page.cboKey()->List(2), QStringLiteral("[New Image List]"));

    // Rename: another list's key in any case is refused; the own key in
    // another case is taken.
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Change ImageList Key"));
    page.cmdMisc_Click();
    EXPECT_EQ(page.cmdCreateIL(0)->Caption(), QStringLiteral("&Update"));
    EXPECT_FALSE(page.txtILID(1)->Enabled());
    page.txtILID(0)->setText(QStringLiteral("taken"));
    page.cmdCreateIL_Click(0);
    EXPECT_EQ(page.messageText(), QStringLiteral("That key is not unique among the other image lists."));
    answer(page, 1);
    page.txtILID(0)->setText(QStringLiteral("fresh"));
    page.cmdCreateIL_Click(0);
    EXPECT_EQ(page.currentList()->Key(), QStringLiteral("fresh"));
    EXPECT_EQ(page.cboKey()->Text(), QStringLiteral("fresh"));
    EXPECT_EQ(page.cmdCreateIL(0)->Caption(), QStringLiteral("Create"));
    EXPECT_FALSE(page.picNewList()->Visible());
}

// The message box's buttons by context, captions by code.
TEST_F(ImageListPage, MessageBoxButtons)
{
    ppgImageList& page = open();
    struct Case {
        int b0, b1, b2;
        const char* captions[3];
        bool shown[3];
    };
    const Case cases[] = {
        {1, 0, 0, {"&Ok", "", ""}, {true, false, false}},
        {2, 7, 6, {"&Cancel", "&No", "&Yes"}, {true, true, true}},
        {7, 6, 0, {"&No", "&Yes", ""}, {true, true, false}},
        {5, 3, 4, {"", "&Abort", "&Retry"}, {true, true, true}},
    };
    for (const Case& c : cases) {
        page.ShowPageMessage(QStringLiteral("A question that is long enough to wrap over more than one line of the box"), 0, c.b0, c.b1, c.b2);
        for (int i = 0; i <= 2; ++i) {
            EXPECT_EQ(page.cmdMsgOk(i)->Visible(), c.shown[i]);
            if (c.shown[i]) {
                EXPECT_EQ(page.cmdMsgOk(i)->Caption(), QString::fromLatin1(c.captions[i]));
            }
        }
        EXPECT_EQ(page.ActiveControl(), page.cmdMsgOk(0));
        page.cmdMsgOk_Click(0);
        EXPECT_FALSE(page.messageShown());
    }
}

// Paste takes a picture or the file names on the clipboard and says so when
// there is neither; a choice of files longer than the dialog's buffer is
// refused with the runtime's message; every page message beeps until the
// menu turns that off.
TEST_F(ImageListPage, PasteTooManyFilesAndBeeps)
{
    listOf(QStringLiteral("only"), 1);
    ppgImageList& page = open();
    plat::clearRecordedSoundRequests();

    const plat::Surface pixels(5, 4, 0xFF204060);
    ASSERT_TRUE(plat::setClipboardPicture(pixels));
    page.cmdAct_Click(3);
    EXPECT_TRUE(page.hasPendingImage());
    EXPECT_TRUE(page.pendingFiles().isEmpty());
    EXPECT_FALSE(page.messageShown());
    page.cmdAct_Click(5);

    const QStringList two = {picture(QStringLiteral("p.png"), 0xFF000011), picture(QStringLiteral("q.png"), 0xFF000012)};
    ASSERT_TRUE(plat::setClipboardFiles(two));
    page.cmdAct_Click(3);
    EXPECT_EQ(page.pendingFiles(), two);
    EXPECT_EQ(page.pendingIndex(), 1);
    page.cmdAct_Click(5);
    EXPECT_TRUE(plat::recordedSoundRequests().empty());

    plat::setClipboardText(QStringLiteral("no picture"));
    page.cmdAct_Click(3);
    EXPECT_EQ(page.messageText(), QStringLiteral("Failed to load the pasted image or file(s)."));
    EXPECT_FALSE(page.hasPendingImage());
    answer(page, 1);

    // 40 names of 80 letters do not fit the 2,562 characters of the buffer.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << dir.filePath(QStringLiteral("%1.png").arg(i, 76, 10, QLatin1Char('0')));
    plat::queueModalAnswer(plat::ModalAnswer::openFiles(many));
    page.cmdAct_Click(0);
    EXPECT_EQ(page.messageText(), QStringLiteral("Too many files were selected"));
    EXPECT_FALSE(page.hasPendingImage());
    EXPECT_TRUE(page.pendingFiles().isEmpty());
    answer(page, 1);
    EXPECT_EQ(plat::recordedSoundRequests().size(), 2u);
    EXPECT_EQ(plat::recordedSoundRequests().back(),
              (plat::SoundRequest{plat::SoundKind::Event, plat::messageBoxSoundId(plat::MessageBoxIcon::None)}));

    plat::forms::queuePopupMenuAnswer(QStringLiteral("Message Box Beeps"));
    page.cmdMisc_Click();
    EXPECT_FALSE(page.msgBeeps());
    page.ShowPageMessage(QStringLiteral("quiet"), 0, 1, 0, 0);
    EXPECT_EQ(plat::recordedSoundRequests().size(), 2u);
}

// Files dropped on the page wait as pending pictures; a mask colour taken
// from a corner makes that colour transparent and comes back off; Abort
// forgets them; deleting the last list drops what is pending first.
TEST_F(ImageListPage, DroppedFilesMaskAndAbort)
{
    const auto list = listOf(QStringLiteral("only"), 1);
    ppgImageList& page = open();
    QImage framed(16, 16, QImage::Format_RGB32);
    framed.fill(0xFF00FF00);
    framed.setPixel(15, 0, 0xFFFF0000);
    const QString first = dir.filePath(QStringLiteral("framed.png"));
    ASSERT_TRUE(framed.save(first));
    const QString second = picture(QStringLiteral("blue.png"), 0xFF0000FF);
    plat::POINT at{20, 20};
    plat::ClientToScreen(page.hWnd(), &at);
    ASSERT_TRUE(plat::DeliverFileDrop(at, {first, second}));
    plat::DoEvents();
    ASSERT_EQ(page.pendingFiles().size(), 2);
    EXPECT_EQ(page.pendingIndex(), 1);
    EXPECT_TRUE(page.lblMultiSelect(2)->Visible());
    ASSERT_TRUE(page.chkUseMask()->Enabled());

    // The top right corner's red becomes the mask, then is taken back.
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Use Top Right Corner Pixel"));
    page.lblMaskColor_Click();
    EXPECT_EQ(page.chkUseMask()->Value(), plat::forms::vbChecked);
    EXPECT_EQ(page.lblMaskColor()->BackColor(), 0x0000FFu);
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Remove Mask"));
    page.lblMaskColor_Click();
    EXPECT_EQ(page.chkUseMask()->Value(), plat::forms::vbUnchecked);
    // A cancelled colour dialog changes nothing.
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::Colour));
    plat::forms::queuePopupMenuAnswer(QStringLiteral("Show Color Dialog"));
    page.lblMaskColor_Click();
    EXPECT_EQ(page.chkUseMask()->Value(), plat::forms::vbUnchecked);

    // "X" on one of two leaves a single pending picture.
    page.lblMultiSelect_Click(2);
    EXPECT_EQ(page.pendingIndex(), 0);
    EXPECT_TRUE(page.hasPendingImage());
    EXPECT_TRUE(page.pendingFiles().isEmpty());
    page.cmdAct_Click(5);
    EXPECT_FALSE(page.hasPendingImage());
    EXPECT_FALSE(page.cmdAct(2)->Enabled());
    EXPECT_FALSE(page.cmdAct(5)->Visible());

    // Deleting the only list, with a picture pending, asks first.
    ASSERT_TRUE(plat::DeliverFileDrop(at, {second}));
    plat::DoEvents();
    EXPECT_TRUE(page.hasPendingImage());
    page.cmdAct_Click(4);
    EXPECT_EQ(page.messageContext(), 1);
    answer(page, 6);
    EXPECT_EQ(control->ImageLists()->Count(), 0);
    EXPECT_FALSE(page.hasPendingImage());
    EXPECT_TRUE(page.picNewList()->Visible());
    (void)list;
}

// Export names: the next free "(n)" whatever the letter case of the files
// there; a link at the name is never written through.
TEST_F(ImageListPage, ExportNamesAreFreeInAnyCase)
{
    QDir d(dir.path());
    QFile(d.filePath(QStringLiteral("imagelist_00001x00300.kil"))).open(QIODevice::WriteOnly);
    QFile::link(d.filePath(QStringLiteral("elsewhere")), d.filePath(QStringLiteral("ImageList_00001x00300(1).KIL")));
    EXPECT_EQ(ppgImageList::ExportFileName(dir.path(), 1, 300), d.filePath(QStringLiteral("ImageList_00001x00300(2).KIL")));
    EXPECT_EQ(ppgImageList::ExportFileName(dir.path(), 16, 16), d.filePath(QStringLiteral("ImageList_00016x00016.KIL")));
}

} // namespace imagelistpage_test
