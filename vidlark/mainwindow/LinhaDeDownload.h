#pragma once
// A row of the download list as one value: its nine columns, and what the
// grid keeps behind them (the row's key, its page address, its cached media
// link and its identity). Two functions move it between the grid and the
// value, and two between the value and a line of the list file (ListaTb.h);
// whatever reads, adds or writes a whole row goes through them, so where a
// column, a tag or a field lies is written here alone.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/RowsByKey.h"

namespace vidlark {

class IDownloadGrid;
class MainWindowCore;

struct LinhaDeDownload {
    // The row's key (the grid's row data). The list file has none: a row
    // read in gets a new one.
    int32_t chave = 0;
    // The check mark, field 0 of the file: written, and not read back (a
    // row added is unchecked).
    bool marcada = false;
    // The page address (the row's tag), field 1.
    QString endereco;
    // The columns, fields 2 to 10: the status as the number it shows ("50%"
    // shows 50; the file holds it bare).
    QString titulo, formato, servidor;
    double status = 0;
    QString pasta, arquivo, erro, copia, codigo;
    // The cached media link (the title cell's tag), field 11, and the row's
    // identity (RowIdentity.h), field 12; empty when the row has none.
    QString link;
    QString identidade;
    // The fields of the row's line in the list file it came from that were
    // in Windows-1252 (an older list's): they go back so, as they came.
    CamposWindows1252 windows1252 = 0;

    // The row at that index as it stands.
    static LinhaDeDownload daGrade(const IDownloadGrid& g, int32_t linha);
    // Adds it at the end of the core's list, with its key, its title and
    // format cells centred: the row by its key, none when it was not added
    // (or it left the list while it came in).
    std::optional<RowByKey> acrescentarNaLista(MainWindowCore& core) const;

    // A line of a list file as its fields hold it (the identity as it
    // stands: any text).
    static LinhaDeDownload doArquivo(ListaTbLinha&& linha);
    // Its line of the list file appended to `saida` (`campos` is memory the
    // calls share). A cached link too long for the file is left out (the
    // queue asks for a new one).
    void acrescentarAoArquivo(QByteArray& saida, QString& campos) const;

    // Its line stays within the longest line read and written
    // (kMaiorLinhaListaTb) whatever the program then writes in the fields
    // it writes itself: a title, a preset, a status, a folder and a file of
    // the longest the program makes, an error mark, a cached link and an
    // identity. A row enters the list only when this holds; each of those
    // fields keeps to its own bound from then on, so the row's line never
    // outgrows what the reader takes.
    bool cabeNaListaTb() const;
};

} // namespace vidlark
