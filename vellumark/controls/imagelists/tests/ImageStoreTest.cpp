#include "ImageListsFixture.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/FastPaths.h"
#include "testing/GdiCanvas.h"
#include "vellumark/controls/imagelists/ImageListStream.h"

using namespace imagelists_test;

namespace {

struct Store {
    std::shared_ptr<cImageLists> lists = cImageLists::create();
    std::shared_ptr<cImageList> list;
    cListImages* images = nullptr;
    Store(int w, int h)
    {
        list = lists->Add(w, h, QStringLiteral("L"));
        images = list->Images().get();
    }
};

// Tones of images 1..Count read from the strip, and their keys.
std::vector<int> tones(const cListImages& images)
{
    std::vector<int> out;
    for (int n = 1; n <= images.Count(); ++n)
        out.push_back(toneOf(images, n));
    return out;
}

} // namespace

// Inserts, moves and removals keep index, key, tag and cell of every image
// together, whatever the case of the keys used to find them.
TEST(ImageStore, InsertMoveRemoveKeepImagesTogether)
{
    plat::Err::Clear();
    Store s(8, 8);
    cListImages& im = *s.images;
    for (int t = 1; t <= 3; ++t)
        addTone(im, uint8_t(10 * t), {}, QStringLiteral("k%1").arg(t), QStringLiteral("tag%1").arg(t));
    auto first = im.Item(1);
    auto second = im.Item(QStringLiteral("K2"));
    ASSERT_TRUE(first && second);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> tones;
    };
    const Step steps[] = {
        {"insert at 2", [&] { addTone(im, 99, 2, QStringLiteral("new")); }, {10, 99, 20, 30}},
        {"insert by key", [&] { addTone(im, 77, QStringLiteral("NEW")); }, {10, 77, 99, 20, 30}},
        {"append for 0", [&] { addTone(im, 5, 0); }, {10, 77, 99, 20, 30, 5}},
        {"append for -3, True, unknown key", [&] {
             addTone(im, 6, -3);
             addTone(im, 7, true);
             addTone(im, 8, QStringLiteral("none"));
         }, {10, 77, 99, 20, 30, 5, 6, 7, 8}},
        {"insert before the last of 9", [&] { addTone(im, 55, 9); }, {10, 77, 99, 20, 30, 5, 6, 7, 55, 8}},
        {"last to 1", [&] { im.Item(10)->Index(1); }, {8, 10, 77, 99, 20, 30, 5, 6, 7, 55}},
        {"first to the end", [&] { im.Item(1)->Index(10); }, {10, 77, 99, 20, 30, 5, 6, 7, 55, 8}},
        {"out of range moves", [&] {
             im.Item(1)->Index(0);
             im.Item(1)->Index(11);
         }, {10, 77, 99, 20, 30, 5, 6, 7, 55, 8}},
        {"remove by key", [&] { im.Remove(QStringLiteral("NEW")); }, {10, 77, 20, 30, 5, 6, 7, 55, 8}},
        {"remove unknown", [&] { im.Remove(QStringLiteral("zzz")); }, {10, 77, 20, 30, 5, 6, 7, 55, 8}},
        {"remove 1", [&] { im.Remove(1.5); }, {77, 20, 30, 5, 6, 7, 55, 8}},
    };
    for (const Step& st : steps) {
        st.act();
        EXPECT_EQ(tones(im), st.tones) << st.what;
        EXPECT_EQ(plat::Err::Number(), 0) << st.what;
    }
    // The entries and keys followed their images.
    EXPECT_EQ(first->Index(), 0); // removed
    EXPECT_EQ(first->Key(), QString());
    EXPECT_EQ(second->Index(), 2);
    EXPECT_EQ(second->Key(), QStringLiteral("k2"));
    EXPECT_EQ(second->Tag(), QStringLiteral("tag2"));
    EXPECT_EQ(im.IsKeyAssigned(QStringLiteral("K3")), 3);
    EXPECT_EQ(im.IsKeyAssigned(QStringLiteral("k1")), 0);
    EXPECT_EQ(toneOf(im, im.IsKeyAssigned(QStringLiteral("k3"))), 30);

    // Keys: case-only change, another image's key, empty text.
    second->Key(QStringLiteral("K2"));
    EXPECT_EQ(second->Key(), QStringLiteral("K2"));
    second->Key(QStringLiteral("k3"));
    EXPECT_EQ(second->Key(), QStringLiteral("K2"));
    EXPECT_EQ(plat::Err::Number(), 0);
    second->Key(QString());
    EXPECT_EQ(im.IsKeyAssigned(QStringLiteral("k2")), 0);
    second->Key(QStringLiteral("again"));
    EXPECT_EQ(im.Item(QStringLiteral("AGAIN")), second);

    // Refused adds leave the list as it was.
    const auto before = tones(im);
    EXPECT_FALSE(addTone(im, 1, {}, QStringLiteral("K3")));
    EXPECT_FALSE(addTone(im, 1, {}, QString(32768, QLatin1Char('k'))));
    EXPECT_FALSE(addTone(im, 1, {}, {}, QString(16384, QLatin1Char('t'))));
    EXPECT_TRUE(addTone(im, 1, {}, QString(32767, QLatin1Char('k')), QString(16383, QLatin1Char('t'))));
    EXPECT_EQ(im.Count(), int(before.size()) + 1);
    second->Tag(QString(16384, QLatin1Char('t')));
    EXPECT_EQ(second->Tag(), QStringLiteral("tag2"));
    second->Key(QString(32768, QLatin1Char('k')));
    EXPECT_EQ(second->Key(), QStringLiteral("again"));

    // Clear: entries held by callers are no longer in the list.
    im.Clear();
    EXPECT_EQ(im.Count(), 0);
    EXPECT_FALSE(im.stripHasPixels());
    EXPECT_EQ(second->Index(), 0);
    EXPECT_EQ(second->Tag(), QString());
    second->Tag(QStringLiteral("x"));
    EXPECT_EQ(second->Tag(), QString());
}

TEST(ImageStore, CapacityAndScaling)
{
    Store s(32, 32);
    cListImages& im = *s.images;
    auto pic = solid(32, 32, 0x112233);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(im.AddImageEntry(*pic, {}, {}, {}, true, 1)) << i;
    EXPECT_FALSE(im.AddImageEntry(*pic, {}, {}, {}, true, 1));
    EXPECT_EQ(plat::Err::Number(), 1973);
    EXPECT_EQ(im.Count(), 1000);
    EXPECT_EQ(im.MaxImages(), 1000);
    im.Clear();

    // 64 x 32 kept in proportion: 32 x 16 with 8 transparent rows above and below.
    auto wide = solid(64, 32, 0x0000FF);
    ASSERT_TRUE(im.AddImageEntry(*wide, {}, {}, {}, true, 1));
    ASSERT_TRUE(im.AddImageEntry(*wide, {}, {}, {}, false, 1));
    EXPECT_EQ(px(im.strip(), 16, 7) >> 24, 0u);
    EXPECT_EQ(px(im.strip(), 16, 8), 0xFF0000FFu);
    EXPECT_EQ(px(im.strip(), 16, 23), 0xFF0000FFu);
    EXPECT_EQ(px(im.strip(), 16, 24) >> 24, 0u);
    EXPECT_EQ(px(im.strip(), 32 + 16, 0), 0xFF0000FFu); // squeezed over the whole cell
    // Small pictures are enlarged to fill the cell.
    auto small = solid(16, 16, 0x00FF00);
    ASSERT_TRUE(im.AddImageEntry(*small, {}, {}, {}, true, 1));
    EXPECT_EQ(px(im.strip(), 64, 0), 0xFF00FF00u);
    EXPECT_EQ(px(im.strip(), 95, 31), 0xFF00FF00u);
}

TEST(ImageStore, EnumerationWalksPositions)
{
    Store s(4, 4);
    for (int t = 1; t <= 3; ++t)
        addTone(*s.images, uint8_t(t), {}, QStringLiteral("k%1").arg(t));
    s.images->Item(3)->Index(1);
    QString keys;
    for (const ObjectRef& item : modIEnum::ForEach(s.list->Images()))
        keys += std::dynamic_pointer_cast<cListImage>(item)->Key();
    EXPECT_EQ(keys, QStringLiteral("k3k1k2"));
}

TEST(ImageStore, AddMembersLoadTheirSources)
{
    Store s(16, 16);
    cListImages& im = *s.images;
    auto pic = solid(20, 20, 0x336699);
    QByteArray bmp;
    ASSERT_TRUE(pic->SaveToStream_Bitmap(bmp));
    EXPECT_TRUE(im.AddImage_fromStream(bmp, {}, QStringLiteral("s")));
    EXPECT_FALSE(im.AddImage_fromStream(bmp.left(19)));
    EXPECT_FALSE(im.AddImage_fromFile(QStringLiteral("/nonexistent/x.png")));
    EXPECT_TRUE(im.AddImage_fromHandle(pic->Handle(), 1));
    EXPECT_FALSE(im.AddImage_fromHandle(0));
    EXPECT_EQ(im.Count(), 2);
    EXPECT_EQ(im.Item(QStringLiteral("S"))->Index(), 2);
    EXPECT_EQ(px(im.strip(), 8, 8), 0xFF336699u);
    EXPECT_EQ(plat::Err::Number(), 0);
}

// The editor's undo copy: edits after it is taken are put back by a
// restore, entries held before it show the image at their position again;
// dropping it keeps the edits. Cells opened in advance are filled in order.
TEST(ImageStore, EditSnapshotRestoresAndPlacedImagesFillOpenedCells)
{
    plat::Err::Clear();
    Store s(8, 8);
    addTone(*s.images, 10, {}, QStringLiteral("ten"), QStringLiteral("t10"));
    addTone(*s.images, 20, {}, QStringLiteral("twenty"));
    auto first = s.images->Item(1);
    s.images->EditSnapshot(1);
    ASSERT_TRUE(s.images->HasEditSnapshot());

    addTone(*s.images, 30, 1, QStringLiteral("thirty"));
    addTone(*s.images, 40);
    s.images->Item(QStringLiteral("TEN"))->Tag(QStringLiteral("changed"));
    s.images->Item(QStringLiteral("twenty"))->Key(QStringLiteral("Twenty"));
    s.images->DelayLoaded(true);
    s.images->EditSnapshot(1); // a copy held stays the first one
    auto fourth = s.images->Item(4);
    s.images->EditSnapshot(2);
    EXPECT_FALSE(s.images->HasEditSnapshot());
    EXPECT_EQ(tones(*s.images), (std::vector<int>{10, 20}));
    EXPECT_EQ(s.images->IsKeyAssigned(QStringLiteral("thirty")), 0);
    EXPECT_EQ(s.images->Item(2)->Key(), QStringLiteral("twenty"));
    EXPECT_EQ(s.images->Item(QStringLiteral("ten"))->Tag(), QStringLiteral("t10"));
    EXPECT_FALSE(s.images->DelayLoaded());
    // The entry of "ten" had moved to position 2 and shows what is there now.
    EXPECT_EQ(first->Index(), 2);
    EXPECT_EQ(first->Key(), QStringLiteral("twenty"));
    EXPECT_EQ(fourth->Index(), 0); // beyond the restored count: left the list

    // Dropped: the edits stay.
    s.images->EditSnapshot(1);
    s.images->Remove(1);
    s.images->EditSnapshot(3);
    EXPECT_FALSE(s.images->HasEditSnapshot());
    EXPECT_EQ(tones(*s.images), (std::vector<int>{20}));

    // Two cells opened before image 1, filled in order; unfilled cells closed again.
    auto a = solid(8, 8, 50), b = solid(8, 8, 60);
    EXPECT_FALSE(s.images->EditorPlaceImages(*a, 1, {}, {}, true, 3));
    ASSERT_TRUE(s.images->EditorPlaceImages(*a, 1, QStringLiteral("a"), {}, true, 0));
    ASSERT_TRUE(s.images->EditorPlaceImages(*b, 2, {}, QStringLiteral("b"), true, 0));
    s.images->EditorPlaceImages(*a, 3, {}, {}, true, -1);
    EXPECT_EQ(tones(*s.images), (std::vector<int>{50, 60, 20}));
    EXPECT_EQ(s.images->Count(), 3); // the strip may keep spare cells
    EXPECT_EQ(s.images->Item(QStringLiteral("A"))->Index(), 1);
    EXPECT_EQ(plat::Err::Number(), 0);
}

namespace {

// Picture `id`'s pixel (x, y): every alpha from empty to opaque, a few
// colours above their alpha (which a blend saturates), and each picture
// its own, so that a cell holding the wrong picture or a shifted one shows.
uint32_t inkPixel(int id, int x, int y)
{
    static constexpr uint32_t kAlphas[] = {0, 0x40, 0x80, 0xFF, 0x01};
    const uint32_t a = kAlphas[(x + 2 * y + id) % 5];
    const uint32_t c = (x * 7 + y * 13 + id * 29) % 256;
    const bool above = (x + y + id) % 7 == 0;
    const auto ch = [&](uint32_t v) { return above ? v : v * a / 255; };
    return (a << 24) | (ch(c) << 16) | (ch(255 - c) << 8) | ch((c * 3) % 256);
}

// Picture `id` opaque: what a stream keeps exactly.
uint32_t opaquePixel(int id, int x, int y)
{
    return 0xFF000000u | inkPixel(id, x, y);
}

// Every pixel of image n's cell against picture `id`, in the strip and as drawn.
int wrongPixels(cListImages& images, int n, int id, uint32_t (*pixel)(int, int, int) = inkPixel)
{
    int wrong = 0;
    Canvas drawn(images.Width(), images.Height(), 0);
    EXPECT_TRUE(images.Render(n, drawn.dc, 0, 0));
    for (int y = 0; y < images.Height(); ++y)
        for (int x = 0; x < images.Width(); ++x) {
            wrong += px(images.strip(), (n - 1) * images.Width() + x, y) != pixel(id, x, y);
            wrong += drawn.px(x, y) != pixel(id, x, y);
        }
    return wrong;
}

struct FastPathsOn {
    ~FastPathsOn() { plat::setFastPaths(true); }
};

} // namespace

// Appending and inserting move whole cells: every image keeps every pixel
// and its place, however the list grows, shrinks or is read with new
// sizes. A picture of the cell's size is copied in; the plain way, which
// draws it into a blank cell, gives the same bytes.
TEST(ImageStore, CellsKeepEveryPixelThroughAddsRemovalsAndNewSizes)
{
    plat::Err::Clear();
    const FastPathsOn restore;
    struct Step {
        const char* what;
        int index; // 0 appends; below 0 removes image -index
        std::vector<int> ids;
    };
    const Step steps[] = {
        {"append to empty", 0, {1}},
        {"append", 0, {1, 2}},
        {"append past the first spare cells", 0, {1, 2, 3}},
        {"append into a grown strip", 0, {1, 2, 3, 4}},
        {"insert at the front", 1, {5, 1, 2, 3, 4}},
        {"insert in the middle", 3, {5, 1, 6, 2, 3, 4}},
        {"remove the middle", -3, {5, 1, 2, 3, 4}},
        {"remove the first", -1, {1, 2, 3, 4}},
        {"append after removals", 0, {1, 2, 3, 4, 7}},
        {"insert before the last", 5, {1, 2, 3, 4, 8, 7}},
    };
    for (const auto& [w, h] : {std::pair{7, 5}, {1, 1}, {17, 3}}) {
        std::vector<uint8_t> strips[2];
        for (const bool fast : {true, false}) {
            plat::setFastPaths(fast);
            Store s(w, h);
            cListImages& im = *s.images;
            int next = 0;
            for (const Step& st : steps) {
                if (st.index < 0) {
                    im.Remove(-st.index);
                } else {
                    auto pic = makeDib(w, h, [&](int x, int y) { return inkPixel(st.ids[st.index ? size_t(st.index - 1) : st.ids.size() - 1], x, y); });
                    // Alpha kinds do not matter to the copy: all say how to blend.
                    pic->Alpha(++next % 2 ? ENUM_ALPHA_TYPE::AlphaComplex : ENUM_ALPHA_TYPE::AlphaNone);
                    ASSERT_TRUE(im.AddImageEntry(*pic, st.index ? QVariant(st.index) : QVariant(), {}, {}, next % 3 != 0, 1)) << st.what;
                }
                ASSERT_EQ(im.Count(), int(st.ids.size())) << st.what;
                for (int n = 1; n <= im.Count(); ++n)
                    EXPECT_EQ(wrongPixels(im, n, st.ids[size_t(n - 1)]), 0)
                        << st.what << ", image " << n << ", " << w << " x " << h << ", fast " << fast;
            }
            const c32bppDIB& strip = im.strip();
            strips[fast].assign(strip.BitsPointer(), strip.BitsPointer() + size_t(strip.scanWidth()) * size_t(strip.Height()));

            // Read with another size: the kept cells are made again at the new one.
            Store other(w + 2, h + 1);
            for (int id : {11, 12}) {
                auto pic = makeDib(w + 2, h + 1, [&](int x, int y) { return opaquePixel(id, x, y); });
                ASSERT_TRUE(other.images->AddImageEntry(*pic, {}, {}, {}, true, 1));
            }
            QByteArray stream;
            ASSERT_TRUE(other.lists->ExportImageList(1, stream));
            using vellumark::imagelists::readInt32;
            int32_t version = 0, T = 0, K = 0;
            ASSERT_TRUE(readInt32(stream, 4, version) && readInt32(stream, 8, T) && readInt32(stream, 16, K));
            ASSERT_TRUE(im.ReadImageBlock(stream, 20 + K, T, version));
            auto pic = makeDib(w + 2, h + 1, [&](int x, int y) { return inkPixel(13, x, y); });
            ASSERT_TRUE(im.AddImageEntry(*pic, 2, {}, {}, false, 1));
            EXPECT_EQ(wrongPixels(im, 1, 11, opaquePixel), 0) << "read at " << w + 2 << " x " << h + 1 << ", fast " << fast;
            EXPECT_EQ(wrongPixels(im, 2, 13), 0) << "added at " << w + 2 << " x " << h + 1 << ", fast " << fast;
            EXPECT_EQ(wrongPixels(im, 3, 12, opaquePixel), 0) << "read at " << w + 2 << " x " << h + 1 << ", fast " << fast;
        }
        EXPECT_TRUE(strips[0] == strips[1]) << w << " x " << h;
    }
    EXPECT_EQ(plat::Err::Number(), 0);
}

// A strip that grows copies the cells it keeps and blanks the rest of its
// rows, where the plain way blanks the whole strip before copying: both give
// the same bytes through every growth, spare cells included, and a cell
// opened for a picture copied over it whole holds only that picture.
TEST(ImageStore, AGrowingStripHoldsItsCellsAndBlanksTheRest)
{
    plat::Err::Clear();
    const FastPathsOn restore;
    for (const auto& [w, h] : {std::pair{7, 5}, {1, 1}, {17, 3}, {33, 2}}) {
        std::vector<std::vector<uint8_t>> strips[2];
        for (const bool fast : {true, false}) {
            plat::setFastPaths(fast);
            Store s(w, h);
            cListImages& im = *s.images;
            std::vector<int> ids;
            for (int id = 1; id <= 26; ++id) {
                auto pic = makeDib(w, h, [&](int x, int y) { return inkPixel(id, x, y); });
                // Every third at the front: a grown strip whose cells then move.
                const bool front = id % 3 == 0;
                ASSERT_TRUE(im.AddImageEntry(*pic, front ? QVariant(1) : QVariant(), {}, {}, id % 2 != 0, 1)) << id;
                ids.insert(front ? ids.begin() : ids.end(), id);
                ASSERT_EQ(im.Count(), int(ids.size()));
                const c32bppDIB& strip = im.strip();
                strips[fast].emplace_back(strip.BitsPointer(), strip.BitsPointer() + size_t(strip.scanWidth()) * size_t(strip.Height()));
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < strip.Width(); ++x) {
                        const size_t n = size_t(x / w);
                        const uint32_t want = n < ids.size() ? inkPixel(ids[n], x % w, y) : 0u;
                        wrong += px(strip, x, y) != want;
                    }
                EXPECT_EQ(wrong, 0) << "after picture " << id << ", " << w << " x " << h << ", fast " << fast;
            }
        }
        ASSERT_EQ(strips[0].size(), strips[1].size());
        for (size_t i = 0; i < strips[0].size(); ++i)
            EXPECT_TRUE(strips[0][i] == strips[1][i]) << "after picture " << i + 1 << ", " << w << " x " << h;
    }
    EXPECT_EQ(plat::Err::Number(), 0);
}

// The cell a scaled picture is drawn into is kept for the next one and
// blanked first: where a smaller picture leaves the cell empty, nothing of
// the one before shows.
TEST(ImageStore, AKeptCellIsBlankForTheNextPicture)
{
    Store s(8, 6);
    cListImages& im = *s.images;
    auto large = solid(16, 12, 0x2040C0); // scaled to cover the cell
    auto wide = solid(16, 4, 0x00FF00);   // scaled to 8 x 2, rows 2 and 3
    ASSERT_TRUE(im.AddImageEntry(*large, {}, {}, {}, true, 1));
    ASSERT_TRUE(im.AddImageEntry(*wide, {}, {}, {}, true, 1));
    ASSERT_TRUE(im.AddImageEntry(*large, 1, {}, {}, true, 1));
    ASSERT_TRUE(im.AddImageEntry(*wide, 1, {}, {}, true, 1));
    // Wide, large, large, wide.
    for (int n : {1, 4}) {
        std::string rows;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const uint32_t v = px(im.strip(), (n - 1) * 8 + x, y);
                rows += v == 0 ? '.' : v == 0xFF00FF00u ? '#' : '?';
            }
            rows += '\n';
        }
        EXPECT_EQ(rows, "........\n........\n########\n########\n........\n........\n") << "image " << n;
    }
    for (int n : {2, 3})
        EXPECT_EQ(px(im.strip(), (n - 1) * 8, 0), 0xFF2040C0u) << n;
}
