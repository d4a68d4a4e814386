// The picture pages as models: the banner panel's "First/Second Picture"
// and the alpha image's "Image Source" driven through their buttons, an
// answered open-file dialog, the clipboard and file drops; the preview
// fitted into its frame; what Apply hands to the edited control.

#include "AlphaImageFixture.h"

#include <QDir>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Label.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/win/DropFiles.h"
#include "vellumark/controls/alphaimage/pages/PicturePageTools.h"
#include "vellumark/controls/alphaimage/pages/ppgAlphaImage.h"
#include "vellumark/controls/imagelists/IconResourceWriter.h"
#include "vellumark/controls/picturelcd/USPictureLCD.h"
#include "vellumark/controls/picturelcd/pages/ppgPictureLCD.h"

using namespace vellumark;

namespace {

// Cells are square; `argb` is asked with y counted from the top.
struct Cell {
    int size;
    std::function<uint32_t(int, int)> argb; // straight 0xAARRGGBB
};

// An icon file of the cells in order; each entry's depth follows its content.
QByteArray iconFile(const std::vector<Cell>& cells)
{
    // Both lists run parallel to `cells`; the directory below pairs them by index.
    std::vector<std::vector<uint8_t>> resources;
    std::vector<int32_t> depths;
    for (const Cell& c : cells) {
        c32bppDIB dib;
        dib.InitializeDIB(c.size, c.size);
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                const uint32_t v = c.argb(x, y), a = v >> 24;
                uint8_t* p = dib.BitsPointer() + (c.size - 1 - y) * dib.scanWidth() + 4 * x;
                p[0] = uint8_t((v & 0xFF) * a / 255);
                p[1] = uint8_t(((v >> 8) & 0xFF) * a / 255);
                p[2] = uint8_t(((v >> 16) & 0xFF) * a / 255);
                p[3] = uint8_t(a);
            }
        // Filled in by the call below with the depth of the entry it made, which the directory
        // then has to repeat.
        int32_t bits = 0;
        resources.push_back(imagelists::iconResourceOfCell(dib, 1, c.size, c.size, bits));
        depths.push_back(bits);
    }
    QByteArray out;
    // Low byte first, as the icon format wants its numbers.
    auto u16 = [&](int v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(int(v & 0xFFFF)), u16(int(v >> 16)); };
    // The icon header: a reserved 0, type 1 for icons, and the number of entries.
    u16(0), u16(1), u16(int(cells.size()));
    // The image data starts after the 6-byte header and 16 bytes per entry, which is 54 for three
    // cells.
    uint32_t offset = 6 + 16 * uint32_t(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        // Width and height have one byte each; a size of 256 would wrap to 0, which is how the
        // format writes 256.
        out.append(char(cells[i].size)).append(char(cells[i].size));
        // The colour count is given below 8 bits only, 16 for a depth of 4; from 8 bits up it is
        // 0, since 256 does not fit the byte.
        out.append(char(depths[i] < 8 ? 1 << depths[i] : 0)).append(char(0));
        u16(1), u16(depths[i]);
        u32(uint32_t(resources[i].size())), u32(offset);
        // The next entry's data follows without a gap, so the resources must be appended in this
        // same order.
        offset += uint32_t(resources[i].size());
    }
    for (const auto& r : resources)
        out.append(reinterpret_cast<const char*>(r.data()), qsizetype(r.size()));
    return out;
}

class PicturePages : public alphatest::AlphaImageTest {
protected:
    // Queued dialog answers and the clipboard are not part of the fixture, so anything left by an
    // earlier test is dropped before this one starts.
    void SetUp() override
    {
        AlphaImageTest::SetUp();
        plat::clearModalAnswers();
        plat::clearClipboard();
    }
    // The file is closed when `f` goes out of scope, so its bytes are on disk before the caller
    // hands the path on.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Drops at client point (250, 10) of the page and lets the messages run. A failed assertion
    // ends only this helper, not the test that called it.
    void drop(const plat::forms::Form& page, const QStringList& files) const
    {
        ASSERT_TRUE(plat::DeliverFileDrop(screen(page, 250, 10), files));
        plat::DoEvents();
    }
    static std::tuple<int, int, int, int> placeOf(const ZIDurirIdodi& p) { return {p.Left(), p.Top(), p.Width(), p.Height()}; }
    // Bytes that do not decode leave a null image, which gives 0 x 0 rather than a failure here.
    static QSize pngSize(const QByteArray& png)
    {
        QImage img;
        img.loadFromData(png, "PNG");
        return img.size();
    }
};

} // namespace

// Goes through one page in a single sequence; each step starts from the preview, the Changed state
// and the panel's picture that the steps before it left.
TEST_F(PicturePages, BannerPagesChooseClearDropAndApply)
{
    plat::forms::Form form(alphatest::alphaForm({}));
    ASSERT_TRUE(form.Load());
    auto* panel = dynamic_cast<USPictureLCD*>(form.ControlsAdd(QString::fromLatin1(USPictureLCD::ClassName), QStringLiteral("Banner")));
    ASSERT_TRUE(panel);
    // The pages are numbered from 0, so 2 is out of range; page 1 edits the picture that
    // Picture32Dib(1) returns.
    EXPECT_FALSE(panel->ShowPropertyPage(2));
    ASSERT_TRUE(panel->ShowPropertyPage(1));
    ppgPictureLCD& page = *panel->propertyPage(1);
    EXPECT_EQ(page.Caption(), QStringLiteral("Second Picture"));
    ZIDurirIdodi& preview = *page.preview();
    // No second picture: an empty preview shrunk to the frame's middle.
    EXPECT_EQ(placeOf(preview), std::make_tuple(1440, 1440, 0, 0));
    EXPECT_FALSE(page.Changed());

    const QString wide = file(QStringLiteral("wide.png"), alphatest::solidPng(400, 200, 0x3060C0));
    const QString small = file(QStringLiteral("small.png"), alphatest::solidPng(100, 50, 0xC03060));
    const QString junk = file(QStringLiteral("junk.png"), QByteArray(300, 'j'));

    // The answer has to be queued before the click, because the dialog asks for it while the click
    // is being handled.
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::OpenFile));
    page.cmdBrowse_Click();
    EXPECT_FALSE(page.Changed());
    // Stops the test on an empty list, where back() would be undefined.
    ASSERT_FALSE(plat::modalRequests().empty());
    EXPECT_EQ(plat::modalRequests().back().title, QStringLiteral("Select Image"));

    plat::queueModalAnswer(plat::ModalAnswer::openFiles({wide}));
    page.cmdBrowse_Click();
    // The frame is 190 pixels square and starts at 15 twips. 400 x 200 shrinks to 190 x 95, or
    // 2850 x 1425 twips, and half of the 1425 left over, 712, is added to 15 for the top.
    EXPECT_EQ(placeOf(preview), std::make_tuple(15, 727, 2850, 1425)); // 190 x 95 pixels
    EXPECT_TRUE(page.Changed());
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({junk})); // a bad file changes nothing
    page.cmdBrowse_Click();
    EXPECT_EQ(preview.imageWidth(), 400);
    page.apply();
    EXPECT_EQ(pngSize(panel->Picture32Dib(1)), QSize(400, 200));
    // The first picture may be missing or of another size; it must only not have received the one
    // applied to the second.
    EXPECT_TRUE(panel->Picture32Dib(0).isEmpty() || pngSize(panel->Picture32Dib(0)) != QSize(400, 200));

    // Clear Image, then Apply removes the picture; a drop after it is written instead.
    page.Command1_Click();
    EXPECT_TRUE(page.PictureCleared());
    page.apply();
    EXPECT_TRUE(panel->Picture32Dib(1).isEmpty());
    page.Command1_Click();
    // Of several dropped files the first is taken, so the unreadable one at the end does no harm.
    drop(page, {small, wide, junk});
    EXPECT_FALSE(page.PictureCleared());
    // 100 x 50 is not enlarged: 1500 x 750 twips around the middle at 1440 give 1440 - 750 = 690
    // and 1440 - 375 = 1065.
    EXPECT_EQ(placeOf(preview), std::make_tuple(690, 1065, 1500, 750));
    page.apply();
    EXPECT_EQ(pngSize(panel->Picture32Dib(1)), QSize(100, 50));

    // Text on the clipboard: nothing; a copied file list: its first file.
    ASSERT_TRUE(plat::setClipboardText(QStringLiteral("words")));
    page.cmdClipBoard_Click();
    EXPECT_FALSE(page.Changed());
    ASSERT_TRUE(plat::setClipboardFiles({wide, small}));
    page.cmdClipBoard_Click();
    EXPECT_TRUE(page.Changed());
    EXPECT_EQ(preview.imageWidth(), 400);

    // A dropped file that cannot be read empties the preview and marks the
    // page; the empty preview gives no bytes and the panel keeps its picture.
    drop(page, {junk});
    EXPECT_EQ(placeOf(preview), std::make_tuple(15, 727, 2850, 1425)); // not fitted again
    EXPECT_EQ(preview.imageWidth(), 0);
    page.apply();
    // The wide picture from the clipboard was never applied, so the panel still has the 100 x 50
    // one.
    EXPECT_EQ(pngSize(panel->Picture32Dib(1)), QSize(100, 50));
    page.cancel();

    EXPECT_FALSE(picturepage::imageFilters(false).join(QLatin1Char('|')).contains(QLatin1String("tiff")));
    const QStringList withTiff = picturepage::imageFilters(true);
    // The tiff pattern is added at the end of the first entry, and the catch-all pattern stays
    // last.
    EXPECT_TRUE(withTiff.front().endsWith(QLatin1String(";*.tiff")));
    EXPECT_EQ(withTiff.size(), 10);
    EXPECT_EQ(withTiff.back(), QStringLiteral("*.*"));
}

// Unlike the banner page, this one hands over the file's own bytes, so the checks compare whole
// byte arrays and not just sizes.
TEST_F(PicturePages, ImageSourceListsIconEntriesAndHandsOverTheFileBytes)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 64, 64, {}}}));
    ASSERT_TRUE(form.Load());
    ZIDurirIdodi* edited = image(form, QStringLiteral("pic"));
    ASSERT_TRUE(edited->ShowPropertyPage());
    ppgAlphaImage& page = *edited->propertyPage();
    ZIDurirIdodi& preview = *page.preview();
    plat::forms::ComboBox& combo = *page.cboIcon();
    plat::forms::Label& label = *page.lblFormat();
    // A control without kept bytes: hidden empty preview, nothing described.
    EXPECT_FALSE(preview.Visible());
    EXPECT_FALSE(combo.Visible());
    EXPECT_TRUE(label.Caption().isEmpty());
    EXPECT_FALSE(page.Changed());

    // The contents decide the depths: three opaque colours fit 4 bits, while the alpha ramp from 0
    // to 248 and the half-clear pixels of the third cell need 32.
    const QByteArray icon = iconFile({{16, [](int x, int) { return x < 5 ? 0xFFFF0000u : x < 10 ? 0xFF0000FFu : 0xFF00FF00u; }},
                                      {32, [](int x, int) { return uint32_t(x * 8) << 24 | 0x00FF00u; }},
                                      {48, [](int x, int y) { return (x + y) % 2 ? 0x80FF8000u : 0xFF102030u; }}});
    const QString iconPath = file(QStringLiteral("three.ico"), icon);
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({iconPath}));
    page.cmdBrowse_Click();
    ASSERT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(0), QStringLiteral("016x016 {4 bit, 16 colors}"));
    EXPECT_EQ(combo.List(1), QStringLiteral("032x032 {32 bit, True Color Alpha}"));
    EXPECT_EQ(combo.List(2), QStringLiteral("048x048 {32 bit, True Color Alpha}"));
    // Entry 2 is chosen without any action by the user; here it is both the last and the largest.
    EXPECT_EQ(combo.ListIndex(), 2);
    EXPECT_TRUE(combo.Visible() && combo.Enabled());
    EXPECT_FALSE(label.Visible());
    EXPECT_EQ(preview.imageWidth(), 48);
    EXPECT_TRUE(preview.Visible());
    EXPECT_TRUE(page.Changed());
    const QImage screenshot = shown(page, QStringLiteral("image-source-page.png"));
    EXPECT_FALSE(screenshot.isNull());

    // Another entry: the same bytes at that size.
    ASSERT_TRUE(combo.setListIndex(0));
    EXPECT_EQ(preview.imageWidth(), 16);
    // Back to the 48-pixel entry before Apply, since the edited control takes over the chosen size
    // as well as the bytes.
    ASSERT_TRUE(combo.setListIndex(2));
    page.apply();
    QByteArray held;
    ASSERT_TRUE(edited->GetStream(held));
    // The complete file with all three entries, not just the one shown.
    EXPECT_EQ(held, icon);
    EXPECT_EQ(edited->imageWidth(), 48);

    // Opened again for the icon-showing control: its entries, the last chosen, not changed.
    page.setSelectedControls({edited});
    EXPECT_EQ(combo.ListIndex(), 2);
    EXPECT_FALSE(page.Changed());

    // A 640 x 480 PNG: the label, the fitted preview, its own bytes handed over.
    const QByteArray png = alphatest::solidPng(640, 480, 0x208040);
    const QString pngPath = file(QStringLiteral("big.png"), png);
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({pngPath}));
    page.cmdBrowse_Click();
    EXPECT_EQ(label.Caption(), QStringLiteral("640 x 480 - PNG file"));
    EXPECT_TRUE(label.Visible());
    EXPECT_FALSE(combo.Visible());
    // The width sets the scale: 190/640 of 480 is 142.5, cut to 142 pixels.
    EXPECT_EQ(std::make_pair(preview.Width(), preview.Height()), std::make_pair(190 * 15, 142 * 15));

    // A file that cannot be read keeps the candidate and leaves Changed alone.
    page.apply();
    const QString junk = file(QStringLiteral("junk.png"), QByteArray(300, 'j'));
    drop(page, {junk});
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(preview.imageWidth(), 640);
    plat::queueModalAnswer(plat::ModalAnswer::openFiles({junk}));
    page.cmdBrowse_Click();
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(label.Caption(), QStringLiteral("640 x 480 - PNG file"));
    ASSERT_TRUE(edited->GetStream(held));
    // The control still has the PNG applied before the unreadable file was tried.
    EXPECT_EQ(held, png);

    // Clear Image, then Apply: the control's picture goes.
    page.Command1_Click();
    EXPECT_FALSE(preview.Visible());
    EXPECT_TRUE(page.Changed());
    // Until this Apply only the page is cleared; the edited control loses its picture here.
    page.apply();
    EXPECT_EQ(edited->imageWidth(), 0);
    EXPECT_FALSE(edited->GetStream(held));
    page.cancel();
}

TEST_F(PicturePages, IconEntryTextsAndTheirColourCodes)
{
    // Sizes are padded to three digits but never cut: 8 becomes 008 and 1024 keeps all four. The
    // 24-bit code needs its cast because the unsigned constant does not fit an int32_t, and brace
    // initialisation refuses to narrow it.
    const struct {
        int w, h, depth;
        int32_t code;
        const char* text;
    } cases[] = {
        {16, 16, 4, 16, "016x016 {4 bit, 16 colors}"},
        {48, 48, 24, int32_t(0xFF000000u), "048x048 {24 bit, True Color}"},
        {256, 256, 32, -1, "256x256 {32 bit, True Color Alpha}"},
        {32, 32, 16, 0xFFFF00, "032x032 {16 bit, High Color}"},
        {8, 1024, 1, 2, "008x1024 {1 bit, 2 colors}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ppgAlphaImage::iconEntryText(c.w, c.h, c.depth, c.code), QString::fromLatin1(c.text));
}
