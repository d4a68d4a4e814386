#include "vidlark/mainwindow/MainWindowLifecycle.h"

#include <QFileInfo>

#include "linkwell/LinkwellPlugin.h"
#include "platform/shell/ProgramSettings.h"
#include "platform/win/EndSignals.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/WebService.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/ListImport.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/ToolWindows.h"
#include "vidlark/services/Banner.h"
#include "vidlark/services/ServiceReplies.h"

namespace vidlark {

namespace {

const QString kApplication = QStringLiteral("Vidlark");
const QString kBanners = QStringLiteral("Banners");

QString nomeBanner(size_t i)
{
    return QStringLiteral("Banner ") + QString::number(i + 1);
}

// The work the close waits for, in the order it is told.
struct AvisoAoFechar {
    Trabalho trabalho;
    const char16_t* aviso;
};
constexpr AvisoAoFechar kAvisosAoFechar[] = {
    {Trabalho::Conversao, u"<b>Atenção</b>: O Vidlark está convertendo o arquivo baixado. Isto pode demorar vários minutos."},
    {Trabalho::Copia, kCopiandoArquivo},
    {Trabalho::Download, u"<b>Atenção</b>: Existe(m) download(s) em andamento. Por favor cancele o processo antes de encerrar o aplicativo."},
    {Trabalho::Plugin, kVerificandoDownload},
};

constexpr bool avisosDoTrabalhoQueImpedeFechar()
{
    TrabalhoEmCurso avisados;
    for (const AvisoAoFechar& a : kAvisosAoFechar)
        avisados = avisados.com(a.trabalho);
    return avisados == kTrabalhoQueImpedeFechar;
}
static_assert(avisosDoTrabalhoQueImpedeFechar(), "the close tells every work it waits for");

} // namespace

QString ListaDaLinhaComando(const QString& linhaComando)
{
    if (!linhaComando.contains(QStringLiteral(".Tb")))
        return QString();
    QString caminho = linhaComando;
    caminho.remove(QLatin1Char('"'));
    return caminho;
}

void AbrirListaInicial(MainWindowCore& core, const QString& linhaComando)
{
    core.ListaPorLer = true;
    const QString padrao = core.ports().defaultListPath;
    // A list whose name cannot be read is refused: the user's own is read.
    if (const QString caminho = ListaDaLinhaComando(linhaComando); !caminho.isEmpty() && !core.ArquivoRecusado(caminho)) {
        core.CaminhoLista = caminho;
        if (core.ImportarTb(caminho)) {
            core.ListaPorLer = false;
            if (caminho != padrao && core.attached())
                core.host().MsgBox(QStringLiteral("<b>Atenção</b>: Você está abrindo um arquivo de dados externo do Vidlark. Todas as "
                                                  "informações referente a sua lista de downloads serão salvas em:")
                                       + kCrLf + QLatin1Char('-') + kCrLf + vellumark::VL::MarkupLiteral(caminho),
                                   caixas::Informacao);
            return;
        }
    }
    core.CaminhoLista = padrao;
    if (NomeOcupado(padrao))
        core.ImportarTb(padrao);
    core.ListaPorLer = false;
}

void ImportarListaDeOutraCopia(MainWindowCore& core, const QString& lista, std::function<void(RespostaListaEntregue)> resposta)
{
    const auto responder = [&resposta](RespostaListaEntregue r) {
        if (resposta)
            resposta(r);
    };
    // The close wrote the list already: the later copy says its rows are not in.
    if (plat::sessionEnding() || !core.attached()) {
        responder(RespostaListaEntregue::Deixada);
        return;
    }
    if (lista.isEmpty()) {
        responder(RespostaListaEntregue::Tomada);
        return;
    }
    if (core.ArquivoRecusado(lista)) {
        responder(RespostaListaEntregue::NaoLida);
        return;
    }
    // The list already open is not read in a second time.
    const QFileInfo dada(lista);
    const QFileInfo aberta(core.CaminhoLista);
    if (dada.absoluteFilePath() == aberta.absoluteFilePath()
        || (dada.exists() && !dada.canonicalFilePath().isEmpty() && dada.canonicalFilePath() == aberta.canonicalFilePath())) {
        responder(RespostaListaEntregue::Tomada);
        return;
    }
    const auto self = core.shared_from_this();
    // One read at a time: this one waits for the read under way.
    if (core.ImportandoLista()) {
        core.AposLeitura([weak = core.weak_from_this(), lista, resposta = std::move(resposta)] {
            if (const auto core = weak.lock())
                ImportarListaDeOutraCopia(*core, lista, resposta);
            else if (resposta)
                resposta(RespostaListaEntregue::Deixada);
        });
        return;
    }
    ResultadoLeituraTb leitura;
    core.ImportarTb(lista, &leitura);
    core.GravarEmBreve();
    // A close that came while the rows came in wrote the list without them.
    if (leitura.janelaFechou || plat::sessionEnding() || !core.attached())
        responder(RespostaListaEntregue::Deixada);
    // Judged by the file's own rows: others added meanwhile are not its.
    else if (!leitura.recusada && (leitura.linhasAdicionadas > 0 || leitura.linhasIgnoradas == 0))
        responder(RespostaListaEntregue::Tomada);
    else
        responder(RespostaListaEntregue::NaoLida);
}

void EncerrarSessao(MainWindowCore& core)
{
    const auto self = core.shared_from_this();
    // Marked already when a signal asked for the close.
    plat::endSession();
    // A save due (waiting on its second, or being made) is written first:
    // stopping the work may take a while, and the session may end meanwhile.
    core.GravarPendentesAgora();
    // The work stops as on the ribbon's cancel: the transfer's partial file
    // and the converter's output go, the converter ends. A copy to the
    // row's folder (or the user's copy or move) stops too, its partial file
    // removed: a copy let run on would end after the list was written,
    // leaving a whole file no row names.
    if (core.Copiando)
        core.copier().Cancelar();
    if (core.converter().Convertendo())
        core.converter().Cancelar();
    if (core.download().Baixando()) {
        core.download().Cancelar();
        core.DownloadCancelado = true;
    }
    if (const std::shared_ptr<linkwell::IPlugin> plugin = core.plugin(); plugin && plugin->IsBusy())
        plugin->CancelSearch();
    if (core.attached())
        core.ExportarTb(core.CaminhoLista);
}

void CarregarBanners(const QString& resposta, const std::array<IBanner*, 3>& banners, const std::function<bool()>& online,
                     IMainWindowHost& host)
{
    auto mostrar = [&](size_t i, const QString& texto) {
        if (banners[i])
            CarregarBanner(*banners[i], texto);
    };
    if (resposta.isEmpty()) {
        // No service to ask: nothing is asked and nothing said.
        if (enderecoServicoWeb().isEmpty()) {
            for (size_t i = 0; i < banners.size(); ++i)
                mostrar(i, QString());
            return;
        }
        const bool algumBanner = banners[0] || banners[1] || banners[2];
        const bool conectado = algumBanner && online && online();
        for (size_t i = 0; i < banners.size(); ++i)
            mostrar(i, conectado ? plat::GetSetting(kApplication, kBanners, nomeBanner(i)) : QString());
        host.MsgBox(QStringLiteral("<b>Atenção</b>: O Vidlark não conseguiu se conectar com o servidor central e em virtude disso alguns "
                                   "serviços podem não funcionar corretamente.")
                        + kCrLf + kCrLf
                        + QStringLiteral("É possível que o nosso servidor esteja passando por uma manutenção provisória. Recomendamos que "
                                         "você verifique o status da sua conexão com à Internet."),
                    caixas::Erro);
        return;
    }
    const RespostaInicio lida = LerRespostaInicio(resposta);
    for (size_t i = 0; i < banners.size(); ++i) {
        const QString& campo = lida.banners[i];
        if (campo.isEmpty()) {
            mostrar(i, plat::GetSetting(kApplication, kBanners, nomeBanner(i)));
            continue;
        }
        mostrar(i, campo);
        // The whole "address|referrer": a stored address alone would show nothing.
        if (campo.indexOf(QLatin1Char('|')) > 0)
            plat::SaveSetting(kApplication, kBanners, nomeBanner(i), campo);
    }
}

QString MotivoParaNaoFechar(const MainWindowCore& core)
{
    if (plat::sessionEnding())
        return QString();
    if (ToolWindows::carregado(janela::ConversorAudioVideo))
        return QStringLiteral("<b>Atenção</b>: O conversor de vídeos está aberto. Feche-o antes de finalizar o Vidlark.");
    if (ToolWindows::carregado(janela::ConversorAudio))
        return QStringLiteral("<b>Atenção</b>: O extrator de aúdio está aberto. Feche-o antes de finalizar o Vidlark.");
    if (ToolWindows::carregado(janela::GravadorCDDVD))
        return QStringLiteral("<b>Atenção</b>: O gravador de CD/DVD/Blu-Ray/HD-DVD está aberto. Feche-o antes de finalizar o Vidlark.");
    const TrabalhoEmCurso trabalho = core.EmCurso();
    for (const AvisoAoFechar& a : kAvisosAoFechar)
        if (trabalho.tem(a.trabalho))
            return QString::fromUtf16(a.aviso);
    return QString();
}

} // namespace vidlark
