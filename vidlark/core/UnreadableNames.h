#pragma once
// The refusal of a name the user chose that the program cannot read: a
// folder or file whose name on disk is no UTF-8 (a Latin-1 "é" of an older
// system) reaches the program as a text that names something else
// (platform/runtime/ReadableNames.h). It is refused where it is chosen, in
// these words, and nothing is made or written for it.

#include <QString>

namespace vidlark {

// Where the refusal is said: a message box (markup), a reason that follows
// another lead in one (markup, without "Atenção"), or a field's tip (plain text).
enum class FormaAviso { Caixa, Motivo, Dica };

// The refusal of `caminho` ("<b>Atenção</b>: O nome <b>café</b> contém
// caracteres que o Vidlark não consegue ler. Renomeie a pasta ou escolha
// outra."), naming the name that cannot be read; empty when the path
// names what was chosen. `arquivo`: a file was chosen, else a folder (the
// advice names what to rename: a file only when its own name is the one).
QString AvisoNomeIlegivel(const QString& caminho, bool arquivo, FormaAviso forma = FormaAviso::Caixa);

} // namespace vidlark
