// vidlark_mainwindow_artwork <folder>: writes the main window's pictures
// into the folder (beside the form files).

#include <cstdio>

#include <QDir>
#include <QSaveFile>

#include "platform/forms/PictureCodec.h"
#include "vidlark/mainwindow/artwork/MainWindowArtwork.h"

// Encodes each piece as PNG and saves it under its own name in the folder; the first failure ends
// the run with 1, and pictures already committed stay.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vidlark_mainwindow_artwork <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const vellumark::artwork::Piece& piece : vidlark::artwork::mainWindowPieces()) {
        // QSaveFile replaces the target only at commit(), so a failed write leaves the old picture
        // as it was.
        QSaveFile file(root.filePath(piece.file));
        if (!file.open(QIODevice::WriteOnly) || file.write(plat::forms::encodePng(piece.pixels)) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(root.filePath(piece.file)));
            return 1;
        }
    }
    return 0;
}
