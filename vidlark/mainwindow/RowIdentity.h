#pragma once
// A row's identity: a random text drawn for a list row the first time it
// makes a file (FinishedFiles::newRowIdentity), by which the program's
// record of finished files knows the files it made for that row
// (FileOwner::identity), together with the list the row belongs to: the
// list open (FileOwner::list). The tag of the row's file cell holds it;
// the list file keeps it as its field 12 (ListaTb.h:
// ListaTbLinha::identidade). A row without one owns no file.

#include <cstdint>
#include <vector>

#include <QString>

#include "vidlark/core/FinishedFiles.h"

namespace vidlark {

class IDownloadGrid;
class MainWindowCore;

// The row's identity; empty when it has none.
QString IdentidadeDaLinha(const IDownloadGrid& g, int32_t linha);
// A row's identity as a list file gives it: kept only when it is one.
void DefinirIdentidadeDaLinha(IDownloadGrid& g, int32_t linha, const QString& identidade);
// The list the rows belong to, as the record of finished files names it:
// empty for the user's default list, else the key of the list file open
// (ChaveListaTb).
QString ListaDosArquivos(const MainWindowCore& core);
// A row as the owner of the files it makes: its page address, its
// identity and its list. A row gets its identity when it first makes a
// file (`criar`); until then it owns nothing.
FileOwner DonoDaLinha(MainWindowCore& core, int32_t linha, bool criar = false);
// The owners among those rows, for the record to forget once they leave
// the list (rows that never made a file are passed over).
std::vector<FileOwner> DonosDasLinhas(const MainWindowCore& core, const std::vector<int32_t>& linhas);

} // namespace vidlark
