// Addresses dropped on the grid become rows; files and pictures are refused
// with the hint that links are what the grid takes.
#include "linkwell/LinkwellPlugin.h"
#include "platform/forms/DataObject.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace vidlark {

namespace {

// The clipboard formats of pictures, files and rich text: data that is no link.
constexpr int kFormatosNaoLink[] = {2, 3, 14, 8, 9, 15, -16639};

const QString kExemplo = QStringLiteral("Exemplo de url: http://www.youtube.com/watch?v=dQw4w9WgXcQ");

} // namespace

// Text is tried first and ends the handler either way, as a row or as a refusal; the other formats
// are looked at only when the drop carries no text.
void MainWindowCommands::GridDownloads_OLEDragDrop(plat::forms::DataObject& Data)
{
    const auto c = core();
    if (!c || !c->attached())
        return;
    if (c->converter().Convertendo()) {
        mensagem(QStringLiteral("<b>Atenção</b>: Por favor aguarde a conversão do arquivo."), caixas::Aviso);
        return;
    }
    if (Data.GetFormat(plat::forms::vbCFText)) {
        const QString texto = Data.GetData(plat::forms::vbCFText).trimmed();
        const std::shared_ptr<linkwell::IPlugin> plugin = c->plugin();
        // Without a plug-in loaded, every address gets the same refusal as an unsupported one, and
        // the null pointer is never called.
        if (!plugin || !plugin->IsServerSupported(texto)) {
            mensagem(QStringLiteral("<b>Atenção</b>: Link inválido ou não suportado:\r\n") + vellumark::VL::MarkupLiteral(texto), caixas::Aviso);
            return;
        }
        if (!vellumark::VL().VL_ValidarURL(texto)) {
            mensagem(QStringLiteral("<b>Atenção</b>: A url que você informou não parece ser uma url válida.\r\n") + kExemplo, caixas::Aviso);
            return;
        }
        IMainWindowHost& host = c->host();
        // While this is set, DownFile_Progresso leaves the status text alone, so a running
        // download does not write over the notice below.
        c->ArrastoEmProcesso = true;
        host.setPonteiro(pointers::ArrowAndHourglass);
        // Read before the notice replaces it, so that it can be put back at the end.
        const QString status = host.Status();
        host.MostrarStatus(QStringLiteral("O Vidlark está adicionando a url na playlist, por favor aguarde..."));
        const QString titulo = m_services.obterTitulo(texto);
        // The window is checked after the title lookup and again after AddLink; once it is
        // detached, neither the host nor the flag is touched.
        if (c->attached())
            c->AddLink(texto, titulo, CarregarPropriedade(ajustes::FormatoAudioVideo), CarregarPropriedade(ajustes::PastaDownloads),
                       QStringLiteral("N"), QString(), true);
        if (!c->attached())
            return;
        // The old text goes back before the flag falls: progress events let in by DoEvents may
        // then write a newer one over it.
        host.MostrarStatus(status);
        host.setPonteiro(pointers::Default);
        c->ArrastoEmProcesso = false;
        host.DoEvents();
        return;
    }
    // The first format found gives the one box; a drop with none of them ends without a message.
    for (const int formato : kFormatosNaoLink) {
        if (Data.GetFormat(formato)) {
            mensagem(QStringLiteral("<b>Atenção</b>: Para utilizar este recurso, por favor clique e arraste links válidos.\r\n") + kExemplo, caixas::Aviso);
            return;
        }
    }
}

} // namespace vidlark
