/*
 * Checks who owns the native handles behind pictures, how pictures draw into a device context, and
 * how dropped files become a data object. A small picture with four different corners serves most
 * picture tests, so a flip or a mirror shows in a single pixel. Ownership is tested by asking for
 * a handle's object type after its picture has gone out of scope.
 */
#include <gtest/gtest.h>

#include "platform/forms/DataObject.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/DropFiles.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "testing/GdiCanvas.h"

using namespace plat::forms;

namespace {

// Written as alpha, red, green, blue. Canvas pixels are compared without the alpha byte, hence the
// masks with 0xFFFFFF below.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// 2 x 2: red, green over blue, white.
plat::Surface quad()
{
    plat::Surface s(2, 2);
    s.setPixel(0, 0, kRed);
    s.setPixel(1, 0, kGreen);
    s.setPixel(0, 1, kBlue);
    s.setPixel(1, 1, kWhite);
    return s;
}

} // namespace

TEST(StdPictureHandle, BitmapsAreMadeOnceAndOwned)
{
    plat::HGDIOBJ handle = 0;
    {
        PictureRef picture = StdPicture::fromSurface(quad());
        handle = picture->Handle();
        ASSERT_EQ(plat::GetObjectType(handle), plat::OBJ_BITMAP);
        EXPECT_EQ(picture->Handle(), handle);
        EXPECT_EQ(plat::GetBitmapSurface(handle)->pixel(1, 0), kGreen);
        StdPicture copy = *picture;
        EXPECT_NE(copy.Handle(), handle) << "a copy makes its own";
    }
    EXPECT_EQ(plat::GetObjectType(handle), 0) << "destroyed with the picture";
    EXPECT_EQ(StdPicture::empty()->Handle(), 0u);
}

TEST(StdPictureHandle, RenderTakesAHimetricSourceUpwards)
{
    PictureRef picture = StdPicture::fromSurface(quad());
    // Width and Height are in HIMETRIC, and the source's y axis points up. Starting at y = h with
    // a height of -h therefore reads from the top row down, which gives an upright picture.
    const int32_t w = picture->Width(), h = picture->Height();
    Canvas canvas(6, 4, 0);
    // The usual call: upright.
    ASSERT_TRUE(picture->Render(canvas.dc, 0, 0, 2, 2, 0, h, w, -h));
    EXPECT_EQ(canvas.px(0, 0), kRed & 0xFFFFFF) << "copies colours only, as GDI does";
    EXPECT_EQ(canvas.px(0, 1), kBlue & 0xFFFFFF);
    // A positive source height: upside down; a negative width: mirrored.
    ASSERT_TRUE(picture->Render(canvas.dc, 2, 0, 2, 2, 0, 0, w, h));
    EXPECT_EQ(canvas.px(2, 0), kBlue & 0xFFFFFF);
    ASSERT_TRUE(picture->Render(canvas.dc, 4, 0, 2, 2, w, h, -w, -h));
    // The source starts at the right edge and runs left, so green, the top right corner, lands at
    // (4, 0) and blue, the bottom left one, at (5, 1).
    EXPECT_EQ(canvas.px(4, 0), kGreen & 0xFFFFFF);
    EXPECT_EQ(canvas.px(5, 1), kBlue & 0xFFFFFF);
    // Stretched, and the bottom half only.
    ASSERT_TRUE(picture->Render(canvas.dc, 0, 2, 4, 2, 0, h / 2, w, -h / 2));
    // Starting at h / 2 and going down leaves the row blue, white. Stretched to 4 x 2 it fills
    // columns 0 and 1 with blue and columns 2 and 3 with white.
    EXPECT_EQ(canvas.px(1, 2), kBlue & 0xFFFFFF);
    EXPECT_EQ(canvas.px(3, 3), kWhite & 0xFFFFFF);
    EXPECT_FALSE(StdPicture::empty()->Render(canvas.dc, 0, 0, 2, 2, 0, 0, 1, 1));
}

TEST(StdPictureHandle, IconsDrawWithTheirMask)
{
    plat::Surface pixels = quad();
    pixels.setPixel(1, 1, 0); // clear
    PictureRef icon = StdPicture::fromSurface(pixels, PictureType::Icon);
    plat::ICONINFO info;
    ASSERT_TRUE(plat::GetIconInfo(icon->Handle(), &info));
    // GetIconInfo hands out bitmaps of its own making, so the caller deletes both; the icon itself
    // stays with its picture.
    plat::DeleteObject(info.hbmColor);
    plat::DeleteObject(info.hbmMask);
    Canvas canvas(2, 2, 0x00123456);
    ASSERT_TRUE(icon->Render(canvas.dc, 0, 0, 2, 2, 0, icon->Height(), icon->Width(), -icon->Height()));
    EXPECT_EQ(canvas.px(0, 0) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(canvas.px(1, 1), 0x00123456u) << "the clear pixel leaves the target";
}

TEST(StdPictureHandle, PicturesFromHandlesOwnThem)
{
    const plat::HBITMAP bitmap = plat::CreateBitmapFromSurface(quad());
    {
        PictureRef picture = PictureFromHandle(bitmap, PictureType::Bitmap);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Type(), PictureType::Bitmap);
        EXPECT_EQ(picture->Handle(), bitmap);
        EXPECT_EQ(picture->widthPixels(), 2);
        EXPECT_EQ(picture->pixels().pixel(0, 1), kBlue);
    }
    EXPECT_EQ(plat::GetObjectType(bitmap), 0);

    PictureRef source = StdPicture::fromSurface(quad(), PictureType::Icon);
    // The source picture owns its handle, so a copy is passed on. With the same handle, two
    // pictures would each destroy it.
    const plat::HICON icon = plat::CopyIcon(source->Handle());
    PictureRef fromIcon = PictureFromHandle(icon, PictureType::Icon);
    ASSERT_TRUE(fromIcon);
    EXPECT_EQ(fromIcon->pixels().pixel(1, 1), kWhite);
    EXPECT_EQ(fromIcon->Handle(), icon);

    const plat::HBITMAP other = plat::CreateBitmapFromSurface(quad());
    EXPECT_EQ(PictureFromHandle(other, PictureType::Metafile), nullptr);
    EXPECT_EQ(PictureFromHandle(other, PictureType::Icon), nullptr);
    EXPECT_NE(plat::GetObjectType(other), 0) << "a refused handle stays the caller's";
    // Neither refusal took the bitmap over, so it must be deleted here.
    plat::DeleteObject(other);
}

TEST(DataObject, FilesFromADropAndTheirList)
{
    DataObjectFiles files;
    EXPECT_TRUE(files.Add(QStringLiteral("b")));
    EXPECT_TRUE(files.Add(QStringLiteral("a"), 1));
    EXPECT_TRUE(files.Add(QStringLiteral("c"), 3));
    // Positions count from 1, and Count + 1 appends. After b, a goes in at 1 and c at 3; with
    // three files held, 4 would be the last place allowed, so 5 is refused.
    EXPECT_FALSE(files.Add(QStringLiteral("x"), 5));
    EXPECT_FALSE(files.Add(QString()));
    EXPECT_EQ(files.Count(), 3);
    EXPECT_EQ(files.Item(1), QStringLiteral("a"));
    EXPECT_EQ(files.Item(3), QStringLiteral("c"));
    EXPECT_TRUE(files.Item(0).isEmpty());
    EXPECT_TRUE(files.Item(4).isEmpty());
    files.Clear();
    EXPECT_EQ(files.Count(), 0);

    // This test has no fixture to prepare the window layer, so it resets the layer itself, before
    // and after.
    plat::testing::resetWindowLayer();
    std::shared_ptr<DataObject> data;
    plat::CreateWindowOptions options;
    options.className = QStringLiteral("DropTarget");
    options.style = plat::WS_VISIBLE | plat::WS_POPUP;
    options.width = options.height = 50;
    options.procedure = [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
        if (m != plat::WM_DROPFILES)
            return plat::DefWindowProc(h, m, w, l);
        data = DataObject::fromDrop(w);
        // Ends the life of the drop handle. The data object is read only after this, so fromDrop
        // must have taken the file names out by now.
        plat::DragFinish(w);
        return 0;
    };
    const plat::HWND window = plat::CreateWindowEx(options);
    plat::DragAcceptFiles(window, true);
    ASSERT_TRUE(plat::DeliverFileDrop({5, 5}, {QStringLiteral("/tmp/one.png"), QStringLiteral("/tmp/two words.png")}));
    plat::DoEvents();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetFormat(vbCFFiles));
    EXPECT_FALSE(data->GetFormat(1));
    EXPECT_EQ(data->Files().Count(), 2);
    EXPECT_EQ(data->Files().Item(2), QStringLiteral("/tmp/two words.png"));
    EXPECT_EQ(DataObject::fromDrop(12345), nullptr);
    EXPECT_FALSE(DataObject().GetFormat(vbCFFiles));
    plat::DestroyWindow(window);
    plat::testing::resetWindowLayer();
}
