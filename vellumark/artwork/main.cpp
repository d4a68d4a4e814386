// vellumark_artwork <folder>: writes every piece of the library's artwork
// into the folder, pictures as PNG files and sounds as WAVE files (the
// checked-in resources are made so).

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/forms/PictureCodec.h"
#include "vellumark/artwork/Artwork.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellumark_artwork <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    int written = 0;
    for (const vellumark::artwork::Piece& piece : vellumark::artwork::allPieces()) {
        const QString path = root.filePath(piece.file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(piece.bytes.isEmpty() ? plat::forms::encodePng(piece.pixels) : piece.bytes) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++written;
    }
    std::printf("%d files written to %s\n", written, qPrintable(root.path()));
    return 0;
}
