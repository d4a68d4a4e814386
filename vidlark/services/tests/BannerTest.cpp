// The banner against the loopback service: a picture reply is drawn, an
// HTML reply's first picture is drawn and its link opens on a click, a
// script of the page never runs, a referring address with a line break is
// refused; pictures in each format the picture loader reads are drawn, and
// one of too many pixels is refused before it is decoded,
// and one that is decoded leaves the loop running; hiding, the seal, going
// back and the saved properties.

#include <atomic>
#include <thread>

#include "ServicesFixture.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureCodec.h"
#include "platform/win/Timers.h"
#include "testing/FakeWebService.h"
#include "testing/ImageTools.h"
#include "vellumark/imaging/ZlibBinding.h"
#include "vidlark/services/Banner.h"
#include "vidlark/services/BannerPicture.h"
#include "testing/Waits.h"

using namespace vidlark;
using testing_support::FakeWebService;
using testing_support::HttpReply;

namespace {

// The colour is given as RRGGBB and made opaque here: 0xE02020 becomes 0xFFE02020. The default 40
// x 20 has the panel's own 2:1 proportions and so fills it; a 30 x 30 picture scales to 100 x 100
// and leaves the panel's left and right sides bare.
std::string png(uint32_t rgb, int w = 40, int h = 20)
{
    return plat::forms::encodePng(plat::Surface(w, h, 0xFF000000u | rgb)).toStdString();
}

// A black PNG (one bit a pixel) of w x h pixels in a few kilobytes.
std::string blackPng(uint32_t w, uint32_t h)
{
    const vellumark::ZlibBinding* zlib = vellumark::ZlibBinding::get();
    if (!zlib)
        return {};
    // PNG stores its numbers with the highest byte first: 8000 is 0x1F40 and is written as 00 00
    // 1F 40.
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // A chunk's length counts its data without the four letters of its type, but its checksum
    // covers both. That is why type and data come in as one string: IHDR passes 17 bytes and
    // states a length of 13.
    auto chunk = [&](const std::string& typeAndData) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(typeAndData.data());
        return be32(uint32_t(typeAndData.size() - 4)) + typeAndData
               + be32(uint32_t(zlib->crc32(0, bytes, unsigned(typeAndData.size()))));
    };
    // Each row is a filter byte of 0 and then its pixels, eight to a byte, rounded up. For 8000 x
    // 8000 that is 1001 bytes a row and 8,008,000 zeros in all, which pack down to very little.
    const std::string rows(size_t(1 + (w + 7) / 8) * h, '\0');
    std::string packed(zlib->compressBound(rows.size()), '\0');
    // Goes in as the room in the buffer and comes back as the bytes written; the resize below cuts
    // off the unused rest, which would otherwise end up in the IDAT chunk.
    unsigned long packedSize = packed.size();
    zlib->compress2(reinterpret_cast<unsigned char*>(packed.data()), &packedSize,
                    reinterpret_cast<const unsigned char*>(rows.data()), rows.size(), 9);
    packed.resize(packedSize);
    // The five bytes after width and height are bit depth 1, greyscale, and the standard
    // compression, filter and no interlacing. In greyscale a 0 bit is black.
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR" + be32(w) + be32(h) + std::string{1, 0, 0, 0, 0}) + chunk("IDAT" + packed)
           + chunk("IEND");
}

// Sets up a window with a single banner and a loopback service that answers for it. A test loads
// an address with show(), reads the drawn colours through centre() and corner(), and checks the
// requests the service saw and the addresses handed to the desktop.
class BannerTest : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmPrincipal");
        d.properties.WriteProperty(QStringLiteral("ScaleMode"), int16_t(3));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(Banner::ClassName);
        c.name = QStringLiteral("Banner1");
        c.left = 150;
        c.top = 150;
        // At 15 units a pixel this makes 202 x 102 pixels: the 200 x 100 panel and a frame one
        // pixel wide on each side.
        c.width = 202 * 15;
        c.height = 102 * 15;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        form->Show();
        banner = form->control<Banner>(QStringLiteral("Banner1"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // banner and its panel without checking them again.
        ASSERT_TRUE(banner && banner->panel());
        service.http().on("/red.png", HttpReply{.contentType = "image/png", .body = png(0xE02020, 30, 30)});
        service.http().on("/ad.png", HttpReply{.contentType = "image/png", .body = png(0x2050E0)});
        // Served like the others, so that a wrong request for it would succeed and show up in the
        // service's record.
        service.http().on("/tracker.png", HttpReply{.contentType = "image/png", .body = png(0x00FF00)});
    }
    void TearDown() override
    {
        // The window goes before the base fixture is taken down. The banner pointer dangles from
        // here on, since the banner belongs to the form.
        form.reset();
        ServicesTest::TearDown();
    }

    // Returns once the banner has stopped navigating, whether the picture was drawn or refused. A
    // timeout fails the test but leaves only this helper; the caller's next lines still run.
    void show(const std::string& path, const QString& referer = QStringLiteral("http://www.vidlark.test/"))
    {
        banner->setUrl(QString::fromStdString(service.url(path)));
        banner->Ativar(referer);
        ASSERT_TRUE(testing_support::runLoopUntil([&] { return !banner->navigating(); }));
    }
    // The panel's colour at its centre (200 x 100 pixels inside the frame).
    uint32_t centre() const { return banner->panel()->Picture()->pixels().pixel(100, 50) & 0xFFFFFF; }
    // One pixel in from the top left: white beside a scaled picture that does not fill the panel's
    // width, but covered by the seal. The mask drops the alpha byte.
    uint32_t corner() const { return banner->panel()->Picture()->pixels().pixel(1, 1) & 0xFFFFFF; }

    // Clicks apart from each other: two at one place make a double click.
    void click()
    {
        // The clicks land at x = 40, 70, 100, 130 and 160, then start again at 40, all within the
        // panel's 200 pixels.
        display->click(static_cast<plat::HWND>(banner->panel()->hWnd()), {40 + 30 * m_clicks, 50});
        m_clicks = (m_clicks + 1) % 5;
        plat::DoEvents();
    }

    FakeWebService service;
    std::unique_ptr<plat::forms::Form> form;
    Banner* banner = nullptr;

private:
    int m_clicks = 0;
};

} // namespace

TEST_F(BannerTest, APictureReplyIsDrawnScaledWithTheReferringAddressSent)
{
    show("/red.png");
    EXPECT_EQ(centre(), 0xE02020u);
    // Scaled into the panel, proportions kept: white above and below.
    EXPECT_EQ(corner(), 0xFFFFFFu);
    const auto requests = service.requestsFor("/red.png");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Referer"), "http://www.vidlark.test/");
    // The frame is the background colour around the panel.
    EXPECT_EQ(banner->BackColor(), Banner::kCorBorda);
    // A click on a picture with no link opens the page's own address.
    click();
    ASSERT_EQ(plat::recordedDesktopOpens().size(), 1u);
    EXPECT_EQ(plat::recordedDesktopOpens()[0].last(), QString::fromStdString(service.url("/red.png")));
}

TEST_F(BannerTest, AnHtmlPageShowsItsFirstPictureAndItsLinkOpensOnClickWithNoScriptRun)
{
    // The tracker is named three times where it must not count: in written markup, in a script
    // object and in a comment. The real picture has an upper-case tag and a relative address, its
    // link holds an escaped ampersand, and a second picture follows that must not be fetched.
    service.http().on("/banner", HttpReply{.body = R"(<html><head><script>
        document.write('<img src="/tracker.png">'); new Image().src = "/tracker.png";
        </script><!-- <img src="/tracker.png"> --></head>
        <body><a href='/promo?c=1&amp;d=2'><IMG class=x SRC="ad.png" width=40></a><img src="/red.png"></body></html>)"});
    show("/banner");
    EXPECT_EQ(centre(), 0x2050E0u);
    EXPECT_TRUE(service.requestsFor("/tracker.png").empty()) << "nothing of the script ran";
    EXPECT_TRUE(service.requestsFor("/red.png").empty());
    // The picture's request names the page as its referrer, not the address given to Ativar, which
    // goes with the page's own request.
    EXPECT_EQ(service.requestsFor("/ad.png").at(0).header("Referer"), service.url("/banner"));
    click();
    ASSERT_EQ(plat::recordedDesktopOpens().size(), 1u);
    EXPECT_EQ(plat::recordedDesktopOpens()[0].last(), QString::fromStdString(service.url("/promo?c=1&d=2")));
}

TEST_F(BannerTest, AReferringAddressWithALineBreakIsRefused)
{
    show("/red.png", QStringLiteral("http://www.vidlark.test/\r\nX-Injected: 1"));
    EXPECT_TRUE(service.requestsFor("/red.png").empty());
    banner->Ativar(QStringLiteral("http://ref.test\nHost: other"));
    plat::DoEvents();
    EXPECT_TRUE(service.requestsFor("/red.png").empty());
    // Nothing was loaded before in this test, so a refused activation must leave no page address
    // behind.
    EXPECT_TRUE(banner->pageAddress().isEmpty());
}

TEST_F(BannerTest, HiddenTheSealShowsAndTheDefaultAddressOpensAndVoltarGoesBack)
{
    show("/red.png");
    show("/ad.png");
    EXPECT_EQ(centre(), 0x2050E0u);
    banner->Voltar();
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !banner->navigating(); }));
    EXPECT_EQ(centre(), 0xE02020u);
    banner->RefreshUrl();
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !banner->navigating(); }));
    // One request from the first show, one from going back and one from the refresh: both steps
    // ask the service again.
    EXPECT_EQ(service.requestsFor("/red.png").size(), 3u);

    const QString seal = home.filePath(QStringLiteral("selo.png"));
    QFile file(seal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(png(0x20A040, 30, 30)));
    file.close();
    // A seal file that does not exist must neither fail nor stop the next one from loading.
    banner->CarregarSelo(home.filePath(QStringLiteral("nao-existe.png")));
    banner->CarregarSelo(seal);
    banner->Desativar();
    EXPECT_FALSE(banner->pageInView());
    // The seal is not scaled up as a page's picture is: its 30 x 30 pixels cover the corner and do
    // not reach the centre at (100, 50).
    EXPECT_EQ(corner(), 0x20A040u);
    EXPECT_EQ(centre(), 0xFFFFFFu);
    click();
    EXPECT_TRUE(plat::recordedDesktopOpens().empty()) << "no default address yet";
    banner->setUrlPadrao(QStringLiteral("www.vidlark.test/anuncie"));
    ASSERT_FALSE(banner->pageInView());
    click();
    ASSERT_EQ(plat::recordedDesktopOpens().size(), 1u);
    EXPECT_EQ(plat::recordedDesktopOpens()[0].last(), QStringLiteral("http://www.vidlark.test/anuncie"));
    // A blank address hides the page and asks nothing.
    banner->setUrl(QStringLiteral("   "));
    banner->Ativar(QString());
    EXPECT_FALSE(banner->pageInView());
}

TEST_F(BannerTest, TheSavedPropertiesAndTheFrame)
{
    banner->setBorderColor(0x123456);
    EXPECT_EQ(banner->BorderColor(), 0x123456u);
    banner->setShowBorder(false);
    // With the border off, the colour reads as white whatever was set before. The saved value
    // below is the same number in decimal, 16777215.
    EXPECT_EQ(banner->BorderColor(), 0xFFFFFFu);
    banner->setUrl(QStringLiteral("http://b.test/1"));
    const plat::forms::FormDefinition saved = form->describe();
    const auto& bag = saved.controls.at(0).properties;
    EXPECT_EQ(bag.readString(QStringLiteral("Url"), QString()), QStringLiteral("http://b.test/1"));
    EXPECT_EQ(bag.readLong(QStringLiteral("BorderColor"), 0), 16777215);
    EXPECT_FALSE(bag.readBoolean(QStringLiteral("ShowBorder"), true));
    // The default address was never set here, and a property still at its default is not written.
    EXPECT_FALSE(bag.contains(QStringLiteral("UrlPadrao")));
    banner->setShowBorder(true);
    // Turning the border on again brings the standard colour, not the 0x123456 set earlier.
    EXPECT_EQ(banner->BorderColor(), Banner::kCorBorda);
}

TEST_F(BannerTest, APictureOfTooManyPixelsIsRefusedBeforeItIsDecoded)
{
    const std::string huge = blackPng(8000, 8000);
    // 64 million pixels in under 100,000 bytes: the download itself is small, so only the size
    // stated in the header can give the picture away.
    ASSERT_LT(huge.size(), 100'000u);
    service.http().on("/huge.png", HttpReply{.contentType = "image/png", .body = huge});
    service.http().on("/huge-page", HttpReply{.body = "<a href=/promo><img src=/huge.png></a>"});
    // Packed, a TGA's header alone states its size.
    const std::string hugeTga = QByteArray::fromHex("00000a000000000000000000ffffffff2000").toStdString() + std::string(64, '\0');
    service.http().on("/huge.tga", HttpReply{.contentType = "image/x-tga", .body = hugeTga});
    // Atomic because the decoder may run on another thread than the test.
    std::atomic<int> decoded{0};
    banner->setPictureDecoder([&](std::span<const uint8_t> bytes, std::int64_t maxPixels) {
        ++decoded;
        return decodeBannerPicture(bytes, maxPixels);
    });
    for (const char* path : {"/huge.png", "/huge.tga", "/huge-page"}) {
        SCOPED_TRACE(path);
        show(path);
        EXPECT_EQ(centre(), 0xFFFFFFu);
    }
    // The counting decoder was never entered for any of the three addresses, so the refusal came
    // from the header alone.
    EXPECT_EQ(decoded, 0);
    // Asked for once directly and once as the picture of the page. The page's link is kept even
    // though its picture was refused.
    EXPECT_EQ(service.requestsFor("/huge.png").size(), 2u);
    EXPECT_EQ(banner->pageLink(), QString::fromStdString(service.url("/promo")));
    // A picture within the bound is decoded and drawn.
    show("/red.png");
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(centre(), 0xE02020u);
}

TEST_F(BannerTest, IconAndTgaPicturesAreDrawnAsThePictureLoaderReadsThem)
{
    for (const QString& format : {QStringLiteral("ico"), QStringLiteral("tga")}) {
        SCOPED_TRACE(format.toStdString());
        const auto file = testing_support::runImageTool(QStringLiteral("convert"),
                                                        {QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:#2050e0"), format + QStringLiteral(":-")});
        ASSERT_TRUE(file && !file->isEmpty());
        const std::string path = "/ad." + format.toStdString();
        // The content type names no picture format. Neither format loses colour, so the centre
        // must match exactly.
        service.http().on(path, HttpReply{.contentType = "application/octet-stream", .body = file->toStdString()});
        show(path);
        EXPECT_EQ(centre(), 0x2050E0u);
    }
}

TEST_F(BannerTest, TheLoopRunsWhileAPictureDecodesAndTheBannerMayGoMeanwhile)
{
    // The decoder waits for the loop to run: on the loop's own thread it
    // would wait in vain.
    std::atomic<bool> started{false}, loopRan{false};
    // Waits for a flag that only the timer below sets. Had the decoder blocked the loop, the timer
    // could not fire, the wait would run out and the null result would leave the centre without
    // the red expected below.
    banner->setPictureDecoder([&](std::span<const uint8_t> bytes, std::int64_t maxPixels) {
        started = true;
        testing_support::pollUntil([&] { return bool(loopRan); }, testing_support::testDeadline(), 10);
        return loopRan ? decodeBannerPicture(bytes, maxPixels) : nullptr;
    });
    plat::UINT_PTR timer = plat::SetTimer(0, 0, 5, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
        // Ticks before the decoder has started do not count; the flag has to prove that the loop
        // ran during the decoding.
        if (started)
            loopRan = true;
    });
    show("/red.png");
    plat::KillTimer(0, timer);
    EXPECT_TRUE(loopRan);
    EXPECT_EQ(centre(), 0xE02020u);

    // The window closes while the picture decodes: the decoding's end
    // finds no banner and touches nothing.
    started = false;
    std::atomic<bool> released{false};
    banner->setPictureDecoder([&](std::span<const uint8_t> bytes, std::int64_t maxPixels) {
        started = true;
        testing_support::pollUntil([&] { return bool(released); }, testing_support::testDeadline(), 10);
        return decodeBannerPicture(bytes, maxPixels);
    });
    timer = plat::SetTimer(0, 0, 5, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
        if (started && form) {
            // The window is destroyed first and the decoder released after it, so the decoding is
            // sure to end without a banner. The test of form keeps later ticks from doing this
            // again.
            form.reset();
            released = true;
        }
    });
    // Not through show(), whose wait keeps asking the banner whether it is navigating, and the
    // banner is destroyed during this wait.
    banner->setUrl(QString::fromStdString(service.url("/ad.png")));
    banner->Ativar(QString());
    EXPECT_TRUE(testing_support::runLoopUntil([&] { return !form; }));
    plat::KillTimer(0, timer);
    plat::DoEvents();
    EXPECT_TRUE(released);
}
