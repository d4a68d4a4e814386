#include "vidlark/mainwindow/LinhaDeDownload.h"

#include <algorithm>
#include <array>
#include <utility>

#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

namespace {

// The tag of the row's "Código tabela" cell marks a row whose line in the
// list file is in Windows-1252; a row without it is written in UTF-8.
constexpr int32_t kColunaCodificacao = coluna::Codigo;
const QString kMarcaWindows1252 = QStringLiteral("windows-1252");

// The columns' texts in their order, the status as `status` has it.
std::array<QString, coluna::Total> colunas(const LinhaDeDownload& l, const QString& status)
{
    std::array<QString, coluna::Total> c;
    c[coluna::Titulo] = l.titulo;
    c[coluna::Formato] = l.formato;
    c[coluna::Servidor] = l.servidor;
    c[coluna::Status] = status;
    c[coluna::Pasta] = l.pasta;
    c[coluna::Arquivo] = l.arquivo;
    c[coluna::Erro] = l.erro;
    c[coluna::Copia] = l.copia;
    c[coluna::Codigo] = l.codigo;
    return c;
}

// Field `i` of a line, taken out of it; empty past its last.
QString tirarCampo(QStringList& campos, qsizetype i)
{
    return i < campos.size() ? std::move(campos[i]) : QString();
}

} // namespace

LinhaDeDownload LinhaDeDownload::daGrade(const IDownloadGrid& g, int32_t linha)
{
    LinhaDeDownload l;
    l.chave = g.RowData(linha);
    l.marcada = g.RowChecked(linha);
    l.endereco = g.RowTag(linha);
    l.titulo = g.CellText(linha, coluna::Titulo);
    l.formato = g.CellText(linha, coluna::Formato);
    l.servidor = g.CellText(linha, coluna::Servidor);
    l.status = ValorStatus(g.CellText(linha, coluna::Status));
    l.pasta = g.CellText(linha, coluna::Pasta);
    l.arquivo = g.CellText(linha, coluna::Arquivo);
    l.erro = g.CellText(linha, coluna::Erro);
    l.copia = g.CellText(linha, coluna::Copia);
    l.codigo = g.CellText(linha, coluna::Codigo);
    l.link = g.CellTag(linha, coluna::Titulo);
    l.identidade = IdentidadeDaLinha(g, linha);
    if (g.CellTag(linha, kColunaCodificacao) == kMarcaWindows1252)
        l.codificacao = CodificacaoLinha::Windows1252;
    return l;
}

std::optional<RowByKey> LinhaDeDownload::acrescentarNaLista(MainWindowCore& core) const
{
    const std::array<QString, coluna::Total> celulas = colunas(*this, NumeroStatusListaTb(status) + QLatin1Char('%'));
    // The row in one call, its texts joined by TABs (a long list comes in
    // so); a text holding a TAB goes into its cell alone.
    const bool comTab = std::ranges::any_of(celulas, [](const QString& t) { return t.contains(QLatin1Char('\t')); });
    QString juntas;
    if (!comTab) {
        for (const QString& t : celulas) {
            if (&t != &celulas.front())
                juntas += QLatin1Char('\t');
            juntas += t;
        }
    }
    // The key comes in with the row: the add lets the loop run, and the
    // rest is written to the row found again by it.
    IDownloadGrid& g = core.grid();
    const int32_t indice = g.AddItem(juntas, chave);
    if (indice < 0)
        return std::nullopt;
    const RowByKey linha(core, chave, indice);
    if (comTab)
        for (int32_t col = 0; col < coluna::Total; ++col)
            linha.setText(col, celulas[static_cast<size_t>(col)]);
    linha.write([this](IDownloadGrid& grade, int32_t i) { grade.setRowTag(i, endereco); });
    if (!link.isEmpty())
        linha.setLink(link);
    if (!identidade.isEmpty())
        linha.write([this](IDownloadGrid& grade, int32_t i) { DefinirIdentidadeDaLinha(grade, i, identidade); });
    if (codificacao == CodificacaoLinha::Windows1252)
        linha.write([](IDownloadGrid& grade, int32_t i) { grade.setCellTag(i, kColunaCodificacao, kMarcaWindows1252); });
    linha.centre();
    if (!linha.there())
        return std::nullopt;
    return linha;
}

LinhaDeDownload LinhaDeDownload::doArquivo(ListaTbLinha&& linha)
{
    QStringList& f = linha.campos;
    LinhaDeDownload l;
    l.marcada = f.value(0) == QLatin1String("S");
    l.endereco = tirarCampo(f, 1);
    l.titulo = tirarCampo(f, 2);
    l.formato = tirarCampo(f, 3);
    l.servidor = tirarCampo(f, 4);
    l.status = ValorStatus(f.value(5));
    l.pasta = tirarCampo(f, 6);
    l.arquivo = tirarCampo(f, 7);
    l.erro = tirarCampo(f, 8);
    l.copia = tirarCampo(f, 9);
    l.codigo = tirarCampo(f, 10);
    l.link = std::move(linha.link).value_or(QString());
    l.identidade = std::move(linha.identidade);
    l.codificacao = linha.codificacao;
    return l;
}

void LinhaDeDownload::acrescentarAoArquivo(QByteArray& saida, QString& campos) const
{
    campos.clear();
    campos += marcada ? QLatin1Char('S') : QLatin1Char('N');
    campos += QLatin1Char('\t');
    campos += endereco;
    for (const QString& t : colunas(*this, NumeroStatusListaTb(status))) {
        campos += QLatin1Char('\t');
        campos += t;
    }
    AcrescentarLinhaListaTb(saida, campos, link, identidade, codificacao);
}

} // namespace vidlark
