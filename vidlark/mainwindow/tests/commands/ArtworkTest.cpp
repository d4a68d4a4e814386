// The main window's own pictures: the checked-in files are what the
// generator draws (build the target mainwindow_artwork to draw them again).

#include <gtest/gtest.h>

#include <QFile>

#include "platform/forms/PictureCodec.h"
#include "vidlark/mainwindow/artwork/MainWindowArtwork.h"

TEST(MainWindowArtwork, TheCheckedInPicturesAreWhatTheGeneratorDraws)
{
    for (const vellumark::artwork::Piece& piece : vidlark::artwork::mainWindowPieces()) {
        SCOPED_TRACE(piece.file.toStdString());
        QFile file(QStringLiteral(MAINWINDOW_FORMS "/") + piece.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "build the target mainwindow_artwork";
        // Both through the same PNG round trip (alpha is kept premultiplied).
        const auto decoded = plat::forms::decodePictureFile(file.readAll());
        const auto drawn = plat::forms::decodePictureFile(plat::forms::encodePng(piece.pixels));
        ASSERT_TRUE(decoded && drawn);
        ASSERT_EQ(decoded->width(), drawn->width());
        ASSERT_EQ(decoded->height(), drawn->height());
        for (int y = 0; y < drawn->height(); ++y)
            for (int x = 0; x < drawn->width(); ++x)
                ASSERT_EQ(decoded->pixel(x, y), drawn->pixel(x, y)) << x << "," << y;
    }
}
