#pragma once
// The list menu's commands that send a row's page address out of the
// program: the preview of a main-video-site row in the preview program, and
// the share pages of four networks in the browser. Only http and https
// page addresses are shared; the preview program gets one argument, the
// player address of a well-formed video identifier.

#include <functional>

#include <QString>

namespace vidlark {

class MainWindowCore;

// The identifier of the video a page address names, for the preview:
// eleven characters of letters, digits, "-" and "_"; empty when it names
// none (a channel page is fetched with `obterPagina` to find it).
QString IdentificadorPreview(const QString& endereco, const std::function<QString(const QString&)>& obterPagina);
// The main site's embedded-player address of the identifier.
QString EnderecoPlayer(const QString& identificador);
// The preview program: "Exe/glimra" in the program folder, else "glimra"
// on PATH; empty when there is none.
QString ProgramaPreview(const QString& pastaPrograma);

enum class RedeSocial { Facebook, Twitter, GooglePlus, Blogger };
// The network's share page with the address (and, for the blog, the
// title), each encoded byte by byte.
QString EnderecoCompartilhamento(RedeSocial rede, const QString& endereco, const QString& titulo);

// "Preview do arquivo" on the current row.
void PreviewArquivo(MainWindowCore& core, const QString& pastaPrograma, const std::function<QString(const QString&)>& obterPagina);
// "Compartilhe no ..." with the current row (empty values without one).
void Compartilhar(MainWindowCore& core, RedeSocial rede);

} // namespace vidlark
