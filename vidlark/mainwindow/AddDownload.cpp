/*
 * Turns the fields of the add dialog into one row for the main window's list and, if asked, one
 * history record. ConfirmarInclusao drives it: it validates address, title, folder and preset in
 * turn, stopping at the first failure, then settles the address and format and passes them to the
 * addLink port. NormalizarEnderecoVideo and the two site tests decide that address and format, and
 * GravarHistorico stores the same final address. Separate from that path, three functions share
 * one process-wide count of open dialogs, which must be told of openings and closings in pairs.
 */
#include "vidlark/mainwindow/AddDownload.h"

#include <QDateTime>
#include <QVariantList>

#include "linkwell/SiteTable.h"
#include "linkwell/VideoId.h"
#include "platform/data/SqliteConnection.h"
#include "vellumark/foundation/Now.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/UnreadableNames.h"

namespace vidlark {

namespace {

int16_t& contador()
{
    static int16_t count = 0;
    return count;
}

const QString kNaoConverterAdd = QStringLiteral("Não Converter");
// The site whose videos come as compressed Flash files, which cannot be converted.
const QString kAnimatunes = QStringLiteral("animatunes.com");
const QString kWatchAddress = QStringLiteral("http://www.") + linkwell::site::YouTube + QStringLiteral("/watch?v=");

} // namespace

int16_t JanelasAdicionarAbertas()
{
    return contador();
}

// Without the guard, adding one to 32767 would wrap to -32768 when stored back in 16 bits.
void JanelaAdicionarAberta()
{
    if (contador() < INT16_MAX)
        ++contador();
}

// Call it once per JanelaAdicionarAberta: the count has no floor at zero, so an extra call leaves
// -1 and the next dialog opened would count as 0.
void JanelaAdicionarFechada()
{
    if (contador() > INT16_MIN)
        --contador();
}

bool TeclaProibidaNoTitulo(int16_t key)
{
    // The cast gives back codes above 32767 that arrive as negative numbers: -256 becomes U+FF00.
    return key == 9 || !vellumark::VL::NomeArquivoPermitido(QString(QChar(static_cast<char16_t>(key))));
}

bool EnderecoDoSitePrincipal(const QString& endereco)
{
    const QString host = ServidorUrl(endereco, false);
    // The dot after the name requires a domain part to follow it, so the bare name at the end of a
    // host does not match.
    return host.contains(linkwell::mainsite::Name + QLatin1Char('.')) || host.contains(linkwell::mainsite::ShortLinkDomain);
}

bool EnderecoAnimatunes(const QString& endereco)
{
    return ServidorUrl(endereco, true).contains(kAnimatunes);
}

QString NormalizarEnderecoVideo(const QString& endereco, bool hd, bool tresD, const std::function<QString(const QString&)>& obterPagina)
{
    if (!EnderecoDoSitePrincipal(endereco))
        return endereco;
    // A channel page without the video's marker names no video: the address stays as typed.
    const QString id = linkwell::FindMainSiteVideoId(endereco, obterPagina);
    // With an id the address is rebuilt from nothing else, so other parameters typed by the user
    // are dropped. For id X with both options the result ends in "/watch?v=X&fmt=37&3d=true".
    if (!id.isEmpty()) {
        QString watch = kWatchAddress + id;
        if (hd)
            watch += QStringLiteral("&fmt=37");
        if (tresD)
            watch += QStringLiteral("&3d=true");
        return watch;
    }
    // Without an id the typed address is kept, and a quality already in it wins: "&fmt=22" stays
    // even when hd is set.
    QString kept = endereco;
    if (hd && !kept.contains(QStringLiteral("&fmt=")))
        kept += QStringLiteral("&fmt=37");
    if (tresD && !kept.contains(QStringLiteral("&3d=")))
        kept += QStringLiteral("&3d=true");
    return kept;
}

// The checks run from cheap to intrusive, and a false return leaves the list, the saved folder and
// the history untouched. A folder created along the way does remain.
bool ConfirmarInclusao(const CamposAdicionar& campos, int32_t botao, IAddDialogView& view, const AddDialogPorts& ports)
{
    using Campo = IAddDialogView::Campo;
    vellumark::VL vl;
    const QString url = campos.url.trimmed();
    if (url.isEmpty()) {
        view.Dica(Campo::Url, QStringLiteral("Você ainda não informou o link ou url do seu arquivo."), 2);
        return false;
    }
    // An unset port counts as an unsupported site, so nothing can be added without it.
    if (!ports.servidorSuportado || !ports.servidorSuportado(url)) {
        view.Dica(Campo::Url, QStringLiteral("Link inválido ou não suportado:\r\n") + url, 2);
        return false;
    }
    // The question is asked only when validation fails, and only an explicit No stops the
    // confirmation.
    if (!vl.VL_ValidarURL(url)
        && view.Mensagem(QStringLiteral("<b>Atenção</b>: A url que você informou não parece ser uma url válida. Você deseja adicionar esta "
                                        "url mesmo assim?"),
                         caixas::Pergunta)
               == caixas::Nao)
        return false;
    const QString titulo = campos.titulo.trimmed();
    if (titulo.isEmpty()) {
        view.Dica(Campo::Titulo, QStringLiteral("Você ainda não deu um nome para o seu arquivo."), 2);
        return false;
    }
    // A title that cleaning leaves empty ("-", ".", "..") names no file of
    // its own. A file name is UTF-8: any script goes.
    if (!vellumark::VL::NomeArquivoPermitido(titulo) || RemoverCaracteresInvalidos(titulo).isEmpty()) {
        view.Dica(Campo::Titulo,
                  QStringLiteral("O nome informado possui caracteres inválidos. Por favor informe um nome alfa-numérico (Letras e/ou "
                                 "números)."),
                  3);
        return false;
    }
    const QString pasta = campos.local.trimmed();
    if (pasta.isEmpty()) {
        view.Dica(Campo::Local, QStringLiteral("Onde você deseja salvar este arquivo?"), 2);
        return false;
    }
    // The folder goes to the list file as it was typed.
    if (!PastaCabeNaListaTb(campos.local)) {
        view.Dica(Campo::Local, MotivoPastaForaDaListaTb(), 3);
        return false;
    }
    // Else the question below would make another folder.
    if (const QString aviso = AvisoNomeIlegivel(pasta, false, FormaAviso::Dica); !aviso.isEmpty()) {
        view.Dica(Campo::Local, aviso, 3);
        return false;
    }
    if (!vl.VL_ArquivoExiste(pasta, true)) {
        if (view.Mensagem(QStringLiteral("<b>Atenção</b>: O local informado não existe. Deseja que o Vidlark tente criar a pasta para você?"),
                          caixas::Pergunta)
            == caixas::Sim)
            vl.VL_CriarDiretorio(pasta);
        // Checked again whatever the answer was, so a refusal and a failed creation end in the
        // same tip.
        if (!vl.VL_ArquivoExiste(pasta, true)) {
            view.Dica(Campo::Local, QStringLiteral("O local informado não existe. Por favor selecione outro local."), 3,
                      QStringLiteral("Que pena :("));
            return false;
        }
    }
    // A preset must be chosen: setting 9 may name one the list lacks.
    if (campos.indiceFormato < 0 || campos.formato.isEmpty()) {
        view.Dica(Campo::Formato, QStringLiteral("Escolha um formato para este arquivo."), 2);
        return false;
    }
    // Saved only once every check has passed, so a rejected folder never becomes the remembered
    // one.
    SalvarPropriedade(ajustes::PastaDownloads, pasta);

    // "Keep a copy of the original" converts all the same: the original
    // goes beside the converted file (Copia "S").
    QString formato = campos.formato;
    QString endereco = url;
    if (EnderecoDoSitePrincipal(url)) {
        endereco = NormalizarEnderecoVideo(url, campos.hd, campos.tresD, ports.obterPagina);
    } else if (EnderecoAnimatunes(campos.url)) {
        // The notice is for a preset other than the first; the format is replaced below in either
        // case.
        if (campos.indiceFormato > 0)
            view.Mensagem(QStringLiteral("<b>Atenção</b>: Os vídeos do site <b>Animatunes</b> não pôdem ser convertidos pois estão o formato "
                                         "<b>SWF Compactado</b>.<br><br>O Vidlark irá manter o arquivo no seu formato de origem."),
                          caixas::Aviso, 10000);
        formato = kNaoConverterAdd;
    }
    if (ports.addLink)
        ports.addLink(endereco, titulo, formato, campos.local, campos.manterOriginal ? QStringLiteral("S") : QStringLiteral("N"), QString(),
                      botao == 0);
    // The row is already in the list here, so a history failure is only reported and the dialog
    // still closes.
    if (campos.historico) {
        const QString erro = GravarHistorico(endereco, titulo);
        if (!erro.isEmpty())
            view.MensagemSimples(erro + QStringLiteral("\r\n\r\nO link não foi incluído no histórico."), caixas::Aviso);
    }
    return true;
}

QString GravarHistorico(const QString& endereco, const QString& titulo)
{
    plat::data::SqliteConnection* db = ConexaoPrincipal();
    if (!db || !db->isOpen())
        return QString();
    vellumark::VL vl;
    // Read once so that date and time belong to the same instant; two readings around midnight
    // could pair 23:59:59 with the following day.
    const QDateTime now = vellumark::Now();
    // The values are bound to the placeholders in column order, so quotes in a title or address
    // cannot break the statement. Reordering the columns means reordering this list too.
    const auto inserted = db->execute(QStringLiteral("INSERT INTO tblUrls (DataInclusao, HoraInclusao, Url, Servidor, NomeArquivo, ValorMD5) "
                                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                                      {now.date().toString(QStringLiteral("yyyy-MM-dd")), now.time().toString(QStringLiteral("HH:mm:ss")),
                                       endereco, ServidorUrl(endereco, true), titulo, vl.VL_MD5(endereco)});
    return inserted ? QString() : inserted.error().description;
}

} // namespace vidlark
