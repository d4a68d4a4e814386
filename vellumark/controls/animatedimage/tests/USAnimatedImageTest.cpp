// The animated image control on a form: playback on the test clock, the
// deferred decoding, loading failures that keep the animation, remote
// loads against a loopback server, and what it draws.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "testing/GuiApp.h"
#include "testing/HttpFixture.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/animatedimage/USAnimatedImage.h"
#include "vellumark/imaging/gif/tests/GifTestSupport.h"

using vellumark::USAnimatedImage;

namespace {

// Three 8 x 8 frames (red, green, blue) with the given delays in hundredths.
std::vector<uint8_t> threeFrames(int d1 = 0, int d2 = 7, int d3 = 20, int frames = 3)
{
    // Frame k is filled with index k, so any pixel of the screen or the strip tells which frame it
    // came from. There are three delays, so the frame count must not exceed 3.
    gif_test::GifBuilder b("GIF89a", 8, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    const int delays[] = {d1, d2, d3};
    for (int k = 0; k < frames; ++k) {
        // Only the low delay byte is written, which limits a delay to 255 hundredths; 1 << 2 is
        // the disposal that leaves the frame in place.
        b.raw({0x21, 0xF9, 4, 1 << 2, uint8_t(delays[k]), 0, 0, 0});
        b.image(0, 0, 8, 8, std::vector<uint8_t>(64, uint8_t(k)));
    }
    return b.done();
}

// The QByteArray makes its own copy, so it may be built from a temporary vector.
QByteArray qbytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Time moves only when a test calls wait, so frame changes can be checked to within a few
// milliseconds. The log gathers the control's events in the order they are raised.
class AnimatedImageTest : public testing_support::WindowLayerFixture {
protected:
    AnimatedImageTest() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    void TearDown() override
    {
        // The form goes first, while the window layer still runs, and the pump then handles the
        // messages its end leaves behind.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // A form with one 40 x 40 animated image at (10, 10) restored from `bag`.
    USAnimatedImage* place(const std::function<void(plat::forms::PropertyBag&)>& bag, bool design = false)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmAnim");
        d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
        d.properties.WriteProperty(QStringLiteral("ScaleMode"), int32_t(3));
        // Sizes are given at fifteen units to the pixel, so 10 * 15 puts the control at pixel 10
        // and 40 * 15 makes it 40 pixels wide.
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(200 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(120 * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(USAnimatedImage::ClassName);
        c.name = QStringLiteral("anim");
        c.left = c.top = 10 * 15;
        c.width = c.height = 40 * 15;
        bag(c.properties);
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        // Design mode is set before the form is shown, so the control already loads its frames
        // under it.
        form->setDesignMode(design);
        form->Show();
        plat::DoEvents();
        auto* a = form->control<USAnimatedImage>(QStringLiteral("anim"));
        if (a) {
            // The handlers are connected after the form is shown and pumped, so events of the
            // first load are not logged. An entry such as "F2t" holds the frame number and the
            // flag; a timer tick passes true and the number of the frame it leaves.
            a->FrameChanged.connect([this](int32_t i, bool& via) { log << QStringLiteral("F%1%2").arg(i).arg(via ? "t" : "f"); });
            a->LoopsEnded.connect([this] { log << QStringLiteral("end"); });
            a->RemoteLoadFailure.connect([this] { log << QStringLiteral("fail"); });
        }
        return a;
    }
    // Moves the clock in steps of 5 ms and pumps after each, because playback sets the next timer
    // only inside the tick before it and every one must get its turn.
    void wait(int ms)
    {
        for (int t = 0; t < ms; t += 5) {
            clock->advance(5);
            plat::DoEvents();
        }
    }
    // Forces the pending paint first, so the image shows the current state. A copy is saved only
    // if a name is given and the environment variable names a folder.
    QImage shown(const QString& name = {})
    {
        plat::UpdateWindow(form->hWnd());
        if (!name.isEmpty() && qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            display->saveWindowPng(form->hWnd(), qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + name);
        return display->windowImage(form->hWnd());
    }

    std::unique_ptr<plat::forms::Form> form;
    QStringList log;
};

// DelayLoad 0 decodes everything and plays at once, 1 leaves frames 2 onward to the deferred
// timer, and 2 loads without starting playback.
void gif(plat::forms::PropertyBag& b, const std::vector<uint8_t>& bytes, int delayLoad, int loops = 0)
{
    b.WriteProperty(QStringLiteral("GIF"), qbytes(bytes));
    b.WriteProperty(QStringLiteral("DelayLoad"), int32_t(delayLoad));
    b.WriteProperty(QStringLiteral("Loops"), int32_t(loops));
}

TEST_F(AnimatedImageTest, PlaysWithDelaysLoopsAndEndsOnTheLastFrame)
{
    // With delays of 50, 70 and 200 ms the changes fall at 50, 120 and 320 ms. The waits below
    // look at 45, 55, 115, 130 and 330 ms, just before or after each of them.
    auto* a = place([](auto& b) { gif(b, threeFrames(0, 7, 20), 0, 1); });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->FrameCount(), 3);
    EXPECT_EQ(a->Action(), 1);
    EXPECT_EQ(a->LoopsRemaining(), 1);
    wait(45);
    EXPECT_EQ(a->CurrentFrame(), 1); // delay 0 plays for MinFrameDelay (50 ms)
    wait(10);
    EXPECT_EQ(a->CurrentFrame(), 2);
    wait(60);
    EXPECT_EQ(a->CurrentFrame(), 2);
    wait(15);
    EXPECT_EQ(a->CurrentFrame(), 3);
    wait(200);
    EXPECT_EQ(log, (QStringList{"F1t", "F2t", "F3t", "end"}));
    // The last tick puts the frame back to the final one in place of wrapping to 1, and refills
    // the loop count that is read below.
    EXPECT_EQ(a->CurrentFrame(), 3);
    EXPECT_EQ(a->Action(), 0);
    EXPECT_EQ(a->LoopsRemaining(), 1);
    // Stepped delay replaces every frame's time, MinFrameDelay or not
    // (the window timers' own floor is 10 ms).
    a->setSteppedDelay(10);
    log.clear();
    // Starts over from frame 1: the first entry comes from the call itself, the next two from
    // ticks at 10 and 20 ms, which leave frame 3 on show.
    a->setAction(4);
    wait(20);
    EXPECT_EQ(log, (QStringList{"F1f", "F1t", "F2t"}));
    // Pause, step, stop.
    a->setAction(2);
    EXPECT_EQ(a->Action(), 2);
    // One step on from frame 3 wraps round to frame 1.
    a->setAction(3);
    EXPECT_EQ(a->CurrentFrame(), 1);
    a->setAction(0);
    EXPECT_EQ(a->CurrentFrame(), 1);
    EXPECT_EQ(a->Action(), 0);
    // Fifty milliseconds would be several ticks at the stepped delay of 10, so a timer left
    // running would show.
    wait(50);
    EXPECT_EQ(a->CurrentFrame(), 1);
}

// A host that stops or reloads from inside FrameChanged: the tick does not
// re-arm over the stop and never touches the frames the reload released.
TEST_F(AnimatedImageTest, HandlerStopsOrReloadsInsideFrameChanged)
{
    auto* a = place([](auto& b) { gif(b, threeFrames(10, 10, 10), 0); });
    ASSERT_TRUE(a);
    a->FrameChanged.connect([a](int32_t i, bool& via) {
        // The tick has already moved on when it raises the event, so the one that leaves frame 2
        // pauses with frame 3 on show. Its check of the action afterwards then keeps it from
        // setting another timer.
        if (via && i == 2)
            a->setAction(2);
    });
    wait(300);
    EXPECT_EQ(a->Action(), 2);
    EXPECT_EQ(a->CurrentFrame(), 3);
    // This handler joins the first one, and each tick that reaches it loads a new animation of two
    // frames while FrameTimerTick is still on the stack.
    a->FrameChanged.connect([a](int32_t, bool& via) {
        if (via)
            a->LoadAnimatedGIF_Array(qbytes(threeFrames(5, 5, 5, 2)));
    });
    a->setAction(1);
    wait(300);
    EXPECT_EQ(a->FrameCount(), 2);
}

TEST_F(AnimatedImageTest, HidingPausesAndShowingResumes)
{
    auto* a = place([](auto& b) { gif(b, threeFrames(10, 10, 10), 0); });
    ASSERT_TRUE(a);
    // Each frame lasts 100 ms, so 105 ms lands just inside the next one.
    wait(105);
    EXPECT_EQ(a->CurrentFrame(), 2);
    a->setVisible(false);
    plat::DoEvents();
    // Hiding has to pause and not stop, since showing the control again resumes only what was
    // paused.
    EXPECT_EQ(a->Action(), 2);
    wait(300);
    EXPECT_EQ(a->CurrentFrame(), 2);
    a->setVisible(true);
    plat::DoEvents();
    EXPECT_EQ(a->Action(), 1);
    wait(105);
    EXPECT_EQ(a->CurrentFrame(), 3);
    // A stopped animation stays stopped across both.
    a->setAction(0);
    a->setVisible(false);
    a->setVisible(true);
    plat::DoEvents();
    EXPECT_EQ(a->Action(), 0);
}

TEST_F(AnimatedImageTest, DeferredDecodingAndStopBeforeIt)
{
    auto* a = place([](auto& b) { gif(b, threeFrames(), 1); });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Action(), 0);
    // Cells are 8 bytes wide, so byte 8 of the strip is the first of frame 2 and byte 16 the first
    // of frame 3. Once decoded they hold 1 and 2, the indexes those frames are filled with.
    EXPECT_EQ(a->animation().Strip.Bits[size_t(8)], 0); // frame 2's cell still empty
    // The deferred timer is set to 20 ms, so 25 is enough for the rest to be decoded and playback
    // to begin.
    wait(25);
    EXPECT_EQ(a->Action(), 1);
    EXPECT_EQ(a->animation().Strip.Bits[size_t(8)], 1);
    // A stop while the deferred decoding is pending decodes the rest now
    // and stays stopped.
    ASSERT_TRUE(a->LoadAnimatedGIF_Array(qbytes(threeFrames())));
    a->setAction(0);
    wait(100);
    EXPECT_EQ(a->Action(), 0);
    EXPECT_EQ(a->animation().Strip.Bits[size_t(16)], 2);
}

TEST_F(AnimatedImageTest, OneFrameDontAnimateAnnouncesFrameOneTwice)
{
    auto* a = place([](auto& b) { gif(b, threeFrames(), 2); });
    ASSERT_TRUE(a);
    log.clear();
    ASSERT_TRUE(a->LoadAnimatedGIF_Array(qbytes(threeFrames(0, 0, 0, 1))));
    // Both entries carry false because they come from the load and not from a timer tick.
    EXPECT_EQ(log, (QStringList{"F1f", "F1f"}));
    a->setAction(1);
    // Play is refused for a single frame: SetFrameTimer leaves the action at 0 when there are
    // fewer than two.
    EXPECT_EQ(a->Action(), 0);
}

TEST_F(AnimatedImageTest, FailedLoadsKeepTheAnimation)
{
    QTemporaryDir dir;
    auto* a = place([](auto& b) { gif(b, threeFrames(), 0); });
    ASSERT_TRUE(a);
    QFile empty(dir.filePath(QStringLiteral("empty.gif")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A missing file, an empty one and a folder all fail before there are any bytes to parse, so
    // the three frames must survive.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.gif")), empty.fileName(), dir.path()}) {
        EXPECT_FALSE(a->LoadAnimatedGIF_File(path)) << path.toStdString();
        EXPECT_EQ(a->FrameCount(), 3);
    }
    EXPECT_FALSE(a->LoadAnimatedGIF_Array({}));
    // Playback has gone on through every failed load, not just kept its frames.
    EXPECT_EQ(a->Action(), 1);
    const QString good = gif_test::writeFile(dir.filePath(QStringLiteral("two.gif")), threeFrames(1, 1, 1, 2));
    EXPECT_TRUE(a->LoadAnimatedGIF_File(good));
    EXPECT_EQ(a->FrameCount(), 2);
    // Bytes that are no GIF empty the control.
    EXPECT_FALSE(a->LoadAnimatedGIF_Array(QByteArrayLiteral("not a gif at all")));
    EXPECT_EQ(a->FrameCount(), 0);
}

TEST_F(AnimatedImageTest, RemoteLoadsAgainstALoopbackServer)
{
    testing_support::HttpFixture site;
    // The server's GIF has two frames and the control starts with three, so the frame count alone
    // tells whether a load replaced the animation.
    const std::vector<uint8_t> two = threeFrames(1, 1, 1, 2);
    site.on("/ok.gif", {.contentType = "image/gif", .body = std::string(two.begin(), two.end())});
    site.on("/tiny.gif", {.contentType = "image/gif", .body = "GIF89a\x01\x00"});
    site.on("/png", {.contentType = "image/png", .body = "\x89PNG this is no gif file"});
    // Announces 100 bytes more than it sends, so a body that is a whole GIF must still count as a
    // failed transfer.
    site.on("/short.gif", {.contentType = "image/gif", .body = std::string(two.begin(), two.end()), .announcedLength = two.size() + 100});
    auto* a = place([](auto& b) { gif(b, threeFrames(), 0); });
    ASSERT_TRUE(a);
    // Paused, so that no timer tick adds entries to the log compared below.
    a->setAction(2);
    bool cancel = false;
    QStringList sizes;
    // The handler reads cancel by reference, so the same connection first refuses the download and
    // later accepts it.
    a->RemoteLoadComplete.connect([&](float w, float h, bool& c) {
        sizes << QStringLiteral("%1x%2").arg(w).arg(h);
        c = cancel;
    });
    const auto load = [&](const char* path) {
        log.clear();
        a->LoadAnimatedGIF_Remote(QString::fromStdString(site.url(path)));
        wait(20);
    };
    // No answer is registered for the third path. Each of the four must raise exactly one failure
    // and leave the old frames in place.
    for (const char* path : {"/tiny.gif", "/png", "/missing.gif", "/short.gif"}) {
        load(path);
        EXPECT_EQ(log, QStringList{QStringLiteral("fail")}) << path;
        EXPECT_EQ(a->FrameCount(), 3) << path;
    }
    cancel = true;
    load("/ok.gif");
    EXPECT_EQ(a->FrameCount(), 3);
    cancel = false;
    load("/ok.gif");
    EXPECT_EQ(a->FrameCount(), 2);
    // The event came once for the refused load and once for the accepted one, and never for the
    // four failures.
    EXPECT_EQ(sizes, (QStringList{"8x8", "8x8"}));
    log.clear();
    // An empty address does nothing at all; it does not even count as a failure.
    a->LoadAnimatedGIF_Remote({});
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(AnimatedImageTest, PropertiesSaveAndTheFrameOnShowAsAPicture)
{
    auto* a = place([](auto& b) { gif(b, threeFrames(), 1); }, true);
    ASSERT_TRUE(a);
    // The whole stream is parsed at design time, so the count is 3 although only one frame is
    // decoded into the strip.
    EXPECT_EQ(a->FrameCount(), 3);
    EXPECT_EQ(a->animation().StripWidth, 8); // design time: frame 1 only
    // A minimum below 10 is raised to 10, a negative loop count loses its sign, and a mirror code
    // above 3 is ignored.
    a->setMinFrameDelay(5);
    EXPECT_EQ(a->MinFrameDelay(), 10);
    a->setLoops(-3);
    EXPECT_EQ(a->LoopsRemaining(), 3);
    a->setMirrored(4);
    EXPECT_EQ(a->Mirrored(), 0);
    QStringList marked;
    // Connected after the setters above, so only the change to Enabled can be in the list.
    a->PropertyChangedEvent.connect([&](const QString& key) { marked << key; });
    a->setEnabled(false);
    EXPECT_EQ(marked, QStringList{QStringLiteral("Enabled")});
    a->setEnabled(true);
    plat::forms::PropertyBag bag;
    a->WriteProperties(bag);
    EXPECT_EQ(bag.readLong(QStringLiteral("Loops"), 0), 3);
    EXPECT_EQ(bag.readInteger(QStringLiteral("Delay"), 0), 10);
    // The GIF is saved byte for byte as it was loaded, not encoded again from the decoded frames.
    EXPECT_EQ(bag.readBytes(QStringLiteral("GIF")), qbytes(threeFrames()));
    const plat::forms::PictureRef picture = a->AnimatedGIF();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->widthPixels(), 8);
    EXPECT_TRUE(picture->sourceBytes().startsWith("GIF89a"));
    // Palettes: read, recolour, restore.
    std::vector<int32_t> entries;
    // Palette 0 is the table of four colours shared by the frames; the GIF has no local tables, so
    // palette 2 does not exist.
    EXPECT_TRUE(a->GetPalette(0, entries));
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_FALSE(a->GetPalette(2, entries));
    EXPECT_TRUE(a->CacheColorTables());
    // A second call must not store again, or it could replace the original colours with changed
    // ones.
    EXPECT_FALSE(a->CacheColorTables());
    // A palette is accepted only with as many entries as the table has, here four.
    EXPECT_FALSE(a->SetPalette(0, {1, 2}));
    EXPECT_TRUE(a->SetPalette(0, {0x000080, 0, 0, 0}));
    // Pixel 12, 12 lies inside the control, which starts at 10, and frame 1 is all index 0, so it
    // shows the new entry 0.
    EXPECT_EQ(shown(QStringLiteral("animated-recoloured.png")).pixel(12, 12) & 0xFFFFFF, 0x000080u);
    EXPECT_TRUE(a->RestoreColorTables(true));
    EXPECT_FALSE(a->RestoreColorTables(false));
    a->Refresh();
    EXPECT_EQ(shown().pixel(12, 12) & 0xFFFFFF, 0xFF0000u);
}

// Each frame as the form shows it, stretched over the 40 x 40 control, and
// the transparent surround showing the form.
TEST_F(AnimatedImageTest, FramesOnTheForm)
{
    gif_test::GifBuilder b("GIF89a", 8, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    // Index 3 is transparent and forms the outer ring; within it lie a red ring, a green ring and
    // a blue centre of 2 x 2 pixels.
    b.transparency(3).image(0, 0, 8, 8, std::vector<uint8_t>{3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 3, 3, 0, 1, 1, 1, 1, 0, 3, 3, 0, 1, 2,
                                                              2, 1, 0, 3, 3, 0, 1, 2, 2, 1, 0, 3, 3, 0, 1, 1, 1, 1, 0, 3, 3, 0, 0, 0, 0, 0,
                                                              0, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    // The second frame is a blue 4 x 4 block that covers the green ring and the centre but not the
    // red ring.
    b.raw({0x21, 0xF9, 4, 1 << 2, 0, 0, 0, 0}).image(2, 2, 4, 4, std::vector<uint8_t>(16, 2));
    auto* a = place([&](auto& bag) { gif(bag, b.done(), 0); });
    ASSERT_TRUE(a);
    // Paused so the frame cannot change while it is drawn and read; the step below then moves on
    // exactly one.
    a->setAction(2);
    const QImage first = shown(QStringLiteral("animated-frame1.png"));
    // Each GIF pixel covers 5 x 5 on the form from 10 on, so 12 falls in GIF pixel 0, 16 in pixel
    // 1, 24 in pixel 2 and 30 in pixel 4.
    EXPECT_EQ(first.pixel(12, 12) & 0xFFFFFF, 0xFFFFFFu); // transparent: the form shows
    EXPECT_EQ(first.pixel(16, 16) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(first.pixel(30, 30) & 0xFFFFFF, 0x0000FFu);
    a->setAction(3);
    const QImage second = shown(QStringLiteral("animated-frame2.png"));
    // Frame 2 has nothing at GIF pixel 1, 1, so the red there proves that it was composed over
    // frame 1.
    EXPECT_EQ(second.pixel(16, 16) & 0xFFFFFF, 0xFF0000u);
    // GIF pixel 2, 2 is green in frame 1 and blue only once frame 2 lies over it.
    EXPECT_EQ(second.pixel(24, 24) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(second.pixel(12, 12) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
