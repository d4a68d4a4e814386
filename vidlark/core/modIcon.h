#pragma once
// The main window's icons from the program's own icon resource.

#include <cstdint>

#include <QString>

namespace vidlark {

// Gives the window (and, with `TambemDono`, its top owner: the last window
// reached by following the owner links) the large and the small icon of
// the resource ("EXEICON"), at the system's icon sizes. Failures are
// ignored: an unknown resource leaves the icons as they were.
void DefinirIcone(uint64_t Janela, const QString& Recurso, bool TambemDono);

// The icon of a resource at a size, made once and kept by the program (as a
// shared icon: callers never destroy it); 0 for an unknown resource.
uint64_t carregarIconeRecurso(const QString& Recurso, int largura, int altura);

} // namespace vidlark
