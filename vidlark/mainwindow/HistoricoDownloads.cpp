/*
 * Searches and deletes rows of tblUrls with bound parameters. PesquisarHistorico registers contem
 * on the connection, has ConsultaHistorico compose the statement, runs it and turns each record
 * into display text. The registration must come before the run, because SQLite looks up function
 * names when it prepares a statement. ExcluirHistorico stands apart and needs no such function.
 * Database errors go back to the caller in the plat::Result.
 */
#include "vidlark/mainwindow/HistoricoDownloads.h"

#include <sqlite3.h>

#include "platform/data/Connection.h"
#include "platform/data/SqliteConnection.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"

namespace vidlark {

namespace {

// A day as the table keeps it ("yyyy-mm-dd") as the grid shows it
// ("DD/MM/YYYY"); any other text as the date formatter reads it.
QString diaParaGrade(const QString& dia, vellumark::VL& vl)
{
    // isDigit alone also accepts the digits of other scripts, so the code is held to ASCII as
    // well.
    auto digitos = [&dia](qsizetype from, qsizetype n) {
        for (qsizetype i = from; i < from + n; ++i)
            if (!dia[i].isDigit() || dia[i].unicode() > 127)
                return false;
        return true;
    };
    // The size test comes first and keeps every index in range. Only the shape is checked, not the
    // calendar: "9999-88-77" becomes "77/88/9999".
    if (dia.size() == 10 && dia[4] == u'-' && dia[7] == u'-' && digitos(0, 4) && digitos(5, 2) && digitos(8, 2))
        return dia.mid(8, 2) + QLatin1Char('/') + dia.mid(5, 2) + QLatin1Char('/') + dia.left(4);
    return dia.isEmpty() ? dia : vl.VL_FormatarDataEx(dia, QStringLiteral("DD/MM/YYYY"));
}

// contem(texto, parte): 1 when the part occurs in the text, whatever the
// case of any letter ("MÚSICA" finds "música"); 0 for a Null text.
void contem(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto texto = [](sqlite3_value* value) {
        // The text is asked for before its byte count, since this call may convert the value to
        // UTF-16; the bytes are then halved to give the number of units.
        const auto* units = static_cast<const QChar*>(sqlite3_value_text16(value));
        return units ? QString(units, sqlite3_value_bytes16(value) / 2) : QString();
    };
    sqlite3_result_int(context, texto(argv[0]).contains(texto(argv[1]), Qt::CaseInsensitive) ? 1 : 0);
}

} // namespace

ConsultaSql ConsultaHistorico(const FiltroHistorico& filtro)
{
    ConsultaSql c;
    // This condition lets every filter simply append its own AND. It also keeps the list to codes
    // that ExcluirHistorico accepts.
    c.sql = QStringLiteral("SELECT * FROM tblUrls WHERE Codigo > 0");
    if (!filtro.titulo.trimmed().isEmpty()) {
        // Each placeholder is added together with its value, so the order matches whichever
        // filters are set: with a title and an address but no period, the title is bound first and
        // the address second.
        c.sql += QStringLiteral(" AND contem(NomeArquivo, ?)");
        c.parametros << filtro.titulo.trimmed();
    }
    if (!filtro.dataInicial.isEmpty() && !filtro.dataFinal.isEmpty()) {
        // Days written "yyyy-mm-dd" have a fixed width with the year first, so comparing them as
        // text gives the order of the calendar.
        c.sql += QStringLiteral(" AND DataInclusao >= ? AND DataInclusao <= ?");
        c.parametros << filtro.dataInicial << filtro.dataFinal;
    }
    if (!filtro.url.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND contem(Url, ?)");
        c.parametros << filtro.url.trimmed();
    }
    c.sql += QStringLiteral(" ORDER BY DataInclusao");
    return c;
}

plat::Result<std::vector<RegistroHistorico>> PesquisarHistorico(plat::data::SqliteConnection& db, const FiltroHistorico& filtro)
{
    // Registering the same name again replaces the earlier function, so every search can do it.
    if (db.handle())
        sqlite3_create_function_v2(db.handle(), "contem", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr, &contem,
                                   nullptr, nullptr, nullptr);
    const ConsultaSql consulta = ConsultaHistorico(filtro);
    auto resultado = db.execute(consulta.sql, consulta.parametros);
    if (!resultado)
        return resultado.error();
    plat::data::Recordset& rs = *resultado.value();
    // SELECT * leaves the column order to the table, so the fields are found by name, once before
    // the loop.
    const int url = rs.fieldIndex(QStringLiteral("Url"));
    const int nome = rs.fieldIndex(QStringLiteral("NomeArquivo"));
    const int data = rs.fieldIndex(QStringLiteral("DataInclusao"));
    const int hora = rs.fieldIndex(QStringLiteral("HoraInclusao"));
    const int codigo = rs.fieldIndex(QStringLiteral("Codigo"));
    vellumark::VL vl;
    std::vector<RegistroHistorico> registros;
    // A negative count is raised to 0, since the cast would turn it into a huge size.
    registros.reserve(static_cast<size_t>(std::max<qint64>(0, rs.recordCount())));
    for (; !rs.eof(); rs.moveNext()) {
        registros.push_back({NuloParaTexto(rs.value(url)), NuloParaTexto(rs.value(nome)), diaParaGrade(NuloParaTexto(rs.value(data)), vl),
                             NuloParaTexto(rs.value(hora)), NuloParaTexto(rs.value(codigo))});
    }
    return registros;
}

plat::Result<bool> ExcluirHistorico(plat::data::Connection& db, const QString& codigo)
{
    bool numero = false;
    const qlonglong valor = codigo.trimmed().toLongLong(&numero);
    // " 12 " passes as 12, while "12a", an empty text and "0" stop here.
    if (!numero || valor <= 0)
        return false;
    const auto feito = db.execute(QStringLiteral("DELETE FROM tblUrls WHERE Codigo = ?"), {valor});
    if (!feito)
        return feito.error();
    // The statement ran; this holds also when no row had that code.
    return true;
}

} // namespace vidlark
