#include "vidlark/mainwindow/HistoricoDownloads.h"

#include "platform/data/Connection.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"

namespace vidlark {

QString PadraoContem(const QString& texto)
{
    QString escapado;
    for (const QChar c : texto.trimmed()) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escapado += QLatin1Char('\\');
        escapado += c;
    }
    return QLatin1Char('%') + escapado + QLatin1Char('%');
}

ConsultaSql ConsultaHistorico(const FiltroHistorico& filtro)
{
    ConsultaSql c;
    c.sql = QStringLiteral("SELECT * FROM tblUrls WHERE Codigo > 0");
    if (!filtro.titulo.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND NomeArquivo LIKE ? ESCAPE '\\'");
        c.parametros << PadraoContem(filtro.titulo);
    }
    if (!filtro.dataInicial.isEmpty() && !filtro.dataFinal.isEmpty()) {
        c.sql += QStringLiteral(" AND DataInclusao >= ? AND DataInclusao <= ?");
        c.parametros << filtro.dataInicial << filtro.dataFinal;
    }
    if (!filtro.url.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND Url LIKE ? ESCAPE '\\'");
        c.parametros << PadraoContem(filtro.url);
    }
    c.sql += QStringLiteral(" ORDER BY DataInclusao");
    return c;
}

plat::Result<std::vector<RegistroHistorico>> PesquisarHistorico(plat::data::Connection& db, const FiltroHistorico& filtro)
{
    const ConsultaSql consulta = ConsultaHistorico(filtro);
    auto resultado = db.execute(consulta.sql, consulta.parametros);
    if (!resultado)
        return resultado.error();
    plat::data::Recordset& rs = *resultado.value();
    const int url = rs.fieldIndex(QStringLiteral("Url"));
    const int nome = rs.fieldIndex(QStringLiteral("NomeArquivo"));
    const int data = rs.fieldIndex(QStringLiteral("DataInclusao"));
    const int hora = rs.fieldIndex(QStringLiteral("HoraInclusao"));
    const int codigo = rs.fieldIndex(QStringLiteral("Codigo"));
    vellumark::VL vl;
    std::vector<RegistroHistorico> registros;
    registros.reserve(static_cast<size_t>(std::max<qint64>(0, rs.recordCount())));
    for (; !rs.eof(); rs.moveNext()) {
        const QString dia = NuloParaTexto(rs.value(data));
        registros.push_back({NuloParaTexto(rs.value(url)), NuloParaTexto(rs.value(nome)),
                             dia.isEmpty() ? dia : vl.VL_FormatarDataEx(dia, QStringLiteral("DD/MM/YYYY")), NuloParaTexto(rs.value(hora)),
                             NuloParaTexto(rs.value(codigo))});
    }
    return registros;
}

plat::Result<bool> ExcluirHistorico(plat::data::Connection& db, const QString& codigo)
{
    bool numero = false;
    const qlonglong valor = codigo.trimmed().toLongLong(&numero);
    if (!numero || valor <= 0)
        return false;
    const auto feito = db.execute(QStringLiteral("DELETE FROM tblUrls WHERE Codigo = ?"), {valor});
    if (!feito)
        return feito.error();
    return true;
}

} // namespace vidlark
