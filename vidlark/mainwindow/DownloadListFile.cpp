// The list file: the whole list written to a ".Tb" file, and a file's rows
// appended to the list.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <cerrno>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "vellumark/util/VL.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/engines/FileErrors.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"

namespace vidlark {

namespace {

// A list file is a few megabytes at most: a larger one is no list.
constexpr qint64 kMaiorLista = 64 * 1024 * 1024;
constexpr int32_t kFormatoDesconhecido = 9;

QString textoErro(int32_t numero)
{
    return numero == kFormatoDesconhecido ? QStringLiteral(" - Formato desconhecido.") : TextoErroArquivo(numero);
}

// A folder from a list file, cleaned as a chosen one is: absolute, without
// control characters, "." or ".." steps, ending in "/"; empty when it is not
// one (the queue then asks for another).
QString limparPasta(const QString& pasta)
{
    QString text = pasta.trimmed();
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QString();
    if (!QDir::isAbsolutePath(text))
        return QString();
    text = QDir::cleanPath(text);
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

// A cached media link from a file is kept only for the web's own schemes.
QString linkDaWeb(const QString& link)
{
    const QString scheme = QUrl(link.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? link.trimmed() : QString();
}

QString numeroComoTexto(double value)
{
    return value == static_cast<double>(static_cast<int64_t>(value)) ? QString::number(static_cast<int64_t>(value)) : QString::number(value);
}

} // namespace

void MainWindowCore::ExportarTb(const QString& Caminho)
{
    const QString path = !Caminho.isEmpty() ? Caminho : !CaminhoLista.isEmpty() ? CaminhoLista : m_ports.defaultListPath;
    const int32_t erro = GravarLista(path);
    if (erro != 0)
        host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(path) + QStringLiteral("</b> não pôde ser salvo.<br><br>")
                          + QString::number(erro) + textoErro(erro),
                      48, 15000);
}

int32_t MainWindowCore::GravarLista(const QString& Caminho)
{
    const IDownloadGrid& g = grid();
    std::vector<ListaTbLinha> linhas;
    linhas.reserve(static_cast<size_t>(g.ListCount()));
    for (int32_t row = 0; row < g.ListCount(); ++row) {
        ListaTbLinha linha;
        linha.campos.reserve(2 + g.Cols());
        linha.campos << (g.RowChecked(row) ? QStringLiteral("S") : QStringLiteral("N")) << g.RowTag(row);
        for (int32_t col = 0; col < g.Cols(); ++col)
            linha.campos << (col == coluna::Status ? numeroComoTexto(ValorStatus(g.CellText(row, col))) : g.CellText(row, col));
        linha.link = g.CellTag(row, coluna::Titulo);
        linhas.push_back(std::move(linha));
    }
    return GravarListaTb(Caminho, EscreverListaTb(linhas));
}

bool MainWindowCore::ImportarTb(const QString& Caminho)
{
    const auto self = shared_from_this();
    IDownloadGrid& g = grid();
    g.setRedraw(false);
    int32_t erro = 0;
    QByteArray bytes;
    {
        QFile file(Caminho);
        if (!file.open(QIODevice::ReadOnly)) {
            erro = NumeroErroArquivo(errno, Caminho);
        } else if (file.size() > kMaiorLista) {
            erro = kFormatoDesconhecido;
        } else {
            bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                erro = NumeroErroArquivo(errno, Caminho);
        }
    }
    ListaTbLeitura leitura;
    if (erro == 0)
        leitura = LerListaTb(bytes);

    const QString presets = m_ports.programFolder + QStringLiteral("/Config/mwrapper.xml");
    std::map<QString, bool> conhecidos; // the presets file is read once per preset name
    std::map<QString, QString> pastas;  // rows share a few folders
    for (const ListaTbLinha& linha : leitura.linhas) {
        const QStringList& f = linha.campos;
        const double status = ValorStatus(f[5]);
        // The fields came split at TABs and the title holds none: one row of nine cells.
        const QString titulo = RemoverCaracteresInvalidos(f[2]);
        const QString servidor = f[4] == QLatin1String("0") ? ServidorUrl(f[1], true) : f[4];
        const QString estado = !f[7].trimmed().isEmpty() && QFileInfo(f[7]).isFile() ? numeroComoTexto(status) + QLatin1Char('%')
                                                                                    : QStringLiteral("0%");
        // A preset the presets file lacks falls back to the standard one.
        QString formato = f[3];
        if (formato != kNaoConverter) {
            auto known = conhecidos.find(formato);
            if (known == conhecidos.end())
                known = conhecidos.emplace(formato, converter().VerificaFormato(formato, presets)).first;
            if (!known->second)
                formato = kFormatoPadrao;
        }
        auto pasta = pastas.find(f[6]);
        if (pasta == pastas.end())
            pasta = pastas.emplace(f[6], limparPasta(f[6])).first;
        const QStringList celulas{titulo.isEmpty() ? kTituloSemNome : titulo, formato, servidor, estado, pasta->second, f[7], f[8], f[9], f[10]};
        const int32_t row = g.AddItem(celulas.join(QLatin1Char('\t')));
        if (row < 0)
            break;
        g.setRowTag(row, f[1]);
        g.setRowData(row, NumeroAleatorio());
        if (linha.link)
            g.setCellTag(row, coluna::Titulo, linkDaWeb(*linha.link));
        CentralizarCelulas(row);
    }
    if (erro != 0)
        host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(Caminho) + QStringLiteral("</b> não pôde ser aberto.<br><br>")
                          + QString::number(erro) + textoErro(erro),
                      48, 15000);
    if (gone())
        return false;

    // Failed rows, the old ones too.
    for (int32_t row = 0; row < g.ListCount(); ++row) {
        if (g.CellText(row, coluna::Erro) != QLatin1String("S"))
            continue;
        g.setRowForeColor(row, 255);
        g.setRowFontStrikethrough(row, true);
        g.setCellTag(row, coluna::Titulo, QString());
    }
    g.setRedraw(true);
    if (gone())
        return false;
    if (g.ListCount() > 0)
        g.setRow(0);
    const bool result = g.ListCount() > 0;
    LinhasMudaram();
    ListaAlterada = true;
    if (leitura.ignoradas > 0) {
        // Read in part: the file as it was stays beside it, whatever is written later.
        const QString backup = Caminho + QStringLiteral(".bak");
        const bool kept = GravarListaTb(backup, bytes) == 0;
        host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + QString::number(leitura.ignoradas) + QStringLiteral(" linha(s) do arquivo <b>")
                          + vellumark::VL::MarkupLiteral(Caminho) + QStringLiteral("</b> não puderam ser lidas (")
                          + QString::number(kFormatoDesconhecido) + textoErro(kFormatoDesconhecido)
                          + QStringLiteral(") e foram ignoradas.")
                          + (kept ? QStringLiteral("<br><br>O arquivo original foi guardado em <b>") + vellumark::VL::MarkupLiteral(backup)
                                        + QStringLiteral("</b>.")
                                  : QString()),
                      48, 15000);
        if (gone())
            return result;
    }
    CarregarInformacoesArquivo();
    return result;
}

} // namespace vidlark
