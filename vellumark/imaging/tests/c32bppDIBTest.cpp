/*
 * These tests check a bitmap object through its public calls, comparing the results with what the
 * platform layer reports about handles, contexts and GDI+ tokens. Where a test needs a decoded
 * picture it gets one from the fixture helpers, which also supply pixel access and the GDI+
 * switch. Within a test the steps depend on one another: handles and counts taken early are
 * compared after later calls, so the order of the lines matters.
 */
#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "platform/gdi/gdiplus/GdiPlus.h"
#include "vellumark/imaging/c32bppDIB.h"

using namespace vellumark;
using namespace imaging_test;

TEST(c32bppDIB, NewObjectsReadTheSystemAndTheGdiPlusSwitch)
{
    {
        c32bppDIB dib;
        EXPECT_TRUE(dib.isAlphaBlendFriendly());
        EXPECT_FALSE(dib.isGDIplusEnabled()) << "the stand-in is off";
        EXPECT_FALSE(dib.HighQualityInterpolation());
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageError);
        EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaNone);
        EXPECT_EQ(dib.Width(), 0);
        EXPECT_EQ(dib.osCaps(), 73u);
        dib.KeepGDIplusActive(true);
        EXPECT_FALSE(dib.KeepGDIplusActive()) << "nothing to keep without GDI+";
        dib.isAlphaBlendFriendly(false);
        EXPECT_FALSE(dib.isAlphaBlendFriendly());
        dib.isAlphaBlendFriendly(true);
        EXPECT_TRUE(dib.isAlphaBlendFriendly());
    }
    GdiPlusSwitch on(true);
    // The count is taken before the object exists, so a token that construction left running would
    // show up as a difference below.
    const int tokens = plat::gdiplus::liveTokenCount();
    c32bppDIB dib;
    EXPECT_TRUE(dib.isGDIplusEnabled());
    EXPECT_TRUE(dib.HighQualityInterpolation());
    EXPECT_EQ(plat::gdiplus::liveTokenCount(), tokens) << "the probe stops what it started";
    const intptr_t token = dib.CreateGDIplusToken();
    EXPECT_NE(token, 0);
    EXPECT_EQ(plat::gdiplus::liveTokenCount(), tokens + 1);
    EXPECT_FALSE(dib.DestroyGDIplusToken(token));
    EXPECT_EQ(plat::gdiplus::liveTokenCount(), tokens);
}

TEST(c32bppDIB, InitializeMakesABlankBottomUpImage)
{
    c32bppDIB dib;
    // A negative height is accepted and reported as its absolute value: -5 becomes 5.
    ASSERT_TRUE(dib.InitializeDIB(10, -5));
    EXPECT_EQ(dib.Width(), 10);
    EXPECT_EQ(dib.Height(), 5);
    EXPECT_EQ(dib.scanWidth(), 40);
    EXPECT_NE(dib.Handle(), 0u);
    EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageNone);
    EXPECT_EQ(dib.Alpha(), ENUM_ALPHA_TYPE::AlphaSimple);
    // 10 pixels by 5 rows at 4 bytes a pixel gives the 200 bytes checked here.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(dib.BitsPointer()[i], 0);
    // The memory is bottom-up: the first bytes are the bottom row.
    px(dib, 0, 4) = 0x11223344;
    // Row 4 of px is the lowest of the five rows, so the value must appear at the very start of
    // the memory.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(dib.BitsPointer()), 0x11223344u);

    // Bad sizes leave the object empty, even when it held an image.
    for (auto [w, h] : {std::pair{-1, 5}, {5, 0}, {0, 5}, {1 << 16, 1 << 16}}) {
        // A fresh 3 x 3 image each time round gives the failing call something to discard. The
        // last size pair has 2^32 pixels, more than a 32-bit count can hold.
        ASSERT_TRUE(dib.InitializeDIB(3, 3));
        EXPECT_FALSE(dib.InitializeDIB(w, h)) << w << "x" << h;
        EXPECT_EQ(dib.Handle(), 0u);
        EXPECT_EQ(dib.Width(), 0);
        EXPECT_EQ(dib.ImageType(), ENUM_IMAGE_FORMAT::ImageError);
    }
}

TEST(c32bppDIB, OwnDeviceContextFollowsManageOwnDC)
{
    c32bppDIB dib;
    EXPECT_EQ(dib.LoadDIBinDC(true), 0u) << "no image, no DC";
    ASSERT_TRUE(dib.InitializeDIB(4, 4));
    const plat::HDC dc = dib.LoadDIBinDC(true);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(dib.LoadDIBinDC(true), dc);
    EXPECT_EQ(plat::GetCurrentObject(dc, plat::OBJ_BITMAP), dib.Handle());
    dib.LoadDIBinDC(false);
    EXPECT_EQ(plat::GetObjectType(dc), 0) << "deleted without ManageOwnDC";

    dib.ManageOwnDC(true);
    // Fetched again because the earlier context was deleted on release.
    const plat::HDC own = dib.LoadDIBinDC(true);
    dib.LoadDIBinDC(false);
    EXPECT_NE(plat::GetObjectType(own), 0) << "kept with ManageOwnDC";
    EXPECT_EQ(dib.LoadDIBinDC(true), own);
    // Destroying the image ends even a kept context, while the ManageOwnDC switch itself stays on
    // for the next image.
    dib.DestroyDIB();
    EXPECT_EQ(plat::GetObjectType(own), 0);
    EXPECT_TRUE(dib.ManageOwnDC());
    ASSERT_TRUE(dib.InitializeDIB(2, 2));
    EXPECT_NE(dib.LoadDIBinDC(true), 0u);
}

TEST(c32bppDIB, SwapExchangesImagesAndKeepsEachObjectsSwitches)
{
    auto a = makeDib(10, 5, [](int, int) { return bgra(1, 2, 3, 255); });
    auto b = makeDib(3, 7, [](int, int) { return bgra(9, 8, 7, 255); });
    a->ImageType(ENUM_IMAGE_FORMAT::ImagePNG);
    a->SetOrginalFormat("png bytes");
    a->ManageOwnDC(true);
    // The context is opened before the swap so that the end of the test can show it stays with
    // this object and takes in the other bitmap.
    const plat::HDC dcA = a->LoadDIBinDC(true);
    a->Tag(QStringLiteral("a"));
    a->SwapDIBs(b.get());
    EXPECT_EQ(a->Width(), 3);
    EXPECT_EQ(a->Height(), 7);
    EXPECT_EQ(px(*a, 2, 6), bgra(9, 8, 7, 255));
    EXPECT_EQ(b->Width(), 10);
    EXPECT_EQ(b->ImageType(), ENUM_IMAGE_FORMAT::ImagePNG);
    QByteArray kept;
    EXPECT_TRUE(b->GetOrginalFormat(kept));
    EXPECT_EQ(kept, "png bytes");
    // `kept` still holds the bytes from the call above, so finding it empty proves that a failed
    // call clears its output.
    EXPECT_FALSE(a->GetOrginalFormat(kept));
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_EQ(a->Tag().toString(), QStringLiteral("a"));
    EXPECT_TRUE(a->ManageOwnDC());
    EXPECT_EQ(a->LoadDIBinDC(true), dcA);
    EXPECT_EQ(plat::GetCurrentObject(dcA, plat::OBJ_BITMAP), a->Handle()) << "the own DC holds the new DIB";

    // Swapping with null must leave the image as it was.
    a->SwapDIBs(nullptr);
    EXPECT_EQ(a->Width(), 3);
}
