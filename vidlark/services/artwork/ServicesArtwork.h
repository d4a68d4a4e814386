#pragma once
// The pictures of the services' windows, drawn by the project: the
// backgrounds of the splash, the update assistant and the short-address
// window, the error-report window's fixed picture, the buttons' pictures
// and the two animated pictures (GIF89a). The generator (vidlark_services_artwork)
// writes the picture files beside the form files and puts the bytes that a
// form holds itself (the animations, the report's picture) into its form
// file; the files are checked in, and a test keeps them equal to what the
// code draws.

#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/gdi/Surface.h"

namespace vidlark::artwork {

// A picture file beside the form files ("FrmSplash.Picture.png").
struct PictureFile {
    QString file;
    plat::Surface pixels;
};

// Bytes a form file holds in a control's property ("GIF", "Image").
struct FormBytes {
    QString form;     // "FrmSplash"
    QString control;  // "USAnimatedImage1"
    QString property; // "GIF"
    QByteArray bytes;
};

std::vector<PictureFile> pictureFiles();
std::vector<FormBytes> formBytes();

// The frames written as an endlessly looping GIF89a (one palette for all
// frames, at most 256 colours; `delayCs` hundredths of a second a frame).
QByteArray encodeAnimation(const std::vector<plat::Surface>& frames, int delayCs);

} // namespace vidlark::artwork
