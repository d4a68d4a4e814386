// The list file: a file's rows appended to the list (its phases in
// ListImport), one read at a time, and the keys of the rows.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/win/MessageLoop.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/mainwindow/ListImport.h"
#include "vidlark/mainwindow/ListaTbFile.h"

namespace vidlark {

void MainWindowCore::removerLinhasImportadas(const ChavesDeLinhas& chaves)
{
    // By their keys: a row added meanwhile by anything else stays.
    IDownloadGrid& g = grid();
    std::vector<int32_t> linhas;
    for (int32_t row = g.ListCount() - 1; row >= 0; --row)
        if (chaves.count(g.RowData(row)))
            linhas.push_back(row);
    g.RemoveRows(linhas);
}

void MainWindowCore::AposLeitura(std::function<void()> tarefa)
{
    if (!ImportandoLista()) {
        tarefa();
        return;
    }
    m_aposLeitura.push_back(std::move(tarefa));
}

void MainWindowCore::leituraTerminou()
{
    // On the loop's next pass, once the read has returned.
    for (std::function<void()>& tarefa : std::exchange(m_aposLeitura, {}))
        plat::PostTask(std::move(tarefa));
}

int32_t MainWindowCore::novaChave()
{
    // Counted up: no key is handed out twice in a run, so two rows never
    // share one; past the largest, the keys no row holds are taken.
    do {
        if (m_ultimaChave == std::numeric_limits<int32_t>::max()) {
            m_ultimaChave = 0;
            m_chavesVoltaram = true;
        }
        ++m_ultimaChave;
    } while (m_chavesVoltaram && LocalizarLinha(m_ultimaChave).exists());
    return m_ultimaChave;
}

bool MainWindowCore::ImportarTb(const QString& Caminho, ResultadoLeituraTb* resultado)
{
    const auto self = shared_from_this();
    // One read at a time: a second one would be counted against the
    // largest list apart from the first, and the close could not tell
    // their rows apart. A command starting one while another runs (the
    // loop runs under a read) is refused.
    if (ImportandoLista()) {
        if (resultado) {
            *resultado = {};
            resultado->recusada = true;
        }
        host().MsgBox(QString::fromUtf16(kLendoLista), caixas::Aviso);
        return false;
    }
    // The loop runs while the rows come in (between slices of the work, in
    // a box, in the error handler): nothing writes over the file meanwhile,
    // and no run of the queue starts on the list before it was read.
    const QString chave = ChaveListaTb(Caminho);
    // What was asked to be saved (an export of this very file, say) is on
    // disk before the file is read.
    GravarPendentesAgora();
    m_listaLendo = chave;
    // What waited for the read goes on once it is over, however it ends.
    const std::unique_ptr<MainWindowCore, void (*)(MainWindowCore*)> aoTerminar(this, [](MainWindowCore* core) {
        core->m_listaLendo.reset();
        core->leituraTerminou();
    });
    ListImport leitura(*this, Caminho);
    const bool comLinhas = leitura.run();
    if (resultado)
        *resultado = leitura.resultado();
    return comLinhas;
}

} // namespace vidlark
