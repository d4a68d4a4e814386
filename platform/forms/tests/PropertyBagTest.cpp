/*
 * Checks that a property bag returns what was written, leaves out values equal to their default
 * and converts between the stored type and the one asked for. AllTypes carries one field of each
 * kind from a write to a read, with some keys in another letter case, since lookup ignores case.
 * ReadProperty fills a variable and reports whether it could, while readLong and its relatives
 * return the value or the default passed in. Each test builds its own bags, so the tests share no
 * state.
 */
#include <gtest/gtest.h>

#include "platform/forms/PropertyBag.h"

using namespace plat::forms;

namespace {

// Every type the bag holds, written and read back through a fresh bag.
struct AllTypes {
    int32_t longValue = 0;
    int16_t integerValue = 0;
    uint8_t byteValue = 0;
    bool booleanValue = false;
    float singleValue = 0;
    QString text;
    OleColor color = 0;
    QByteArray bytes;
    FontRef font;
    PictureRef picture;

    // The default passed with each value decides whether an entry is stored at all. The bag does
    // not keep the default itself, so read has to pass the same ones to get an omitted value back.
    void write(PropertyBag& bag, const FontRef& defaultFont) const
    {
        bag.WriteProperty(QStringLiteral("Long"), longValue, 7);
        bag.WriteProperty(QStringLiteral("Integer"), integerValue, int16_t(3));
        bag.WriteProperty(QStringLiteral("Byte"), byteValue, uint8_t(1));
        bag.WriteProperty(QStringLiteral("Boolean"), booleanValue, true);
        bag.WriteProperty(QStringLiteral("Single"), singleValue, 1.0f);
        bag.WriteProperty(QStringLiteral("Text"), text, QStringLiteral("padrão"));
        bag.WriteProperty(QStringLiteral("Color"), color, OleColor(0x80000005u));
        bag.WriteProperty(QStringLiteral("Bytes"), bytes, QByteArray());
        bag.WriteProperty(QStringLiteral("Font"), font, defaultFont);
        bag.WriteProperty(QStringLiteral("Picture"), picture, PictureRef());
    }
    void read(const PropertyBag& bag, const FontRef& defaultFont)
    {
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("long"), longValue, 7));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("INTEGER"), integerValue, int16_t(3)));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Byte"), byteValue, uint8_t(1)));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Boolean"), booleanValue, true));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Single"), singleValue, 1.0f));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Text"), text, QStringLiteral("padrão")));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Color"), color, OleColor(0x80000005u)));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Bytes"), bytes, QByteArray()));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Font"), font, defaultFont));
        EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Picture"), picture, PictureRef()));
    }
};

} // namespace

TEST(PropertyBag, EveryTypeRoundTripsAndDefaultsAreLeftOut)
{
    const FontRef ambient = StdFont::create(QStringLiteral("Tahoma"), 8.25f);

    // bytes and picture are not set here because their starting values, empty and null, already
    // equal the defaults that write passes.
    AllTypes defaults;
    defaults.longValue = 7;
    defaults.integerValue = 3;
    defaults.byteValue = 1;
    defaults.booleanValue = true;
    defaults.singleValue = 1.0f;
    defaults.text = QStringLiteral("padrão");
    defaults.color = 0x80000005u;
    defaults.font = ambient->clone(); // same attributes counts as the default
    PropertyBag empty;
    defaults.write(empty, ambient);
    EXPECT_TRUE(empty.isEmpty()) << empty.keys().join(QLatin1Char(',')).toStdString();

    AllTypes changed;
    // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    changed.longValue = -2147483647 - 1;
    changed.integerValue = -32768;
    changed.byteValue = 255;
    changed.booleanValue = false;
    changed.singleValue = 0.1f;
    // False and the empty text are values like others. They differ from the defaults, so they must
    // be stored; if they were dropped, reading would bring back true and "padrão".
    changed.text = QString();
    changed.color = 0xE59D56;
    // The length is needed because the first byte is zero: taken as a C string the array would be
    // empty, equal its default and be left out, making the count below 9.
    changed.bytes = QByteArray("\x00\x01\xFF", 3);
    changed.font = StdFont::create(QStringLiteral("Verdana"), 10);
    changed.font->setBold(true);
    plat::Surface pixels(2, 1, 0xFF112233u);
    changed.picture = StdPicture::fromSurface(pixels);
    PropertyBag bag;
    changed.write(bag, ambient);
    EXPECT_EQ(bag.count(), 10);

    AllTypes back;
    back.read(bag, ambient);
    EXPECT_EQ(back.longValue, changed.longValue);
    EXPECT_EQ(back.integerValue, changed.integerValue);
    EXPECT_EQ(back.byteValue, 255);
    EXPECT_FALSE(back.booleanValue);
    EXPECT_FLOAT_EQ(back.singleValue, 0.1f);
    EXPECT_TRUE(back.text.isEmpty());
    EXPECT_EQ(back.color, 0xE59D56u);
    EXPECT_EQ(back.bytes, changed.bytes);
    // Writing compares fonts by their attributes, as the clone above shows, but a stored font
    // comes back as the very same object.
    EXPECT_EQ(back.font, changed.font); // by reference
    EXPECT_EQ(back.picture, changed.picture);

    // Missing keys give the read default, which may differ from the write default.
    EXPECT_EQ(empty.readLong(QStringLiteral("Long"), 99), 99);
    EXPECT_EQ(empty.readFont(QStringLiteral("Font"), ambient), ambient);
}

TEST(PropertyBag, WritingTheDefaultDropsAnEarlierValue)
{
    PropertyBag bag;
    // A stored 0 must stay distinct from a missing key: it is not the default 0xDBC9BA, so the
    // entry exists and reading gives 0.
    bag.WriteProperty(QStringLiteral("BorderColor"), OleColor(0), OleColor(0xDBC9BAu));
    EXPECT_EQ(bag.readColor(QStringLiteral("bordercolor"), 0xDBC9BAu), 0u); // black survives
    // Writing a value equal to its default removes the entry and does not merely skip the write,
    // or the old black would survive. The key's changed case still finds it.
    bag.WriteProperty(QStringLiteral("BORDERCOLOR"), OleColor(0xDBC9BAu), OleColor(0xDBC9BAu));
    EXPECT_FALSE(bag.contains(QStringLiteral("BorderColor")));
    // Without a default argument a value is stored whatever it is: 0 replaces 5 under the same
    // key, and reading with default 9 gives 0.
    bag.WriteProperty(QStringLiteral("Always"), int32_t(5));
    bag.WriteProperty(QStringLiteral("Always"), int32_t(0));
    EXPECT_EQ(bag.keys(), QStringList{QStringLiteral("Always")});
    EXPECT_EQ(bag.readLong(QStringLiteral("Always"), 9), 0);
}

TEST(PropertyBag, ConversionsAndFailedConversionsLeaveTheField)
{
    PropertyBag bag;
    // 40000 is above 32767 and 255 but fits 32 bits, so the same entry fails for int16_t and
    // uint8_t and succeeds for int32_t.
    bag.setValue(QStringLiteral("Big"), int64_t(40000));
    bag.setValue(QStringLiteral("Half"), 2.5);
    bag.setValue(QStringLiteral("Text"), QStringLiteral(" 12 "));
    bag.setValue(QStringLiteral("Hex"), QStringLiteral("&H80000005&"));
    bag.setValue(QStringLiteral("Word"), QStringLiteral("abc"));
    bag.setValue(QStringLiteral("Flag"), QStringLiteral("True"));
    bag.setValue(QStringLiteral("Negative"), int64_t(-2147483643));
    bag.setValue(QStringLiteral("Font"), StdFont::create());

    int16_t i16 = 11;
    // On failure the variable gets neither the converted value nor the default 0, so it keeps its
    // 11.
    EXPECT_FALSE(bag.ReadProperty(QStringLiteral("Big"), i16, 0)); // overflow
    EXPECT_EQ(i16, 11);
    uint8_t byte = 4;
    EXPECT_FALSE(bag.ReadProperty(QStringLiteral("Big"), byte, 0));
    EXPECT_EQ(byte, 4);
    int32_t i32 = 0;
    EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Big"), i32, 0));
    EXPECT_EQ(i32, 40000);
    EXPECT_EQ(bag.readLong(QStringLiteral("Half"), 0), 2); // half to even
    EXPECT_EQ(bag.readInteger(QStringLiteral("Text"), 0), 12);
    EXPECT_EQ(bag.readColor(QStringLiteral("Hex"), 0), 0x80000005u);
    // The same colour as a signed number: 4294967296 - 2147483643 = 2147483653, which is
    // 0x80000005.
    EXPECT_EQ(bag.readColor(QStringLiteral("Negative"), 0), 0x80000005u);
    EXPECT_TRUE(bag.readBoolean(QStringLiteral("Flag"), false));
    int32_t keep = 77;
    EXPECT_FALSE(bag.ReadProperty(QStringLiteral("Word"), keep, 0));
    EXPECT_FALSE(bag.ReadProperty(QStringLiteral("Font"), keep, 0));
    EXPECT_EQ(keep, 77);
    // Where ReadProperty reports the failure and leaves the variable alone, readLong has only its
    // result to answer with and returns the default.
    EXPECT_EQ(bag.readLong(QStringLiteral("Word"), 5), 5);
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(bag.ReadProperty(QStringLiteral("Font"), text, QString()));
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(bag.readString(QStringLiteral("Big"), QString()), QStringLiteral("40000"));
}
