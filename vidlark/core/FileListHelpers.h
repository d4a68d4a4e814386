#pragma once
// Helpers the windows share for files and forms: filling file grids with
// size and duration, media files by extension, the usual extension of a
// download, a file name not yet taken, sizes, durations as clock text,
// centring a status line, closing every window, a download row by its key,
// database values as text, the product name as one word, and the folders a
// download row can keep.

#include <cstdint>

#include <QString>
#include <QVariant>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vellumark {
class IFlexGrid;
class ILabel;
} // namespace vellumark

namespace vidlark {

// For every row: column 3 "Aguardando..."; for the rows from
// `PrimeiraLinha` on also column 1, the size of the file in column 0, and
// column 2, its duration ("hh:mm:ss"). Rows added to a list pass their
// first index, so the files listed before are not read again.
void AtualizarLista(vellumark::IFlexGrid& Grid, int32_t PrimeiraLinha = 0);
// True for the 30 audio and video extensions the converters take (any case).
bool ExtensaoMidiaValida(const QString& Nome);
// The usual extension (no dot) of a downloaded file's container, by its
// content; "flv" when the content is not recognised.
QString ExtensaoArquivo(const QString& Caminho);
// The path, or when a file of that path exists the first free
// "name(n).ext" (n from 1 to 32767) in the same folder; a name without an
// extension gets "(n)" at its end. Empty when every number is taken.
QString NomeArquivoUnico(const QString& Caminho);
// The size in bytes; 0 when the file is missing or unreadable.
int64_t TamanhoArquivo(const QString& Caminho);
// Seconds as "hh:mm:ss" (whole seconds, halves to even; the hours go on
// past 24; a negative number counts as its absolute value).
QString FormatarTempo(double Segundos);
// Sets the caption and centres the label in `Largura` (container units).
void CentralizarTexto(vellumark::ILabel& Rotulo, float Largura, const QString& Texto);
// Unloads every loaded form but those named like `Manter` (null: all).
void DescarregarFormularios(const plat::forms::Form* Manter);
// The first row whose row data is the key; -1 when none is (0 would name
// the first row).
int32_t LocalizarLinha(int32_t Chave, const vellumark::IFlexGrid& Grid);
// Empty for a database null or a value that is no text, else the text.
QString NuloParaTexto(const QVariant& Valor);
// "Vidlark" without accents and blanks.
QString NomeProdutoSemEspacos();
// A folder the download list's file can keep: one without TAB, CR or LF,
// which the file cannot hold (it has no escaping: the row would come back
// pointing elsewhere, without its cached link).
bool PastaCabeNaListaTb(const QString& pasta);
// Why such a folder is refused, as the dialogs and boxes say it.
QString MotivoPastaForaDaListaTb();

} // namespace vidlark
