/*
 * Checks the byte stream that one image list is exported to and rebuilt from: a fixed header, a
 * table of keys and tags, a short trailer and the picture data. Most tests build a small list and
 * export it, then either import the bytes and compare cells and keys, or first alter bytes at
 * offsets derived from T, the value stored at offset 8, to see whether the import refuses or
 * repairs them. The error number in plat::Err outlives a call, so a test that expects a certain
 * number clears it beforehand.
 */
#include "ImageListsFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/runtime/ErrorRecord.h"
#include "testing/ImageTools.h"
#include "vellumark/controls/imagelists/ImageListStream.h"

using namespace imagelists_test;
using vellumark::imagelists::readInt32;
using vellumark::imagelists::writeInt32;

namespace {

int32_t at32(const QByteArray& b, int offset)
{
    int32_t v = 0;
    // EXPECT rather than ASSERT: gtest's fatal macros return without a value, so they only compile
    // in functions returning void. A failed read is reported with its offset and the caller
    // carries on.
    EXPECT_TRUE(readInt32(b, offset, v)) << offset;
    return v;
}

// The worked example: a list keyed Icons with two 16 x 16 images, the first
// keyed a, the second without key or tag.
std::shared_ptr<cImageLists> iconsExample()
{
    auto lists = cImageLists::create();
    auto list = lists->Add(16, 16, QStringLiteral("Icons"));
    addTone(*list->Images(), 0x40, {}, QStringLiteral("a"));
    // Every third diagonal is fully transparent and the rest opaque: (0,0) and (1,2) give 0, (1,0)
    // gives 0xFF0080FF.
    auto pic = makeDib(16, 16, [](int x, int y) { return (x + y) % 3 ? 0xFF0080FFu : 0u; });
    list->Images()->AddImageEntry(*pic, {}, {}, {}, true, 1);
    return lists;
}

QByteArray exported(cImageLists& lists, const QVariant& index)
{
    QByteArray out;
    EXPECT_TRUE(lists.ExportImageList(index, out));
    return out;
}

// Image data of a version-2 stream.
QByteArray imageDataOf(const QByteArray& stream)
{
    // T lies one byte past the start of the trailer's 4-byte length. The 6 bytes skipped are the
    // other three of that length, two for DelayLoaded and one for the flags.
    return stream.mid(at32(stream, 8) + 6);
}

bool sameCells(const cListImages& a, const cListImages& b)
{
    if (a.Count() != b.Count() || a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    // The columns stop at Count() * Width(), so spare cells that a strip holds beyond its last
    // image don't count as a difference.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Count() * a.Width(); ++x)
            if (px(a.strip(), x, y) != px(b.strip(), x, y))
                return false;
    return true;
}

// The process's address space now and at its peak, in bytes.
struct AddressSpace {
    int64_t size = 0;
    int64_t peak = 0;
};
// Reads Linux's procfs. Where the file can't be opened both fields stay 0, so a caller has to
// check size before relying on the result.
AddressSpace addressSpace()
{
    AddressSpace a;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return a;
    // Read in one go, because procfs files report a size of 0 and an end-of-file test based on
    // size would stop at once.
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        // A line such as "VmSize:   2048 kB" is reduced to three words and gives 2048 * 1024 =
        // 2097152 bytes.
        if (words.size() == 3 && words[0] == "VmSize:")
            a.size = words[1].toLongLong() * 1024;
        else if (words.size() == 3 && words[0] == "VmPeak:")
            a.peak = words[1].toLongLong() * 1024;
    }
    return a;
}

} // namespace

TEST(ImageListStream, WorkedExampleByteForByte)
{
    auto lists = iconsExample();
    // The list was added as Icons; finding it as icons shows that the lookup ignores case, while
    // the stream keeps the original spelling.
    const QByteArray s = exported(*lists, QStringLiteral("icons"));
    const QByteArray png = imageDataOf(s);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // 63 = 20 header + 10 list key + 16 table head + 6 first record + 4 second record + 7 trailer.
    ASSERT_EQ(s.size(), 63 + png.size()); // 363 with a PNG of 300 bytes
    QByteArray head;
    // Magic, version, T, E and the list key's length in bytes. The trailer starts at 56, so T is
    // 57, and its length of 3 makes E 60. Each pass appends four zero bytes first, because
    // writeInt32 is given an offset within the array.
    for (int32_t v : {0x4C4D494B, 2, 57, 60, 10})
        head.append(4, '\0'), writeInt32(head, head.size() - 4, v);
    // The length is passed explicitly because UTF-16 text has a zero byte after each of these
    // letters.
    head += QByteArray::fromRawData("I\0c\0o\0n\0s\0", 10);
    // The last 2 already belongs to the first record: the byte length of its key a.
    for (int32_t v : {2, 1, 16, 16, 2})
        head.append(4, '\0'), writeInt32(head, head.size() - 4, v);
    // The key a in two bytes, then four zero bytes: the second image's key length of 0.
    head += QByteArray("a\0\0\0\0\0", 6);
    // Trailer length 3 as a 32-bit value, then DelayLoaded in two bytes and the flags in one, all
    // zero here.
    head += QByteArray("\x03\0\0\0\0\0\0", 7);
    EXPECT_EQ(s.left(63).toHex(' '), head.toHex(' '));

    // Read back: same pixels, key a at 1, none at 2.
    auto other = cImageLists::create();
    QString key;
    auto list = other->ImportImageList(s, &key);
    ASSERT_TRUE(list);
    EXPECT_EQ(key, QStringLiteral("Icons"));
    EXPECT_EQ(list->Width(), 16);
    EXPECT_EQ(list->Images()->IsKeyAssigned(QStringLiteral("A")), 1);
    EXPECT_EQ(list->Images()->Item(2)->Key(), QString());
    EXPECT_TRUE(sameCells(*lists->Item(1)->Images(), *list->Images()));
}

TEST(ImageListStream, StripPngPassesOutsideTools)
{
    auto lists = iconsExample();
    addTone(*lists->Item(1)->Images(), 0x80);
    lists->Item(1)->Images()->Remove(1); // leaves a spare cell that must not be written
    const QByteArray s = exported(*lists, 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strip.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(imageDataOf(s));
    // Closing flushes the buffered bytes, which the outside tools need to find in the file.
    f.close();
    ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("pngcheck"), {file}));
    auto img = testing_support::magickDecode(file);
    ASSERT_TRUE(img);
    const cListImages& im = *lists->Item(1)->Images();
    ASSERT_EQ(img->width, 2 * 16);
    ASSERT_EQ(img->height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t ours = px(im.strip(), x, y);
            const uint32_t theirs = img->at(x, y);
            // Alpha has to match in every pixel, colour only where the pixel is fully opaque.
            EXPECT_EQ(ours >> 24, theirs >> 24);
            if (ours >> 24 == 255) {
                EXPECT_EQ(ours, theirs) << x << "," << y;
            }
        }
}

TEST(ImageListStream, TablesPlainUpTo1024BytesPackedAbove)
{
    // With 1024 bytes there are 512 characters: keys of 256 and 1, tags of 1 and 254. With 1026
    // the second tag grows to 255, the smallest step over the limit, as a character takes two
    // bytes.
    for (int textBytes : {1024, 1026}) {
        auto lists = cImageLists::create();
        auto list = lists->Add(4, 4, QStringLiteral("t"));
        // Three images: keys and tags whose bytes sum to textBytes.
        const int chars = textBytes / 2;
        addTone(*list->Images(), 1, {}, QString(chars / 2, QChar(0x00E7)), QStringLiteral("x"));
        addTone(*list->Images(), 2, {}, QString(), QString(chars - chars / 2 - 2, QLatin1Char('t')));
        addTone(*list->Images(), 3, {}, QStringLiteral("K"));
        const QByteArray s = exported(*lists, 1);
        const int32_t T = at32(s, 8);
        // The flags byte: 4 marks a packed table, 0 a plain one.
        EXPECT_EQ(uint8_t(s[T + 5]), textBytes > 1024 ? 4 : 0) << textBytes;
        auto back = cImageLists::create()->ImportImageList(s);
        ASSERT_TRUE(back) << textBytes;
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(back->Images()->Item(n)->Key(), list->Images()->Item(n)->Key());
            EXPECT_EQ(back->Images()->Item(n)->Tag(), list->Images()->Item(n)->Tag());
        }
        EXPECT_TRUE(sameCells(*list->Images(), *back->Images()));
    }
}

TEST(ImageListStream, ImportedKeysAreMadeUniqueAndVersionsChecked)
{
    auto lists = iconsExample();
    const QByteArray s = exported(*lists, 1);
    QString key;
    ASSERT_TRUE(lists->ImportImageList(s, &key));
    EXPECT_EQ(key, QStringLiteral("Icons(1)"));
    ASSERT_TRUE(lists->ImportImageList(s, &key));
    EXPECT_EQ(key, QStringLiteral("Icons(2)"));
    // The original list is 1 and the two imports follow as 2 and 3, so a renamed key is also found
    // without regard to case.
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("ICONS(2)")), 3);

    QByteArray v3 = s;
    writeInt32(v3, 4, 3);
    plat::Err::Clear();
    // An unknown version sets error 1974, unlike the malformed streams in DamagedStreams, which
    // are refused with the error number left at 0.
    EXPECT_FALSE(lists->ImportImageList(v3));
    EXPECT_EQ(plat::Err::Number(), 1974);

    // Version 1 has no flags byte: its image data follow DelayLoaded.
    QByteArray v1 = s;
    writeInt32(v1, 4, 1);
    const int32_t T = at32(v1, 8);
    // The trailer length drops from 3 to 2, and E must follow as T + 2 because the import checks
    // that the two agree. The flags byte is removed last; T itself stays valid since nothing
    // before it moves.
    writeInt32(v1, T - 1, 2);
    writeInt32(v1, 12, T + 2);
    v1.remove(T + 5, 1);
    plat::Err::Clear();
    auto old = lists->ImportImageList(v1);
    ASSERT_TRUE(old);
    EXPECT_TRUE(sameCells(*lists->Item(1)->Images(), *old->Images()));
    // The original, the two renamed imports and the version 1 list; the refused version 3 stream
    // added nothing.
    EXPECT_EQ(lists->Count(), 4);
    EXPECT_EQ(plat::Err::Number(), 0);
}

TEST(ImageListStream, DelayLoadedListTravelsUnchanged)
{
    auto lists = iconsExample();
    lists->Item(1)->Images()->DelayLoaded(true);
    const QByteArray s = exported(*lists, 1);
    auto other = cImageLists::create();
    auto list = other->ImportImageList(s);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->Images()->stripHasPixels());
    // Keys come from the table, so they can be looked up before the picture is decoded.
    EXPECT_EQ(list->Images()->Item(QStringLiteral("a"))->Index(), 1);
    // Has to come before ExtractIcon, so that the export is made while the picture is still
    // undecoded.
    EXPECT_EQ(exported(*other, 1), s);
    // The first drawing decodes it.
    int32_t bits = 0;
    const plat::HICON icon = list->Images()->ExtractIcon(1, &bits);
    EXPECT_NE(icon, 0u);
    plat::DestroyIcon(icon);
    EXPECT_TRUE(list->Images()->stripHasPixels());
    EXPECT_TRUE(sameCells(*lists->Item(1)->Images(), *list->Images()));
}

// A delay-loaded picture that does not decode keeps its bytes: drawing,
// adding and moving fail with 1977, nothing is cleared, and the list is
// written back as it was read.
TEST(ImageListStream, UndecodableDelayLoadedPictureIsKept)
{
    auto lists = iconsExample();
    lists->Item(1)->Images()->DelayLoaded(true);
    QByteArray s = exported(*lists, 1);
    const int32_t data = at32(s, 8) + 6;
    for (int i = data + 8; i < s.size(); ++i)
        s[i] = char(0xA5); // the PNG signature stays, the rest is noise
    auto other = cImageLists::create();
    auto list = other->ImportImageList(s);
    ASSERT_TRUE(list);
    cListImages& im = *list->Images();
    plat::Err::Clear();
    EXPECT_FALSE(im.Render(1, 0, 0, 0));
    EXPECT_EQ(plat::Err::Number(), 1977);
    EXPECT_FALSE(addTone(im, 7));
    im.Item(2)->Index(1);
    // If the move or the removal had gone through, the count would be 1 or the first image would
    // no longer be the one keyed a.
    im.Remove(1);
    EXPECT_EQ(im.Count(), 2);
    EXPECT_EQ(im.Item(1)->Key(), QStringLiteral("a"));
    EXPECT_EQ(exported(*other, 1), s);
}

// Streams from outside: every refusal leaves the collection as it was;
// damage inside the table or picture costs only what it touches.
TEST(ImageListStream, DamagedStreams)
{
    auto lists = iconsExample();
    const QByteArray good = exported(*lists, 1);
    const int32_t T = at32(good, 8);
    // Start of the table: 20 header bytes plus the 10 bytes of the key Icons. Count is at S, width
    // at S + 8, height at S + 12 and the first record's key length at S + 16.
    const int S = 30;
    struct Case {
        const char* what;
        std::function<QByteArray()> make;
        bool imported;
    };
    // Each case damages a fresh copy of the good stream. Damage to the frame or the table head
    // refuses the whole stream; a damaged record only costs the key, and both images are still
    // imported.
    const Case cases[] = {
        {"empty", [&] { return QByteArray(); }, false},
        {"cut before E", [&] { return good.left(59); }, false},
        {"cut inside the PNG", [&] { return good.left(good.size() - 40); }, false},
        {"bad magic", [&] { QByteArray b = good; b[0] = 'X'; return b; }, false},
        {"T beyond the end", [&] { QByteArray b = good; writeInt32(b, 8, good.size()); return b; }, false},
        {"trailer length differs from E - T", [&] { QByteArray b = good; writeInt32(b, 12, T + 4); return b; }, false},
        {"odd key length", [&] { QByteArray b = good; writeInt32(b, 16, 9); return b; }, false},
        {"key running past the trailer", [&] { QByteArray b = good; writeInt32(b, 16, 1000); return b; }, false},
        {"Count 0", [&] { QByteArray b = good; writeInt32(b, S, 0); return b; }, false},
        {"Count near 2^31", [&] { QByteArray b = good; writeInt32(b, S, 0x7FFFFFF0); return b; }, false},
        {"Count beyond the table", [&] { QByteArray b = good; writeInt32(b, S, 200); return b; }, false},
        {"width 0", [&] { QByteArray b = good; writeInt32(b, S + 8, 0); return b; }, false},
        {"negative height", [&] { QByteArray b = good; writeInt32(b, S + 12, -16); return b; }, false},
        {"unknown flags", [&] { QByteArray b = good; b[T + 5] = 3; return b; }, false},
        {"record with a negative tag length", [&] { QByteArray b = good; writeInt32(b, S + 16, int32_t(0x80000002)); return b; }, true},
        {"record with an odd key length", [&] { QByteArray b = good; writeInt32(b, S + 16, 3); return b; }, true},
    };
    for (const Case& c : cases) {
        plat::Err::Clear();
        auto list = lists->ImportImageList(c.make());
        EXPECT_EQ(bool(list), c.imported) << c.what;
        EXPECT_EQ(lists->Count(), c.imported ? 2 : 1) << c.what;
        // A refusal shows only in the null result, not in the error number.
        EXPECT_EQ(plat::Err::Number(), 0) << c.what;
        if (list) {
            EXPECT_EQ(list->Images()->Count(), 2) << c.what;
            EXPECT_EQ(list->Images()->Item(1)->Key(), QString()) << c.what;
            // Takes the collection back to one list, which the count check of the next case relies
            // on.
            lists->Remove(2);
        }
    }
}

// A 64-byte stream whose packed image file claims 2^31 - 1 bytes, and a
// 72-byte one whose packed strip claims 16384 x 16384 pixels: both are
// refused without that memory ever being set aside.
TEST(ImageListStream, PackedPartsClaimingMoreThanTheirBitsAreRefusedFirst)
{
    for (const char* name : {"packed-file-count-past-its-bits.kiml", "packed-pixels-16384-square.kiml"}) {
        QFile f(qEnvironmentVariable("VIDLARK_SOURCE_DIR") + QStringLiteral("/vellumark/controls/imagelists/tests/data/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray stream = f.readAll();
        auto lists = cImageLists::create();
        const AddressSpace before = addressSpace();
        // A size of 0 means nothing was measured, and the limit below would be meaningless.
        ASSERT_GT(before.size, 0);
        EXPECT_FALSE(lists->ImportImageList(stream)) << name;
        // The peak never falls during a process, so one already reached by earlier tests is
        // allowed for. Otherwise the import may add 256 MiB at most, far below the 1 GiB that
        // 16384 x 16384 pixels take at four bytes each.
        EXPECT_LE(addressSpace().peak, std::max(before.peak, before.size + (int64_t(256) << 20))) << name;
    }
}

TEST(ImageListStream, RepeatedKeyAndNarrowStripAreMended)
{
    // Three images keyed a, A and b written by hand over a strip of one cell.
    auto one = cImageLists::create();
    auto small = one->Add(16, 16, QStringLiteral("s"));
    addTone(*small->Images(), 0x33);
    const QByteArray png = imageDataOf(exported(*one, 1));

    QByteArray s(20, '\0');
    writeInt32(s, 0, 0x4C4D494B);
    writeInt32(s, 4, 2);
    // The list itself has no key, so the table starts right after the 20 header bytes.
    writeInt32(s, 16, 0);
    QByteArray body(16, '\0');
    writeInt32(body, 0, 3);
    writeInt32(body, 4, 3);
    writeInt32(body, 8, 16);
    writeInt32(body, 12, 16);
    for (const char* k : {"a", "A", "b"}) {
        body.append(4, '\0');
        writeInt32(body, body.size() - 4, 2);
        body.append(k[0]).append('\0');
    }
    // The body is 16 + 3 * 6 = 34 bytes, so the trailer starts at 54, T is 55, E is 58 and the PNG
    // begins at 61.
    const int32_t T = 20 + int32_t(body.size()) + 1;
    writeInt32(s, 8, T);
    writeInt32(s, 12, T + 3);
    s += body;
    s += QByteArray("\x03\0\0\0\0\0\0", 7);
    s += png;

    auto lists = cImageLists::create();
    auto list = lists->ImportImageList(s);
    ASSERT_TRUE(list);
    cListImages& im = *list->Images();
    EXPECT_EQ(im.Item(1)->Key(), QStringLiteral("a"));
    // Keys are compared without regard to case, so A repeats a: the first image keeps its key, and
    // the later one stays in the list without one.
    EXPECT_EQ(im.Item(2)->Key(), QString());
    EXPECT_EQ(im.IsKeyAssigned(QStringLiteral("B")), 3);
    EXPECT_EQ(toneOf(im, 1), 0x33);
    // Column 40 lies in the third cell, columns 32 to 47, which the one-cell PNG does not cover.
    EXPECT_EQ(px(im.strip(), 40, 8), 0u); // padded with transparent cells
    im.Remove(QStringLiteral("a"));
    // Removing the first image moves b from 3 to 2, and the key lookup has to follow.
    EXPECT_EQ(im.IsKeyAssigned(QStringLiteral("b")), 2);
}

TEST(ImageListStream, EmptyListsAreNotExported)
{
    auto lists = cImageLists::create();
    lists->Add(16, 16, QStringLiteral("empty"));
    QByteArray out("unchanged");
    plat::Err::Clear();
    EXPECT_FALSE(lists->ExportImageList(1, out));
    // A failed export leaves the caller's buffer untouched.
    EXPECT_EQ(out, QByteArray("unchanged"));
    EXPECT_EQ(plat::Err::Number(), 0);
    EXPECT_FALSE(lists->ExportImageList(QStringLiteral("nothing"), out));
    // An empty list is turned down without an error, whereas a key that matches no list sets 1962.
    EXPECT_EQ(plat::Err::Number(), 1962);
}
