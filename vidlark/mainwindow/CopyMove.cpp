#include "vidlark/mainwindow/CopyMove.h"

#include <cstdio>
#include <optional>

#include <QFile>
#include <QFileInfo>

#include "platform/shell/DesktopOpen.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/FileMark.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

namespace {

constexpr int32_t kPausado = 8;
constexpr int32_t kSemProgresso = 0;
constexpr int32_t kAvisoFechando = 5000;

const QString kNaoBaixado =
    QStringLiteral("<b>Atenção</b>: O arquivo ainda não foi baixado ou foi removido do diretório de origem.");

QString literal(const QString& text)
{
    return vellumark::VL::MarkupLiteral(text);
}

// The row's finished file when the program's record says it made it for
// the row; else empty, after the message that says why.
QString arquivoDaLinha(IMainWindowHost& host, const QString& arquivo, const QString& pasta, const FileOwner& dono)
{
    if (!QFileInfo(arquivo).isFile()) {
        host.MsgBox(kNaoBaixado, caixas::Aviso);
        return QString();
    }
    const QString proprio = ArquivoDaLinha(arquivo, pasta, dono);
    if (proprio.isEmpty())
        host.MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo <b>") + literal(arquivo)
                        + QStringLiteral("</b> não foi baixado pelo Vidlark para este item da lista ou foi alterado depois do download, e "
                                         "por isso não pode ser copiado nem movido."),
                    caixas::Aviso);
    return proprio;
}

} // namespace

bool CopiarContando(MainWindowCore& core, const QString& origem, QString& destino, vellumark::IProgressBar* barra)
{
    // The count holds every copy under way: a nested copy's end leaves the
    // outer one counted, so a session's end still stops it.
    struct Contando {
        int32_t& n;
        explicit Contando(int32_t& count) : n(count) { ++n; }
        ~Contando() { --n; }
        Contando(const Contando&) = delete;
        Contando& operator=(const Contando&) = delete;
    } contando(core.Copiando);
    return core.copier().Copiar(origem, destino, barra);
}

bool RecusadoDuranteCopia(MainWindowCore& core)
{
    if (!core.EmCurso().tem(Trabalho::Copia))
        return false;
    core.host().MsgBox(QString::fromUtf16(kCopiandoArquivo), caixas::Aviso);
    return true;
}

void CopiarMover(MainWindowCore& core, int32_t Modo)
{
    const auto self = core.shared_from_this();
    if (RecusadoDuranteCopia(core))
        return;
    IMainWindowHost& host = core.host();
    IDownloadGrid& g = core.grid();
    const bool copiar = Modo == 0;
    const int32_t chave = g.RowData(g.Row());
    const QString arquivo = g.CellText(g.Row(), coluna::Arquivo).trimmed();
    const QString pastaDaLinha = g.CellText(g.Row(), coluna::Pasta);
    const FileOwner dono = DonoDaLinha(core, g.Row());
    const QString origem = arquivoDaLinha(host, arquivo, pastaDaLinha, dono);
    if (origem.isEmpty())
        return;
    QString pasta = host.SelecionarPasta(copiar ? QStringLiteral("Para onde você deseja copiar este arquivo?")
                                                : QStringLiteral("Para onde você deseja mover este arquivo?"),
                                         CarregarPropriedade(ajustes::PastaDownloads));
    if (!core.attached() || pasta.isEmpty())
        return;
    // A moved file's folder goes to the list file, and the add dialog proposes it.
    if (core.PastaRecusada(pasta))
        return;
    pasta = pasta.trimmed();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // The picker let the loop run: the row may have left the list, its file
    // gone or changed meanwhile.
    if (core.LocalizarLinha(chave) < 0 || arquivoDaLinha(host, origem, pastaDaLinha, dono).isEmpty())
        return;
    QString destino = pasta + QFileInfo(origem).fileName();
    // The same file, whatever the path's text (another case, a link, a second mount).
    if (MesmoArquivo(origem, destino)) {
        host.MsgBox(QStringLiteral("<b>Atenção</b>: O diretório de destino é o mesmo diretório de origem."), caixas::Erro);
        return;
    }
    // The volume of the folder itself; a move needs the room too, as it copies first.
    if (core.copier().EspacoLivre(pasta) < static_cast<double>(TamanhoArquivo(origem))) {
        host.MsgBox(QStringLiteral("Não há espaço suficiente em <b>") + literal(pasta)
                        + (copiar ? QStringLiteral("</b> para copiar este arquivo.") : QStringLiteral("</b> para mover este arquivo.")),
                    caixas::Erro);
        return;
    }
    // The file the user agrees to replace stays until the copy is whole,
    // and is replaced only while it is still that file: the question and
    // the copy let the loop run.
    const QString substituido = destino;
    std::optional<FileMark> substituir;
    if (NomeOcupado(destino)) {
        const std::optional<FileMark> existente = markOf(destino);
        if (host.MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo já existe no diretório de destino. Deseja substituí-lo?"), caixas::PerguntaNaoPadrao) != caixas::Sim
            || !core.attached())
            return;
        // Only a file of the user's is replaced: a folder, a link or another's is not.
        if (!existente) {
            host.MsgBox(QStringLiteral("<b>Atenção</b>: Erro ao substituir o arquivo."), caixas::Erro);
            return;
        }
        substituir = existente;
    }
    // The picker and the question let the loop run: a copy may have
    // started, and the row or its file may have gone or changed.
    if (RecusadoDuranteCopia(core)
        || (substituir && (core.LocalizarLinha(chave) < 0 || arquivoDaLinha(host, origem, pastaDaLinha, dono).isEmpty())))
        return;

    vellumark::IProgressBar* barra = host.Barra(BarraProgresso::CopiaMovida);
    host.MostrarBarra(BarraProgresso::CopiaMovida, true);
    host.TaskbarEstado(kPausado);
    // The file as the copy begins: a move removes the source only while it
    // is still this file.
    const std::optional<FileMark> copiado = markOf(origem);
    const bool copiou = CopiarContando(core, origem, destino, barra);
    // The copy took the next free name beside the file to replace.
    if (copiou && substituir && destino != substituido && markOf(substituido) == substituir
        && ::rename(QFile::encodeName(destino).constData(), QFile::encodeName(substituido).constData()) == 0)
        destino = substituido;
    if (!core.attached())
        return;
    if (vellumark::IProgressBar* bar = host.Barra(BarraProgresso::CopiaMovida))
        bar->setValue(0);
    host.MostrarBarra(BarraProgresso::CopiaMovida, false);
    // Other work on the rows may show its progress there.
    if (!core.EmCurso().algum(kTrabalhoNasLinhas))
        host.TaskbarEstado(kSemProgresso);
    SalvarPropriedade(ajustes::PastaDownloads, pasta);

    if (!copiou) {
        // The copy removed its own partial file; whatever is at the name is
        // another's. The source and the row stay as they were.
        host.MsgBox(copiar ? QStringLiteral("<b>Atenção</b>: Erro ao copiar o arquivo. Verifique se ele não está sendo utilizado por algum "
                                            "aplicativo.")
                           : QStringLiteral("<b>Atenção</b>: Erro ao mover o arquivo. Verifique se ele não está sendo utilizado por algum "
                                            "aplicativo."),
                    caixas::Erro);
        return;
    }
    QString mantida;
    if (!copiar) {
        // The copy let the loop run: the row is found again by its key. The
        // record follows the file: the new one is the row's (the user's when
        // the row left the list meanwhile), the old path no more.
        const int32_t linha = core.LocalizarLinha(chave);
        if (linha >= 0)
            FinishedFiles::record(destino, dono);
        // Another program may have saved a new version at the source's name,
        // or written to the file, while it was copied: that stays.
        if (!copiado || markOf(origem) != copiado) {
            if (NomeOcupado(origem))
                mantida = QStringLiteral("</b>, mas o arquivo de origem <b>") + literal(origem)
                          + QStringLiteral("</b> foi alterado durante a cópia e por isso não foi apagado.");
        } else if (!ApagarArquivoExato(origem)) {
            mantida = QStringLiteral("</b>, mas o arquivo de origem <b>") + literal(origem) + QStringLiteral("</b> não pôde ser apagado.");
        }
        FinishedFiles::forget(origem);
        if (linha >= 0) {
            g.setCellText(linha, coluna::Pasta, pasta);
            g.setCellText(linha, coluna::Arquivo, destino);
        }
        core.GravarEmBreve();
        core.CarregarInformacoesArquivo();
        if (!core.attached())
            return;
    }
    if (!mantida.isEmpty())
        host.MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo foi copiado para <b>") + literal(destino) + mantida, caixas::Aviso);
    else
        host.MsgBox((copiar ? QStringLiteral("Arquivo copiado para <b>") : QStringLiteral("Arquivo movido para <b>")) + literal(destino)
                        + QStringLiteral("</b>."),
                    caixas::Informacao, kAvisoFechando);
    if (core.attached())
        plat::showFileInFileManager(destino);
}

} // namespace vidlark
