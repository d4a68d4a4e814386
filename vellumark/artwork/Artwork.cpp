/*
 * Gathers the pieces of the artwork families into one list, in the order families() gives.
 */
#include "vellumark/artwork/Artwork.h"

namespace vellumark::artwork {

std::vector<Family> families()
{
    return {formFramePieces, optionButtonPieces, sysTrayPieces, checkBoxPieces, handCursorPieces, scrollBarPieces, messageBoxPieces, comboArrowPieces,
            toolbarPieces, calendarTabPieces, ribbonPieces, gridPagePieces};
}

std::vector<Piece> allPieces()
{
    std::vector<Piece> all;
    // The inner loop keeps family()'s temporary vector alive, so its pieces can be moved out.
    for (Family family : families())
        for (Piece& piece : family())
            all.push_back(std::move(piece));
    return all;
}

} // namespace vellumark::artwork
