// The alpha image control towards the pointer and time, on the layer's
// clock with injected moves: the shaped region's exit found by the 100 ms
// poll, the hand-over between two controls of one container, design mode
// taking every point, the fade, and a form unloaded from a message that the
// layout lets run.

#include "AlphaImageFixture.h"

#include "platform/win/DropFiles.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"

using namespace vellumark;
using alphatest::Placement;

namespace {

class AlphaImageMouse : public alphatest::AlphaImageTest {
protected:
    void SetUp() override
    {
        alphatest::AlphaImageTest::SetUp();
        useManualClock();
    }
    void moveTo(const plat::forms::Form& form, int x, int y)
    {
        display->mouseMove(screen(form, x, y));
        plat::DoEvents();
    }
    void wait(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            clock->advance(10);
            plat::DoEvents();
        }
    }
    void listen(ZIDurirIdodi* c, const QString& name)
    {
        c->MouseEnter.connect([this, name] { log << name + QStringLiteral(":enter"); });
        c->MouseExit.connect([this, name] { log << name + QStringLiteral(":exit"); });
    }

    QStringList log;
};

// Left half opaque, right half clear.
QByteArray halfPicture()
{
    return alphatest::pngOf(40, 40, [](int x, int) { return x < 20 ? 0xFF804020u : 0u; });
}

void shaped(plat::forms::PropertyBag& b)
{
    b.WriteProperty(QStringLiteral("HitTest"), int32_t(3));
    b.WriteProperty(QStringLiteral("Scaler"), int32_t(3));
}

} // namespace

TEST_F(AlphaImageMouse, ShapedExitWithinAPollOnceAndHandOverBetweenSiblings)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("a"), 10, 10, 40, 40, halfPicture(), shaped},
                                                 {QStringLiteral("b"), 50, 10, 40, 40, halfPicture()}}));
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    ZIDurirIdodi* a = image(form, QStringLiteral("a"));
    ZIDurirIdodi* b = image(form, QStringLiteral("b"));
    listen(a, QStringLiteral("a"));
    listen(b, QStringLiteral("b"));
    EXPECT_EQ(a->CrossTalkClass(), b->CrossTalkClass()); // one shared object per container
    ASSERT_TRUE(a->hitRegion());

    moveTo(form, 15, 20);
    EXPECT_EQ(log, QStringList{QStringLiteral("a:enter")});
    EXPECT_TRUE(a->isMouseOver());

    // Over the clear half: the poll finds it outside the shape within 100 ms, once.
    log.clear();
    moveTo(form, 40, 20);
    wait(90);
    EXPECT_TRUE(log.isEmpty());
    wait(10);
    EXPECT_EQ(log, QStringList{QStringLiteral("a:exit")});
    wait(300);
    EXPECT_EQ(log, QStringList{QStringLiteral("a:exit")});
    EXPECT_FALSE(a->isMouseOver());

    // Straight from one control onto the other: exit before enter.
    moveTo(form, 15, 20);
    log.clear();
    moveTo(form, 60, 20);
    EXPECT_EQ(log, (QStringList{QStringLiteral("a:exit"), QStringLiteral("b:enter")}));
    // "Entire Control": the clear half of b still counts; leaving its box ends it.
    log.clear();
    moveTo(form, 85, 20);
    wait(200);
    EXPECT_TRUE(log.isEmpty());
    moveTo(form, 200, 200);
    EXPECT_EQ(log, QStringList{QStringLiteral("b:exit")});

    // Disabled: not over, and no tracking.
    b->setEnabled(false);
    moveTo(form, 60, 20);
    EXPECT_FALSE(b->isMouseOver());
}

TEST_F(AlphaImageMouse, DesignTimeControlTakesEveryPointAndShowsTheCheckerBoard)
{
    plat::forms::Form form(alphatest::alphaForm({}));
    ASSERT_TRUE(form.Load());
    // A control placed anew (InitProperties) behaves as at design time.
    auto* placed = dynamic_cast<ZIDurirIdodi*>(form.ControlsAdd(QString::fromLatin1(ZIDurirIdodi::ClassName), QStringLiteral("placed")));
    ASSERT_TRUE(placed);
    placed->Move(150, 150, 48 * 15, 36 * 15);
    placed->setVisible(true);
    form.Show();
    plat::DoEvents();
    EXPECT_FALSE(placed->userMode());
    EXPECT_EQ(placed->dibClass()->ImageType(), ENUM_IMAGE_FORMAT::ImageCheckerBoard);
    EXPECT_EQ(placed->ImageType(), ENUM_IMAGE_FORMAT::ImageNone);
    QByteArray none;
    EXPECT_FALSE(placed->GetStream(none));
    EXPECT_EQ(placed->askHitTest(12, 12, 0), 3);
    listen(placed, QStringLiteral("placed"));
    moveTo(form, 20, 20);
    moveTo(form, 100, 100);
    EXPECT_TRUE(log.isEmpty());
    // The 12-pixel squares, white first.
    const QImage img = shown(form);
    EXPECT_EQ(img.pixel(10 + 2, 10 + 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(10 + 14, 10 + 2) & 0xFFFFFF, 0xC0C0C0u);
    // Saved: an empty picture.
    EXPECT_TRUE(form.describe().controls[0].properties.readBytes(QStringLiteral("Image")).isEmpty());
}

TEST_F(AlphaImageMouse, DesignModeFormKeepsTheSourceBytesAndHitsEverywhere)
{
    const QByteArray png = halfPicture();
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("kept"), 10, 10, 40, 40, png, shaped},
                                                 {QStringLiteral("empty"), 60, 10, 40, 40, {}}}));
    form.setDesignMode(true);
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    ZIDurirIdodi* kept = image(form, QStringLiteral("kept"));
    ZIDurirIdodi* empty = image(form, QStringLiteral("empty"));
    EXPECT_FALSE(kept->userMode());
    QByteArray held;
    EXPECT_TRUE(kept->GetStream(held));
    EXPECT_EQ(held, png);
    EXPECT_EQ(empty->dibClass()->ImageType(), ENUM_IMAGE_FORMAT::ImageCheckerBoard);
    // Over the clear half too: at design time the whole rectangle is hit, and nothing enters.
    listen(kept, QStringLiteral("kept"));
    EXPECT_EQ(kept->askHitTest(45, 20, 0), 3);
    moveTo(form, 45, 20);
    moveTo(form, 200, 200);
    EXPECT_TRUE(log.isEmpty());
    const plat::forms::FormDefinition saved = form.describe();
    EXPECT_EQ(saved.controls[0].properties.readBytes(QStringLiteral("Image")), png);
    EXPECT_TRUE(saved.controls[1].properties.readBytes(QStringLiteral("Image")).isEmpty());
}

TEST_F(AlphaImageMouse, FadeStepsToItsTargetAndEndsWithFadeTerminated)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 40, 40, halfPicture()}}));
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    QList<int> steps;
    QList<int> ended;
    pic->PropertyChangedEvent.connect([&](const QString& name) {
        if (name == QLatin1String("Opacity"))
            steps << pic->Opacity();
    });
    pic->FadeTerminated.connect([&](int32_t current) { ended << current; });
    pic->FadeInOut(0);
    EXPECT_EQ(steps, QList<int>{90}); // the first step at once
    wait(400);
    EXPECT_EQ(steps, (QList<int>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_EQ(ended, QList<int>{0});

    // To the current opacity, or with step 0: nothing; a target beyond 100 fades to 100.
    steps.clear();
    pic->FadeInOut(0);
    pic->FadeInOut(50, 0);
    EXPECT_TRUE(steps.isEmpty());
    pic->FadeInOut(150, 40);
    wait(200);
    EXPECT_EQ(steps, (QList<int>{40, 80, 100}));
    EXPECT_EQ(ended, (QList<int>{0, 100}));

    // Hidden mid-fade: it stops without an event.
    pic->FadeInOut(0, 10, 30);
    pic->setVisible(false);
    wait(200);
    EXPECT_EQ(pic->Opacity(), 90);
    EXPECT_EQ(ended.size(), 2);
}

TEST_F(AlphaImageMouse, FormUnloadedFromAMessageItsLayoutLetsRun)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("pic"), 10, 10, 40, 40, halfPicture(), shaped}}));
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    ZIDurirIdodi* pic = image(form, QStringLiteral("pic"));
    pic->FadeInOut(0, 10, 30);
    moveTo(form, 15, 20); // the poll runs too
    const std::weak_ptr<void> life = pic->lifeToken();
    plat::PostMessage(form.hWnd(), plat::WM_CLOSE, 0, 0);
    pic->Move(150, 150, 80 * 15, 80 * 15); // Resize lets the close run
    EXPECT_TRUE(life.expired());
    EXPECT_FALSE(form.isLoaded());
    wait(300); // no timer of the gone control fires
}

TEST_F(AlphaImageMouse, DragsOverAndDropsInTheContainersScale)
{
    plat::forms::Form form(alphatest::alphaForm({{QStringLiteral("a"), 10, 10, 40, 40, halfPicture()}}, 1)); // twips
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();
    ZIDurirIdodi* a = image(form, QStringLiteral("a"));
    a->OLEDropMode(1);
    a->OLEDragOver.connect([this](plat::forms::DataObject& data, int32_t& effect, int16_t&, int16_t&, float x, float y, int16_t& state) {
        log << QStringLiteral("over %1 %2 at %3,%4").arg(state).arg(data.Files().Count()).arg(x).arg(y);
        effect = 0; // shows that nothing would be taken
    });
    a->OLEDragDrop.connect([this](plat::forms::DataObject&, int32_t&, int16_t&, int16_t&, float x, float y) {
        log << QStringLiteral("drop at %1,%2").arg(x).arg(y);
    });
    const QStringList files{QStringLiteral("/tmp/a.png")};
    EXPECT_EQ(plat::DeliverFileDragOver(screen(form, 15, 20), files), 0);
    plat::DeliverFileDragOver(screen(form, 16, 20), files);
    plat::DeliverFileDragLeave();
    plat::DeliverFileDragOver(screen(form, 16, 20), files);
    ASSERT_TRUE(plat::DeliverFileDrop(screen(form, 16, 20), files));
    plat::DoEvents();
    EXPECT_EQ(log, (QStringList{QStringLiteral("over 0 1 at 75,150"), QStringLiteral("over 2 1 at 90,150"), QStringLiteral("over 1 1 at 90,150"),
                                QStringLiteral("over 0 1 at 90,150"), QStringLiteral("drop at 90,150")}));
}
