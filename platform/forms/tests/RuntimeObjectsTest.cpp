/*
 * Tests the small runtime objects behind forms: events, shared fonts, pictures and unit
 * conversion. The event tests cover what handlers may do while a raise is running, such as
 * altering arguments, disconnecting one another, destroying the event or throwing. Fonts and
 * pictures are handled through references, so the font test looks at which holders see a change,
 * and the picture test sends pixels through PNG bytes and back.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/forms/Event.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/Units.h"

using namespace plat::forms;

TEST(Event, HandlersChangeByReferenceArgumentsInOrder)
{
    // The reference in the signature lets a handler write to the caller's variable: the first sees
    // 13 and sets it to 0, the second sees that 0, and so does the caller after raise.
    Event<int16_t&, int16_t> keyDown;
    std::vector<int> seen;
    keyDown.connect([&](int16_t& code, int16_t shift) {
        seen.push_back(code);
        if (shift == 0)
            code = 0;
    });
    keyDown.connect([&](int16_t& code, int16_t) { seen.push_back(code); });
    int16_t code = 13;
    keyDown.raise(code, 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen, (std::vector<int>{13, 0}));
}

TEST(Event, AHandlerMayDisconnectOthersAndDestroyTheRaiser)
{
    auto click = std::make_unique<Event<>>();
    int second = 0;
    // Declared ahead and captured by reference, because the first handler needs an id that exists
    // only after the second connect.
    int secondId = 0;
    click->connect([&] {
        // The second handler is disconnected before its turn, so the running raise must skip it,
        // and it must still return normally once the event is destroyed beneath it.
        click->disconnect(secondId);
        click.reset(); // the form unloads itself from its own handler
    });
    secondId = click->connect([&] { ++second; });
    click->raise();
    EXPECT_EQ(click, nullptr);
    EXPECT_EQ(second, 0);

    Event<const QString&> text;
    int calls = 0;
    text.connect([&](const QString&) { ++calls; throw 1; });
    text.connect([&](const QString&) { ++calls; });
    text.raise(QStringLiteral("x")); // the throw stops at the raise
    EXPECT_EQ(calls, 2);

    // With a failure hook installed the program hears of it, once; a hook
    // that fails in its turn is not called for its own failure.
    std::vector<int> heard;
    const auto previous = plat::setFailureHook([&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (int value) {
            heard.push_back(value);
        }
        text.raise(QStringLiteral("again"));
    });
    text.raise(QStringLiteral("y"));
    // The hook refers to locals of this test, so the previous one is put back before they go out
    // of scope.
    plat::setFailureHook(previous);
    EXPECT_EQ(heard, std::vector<int>{1});
    // Two calls from the first raise, two from "y" and two from the hook's own "again" make 6. The
    // throw during "again" does not reach the hook, so heard holds one value.
    EXPECT_EQ(calls, 6);
}

TEST(StdFont, SharedByReferenceWithChangeNotification)
{
    FontRef ambient = StdFont::create(QStringLiteral("Tahoma"), 8.25f);
    FontRef held = ambient; // a control holding the container's font
    QStringList changes;
    held->Changed.connect([&](const QString& what) { changes << what; });
    ambient->setBold(true);
    ambient->setBold(true); // no change, no notification
    ambient->setSize(10);
    ambient->setSize(-1); // refused
    EXPECT_TRUE(held->Bold());
    EXPECT_EQ(held->Weight(), 700);
    EXPECT_FLOAT_EQ(held->Size(), 10);
    // Four setter calls leave two entries: the repeated bold and the refused size notify nobody.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("Bold"), QStringLiteral("Size")}));

    // The clone is a separate object, so its italic does not reach ambient. sameAs compares
    // attributes, so undoing the change makes the two equal again.
    FontRef copy = ambient->clone();
    copy->setItalic(true);
    EXPECT_FALSE(ambient->Italic());
    EXPECT_FALSE(copy->sameAs(*ambient));
    copy->setItalic(false);
    EXPECT_TRUE(copy->sameAs(*ambient));
}

TEST(StdPicture, TypesAndHimetricSizes)
{
    QImage image(32, 16, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 255));
    // Blue with alpha 0: the colour beneath full transparency is not kept, and the pixel is later
    // read as plain 0.
    image.setPixel(0, 0, qRgba(0, 0, 255, 0));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    PictureRef picture = StdPicture::fromFileBytes(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Type(), PictureType::Bitmap);
    EXPECT_EQ(picture->Width(), 847); // 32 px * 2540 / 96 = 846.67
    // 16 * 2540 / 96 = 423.33, rounded down where the width's 846.67 is rounded up.
    EXPECT_EQ(picture->Height(), 423);
    EXPECT_EQ(picture->pixels().pixel(1, 0), 0xFFFF0000u); // BGRA: red
    EXPECT_EQ(picture->pixels().pixel(0, 0), 0u);          // transparent stays transparent

    // The type passed in decides the result, as the PNG bytes alone gave a Bitmap above.
    PictureRef again = StdPicture::fromFileBytes(picture->toPng(), PictureType::Icon);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Type(), PictureType::Icon);
    EXPECT_EQ(again->pixels().pixel(5, 5), 0xFFFF0000u);

    EXPECT_EQ(StdPicture::fromFileBytes("not a picture"), nullptr);
    EXPECT_EQ(StdPicture::empty()->Type(), PictureType::None);
    EXPECT_EQ(StdPicture::empty()->Width(), 0);

    // GDI-drawn pixels (alpha 0) are written opaque.
    plat::Surface gdi(1, 1, 0x00336699u);
    PictureRef drawn = StdPicture::fromFileBytes(StdPicture::fromSurface(gdi)->toPng());
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixels().pixel(0, 0), 0xFF336699u);
}

TEST(Units, TwipsPixelsAndHimetric)
{
    EXPECT_EQ(pixelsToTwips(31), 465);
    EXPECT_EQ(twipsToPixels(585), 39);
    EXPECT_EQ(twipsToPixels(7.5 * 15), 8);   // half to even
    EXPECT_EQ(twipsToPixels(22.5 * 15), 22);
    // An inch is 2540 himetric, 1440 twips or 96 pixels, so a pixel is 1440 / 96 = 15 twips and 10
    // pixels are 150.
    EXPECT_EQ(himetricToPixels(2540), 96);
    EXPECT_DOUBLE_EQ(convertScale(1440, ScaleMode::Twips, ScaleMode::Inches, false), 1.0);
    EXPECT_DOUBLE_EQ(convertScale(10, ScaleMode::Pixels, ScaleMode::Twips, true), 150.0);
    EXPECT_DOUBLE_EQ(convertScale(2540, ScaleMode::Himetric, ScaleMode::Pixels, false), 96.0);
    EXPECT_DOUBLE_EQ(convertScale(1, ScaleMode::Characters, ScaleMode::Twips, true), 240.0);
}
