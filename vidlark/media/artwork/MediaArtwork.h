#pragma once
// The pictures the media windows load from the program folder's "Media":
// the convert button's two faces, 24 x 24 with alpha, anti-aliased.
// Video.png: a white play sign on a blue film frame with sprocket holes;
// Cancel.png: a white cross on a red disc. The generator
// (vidlark_media_artwork) writes them into vidlark/Media, where they are
// checked in; a test keeps the files equal to what the code draws.

#include <vector>

#include "vellumark/artwork/Artwork.h"

namespace vidlark::artwork {

// Pieces named relative to the program folder ("Media/Video.png").
std::vector<vellumark::artwork::Piece> mediaPieces();
// The burner window's: Burn.png, Folder.png, Add.png and Remove.png.
std::vector<vellumark::artwork::Piece> burnerPieces();

} // namespace vidlark::artwork
