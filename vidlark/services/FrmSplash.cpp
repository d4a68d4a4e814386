/*
 * Takes the program from its first window to the next one. The first activation sends the start-up
 * request and stores the reply where the main window can read it. A complete update announcement
 * passes m_principal to the assistant; any other outcome starts the timer, whose tick shows the
 * main window.
 */
#include "vidlark/services/FrmSplash.h"

#include "platform/forms/Label.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/Errors.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/WebService.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/ServiceReplies.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"
#include "vidlark/services/modUpdates.h"

namespace vidlark {

namespace {

QString& loginReply()
{
    // A static inside the function is made on first use, so the reply can be read or set at any
    // time, whatever the order in which static objects are built.
    static QString reply;
    return reply;
}

} // namespace

QString RespostaLoginServidor()
{
    return loginReply();
}

void setRespostaLoginServidor(const QString& resposta)
{
    loginReply() = resposta;
}

bool LerAnuncioAtualizacao(const QString& resposta)
{
    const RespostaInicio lida = LerRespostaInicio(resposta);
    if (!lida.atualizacao)
        return false;
    setVersaoInstalada(TextoVersao(VersaoPrograma()));
    setParametrosInstalador(QStringLiteral("/VERYSILENT"));
    // Values are stored as they are read, not all at the end. A reply with a date and a version
    // but no installer address sets DataAtualizacao and VersaoWeb, then gives false.
    if (!lida.dataAtualizacao)
        return false;
    setDataAtualizacao(*lida.dataAtualizacao);
    if (!lida.versaoWeb)
        return false;
    setVersaoWeb(*lida.versaoWeb);
    if (!lida.urlInstalador)
        return false;
    setUrlInstalador(*lida.urlInstalador);
    return true;
}

FrmSplash::FrmSplash() : Form(programFormFile(QStringLiteral("FrmSplash"))) {}

FrmSplash::~FrmSplash()
{
    if (isLoaded())
        Unload();
}

FrmSplash& FrmSplash::instance()
{
    return sharedWindow<FrmSplash>();
}

void FrmSplash::Exibir(std::shared_ptr<IMainWindow> principal)
{
    // Kept before Show, since the activation that follows may already need it for the assistant.
    m_principal = std::move(principal);
    Show();
}

void FrmSplash::connectEvents()
{
    if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TI")))
        timer->Timer_.connect([this] { TI_Timer(); });
}

void FrmSplash::Form_Load()
{
    plat::guard(false, [&] {
        if (auto* label = control<plat::forms::Label>(QStringLiteral("lblVersion")))
            label->setCaption(TextoVersao(VersaoPrograma()));
        return true;
    });
    plat::guard(false, [&] {
        vellumark::VL().VL_FormularioSempreVisivel(hWnd(), true);
        return true;
    });
}

void FrmSplash::Form_Activate()
{
    if (m_carregado)
        return;
    // Set before the request: an activation that comes while the request
    // pumps the loop returns at once.
    m_carregado = true;
    plat::forms::Screen().setMousePointer(pointers::ArrowAndHourglass);
    // Lets waiting messages through, so that the splash can paint before the request starts.
    plat::DoEvents();
    const bool update = plat::guard(false, [&] {
        setRespostaLoginServidor(RequisicaoServidor());
        // The reply is stored before this test, so the main window gets it whatever its first
        // letter. An "S" reply hides the splash even when its fields prove incomplete; the timer
        // then still opens the main window.
        if (!RespostaLoginServidor().startsWith(QLatin1Char('S')))
            return false;
        Hide();
        if (!LerAnuncioAtualizacao(RespostaLoginServidor()))
            return false;
        LimparRespostaServidor();
        return true;
    });
    if (update) {
        plat::guard(false, [&] {
            XTelaAssistenteAtualizacoes::instance().ExibirNoInicio(m_principal);
            return true;
        });
        // The timer is never started on this road, so the main window is not opened a second time
        // beside the assistant.
        Unload();
        return;
    }
    if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TI")))
        timer->setEnabled(true);
}

void FrmSplash::TI_Timer()
{
    plat::guard(false, [&] {
        // Switched off first, so that no further tick can open the main window again while it
        // loads.
        if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TI")))
            timer->setEnabled(false);
        return true;
    });
    plat::guard(false, [&] {
        if (m_principal)
            m_principal->Show();
        return true;
    });
    Unload();
}

void FrmSplash::Form_Unload(int16_t&)
{
    // A later load is a fresh splash.
    m_carregado = false;
}

void DescarregarSplash()
{
    // instance() makes an unloaded splash if there was none, so this also holds in a run that
    // never showed one.
    if (FrmSplash::instance().isLoaded())
        FrmSplash::instance().Unload();
}

} // namespace vidlark
