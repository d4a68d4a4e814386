// glimra_artwork <file>: writes the preview program's icon (32 x 32) as a
// PNG file (the checked-in frmPrincipal.Icon.png is made so).

#include <cstdio>

#include <QSaveFile>
#include <QString>

#include "glimra/artwork/GlimraIcon.h"
#include "platform/forms/PictureCodec.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: glimra_artwork <file>\n");
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(plat::forms::encodePng(glimra::artwork::glimraIcon(32))) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
