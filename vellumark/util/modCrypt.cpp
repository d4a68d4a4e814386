/*
 * Enciphers text in blocks of six characters, each written as 16 hexadecimal digits, and turns
 * such digits back into text. Both directions reduce the key text to four bytes and run 32 steps
 * over four 16-bit words. Encryption shares its step loop with the published-schedule variant;
 * decryption has its own loop, which counts down. The two loops must change together, because each
 * decryption step undoes exactly one encryption step.
 */
#include "vellumark/util/modCrypt.h"

#include "platform/runtime/Windows1252.h"
#include "vellumark/util/VL_REGISTRY_Detail.h"

namespace vellumark::modCrypt {

namespace {

// Deciphering looks bytes up here in the same direction as enciphering, so there is no inverse
// table. Changing an entry changes the cipher, and text enciphered earlier may no longer come
// back.
constexpr uint8_t F[256] = {
    0xa3, 0xd7, 0x09, 0x83, 0xf8, 0x48, 0xf6, 0xf4, 0xb3, 0x21, 0x15, 0x78, 0x99, 0xb1, 0xaf, 0xf9,
    0xe7, 0x2d, 0x4d, 0x8a, 0xce, 0x4c, 0xca, 0x2e, 0x52, 0x95, 0xd9, 0x1e, 0x4e, 0x38, 0x44, 0x28,
    0x0a, 0xdf, 0x02, 0xa0, 0x17, 0xf1, 0x60, 0x68, 0x12, 0xb7, 0x7a, 0xc3, 0xe9, 0xfa, 0x3d, 0x53,
    0x96, 0x84, 0x6b, 0xba, 0xf2, 0x63, 0x9a, 0x19, 0x7c, 0xae, 0xe5, 0xf5, 0xf7, 0x16, 0x6a, 0xa2,
    0x39, 0xb6, 0x7b, 0x0f, 0xc1, 0x93, 0x81, 0x1b, 0xee, 0xb4, 0x1a, 0xea, 0xd0, 0x91, 0x2f, 0xb8,
    0x55, 0xb9, 0xda, 0x85, 0x3f, 0x41, 0xbf, 0xe0, 0x5a, 0x58, 0x80, 0x5f, 0x66, 0x0b, 0xd8, 0x90,
    0x35, 0xd5, 0xc0, 0xa7, 0x33, 0x06, 0x65, 0x69, 0x45, 0x00, 0x94, 0x56, 0x6d, 0x98, 0x9b, 0x76,
    0x97, 0xfc, 0xb2, 0xc2, 0xb0, 0xfe, 0xdb, 0x20, 0xe1, 0xeb, 0xd6, 0xe4, 0xdd, 0x47, 0x4a, 0x1d,
    0x42, 0xed, 0x9e, 0x6e, 0x49, 0x3c, 0xcd, 0x43, 0x27, 0xd2, 0x07, 0xd4, 0xde, 0xc7, 0x67, 0x18,
    0x89, 0xcb, 0x30, 0x1f, 0x8d, 0xc6, 0x8f, 0xaa, 0xc8, 0x74, 0xdc, 0xc9, 0x5d, 0x5c, 0x31, 0xa4,
    0x70, 0x88, 0x61, 0x2c, 0x9f, 0x0d, 0x2b, 0x87, 0x50, 0x82, 0x54, 0x64, 0x26, 0x7d, 0x03, 0x40,
    0x34, 0x4b, 0x1c, 0x73, 0xd1, 0xc4, 0xfd, 0x3b, 0xcc, 0xfb, 0x7f, 0xab, 0xe6, 0x3e, 0x5b, 0xa5,
    0xad, 0x04, 0x23, 0x9c, 0x14, 0x51, 0x22, 0xf0, 0x29, 0x79, 0x71, 0x7e, 0xff, 0x8c, 0x0e, 0xe2,
    0x0c, 0xef, 0xbc, 0x72, 0x75, 0x6f, 0x37, 0xa1, 0xec, 0xd3, 0x8e, 0x62, 0x8b, 0x86, 0x10, 0xe8,
    0x08, 0x77, 0x11, 0xbe, 0x92, 0x4f, 0x24, 0xc5, 0x32, 0x36, 0x9d, 0xcf, 0xf3, 0xa6, 0xbb, 0xac,
    0x5e, 0x6c, 0xa9, 0x13, 0x57, 0x25, 0xb5, 0xe3, 0xbd, 0xa8, 0x3a, 0x01, 0x05, 0x59, 0x2a, 0x46,
};

// Digit value of a key or cipher-text character: 0 for anything but 0-9, A-F, a-f.
int hexValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return 0;
}

// Four Feistel rounds on the word's two bytes: each XORs one byte with a table value picked by the
// other byte and a key byte. XOR can be undone, so G is reversible whatever the table holds.
uint16_t G(uint16_t w, uint8_t k0, uint8_t k1, uint8_t k2, uint8_t k3)
{
    const uint8_t g1 = uint8_t(w >> 8), g2 = uint8_t(w);
    const uint8_t g3 = F[g2 ^ k0] ^ g1;
    const uint8_t g4 = F[g3 ^ k1] ^ g2;
    const uint8_t g5 = F[g4 ^ k2] ^ g3;
    const uint8_t g6 = F[g5 ^ k3] ^ g4;
    return uint16_t(g5 << 8 | g6);
}

// Runs G's rounds backwards: g5 and g6 are the known result, from which k[3] recovers g4, k[2] g3,
// k[1] g2 and k[0] g1.
uint16_t GInverse(uint16_t w, const KeyBytes& k)
{
    const uint8_t g5 = uint8_t(w >> 8), g6 = uint8_t(w);
    const uint8_t g4 = F[g5 ^ k[3]] ^ g6;
    const uint8_t g3 = F[g4 ^ k[2]] ^ g5;
    const uint8_t g2 = F[g3 ^ k[1]] ^ g4;
    const uint8_t g1 = F[g2 ^ k[0]] ^ g3;
    return uint16_t(g1 << 8 | g2);
}

// The 32 steps; `keyFor(step)` gives the four key bytes of a step (1..32).
template <typename KeyFor>
Block encryptSteps(Block w, KeyFor keyFor)
{
    for (int c = 1; c <= 32; ++c) {
        const KeyBytes k = keyFor(c);
        const uint16_t g = G(w[0], k[0], k[1], k[2], k[3]);
        // Steps 1-8 and 17-24 use the first rule, 9-16 and 25-32 the second: for c = 9, (9 - 1) /
        // 8 is 1, which is odd.
        const bool ruleA = ((c - 1) / 8) % 2 == 0;
        if (ruleA)
            w = {uint16_t(g ^ w[3] ^ c), g, w[1], w[2]};
        else
            w = {w[3], g, uint16_t(w[0] ^ w[1] ^ c), w[2]};
    }
    return w;
}

} // namespace

KeyBytes ExpandKey(const QString& Chave)
{
    // Digits are read in pairs, high digit first: "1A2b3C4d" gives 1A 2B 3C 4D. Characters after
    // the eighth are not read, and bytes the text does not reach stay 0.
    KeyBytes key{};
    for (int j = 0; j < 4; ++j) {
        const int first = 2 * j, second = 2 * j + 1;
        if (second < Chave.size())
            key[j] = uint8_t(16 * hexValue(Chave[first]) + hexValue(Chave[second]));
        else if (first < Chave.size())
            key[j] = uint8_t(hexValue(Chave[first]));
    }
    return key;
}

Block EncryptBlock(Block w, const KeyBytes& key)
{
    return encryptSteps(w, [&](int) { return key; });
}

Block DecryptBlock(Block w, const KeyBytes& key)
{
    // After either rule w[1] holds G's output, so its inverse yields the old w[0]. The other words
    // were only moved or XORed with known values, the step number among them.
    for (int c = 32; c >= 1; --c) {
        const bool ruleA = ((c - 1) / 8) % 2 == 0;
        const uint16_t gi = GInverse(w[1], key);
        if (ruleA)
            w = {gi, w[2], w[3], uint16_t(w[0] ^ w[1] ^ c)};
        else
            w = {gi, uint16_t(gi ^ w[2] ^ c), w[3], w[0]};
    }
    return w;
}

namespace detail {
Block encryptBlockPublishedSchedule(Block w, const std::array<uint8_t, 10>& cv)
{
    return encryptSteps(w, [&](int c) {
        // Takes four key bytes a step and wraps after the tenth: step 3 has base 8 and uses bytes
        // 8, 9, 0 and 1.
        const int base = 4 * (c - 1);
        return KeyBytes{cv[base % 10], cv[(base + 1) % 10], cv[(base + 2) % 10], cv[(base + 3) % 10]};
    });
}
} // namespace detail

namespace {

void putHex(char16_t* out, uint16_t word)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    for (int i = 0; i < 4; ++i)
        out[i] = kDigits[(word >> (12 - 4 * i)) & 0xF];
}

} // namespace

QString EncryptText(const QString& Texto, const QString& Chave)
{
    if (Texto.isEmpty())
        return QString();
    const KeyBytes key = ExpandKey(Chave);
    // Rounds up to whole blocks: 7 characters need (7 + 5) / 6 = 2 blocks, so 32 digits. The
    // buffer starts uninitialised and is filled completely only because each character yields one
    // byte.
    QString out((Texto.size() + 5) / 6 * 16, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    // Slices of whole blocks straight from the text's bytes; only the last
    // block can be short, and it is padded with spaces.
    plat::forEachWindows1252Slice<6 * 2730>(Texto, [&](const uint8_t* bytes, size_t size) {
        for (size_t pos = 0; pos < size; pos += 6) {
            uint8_t b[6] = {' ', ' ', ' ', ' ', ' ', ' '};
            for (size_t i = 0; i < 6 && pos + i < size; ++i)
                b[i] = bytes[pos + i];
            // High byte first. The zero fourth word is what ends a block after six bytes when it
            // is deciphered with the same key.
            const Block plain{uint16_t(b[0] << 8 | b[1]), uint16_t(b[2] << 8 | b[3]), uint16_t(b[4] << 8 | b[5]), 0};
            for (uint16_t word : EncryptBlock(plain, key)) {
                putHex(o, word);
                o += 4;
            }
        }
    });
    return out;
}

QString DecryptText(const QString& Texto, const QString& Chave)
{
    const KeyBytes key = ExpandKey(Chave);
    const qsizetype blocks = Texto.size() / 16;
    // Every block's bytes up to its first zero byte, converted at the end.
    QByteArray bytes;
    bytes.reserve(blocks * 8);
    const QChar* digits = Texto.constData();
    for (qsizetype n = 0; n < blocks; ++n, digits += 16) {
        Block w{};
        for (int i = 0; i < 4; ++i) {
            uint16_t v = 0;
            for (int d = 0; d < 4; ++d)
                v = uint16_t(v << 4 | hexValue(digits[4 * i + d]));
            w[i] = v;
        }
        for (uint16_t word : DecryptBlock(w, key)) {
            const char pair[2] = {char(word >> 8), char(word & 0xFF)};
            // Leaves only the current block; the next one is still deciphered. A zero character in
            // the original text therefore loses the rest of its own block.
            if (pair[0] == '\0')
                break;
            bytes.append(pair[0]);
            if (pair[1] == '\0')
                break;
            bytes.append(pair[1]);
        }
    }
    // Removes the blanks that filled the last block; blanks at the ends of the original text go
    // with them.
    return registry_detail::trimSpaces(plat::fromWindows1252(bytes));
}

} // namespace vellumark::modCrypt
