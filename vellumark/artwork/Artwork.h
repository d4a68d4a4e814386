#pragma once
// The library's artwork, drawn by the project from the geometry and colours
// the controls' descriptions give: every picture and sound file of the resource folder
// that ships beside the library. The generator (vellumark_artwork) writes
// them; the files are checked in, and a test keeps them equal to what the
// code draws.
//
// Each family of pictures is one function returning its pieces; a new family
// is one more entry in families() (Artwork.cpp).

#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/gdi/Surface.h"

namespace vellumark::artwork {

struct Piece {
    QString file; // relative to the resource folder: "BITMAP/111.png"
    plat::Surface pixels;
    QByteArray bytes{}; // a file that is no picture (a sound), written as it is
};

using Family = std::vector<Piece> (*)();
std::vector<Family> families();
std::vector<Piece> allPieces();

// USForm: the bitmap-theme frame pieces and caption strips (BITMAP/1xx and
// 2xx) and the flat-theme caption-button sprites (DESIGN/USForm.imgB<n>.png).
std::vector<Piece> formFramePieces();

// USOptionButton: the glyph strip, 12 x 103 with alpha (OPTIONBUTTON/101).
std::vector<Piece> optionButtonPieces();

// The message box: its four icons, 48 x 48 with alpha (USMSGBOX/101-104),
// and its three sounds (SOUNDS/101-103.wav).
std::vector<Piece> messageBoxPieces();

// USSysTray: its picture at design time, 32 x 32 (DESIGN/USSysTray.png).
std::vector<Piece> sysTrayPieces();

// USCheckBox: the glyph strip, 26 x 195 (CHECKBOX/101).
std::vector<Piece> checkBoxPieces();

// USButton: the hand pointer, 32 x 32 with alpha (USBUTTON/hand).
std::vector<Piece> handCursorPieces();

// The skinned scroll bar's twelve skins (BITMAP/SCR*.png), at the sizes and
// cell layouts its painter reads, magenta where grips and glyphs are clear.
std::vector<Piece> scrollBarPieces();

// USComboBox: the two 7 x 6 drop arrows, enabled and disabled, with alpha
// (USCOMBOBOX/arrow1, arrow2).
std::vector<Piece> comboArrowPieces();

// USRibbon: its three skin sets and the pictures all themes share (DESIGN/USRibbon.*.png).
std::vector<Piece> ribbonPieces();

// USToolBar: the five glyphs of its buttons page (BITMAP/501-505) and the
// picture of its icon scratch surface (BITMAP/506), 16 x 16 with alpha.
std::vector<Piece> toolbarPieces();

// USCalendar: the month buttons' chevrons, 16 x 16 with alpha
// (USCALENDAR/back, fwd); USTab's page: its remove glyph (USTAB/remove).
std::vector<Piece> calendarTabPieces();

// ppgUSFlexGrid: its Remove, previous and next buttons, 16 x 16 with alpha
// (USFLEXGRID/remove, previous, next).
std::vector<Piece> gridPagePieces();

} // namespace vellumark::artwork
