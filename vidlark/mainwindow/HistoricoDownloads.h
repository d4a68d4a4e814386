#pragma once
// The download history's search and deletion, without the window: the
// statement of a search (every value the user typed is bound, never put in
// the text), the rows it finds as the history grid shows them, and the
// deletion of one row by its code.

#include <vector>

#include <QString>
#include <QVariantList>

#include "platform/runtime/Errors.h"

namespace plat::data {
class Connection;
class SqliteConnection;
} // namespace plat::data

namespace vidlark {

// The filters of a search. Blank filters (and a period missing either day)
// do not narrow it.
struct FiltroHistorico {
    QString titulo;      // a part of the title
    QString url;         // a part of the address
    QString dataInicial; // first and last day, "yyyy-mm-dd", both included
    QString dataFinal;
};

struct ConsultaSql {
    QString sql;
    QVariantList parametros;
};

// The search: every row of tblUrls the filters let through, oldest day
// first. A part of the title or of the address is found anywhere, whatever
// the case of any letter, by the function contem(texto, parte) that
// PesquisarHistorico gives the connection (the database's own LIKE ignores
// case for A to Z only).
ConsultaSql ConsultaHistorico(const FiltroHistorico& filtro);

// A row found, as the grid shows it.
struct RegistroHistorico {
    QString url;
    QString nomeArquivo;
    QString data; // "DD/MM/YYYY"
    QString hora;
    QString codigo;
};

// Runs the search on an open connection; the database's error otherwise.
plat::Result<std::vector<RegistroHistorico>> PesquisarHistorico(plat::data::SqliteConnection& db, const FiltroHistorico& filtro);
// Deletes the row of that code (a whole number above 0 as text); false
// for a text that is no such number (nothing runs), the database's error
// when the statement fails.
plat::Result<bool> ExcluirHistorico(plat::data::Connection& db, const QString& codigo);

} // namespace vidlark
