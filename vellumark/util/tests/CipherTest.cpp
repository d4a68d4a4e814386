/*
 * Checks the text cipher through the VL class and, where needed, through the block routines
 * beneath it. The expected cipher text comes from Crypto++'s SKIPJACK, computed block by block by
 * the helpers, so the two implementations check each other. Other tests cover round trips, how key
 * texts are read, and what damaged or shortened input gives. Random texts use fixed seeds, so a
 * failure can be repeated.
 */
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"
#include "vellumark/util/modCrypt.h"

#include "platform/runtime/Windows1252.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <crypto++/skipjack.h>
#include <gtest/gtest.h>

#include <algorithm>

using vellumark::VL;
namespace cipher = vellumark::modCrypt;

namespace {

// One block through Crypto++'s SKIPJACK with the all-zero 10-byte key. It
// takes the block byte-reversed, so the bytes are reversed going in and
// coming out.
QString referenceBlock(const QByteArray& six)
{
    CryptoPP::byte key[10] = {};
    CryptoPP::SKIPJACK::Encryption cipher(key, sizeof key);
    CryptoPP::byte in[8] = {}, out[8] = {};
    // Bytes 6 and 7 stay 0, matching the zero fourth word that EncryptText puts in each block.
    for (int i = 0; i < 6; ++i)
        in[i] = CryptoPP::byte(six.at(i));
    std::reverse(in, in + 8);
    cipher.ProcessBlock(in, out);
    std::reverse(out, out + 8);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), 8).toHex().toUpper());
}

QString referenceText(const QString& text)
{
    QString out;
    // Only the last group can be shorter than six; it is filled with blanks as EncryptText does.
    for (qsizetype pos = 0; pos < text.size(); pos += 6)
        out += referenceBlock(plat::toWindows1252(text.mid(pos, 6).leftJustified(6, QLatin1Char(' '))));
    return out;
}

QString randomText(QRandomGenerator& rng, int length)
{
    QByteArray bytes;
    // bounded(255) gives 0 to 254, so adding 1 covers 1 to 255.
    for (int i = 0; i < length; ++i)
        bytes.append(char(1 + rng.bounded(255))); // no NUL: it ends a block on the way back
    return plat::fromWindows1252(bytes);
}

} // namespace

TEST(VLCipher, PublishedTestVectorOfTheRounds)
{
    // The schedule uses these bytes in order and wraps: step 1 takes 00 99 88 77, step 3 takes 22
    // 11 00 99.
    const std::array<uint8_t, 10> key = {0x00, 0x99, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    const cipher::Block out = cipher::detail::encryptBlockPublishedSchedule({0x3322, 0x1100, 0xddcc, 0xbbaa}, key);
    EXPECT_EQ(out, (cipher::Block{0x2587, 0xcae2, 0x7a12, 0xd300}));
}

TEST(VLCipher, EqualsSkipjackWithTheZeroKey)
{
    VL vl;
    QRandomGenerator rng(2024);
    // The long ones cross the slices the text is converted in.
    for (int length : {1, 5, 6, 7, 12, 13, 40, 250, 16379, 16380, 16381, 2 * 16380 + 5}) {
        const QString text = randomText(rng, length);
        const QString expected = referenceText(text);
        EXPECT_EQ(vl.VL_Criptografar(text), expected) << "length " << length;
        // The key texts that give zero key bytes encipher alike.
        EXPECT_EQ(vl.VL_Criptografar(text, QStringLiteral("00000000")), expected);
        EXPECT_EQ(vl.VL_Criptografar(text, QStringLiteral("zz")), expected);
    }
    // 11 characters take two blocks of 16 digits; the accented letter counts as one byte.
    EXPECT_EQ(vl.VL_Criptografar(QStringLiteral("Olá, mundo!")).size(), 32);
}

TEST(VLCipher, RoundTripsAndTrimsBlanks)
{
    VL vl;
    QRandomGenerator rng(7);
    // The second key mixes upper and lower case; the last has a single digit, which becomes the
    // value 0x0F of the first key byte.
    for (const QString& key : {QString(), QStringLiteral("1A2b3C4d"), QStringLiteral("F")}) {
        for (int length : {1, 6, 7, 31, 100, 40000}) {
            QString text = randomText(rng, length);
            // Blanks at the ends would be trimmed away and spoil the comparison. At length 1 both
            // assignments hit the same character.
            text[0] = QLatin1Char('x'); // keep the ends non-blank
            text[text.size() - 1] = QLatin1Char('y');
            const QString cipher = vl.VL_Criptografar(text, key);
            // Length 7 gives 16 * (12 / 6) = 32 digits.
            EXPECT_EQ(cipher.size(), 16 * ((length + 5) / 6));
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(cipher).hasMatch());
            EXPECT_EQ(vl.VL_Decriptografar(cipher, key), text);
            EXPECT_EQ(vl.VL_Decriptografar(cipher.toLower(), key), text);
        }
    }
    // Deciphering cannot tell the text's own outer blanks from padding, so both are lost.
    EXPECT_EQ(vl.VL_Decriptografar(vl.VL_Criptografar(QStringLiteral("  meio  "))), QStringLiteral("meio"));
    EXPECT_EQ(vl.VL_Decriptografar(vl.VL_Criptografar(QStringLiteral("      "))), QString());
    EXPECT_EQ(vl.VL_Criptografar(QString()), QString());
    EXPECT_EQ(vl.VL_Decriptografar(QString()), QString());
}

TEST(VLCipher, KeyRules)
{
    VL vl;
    const QString text = QStringLiteral("resposta do servidor");
    // Only the first eight characters count.
    EXPECT_EQ(vl.VL_Criptografar(text, QStringLiteral("12345678")),
              vl.VL_Criptografar(text, QStringLiteral("12345678XYZ")));
    // Non-hexadecimal characters act as 0.
    EXPECT_EQ(vl.VL_Criptografar(text, QStringLiteral("1g2h")), vl.VL_Criptografar(text, QStringLiteral("1020")));
    // Guards against a key that is accepted but has no effect.
    EXPECT_NE(vl.VL_Criptografar(text, QStringLiteral("12345678")), vl.VL_Criptografar(text));
    // An odd key length: the last byte is the one digit's value.
    EXPECT_EQ(cipher::ExpandKey(QStringLiteral("ABC")), (cipher::KeyBytes{0xAB, 0x0C, 0, 0}));
}

TEST(VLCipher, WrongKeyAndDamagedInput)
{
    VL vl;
    // Ten characters make two blocks, "segred" and "o123" with two blanks; the checks below rely
    // on this split.
    const QString text = QStringLiteral("segredo123");
    const QString cipher = vl.VL_Criptografar(text, QStringLiteral("CAFE"));
    // The keys differ in a single bit, the lowest of the second key byte.
    EXPECT_NE(vl.VL_Decriptografar(cipher, QStringLiteral("CAFF")), text);

    // A damaged block spoils only itself (no chaining).
    QString damaged = cipher;
    // Picks a digit that is sure to differ from the one there. Index 3 lies in the first word of
    // the first block.
    damaged[3] = damaged[3] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const QString back = vl.VL_Decriptografar(damaged, QStringLiteral("CAFE"));
    EXPECT_TRUE(back.endsWith(QStringLiteral("o123"))) << back.toStdString();
    EXPECT_FALSE(back.startsWith(QStringLiteral("segred")));

    // Non-hexadecimal characters count as 0; short remainders are dropped.
    EXPECT_EQ(vl.VL_Decriptografar(QStringLiteral("ZZZZZZZZZZZZZZZZ")),
              vl.VL_Decriptografar(QStringLiteral("0000000000000000")));
    // 15 digits are less than one block, so nothing is deciphered.
    EXPECT_EQ(vl.VL_Decriptografar(cipher.left(15), QStringLiteral("CAFE")), QString());
    // 20 / 16 is 1, so the first block comes back and the four extra digits are ignored.
    EXPECT_EQ(vl.VL_Decriptografar(cipher.left(20), QStringLiteral("CAFE")), QStringLiteral("segred"));
}

TEST(VLCipher, BlocksAreIndependentAndNulEndsABlock)
{
    VL vl;
    // Blocks one and three hold the same six characters and must give the same digits, whatever
    // stands between them.
    const QString c = vl.VL_Criptografar(QStringLiteral("abcdefXXXXXXabcdef"));
    EXPECT_EQ(c.mid(0, 16), c.mid(32, 16));

    // The first block is "ab", the zero character and "cde". Deciphering stops that block at the
    // zero, so "cde" is lost while the second block, "ghijkl", survives.
    const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cdeghijkl");
    EXPECT_EQ(vl.VL_Decriptografar(vl.VL_Criptografar(withNul)), QStringLiteral("abghijkl"));
}
