#pragma once
// Context menus made from a list of item texts, each "text|KIND" with KIND
// (any case) TEXTO (an item), DESABILITADO (a greyed item) or SEPARADOR (a
// separator line; its text is ignored). Element i of the list is item
// number i + 1; an element of another kind adds nothing but keeps its
// number. "&" in a text marks the item's access key.

#include <cstdint>

#include <QStringList>

namespace vidlark {

// Shows the menu at the mouse pointer, owned by the window; the number of
// the item chosen, 0 when none was. A list with an element without "|"
// shows nothing and gives 0.
int32_t MostrarMenu(uint64_t Janela, const QStringList& Itens);
// The same at a screen position in pixels.
int32_t MostrarMenuEm(uint64_t Janela, int32_t X, int32_t Y, const QStringList& Itens);

} // namespace vidlark
