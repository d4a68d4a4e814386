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
// the row (`conteudo` takes the bytes it vouches for; the loop may run
// while they are read); else empty, after the message that says why.
QString arquivoDaLinha(IMainWindowHost& host, const QString& arquivo, const QString& pasta, const FileOwner& dono, FileContent& conteudo)
{
    if (!QFileInfo(arquivo).isFile()) {
        host.MsgBox(kNaoBaixado, caixas::Aviso);
        return QString();
    }
    const QString proprio = ArquivoDaLinha(arquivo, pasta, dono, &conteudo);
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
    const CopiaContada contada(core.Copiando);
    return core.copier().Copiar(origem, destino, barra);
}

bool RecusadoDuranteCopia(MainWindowCore& core)
{
    if (!core.EmCurso().tem(Trabalho::Copia))
        return false;
    core.host().MsgBox(QString::fromUtf16(kCopiandoArquivo), caixas::Aviso);
    return true;
}

namespace {

// One copy or move of the current row's file, as the phases it goes
// through in order: the row's file, the folder picked, the target checked,
// the question before a file is replaced, the check that nothing changed
// meanwhile, the copy, the move's end, and the report. The picker, the
// question and the copy let the loop run: the row is found again by its
// key, and a phase that finds the row or its file gone ends it.
class CopiaMovida {
public:
    CopiaMovida(MainWindowCore& core, bool copiar) : m_core(core), m_host(core.host()), m_copiar(copiar) {}
    void run();

private:
    // A phase: false when the copy or move ends there.
    using Fase = bool (CopiaMovida::*)();
    static const Fase kFases[];

    bool arquivoDaLinhaSelecionada();
    bool pastaEscolhida();
    bool destinoVerificado();
    bool substituicaoAceita();
    bool nadaMudou();
    bool copia();
    bool fimDoMovimento();
    bool relato();

    bool copiaIntacta();

    // The row is still in the list, and its file the one recorded for it
    // (else the user is told why). Reading its bytes may run the loop.
    bool linhaEArquivoAinda()
    {
        return RowByKey(m_core, m_chave).there() && !arquivoDaLinha(m_host, m_origem, m_pastaDaLinha, m_dono, m_conteudo).isEmpty()
               && m_core.attached();
    }

    MainWindowCore& m_core;
    IMainWindowHost& m_host;
    const bool m_copiar;
    // The row, as the command found it.
    int32_t m_chave = 0;
    QString m_pastaDaLinha;
    FileOwner m_dono;
    // The file copied, the folder picked (ending in "/") and the copy's name.
    QString m_origem, m_pasta, m_destino;
    // The file the user agreed to replace, as it was then, and the source
    // as the copy began (as it is after it, when its bytes were read again).
    std::optional<FileMark> m_substituir, m_copiado;
    QString m_substituido;
    // The source's bytes as the record vouched for them at the last look;
    // the copy, holding them, as it was placed.
    FileContent m_conteudo;
    std::optional<FileContent> m_feita;
    // The move left the source in place: why, for the report.
    QString m_mantida;
};

const CopiaMovida::Fase CopiaMovida::kFases[] = {
    &CopiaMovida::arquivoDaLinhaSelecionada,
    &CopiaMovida::pastaEscolhida,
    &CopiaMovida::destinoVerificado,
    &CopiaMovida::substituicaoAceita,
    &CopiaMovida::nadaMudou,
    &CopiaMovida::copia,
    &CopiaMovida::fimDoMovimento,
    &CopiaMovida::relato,
};

void CopiaMovida::run()
{
    for (const Fase fase : kFases)
        if (!(this->*fase)())
            return;
}

// The current row's file, when the program's record says it made it for
// the row.
bool CopiaMovida::arquivoDaLinhaSelecionada()
{
    if (RecusadoDuranteCopia(m_core))
        return false;
    const RowByKey linha = RowByKey::selected(m_core);
    m_chave = linha.key();
    const QString arquivo = linha.text(coluna::Arquivo).trimmed();
    m_pastaDaLinha = linha.text(coluna::Pasta);
    m_dono = linha.owner();
    m_origem = arquivoDaLinha(m_host, arquivo, m_pastaDaLinha, m_dono, m_conteudo);
    return !m_origem.isEmpty() && m_core.attached();
}

bool CopiaMovida::pastaEscolhida()
{
    m_pasta = m_host.SelecionarPasta(m_copiar ? QStringLiteral("Para onde você deseja copiar este arquivo?")
                                              : QStringLiteral("Para onde você deseja mover este arquivo?"),
                                     CarregarPropriedade(ajustes::PastaDownloads));
    if (!m_core.attached() || m_pasta.isEmpty())
        return false;
    // A moved file's folder goes to the list file, and the add dialog proposes it.
    if (m_core.PastaRecusada(m_pasta))
        return false;
    m_pasta = m_pasta.trimmed();
    if (!m_pasta.endsWith(QLatin1Char('/')))
        m_pasta += QLatin1Char('/');
    // The picker let the loop run: the row may have left the list, its file
    // gone or changed meanwhile.
    return linhaEArquivoAinda();
}

// Another folder than the file's, with room for it.
bool CopiaMovida::destinoVerificado()
{
    m_destino = m_pasta + QFileInfo(m_origem).fileName();
    // The same file, whatever the path's text (another case, a link, a second mount).
    if (MesmoArquivo(m_origem, m_destino)) {
        m_host.MsgBox(QStringLiteral("<b>Atenção</b>: O diretório de destino é o mesmo diretório de origem."), caixas::Erro);
        return false;
    }
    // The volume of the folder itself; a move needs the room too, as it copies first.
    if (m_core.copier().EspacoLivre(m_pasta) < static_cast<double>(TamanhoArquivo(m_origem))) {
        m_host.MsgBox(QStringLiteral("Não há espaço suficiente em <b>") + literal(m_pasta)
                          + (m_copiar ? QStringLiteral("</b> para copiar este arquivo.") : QStringLiteral("</b> para mover este arquivo.")),
                      caixas::Erro);
        return false;
    }
    return true;
}

// The file the user agrees to replace stays until the copy is whole, and
// is replaced only while it is still that file: the question and the copy
// let the loop run.
bool CopiaMovida::substituicaoAceita()
{
    m_substituido = m_destino;
    if (!NomeOcupado(m_destino))
        return true;
    const std::optional<FileMark> existente = markOf(m_destino);
    if (m_host.MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo já existe no diretório de destino. Deseja substituí-lo?"),
                      caixas::PerguntaNaoPadrao)
            != caixas::Sim
        || !m_core.attached())
        return false;
    // Only a file of the user's is replaced: a folder, a link or another's is not.
    if (!existente) {
        m_host.MsgBox(QStringLiteral("<b>Atenção</b>: Erro ao substituir o arquivo."), caixas::Erro);
        return false;
    }
    m_substituir = existente;
    return true;
}

// The picker and the question let the loop run: a copy may have started,
// and the row or its file may have gone or changed.
bool CopiaMovida::nadaMudou()
{
    return !RecusadoDuranteCopia(m_core) && (!m_substituir || linhaEArquivoAinda());
}

// The copy with the window's copy bar; its folder becomes the download
// folder, whatever the outcome. A failed one is told.
bool CopiaMovida::copia()
{
    vellumark::IProgressBar* barra = m_host.Barra(BarraProgresso::CopiaMovida);
    m_host.MostrarBarra(BarraProgresso::CopiaMovida, true);
    m_host.TaskbarEstado(kPausado);
    // The file as the copy begins: the copy stands, and a move removes the
    // source, only while it is still this file.
    m_copiado = markOf(m_origem);
    bool copiou = false, mudou = false;
    {
        // Its check is part of the copy: the commands that touch files wait for both.
        const CopiaContada contada(m_core.Copiando);
        copiou = m_core.copier().Copiar(m_origem, m_destino, barra);
        // A source written to while it was read gives a copy of old and new
        // bytes: that copy, just made at a free name, goes again, and
        // nothing is placed.
        mudou = copiou && !copiaIntacta();
    }
    if (mudou)
        ApagarArquivoExato(m_destino);
    // The copy took the next free name beside the file to replace.
    if (copiou && !mudou && m_substituir && m_destino != m_substituido && markOf(m_substituido) == m_substituir
        && ::rename(QFile::encodeName(m_destino).constData(), QFile::encodeName(m_substituido).constData()) == 0)
        m_destino = m_substituido;
    // The copy as placed holds the bytes vouched for (the rename moved its
    // change time alone).
    if (copiou && !mudou)
        if (const std::optional<FileMark> feita = markOf(m_destino))
            m_feita = FileContent{*feita, m_conteudo.digest};
    if (!m_core.attached())
        return false;
    if (vellumark::IProgressBar* bar = m_host.Barra(BarraProgresso::CopiaMovida))
        bar->setValue(0);
    m_host.MostrarBarra(BarraProgresso::CopiaMovida, false);
    // Other work on the rows may show its progress there.
    if (!m_core.EmCurso().algum(kTrabalhoNasLinhas))
        m_host.TaskbarEstado(kSemProgresso);
    SalvarPropriedade(ajustes::PastaDownloads, m_pasta);
    if (mudou) {
        m_host.MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo <b>") + literal(m_origem)
                          + (m_copiar ? QStringLiteral("</b> foi alterado durante a cópia e por isso não foi copiado.")
                                      : QStringLiteral("</b> foi alterado durante a cópia e por isso não foi movido.")),
                      caixas::Aviso);
        return false;
    }
    if (copiou)
        return true;
    // The copy removed its own partial file; whatever is at the name is
    // another's. The source and the row stay as they were.
    m_host.MsgBox(m_copiar ? QStringLiteral("<b>Atenção</b>: Erro ao copiar o arquivo. Verifique se ele não está sendo utilizado por algum "
                                            "aplicativo.")
                           : QStringLiteral("<b>Atenção</b>: Erro ao mover o arquivo. Verifique se ele não está sendo utilizado por algum "
                                            "aplicativo."),
                  caixas::Erro);
    return false;
}

// The copy holds the bytes the record vouched for. A source whose mark
// stayed the one they were vouched for with, all through the copy, was
// not written to (every write moves its change time). One whose mark moved
// (a hard link made meanwhile, its mode changed, or a write) leaves the
// copy standing only when the copy holds those very bytes, read back; and
// a move's source is then still the file copied only with those bytes too.
// Reading them runs the loop.
bool CopiaMovida::copiaIntacta()
{
    if (m_copiado && markOf(m_origem) == m_copiado && *m_copiado == m_conteudo.mark)
        return true;
    const std::optional<FileContent> copia = contentOf(m_destino);
    if (!copia || m_conteudo.digest.isEmpty() || copia->digest != m_conteudo.digest)
        return false;
    if (!m_copiar) {
        const ContentCompared origem = compareContent(m_origem, m_conteudo);
        m_copiado = origem.same == SameContent::Same ? std::optional<FileMark>(origem.now.mark) : std::nullopt;
    }
    return true;
}

// A move: the row points at the new file, and the source goes while it is
// still the file copied.
bool CopiaMovida::fimDoMovimento()
{
    if (m_copiar)
        return true;
    // The copy let the loop run: the row is found again by its key. The
    // record follows the file: the new one is the row's (the user's when
    // the row left the list meanwhile), the old path no more.
    const RowByKey linha(m_core, m_chave);
    if (linha.there() && m_feita)
        FinishedFiles::record(m_destino, m_dono, *m_feita);
    // Another program may have saved a new version at the source's name,
    // or written to the file, while it was copied: that stays.
    if (!m_copiado || markOf(m_origem) != m_copiado) {
        if (NomeOcupado(m_origem))
            m_mantida = QStringLiteral("</b>, mas o arquivo de origem <b>") + literal(m_origem)
                        + QStringLiteral("</b> foi alterado durante a cópia e por isso não foi apagado.");
    } else if (!ApagarArquivoExato(m_origem)) {
        m_mantida = QStringLiteral("</b>, mas o arquivo de origem <b>") + literal(m_origem) + QStringLiteral("</b> não pôde ser apagado.");
    }
    FinishedFiles::forget(m_origem);
    // Each write lets the loop run: the row is found again for each.
    linha.setText(coluna::Pasta, m_pasta);
    linha.setText(coluna::Arquivo, m_destino);
    m_core.GravarEmBreve();
    m_core.CarregarInformacoesArquivo();
    return m_core.attached();
}

// Where the file went, and the file shown in its folder.
bool CopiaMovida::relato()
{
    if (!m_mantida.isEmpty())
        m_host.MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo foi copiado para <b>") + literal(m_destino) + m_mantida, caixas::Aviso);
    else
        m_host.MsgBox((m_copiar ? QStringLiteral("Arquivo copiado para <b>") : QStringLiteral("Arquivo movido para <b>")) + literal(m_destino)
                          + QStringLiteral("</b>."),
                      caixas::Informacao, kAvisoFechando);
    if (m_core.attached())
        plat::showFileInFileManager(m_destino);
    return true;
}

} // namespace

void CopiarMover(MainWindowCore& core, int32_t Modo)
{
    const auto self = core.shared_from_this();
    CopiaMovida(core, Modo == 0).run();
}

} // namespace vidlark
