#include "vidlark/mainwindow/LinhaDeDownload.h"

#include <algorithm>
#include <array>
#include <utility>

#include <limits.h>

#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

namespace {

// The tag of the row's "Código tabela" cell marks a row whose line in the
// list file has fields in Windows-1252, and which (CamposWindows1252, in
// decimal); a row without it is written in UTF-8.
constexpr int32_t kColunaCodificacao = coluna::Codigo;
const QString kMarcaWindows1252 = QStringLiteral("windows-1252:");

// The most the program writes in the fields it writes itself, in bytes:
// a title names a file, and a preset's label is as short; a folder and a
// finished file are paths the system takes; the status is at most "100",
// the error mark "S", an identity 16 hex digits.
constexpr qsizetype kMaiorNome = NAME_MAX;
constexpr qsizetype kMaiorCaminho = PATH_MAX;
constexpr qsizetype kMaiorStatus = 3;
constexpr qsizetype kMaiorErro = 1;
constexpr qsizetype kIdentidade = 16;
// The longest cached link the file keeps: far longer than a site's media
// links.
constexpr qsizetype kMaiorLink = 8 * 1024;

// A text's bytes in UTF-8 at the most (each half of a surrogate pair
// counted as three).
qsizetype bytesUtf8(QStringView t)
{
    qsizetype n = t.size();
    for (const QChar c : t)
        n += (c.unicode() >= 0x80) + (c.unicode() >= 0x800);
    return n;
}

// No UTF-16 unit takes more than three bytes of UTF-8.
qsizetype noMaximo(QStringView t)
{
    return 3 * t.size();
}

// The most bytes the row's line takes, each text measured by `bytes`: its
// fields as they are, but those the program writes itself counted at the
// most it writes there when that is more.
qsizetype maiorLinha(const LinhaDeDownload& l, qsizetype (*bytes)(QStringView))
{
    const auto ate = [bytes](const QString& t, qsizetype maior) { return std::max(bytes(t), maior); };
    // A whole status up to 999 is at most three digits.
    const bool curto = l.status >= 0 && l.status <= 999 && l.status == static_cast<double>(static_cast<int>(l.status));
    const qsizetype status = std::max(curto ? kMaiorStatus : NumeroStatusListaTb(l.status).size(), kMaiorStatus);
    // The check mark; twelve TABs (eleven fields, a link, an identity) and
    // the line break.
    return 1 + bytes(l.endereco) + ate(l.titulo, kMaiorNome) + ate(l.formato, kMaiorNome) + bytes(l.servidor) + status
           + ate(l.pasta, kMaiorCaminho) + ate(l.arquivo, kMaiorCaminho) + ate(l.erro, kMaiorErro) + bytes(l.copia) + bytes(l.codigo)
           + kMaiorLink + kIdentidade + 12 + 2;
}

// The cached link the file keeps: none past its bound.
QStringView linkNoArquivo(const QString& link)
{
    return noMaximo(link) <= kMaiorLink || bytesUtf8(link) <= kMaiorLink ? QStringView(link) : QStringView();
}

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
    if (const QString marca = g.CellTag(linha, kColunaCodificacao); marca.startsWith(kMarcaWindows1252))
        l.windows1252 = QStringView(marca).sliced(kMarcaWindows1252.size()).toUShort();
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
    if (windows1252 != 0)
        linha.write([this](IDownloadGrid& grade, int32_t i) {
            grade.setCellTag(i, kColunaCodificacao, kMarcaWindows1252 + QString::number(windows1252));
        });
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
    l.windows1252 = linha.windows1252;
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
    AcrescentarLinhaListaTb(saida, campos, linkNoArquivo(link), identidade, windows1252);
}

bool LinhaDeDownload::cabeNaListaTb() const
{
    // Rows far from the bound are not counted byte by byte.
    return maiorLinha(*this, noMaximo) <= kMaiorLinhaListaTb || maiorLinha(*this, bytesUtf8) <= kMaiorLinhaListaTb;
}

} // namespace vidlark
