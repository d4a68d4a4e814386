/*
 * Puts text, file lists and pictures on the clipboard and reads them back through the same set of
 * functions. The clipboard is one shared state, so the steps within a test depend on order: a set
 * that succeeds takes the place of the earlier content, while a refused one leaves it there for
 * the next check.
 */
#include "platform/shell/Clipboard.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

TEST(Clipboard, TextAndFileLists)
{
    ASSERT_TRUE(setClipboardText(QStringLiteral("Atenção: ação")));
    EXPECT_TRUE(clipboardHasFormat(ClipboardFormat::Text));
    EXPECT_FALSE(clipboardHasFormat(ClipboardFormat::Files));
    EXPECT_EQ(clipboardText(), QStringLiteral("Atenção: ação"));

    QTemporaryDir dir;
    // Neither file is created, so a list is accepted by name alone. The space, #, % and ç are
    // characters that a URL form would have to escape and restore.
    const QStringList files = {dir.filePath(QStringLiteral("a b.mp3")), dir.filePath(QStringLiteral("ç#%.flv"))};
    ASSERT_TRUE(setClipboardFiles(files));
    EXPECT_TRUE(clipboardHasFormat(ClipboardFormat::Files));
    EXPECT_EQ(clipboardFiles(), files);
    EXPECT_FALSE(clipboardHasFormat(ClipboardFormat::Bitmap));

    // A relative name goes on the clipboard as a full path.
    ASSERT_TRUE(setClipboardFiles({QStringLiteral("relativo.txt")}));
    EXPECT_EQ(clipboardFiles(), QStringList{QDir::current().absoluteFilePath(QStringLiteral("relativo.txt"))});

    // An empty list and a list holding just an empty name are both refused.
    EXPECT_FALSE(setClipboardFiles({}));
    EXPECT_FALSE(setClipboardFiles({QString()}));

    clearClipboard();
    EXPECT_TRUE(clipboardText().isEmpty());
    EXPECT_TRUE(clipboardFiles().isEmpty());
}

TEST(Clipboard, PicturesAreBitmapsAndMetafilesAreRefused)
{
    // Drawn by GDI: alpha bytes 0, which must not make the picture vanish.
    Surface picture(3, 2, 0x00336699u);
    picture.setPixel(2, 1, 0x00FF0000u);
    ASSERT_TRUE(setClipboardPicture(picture));
    EXPECT_TRUE(clipboardHasFormat(ClipboardFormat::Bitmap));
    EXPECT_TRUE(clipboardHasFormat(ClipboardFormat::Dib));
    EXPECT_FALSE(clipboardHasFormat(ClipboardFormat::Metafile));
    EXPECT_FALSE(clipboardHasFormat(ClipboardFormat::EnhancedMetafile));

    for (ClipboardFormat format : {ClipboardFormat::Bitmap, ClipboardFormat::Dib}) {
        auto back = clipboardPicture(format);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->width(), 3);
        ASSERT_EQ(back->height(), 2);
        // The pixel went in as 0x00336699 and comes back as 0xFF336699: the colour is kept and the
        // alpha byte becomes opaque.
        EXPECT_EQ(back->pixel(0, 0), 0xFF336699u);
        EXPECT_EQ(back->pixel(2, 1), 0xFFFF0000u);
    }
    EXPECT_FALSE(clipboardPicture(ClipboardFormat::Metafile).has_value());
    EXPECT_FALSE(clipboardPicture(ClipboardFormat::EnhancedMetafile).has_value());

    // Refused formats leave the clipboard as it was.
    EXPECT_FALSE(setClipboardPicture(Surface(2, 2, 0xFF000000u), ClipboardFormat::Metafile));
    EXPECT_FALSE(setClipboardPicture(Surface(2, 2, 0xFF000000u), ClipboardFormat::EnhancedMetafile));
    EXPECT_FALSE(setClipboardPicture(Surface()));
    EXPECT_EQ(clipboardPicture()->pixel(0, 0), 0xFF336699u);

    // Text displaces the picture, so the read without a format has nothing to give.
    ASSERT_TRUE(setClipboardText(QStringLiteral("texto")));
    EXPECT_FALSE(clipboardPicture().has_value());
}
