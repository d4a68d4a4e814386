// The burner's pictures: the checked-in files are what the generator draws.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/forms/PictureCodec.h"
#include "vidlark/media/artwork/MediaArtwork.h"

// Draws each picture afresh in memory and compares it with its decoded file under MEDIA_PICTURES,
// so a change to the drawing code fails here until the files are generated again.
TEST(BurnerPictures, TheCheckedInPicturesAreWhatTheGeneratorDraws)
{
    const QDir root(QStringLiteral(MEDIA_PICTURES));
    const auto pieces = vidlark::artwork::burnerPieces();
    // Without this count an empty list would skip the loop and pass.
    ASSERT_EQ(pieces.size(), 4u);
    for (const auto& piece : pieces) {
        QFile file(root.filePath(piece.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << piece.file.toStdString() << ": run the target `media_artwork`";
        // Comparing decoded pixels, not file bytes, lets the same picture pass however it was
        // encoded.
        const auto decoded = plat::forms::decodePictureFile(file.readAll());
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width(), 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(decoded->pixel(x, y), piece.pixels.pixel(x, y)) << piece.file.toStdString() << " at " << x << "," << y;
        // The shift leaves the top byte, the alpha: 0xFF000000 would give 255 and fail. The drawn
        // piece stands for the file too, as their pixels have just matched.
        EXPECT_EQ(piece.pixels.pixel(0, 0) >> 24, 0u) << piece.file.toStdString() << ": clear corners";
    }
}
