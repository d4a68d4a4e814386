// The main window's own pictures: the checked-in files are what the
// generator draws (build the target mainwindow_artwork to draw them again).

#include <gtest/gtest.h>

#include "testing/CheckedInPicture.h"
#include "vidlark/mainwindow/artwork/MainWindowArtwork.h"

TEST(MainWindowArtwork, TheCheckedInPicturesAreWhatTheGeneratorDraws)
{
    for (const vellumark::artwork::Piece& piece : vidlark::artwork::mainWindowPieces())
        EXPECT_EQ(testing_support::checkedInPictureDifference(QStringLiteral(MAINWINDOW_FORMS "/") + piece.file, piece.pixels).toStdString(), "")
            << piece.file.toStdString() << ": build the target mainwindow_artwork";
}
