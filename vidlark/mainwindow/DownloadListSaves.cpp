// The list as its file has it, for the saves (SalvamentoDaLista, which
// reads it through this alone), and what a save that ended tells.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <cstdio>
#include <utility>

#include "platform/win/EndSignals.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/mainwindow/LinhaDeDownload.h"
#include "vidlark/mainwindow/ListaTbFile.h"

namespace vidlark {

void MainWindowCore::prepararSalvamento()
{
    ListaParaGravar lista;
    lista.linhas = [this] { return grid().ListCount(); };
    lista.linhaListaTb = [this](int32_t row, QString& campos, QByteArray& saida) { linhaListaTb(row, campos, saida); };
    // The rows a read let go of all at once are written from then on: a
    // save that left them out begins again.
    lista.ordem = [this] { return grid().RowOrderChanges() + m_chavesEmLeitura.esvaziada(); };
    lista.emLeitura = [this](int32_t row) { return !m_chavesEmLeitura.empty() && m_chavesEmLeitura.count(grid().RowData(row)); };
    lista.lendoLista = [this] { return ImportandoLista(); };
    lista.lendoArquivo = [this](const QString& chave) { return m_listaLendo == chave; };
    lista.caminhoLista = [this] { return CaminhoLista; };
    lista.listaPorLer = [this] { return ListaPorLer; };
    lista.ativa = [this] { return !gone(); };
    lista.avisar = [this](const QString& caminho, int32_t erro, const QString& guardada) { avisarGravacao(caminho, erro, guardada); };
    // The saver goes with the core, and does nothing once the core went.
    m_salvamento = std::make_unique<SalvamentoDaLista>(weak_from_this(), std::move(lista));
}

void MainWindowCore::linhaListaTb(int32_t row, QString& campos, QByteArray& saida) const
{
    LinhaDeDownload::daGrade(grid(), row).acrescentarAoArquivo(saida, campos);
}

void MainWindowCore::ExportarTb(const QString& Caminho)
{
    const QString path = !Caminho.isEmpty() ? Caminho : !CaminhoLista.isEmpty() ? CaminhoLista : m_ports.defaultListPath;
    m_salvamento->avisar(path, m_salvamento->gravarAgora(path));
}

void MainWindowCore::avisarGravacao(const QString& path, int32_t erro, const QString& guardada)
{
    // Past the largest list read: the reader would refuse the file.
    const QString motivo = erro == kFormatoDesconhecido
                               ? QStringLiteral("<br>A lista passaria de 64 MB, o maior tamanho de lista que o Vidlark consegue abrir.")
                               : MotivoRecusaListaTb(path);
    if (plat::sessionEnding()) {
        // Nobody is there to answer a box.
        if (erro != 0)
            std::fprintf(stderr, "Vidlark: o arquivo %s não pôde ser salvo: %d%s\n", qPrintable(path), erro, qPrintable(TextoErroListaTb(erro)));
        if (!guardada.isEmpty())
            std::fprintf(stderr, "Vidlark: o arquivo %s foi guardado como %s\n", qPrintable(path), qPrintable(guardada));
        return;
    }
    const QString onde = guardada.isEmpty() ? QString()
                                            : QStringLiteral("ele foi guardado como <b>") + vellumark::VL::MarkupLiteral(guardada)
                                                  + QStringLiteral("</b>.");
    if (erro != 0)
        host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(path) + QStringLiteral("</b> não pôde ser salvo.<br><br>")
                          + QString::number(erro) + TextoErroListaTb(erro) + motivo
                          + (onde.isEmpty() ? QString() : QStringLiteral("<br><br>Não tinha sido lido por inteiro: ") + onde),
                      caixas::Aviso, 15000);
    else if (!onde.isEmpty())
        host().MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo <b>") + vellumark::VL::MarkupLiteral(path)
                          + QStringLiteral("</b> não tinha sido lido por inteiro. Antes de ser substituído, ") + onde,
                      caixas::Aviso, 15000);
}

} // namespace vidlark
