// The media windows' pictures (the converters' and the burner's): the
// checked-in files are what the generator draws, and each face reads as it
// should at a glance (the play sign white on blue, the cross white on red,
// clear corners).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/forms/PictureCodec.h"
#include "vidlark/media/artwork/MediaArtwork.h"

namespace {

// The checked-in file of every piece holds exactly the piece's pixels.
void expectCheckedIn(const std::vector<vellumark::artwork::Piece>& pieces)
{
    const QDir root(QStringLiteral(MEDIA_PICTURES));
    for (const auto& piece : pieces) {
        QFile file(root.filePath(piece.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << piece.file.toStdString() << ": run the target `media_artwork`";
        const auto decoded = plat::forms::decodePictureFile(file.readAll());
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width(), 24);
        ASSERT_EQ(decoded->height(), 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(decoded->pixel(x, y), piece.pixels.pixel(x, y)) << piece.file.toStdString() << " at " << x << "," << y;
        EXPECT_EQ(piece.pixels.pixel(0, 0) >> 24, 0u) << piece.file.toStdString() << ": clear corners";
    }
}

} // namespace

TEST(MediaArtwork, TheCheckedInPicturesAreWhatTheGeneratorDraws)
{
    const auto pieces = vidlark::artwork::mediaPieces();
    ASSERT_EQ(pieces.size(), 2u);
    expectCheckedIn(pieces);
    const auto burner = vidlark::artwork::burnerPieces();
    ASSERT_EQ(burner.size(), 4u);
    expectCheckedIn(burner);
    const plat::Surface& video = pieces[0].pixels;
    const plat::Surface& cancel = pieces[1].pixels;
    EXPECT_EQ(video.pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(video.pixel(11, 12) & 0xFFFFFFu, 0xFFFFFFu); // the play sign
    EXPECT_GT(video.pixel(5, 12) & 0xFFu, video.pixel(5, 12) >> 16 & 0xFFu); // blue around it
    EXPECT_EQ(cancel.pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(cancel.pixel(12, 12) & 0xFFFFFFu, 0xFFFFFFu); // the cross
    EXPECT_GT(cancel.pixel(12, 5) >> 16 & 0xFFu, cancel.pixel(12, 5) & 0xFFu); // red around it
}
