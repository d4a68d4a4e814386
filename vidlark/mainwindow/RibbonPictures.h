#pragma once
// The main window's own pictures, drawn here (no outside artwork): the
// ribbon buttons' icons, named by what they show so that a command's row
// (CommandTable.h) picks its own, and the four tip pictures.

#include <cstdint>

#include "platform/gdi/Surface.h"

namespace vidlark {

enum class FiguraBotao : uint8_t {
    Nenhuma,
    PaginaMais,  // a page with a green plus
    PaginasMais, // two pages and a plus
    PaginaX,     // a page with a red cross
    Seta,        // an arrow onto a tray
    Parar,       // a red stop sign
    Engrenagem,  // a gear
    Globo,       // a globe
    Filme,       // a film strip with a play sign
    Nota,        // a note
    Disco,       // a disc
    Relogio,     // a clock
    Informacao,  // an information sign
};

// A button's icon, `size` x `size` pixels, premultiplied BGRA with alpha;
// a null surface for Nenhuma.
plat::Surface ImagemBotaoRibbon(FiguraBotao figura, int size);
// Tip picture 0 to 3 (idea, information, warning, done).
plat::Surface ImagemDica(int indice, int size);

} // namespace vidlark
