// vidlark_media_artwork <folder>: writes the media windows' pictures into
// the folder (the program folder's layout: Media/Video.png ...).

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/forms/PictureCodec.h"
#include "vidlark/media/artwork/MediaArtwork.h"

int main(int argc, char** argv)
{
    // Wrong usage ends with 2, a picture that cannot be written with 1, so a calling script can
    // tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vidlark_media_artwork <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    auto pieces = vidlark::artwork::mediaPieces();
    for (auto& piece : vidlark::artwork::burnerPieces())
        pieces.push_back(std::move(piece));
    for (const vellumark::artwork::Piece& piece : pieces) {
        const QString path = root.filePath(piece.file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        // QSaveFile puts the new content in place only on commit, so a failure leaves that
        // picture's earlier file as it was. Pictures written before the failing one stay.
        if (!file.open(QIODevice::WriteOnly) || file.write(plat::forms::encodePng(piece.pixels)) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
