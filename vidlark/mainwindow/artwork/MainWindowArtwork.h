#pragma once
// The pictures of the main window's own windows, drawn by the project: the
// shut-down countdown's background (a sleepy computer beside the warning
// that it will be switched off when the count reaches zero, and that the
// button below cancels it) and its cancel button's picture. The generator
// (vidlark_mainwindow_artwork) writes them beside the form files, where
// they are checked in; a test keeps the files equal to what the code draws.

#include <vector>

#include "vellumark/artwork/Artwork.h"

namespace vidlark::artwork {

// "FrmUnload.Picture.png" (496 x 248) and "FrmUnload.Cancelar.png" (32 x 32).
std::vector<vellumark::artwork::Piece> mainWindowPieces();

} // namespace vidlark::artwork
