/*
 * Drives the picture page on a form holding a group box and a button, with queued dialog answers,
 * a filled clipboard and a delivered file drop in place of a user. The page is opened with the
 * group box first in the selection, so writes must reach it and not the button. Results are read
 * back from the control as bytes and compared by the colour at the centre, each source having a
 * colour that tells it from the blue start picture.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/DropFiles.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/button/pages/ppgPicture.h"
#include "vellumark/controls/groupbox/USGroupBox.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::ControlDefinition;

namespace {

// One plain colour, given as 0xAARRGGBB, encoded as PNG bytes.
QByteArray png(int w, int h, uint32_t argb) { return plat::forms::StdPicture::fromSurface(plat::Surface(w, h, argb))->toPng(); }

class PicturePage : public testing_support::WindowLayerFixture {
public:
    PicturePage() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        // Queued answers and the clipboard are not part of the fixture, so what an earlier test
        // left there would be taken up by this one.
        plat::clearModalAnswers();
        plat::clearClipboard();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmEdited");
        for (const auto& [cls, name] : {std::pair{USGroupBox::ClassName, "grpA"}, {USButton::ClassName, "cmdB"}}) {
            ControlDefinition c;
            c.className = QString::fromLatin1(cls);
            c.name = QString::fromLatin1(name);
            c.width = 1500;
            c.height = 600;
            d.controls.push_back(c);
        }
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        group = form->control<USGroupBox>(QStringLiteral("grpA"));
        second = form->control<USButton>(QStringLiteral("cmdB"));
        ASSERT_TRUE(group && second);
        // At 20 x 10 this is smaller than the preview's 190-pixel box, so it is shown unscaled.
        blue = png(20, 10, 0xFF0000FFu);
        group->setPicture32Dib(blue);
        ASSERT_EQ(group->Picture32Dib(), blue);
        red = dir.filePath(QStringLiteral("red.png"));
        // The accented letter makes the clipboard case carry a path outside ASCII.
        green = dir.filePath(QStringLiteral("verde é.png"));
        for (const auto& [path, colour] : {std::pair{red, 0xFFFF0000u}, {green, 0xFF00FF00u}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // At 300 x 150 the files are larger than the preview's box. Each QFile closes at the
            // end of its pass, so the bytes are on disk before a test reads them.
            f.write(png(300, 150, colour));
        }
        broken = dir.filePath(QStringLiteral("broken.png"));
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name says PNG but the content is no picture, so a load has to fail in the decoder
        // and not on a missing file.
        f.write(QByteArray(200, 'x'));
    }
    void TearDown() override
    {
        // The page goes first: it was opened on controls that the form owns.
        page.reset();
        form.reset();
        plat::clearClipboard();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // The 0xRRGGBB of the picture the control holds now, at its centre.
    static uint32_t colourOf(const QByteArray& bytes)
    {
        const auto p = plat::forms::StdPicture::fromFileBytes(bytes);
        // Bytes that do not decode give 0xDEAD, which none of the expected colours equals. The
        // mask drops the alpha byte.
        return p ? p->pixels().pixel(p->widthPixels() / 2, p->heightPixels() / 2) & 0xFFFFFF : 0xDEAD;
    }
    void openPage()
    {
        page = std::make_unique<ppgPicture>();
        ASSERT_TRUE(page->open({group, second}));
        plat::DoEvents();
    }

    std::unique_ptr<plat::forms::Form> form;
    std::unique_ptr<ppgPicture> page;
    USGroupBox* group = nullptr;
    USButton* second = nullptr;
    QTemporaryDir dir;
    QByteArray blue;
    QString red, green, broken;
};

} // namespace

TEST_F(PicturePage, PreviewFittedAndCentredInItsFrame)
{
    openPage();
    EXPECT_EQ(page->Caption(), QStringLiteral("Picture"));
    ZIDurirIdodi* p = page->preview();
    ASSERT_TRUE(p);
    // The first selected control's 20 x 10 picture, at its own size, centred in the 2880-twip frame.
    EXPECT_EQ(p->Width(), 300);
    // Ten pixels at 15 twips each.
    EXPECT_EQ(p->Height(), 150);
    EXPECT_EQ(p->Left(), (2880 - 300) / 2);
    EXPECT_EQ(p->Top(), (2880 - 150) / 2);
    EXPECT_FALSE(page->Changed());
    // A larger picture is reduced to the 190-pixel box.
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({red}));
    // The answer has to be queued beforehand, because browse() asks for it while it runs. The 300
    // x 150 file is scaled by 190 / 300, giving 190 x 95.
    page->browse();
    EXPECT_EQ(p->Width(), 190 * 15);
    EXPECT_EQ(p->Height(), 95 * 15);
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(plat::modalRequests().back().title, QStringLiteral("Select Image"));
}

TEST_F(PicturePage, EverySourceThenApplyWritesPngToTheFirstControl)
{
    openPage();
    // Each row loads from one source; written is the 0xRRGGBB that must be in the group box after
    // Apply.
    const struct {
        const char* what;
        std::function<void(PicturePage&)> act;
        uint32_t written;
    } cases[] = {
        {"browse", [](PicturePage& t) {
             plat::queueModalAnswer(plat::ModalAnswer::openFiles({t.red}));
             t.page->browse();
         },
         0xFF0000},
        {"clipboard picture", [](PicturePage& t) {
             // Cyan is in neither file, so finding it proves that the clipboard picture was used.
             ASSERT_TRUE(plat::setClipboardPicture(plat::Surface(8, 8, 0xFF00FFFFu)));
             t.page->fromClipboard();
         },
         0x00FFFF},
        {"clipboard file, name outside ASCII", [](PicturePage& t) {
             // The bitmap of the row before has to go, since fromClipboard() prefers a picture to
             // files.
             plat::clearClipboard();
             ASSERT_TRUE(plat::setClipboardFiles({t.green}));
             t.page->fromClipboard();
         },
         0x00FF00},
        {"drop of two files: the first", [](PicturePage& t) {
             // At 15 twips per pixel this is 3750, 900 in the page's design, inside the rectangle
             // of the Browse button, so a drop there has to reach the page as well.
             plat::POINT at{250, 60};
             plat::ClientToScreen(t.page->hWnd(), &at);
             ASSERT_TRUE(plat::DeliverFileDrop(at, {t.red, t.green}));
             plat::DoEvents();
         },
         0xFF0000},
    };
    for (const auto& c : cases) {
        // Apply comes before blue is put back; the other way round, a pending change could write
        // over it. Selecting the controls again then makes the preview read blue.
        page->apply();
        group->setPicture32Dib(blue);
        page->setSelectedControls({group, second});
        c.act(*this);
        EXPECT_TRUE(page->Changed()) << c.what;
        page->apply();
        const QByteArray now = group->Picture32Dib();
        EXPECT_TRUE(now.startsWith("\x89PNG")) << c.what;
        EXPECT_EQ(colourOf(now), c.written) << c.what;
        // The button is second in the selection and was never given a picture.
        EXPECT_TRUE(second->Picture32Dib().isEmpty()) << "only the first selected control " << c.what;
    }
}

TEST_F(PicturePage, ClearOnlyThroughClearImageAndFailedLoadsChangeNothing)
{
    openPage();
    // Loads that fail leave the preview, the mark and Changed as they were.
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({broken}));
    page->browse();
    ASSERT_TRUE(plat::setClipboardFiles({broken}));
    page->fromClipboard();
    // loaded() is what sets Changed, and neither failed load may reach it.
    EXPECT_FALSE(page->Changed());
    // Forces an Apply although nothing was loaded: the preview still holds blue, so blue is what
    // the control must have afterwards.
    page->setChanged(true);
    page->apply();
    EXPECT_EQ(colourOf(group->Picture32Dib()), 0x0000FFu) << "the picture is kept";

    // Clear Image then OK removes it; a later load writes instead.
    page->clearImage();
    EXPECT_TRUE(page->clearMarked());
    page->ok();
    EXPECT_TRUE(group->Picture32Dib().isEmpty());
    // Put back before the page opens, so the new page starts from a picture that Clear Image can
    // mark.
    group->setPicture32Dib(blue);
    openPage();
    page->clearImage();
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({red}));
    // The load drops the mark, so OK writes red instead of clearing.
    page->browse();
    EXPECT_FALSE(page->clearMarked());
    page->ok();
    EXPECT_EQ(colourOf(group->Picture32Dib()), 0xFF0000u);

    // The control opens its page itself; a control without a picture shows an empty preview.
    ASSERT_TRUE(second->ShowPropertyPage());
    plat::DoEvents();
    second->ClearPicture32Dib();
}
