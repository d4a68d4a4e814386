#include "vidlark/media/burner/FrmGravadorCDDVD.h"

#include "platform/forms/Screen.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Timer.h"
#include "platform/win/WorkStack.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/controls/panelx/PanelX.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/engines/MotorFFMPEG.h"
#include "vidlark/media/PastaPrograma.h"
#include "vidlark/media/burner/GravadorCDDVD.h"

namespace vidlark::burner {

namespace {

QString folderOf(const BurnerServices& services)
{
    return services.programFolder.isEmpty() ? PastaPrograma() : services.programFolder;
}

} // namespace

QString FrmGravadorCDDVD::formFile(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Forms/FrmGravadorCDDVD.json");
}

FrmGravadorCDDVD::FrmGravadorCDDVD(BurnerServices services) : Form(formFile(folderOf(services))), m_services(std::move(services))
{
    m_services.programFolder = folderOf(m_services);
}

FrmGravadorCDDVD::~FrmGravadorCDDVD()
{
    if (isLoaded())
        Unload();
    m_gravador.reset();
}

PanelX* FrmGravadorCDDVD::PanelX1() const
{
    return control<PanelX>(QStringLiteral("PanelX1"));
}

bool FrmGravadorCDDVD::Carregado() const
{
    return m_gravador && m_gravador->Carregado();
}

bool FrmGravadorCDDVD::Ocupado() const
{
    return m_gravador && m_gravador->Ocupado();
}

bool FrmGravadorCDDVD::ControlesCompletos() const
{
    if (!control<vellumark::USForm>(QStringLiteral("USForm1")) || !Lista(ControleGravador::Projeto) || !Lista(ControleGravador::Destino)
        || !Lista(ControleGravador::Velocidade) || !GridArquivos() || !control<vellumark::USLabel>(QStringLiteral("lblLog"))
        || !control<plat::forms::Shape>(QStringLiteral("Shapelbl")) || !prgTotalProgress() || !control<plat::forms::Timer>(QStringLiteral("TimerUnload")))
        return false;
    for (int i = 0; i < 2; ++i) {
        if (!UTexto(i))
            return false;
    }
    for (int i = 0; i < 7; ++i) {
        if (!control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            return false;
    }
    for (int i = 1; i < 8; ++i) {
        if (!USCheck(i))
            return false;
    }
    return true;
}

void FrmGravadorCDDVD::connectEvents()
{
    m_gravador.reset();
    if (!ControlesCompletos())
        return;
    std::unique_ptr<IMotorConversao> conversor =
        m_services.converter ? m_services.converter(*this) : std::make_unique<MotorFFMPEG>(*this, QStringLiteral("FFMPEGEx"));
    IJanelaGravador& janela = *this;
    m_gravador = std::make_unique<GravadorCDDVD>(janela, std::move(conversor), m_services);
    LigarEventos(*m_gravador);
}

void FrmGravadorCDDVD::LigarEventos(GravadorCDDVD& gravador)
{
    GravadorCDDVD* g = &gravador;
    Lista(ControleGravador::Projeto)->Change.connect([g] { g->txtProjeto_Change(); });
    Lista(ControleGravador::Destino)->Change.connect([g] { g->txtDispositivo_Change(); });
    // The burn runs on a stack of its own: its waits (conversions, the
    // authoring, its boxes) neither hold nor are held by another window's.
    control<vellumark::USButton>(QStringLiteral("USBtn"), 0)->Click.connect([g] { plat::RunAsWork([g] { g->USBtn_Click(0); }); });
    for (int i = 1; i < 7; ++i)
        control<vellumark::USButton>(QStringLiteral("USBtn"), i)->Click.connect([g, i] { g->USBtn_Click(int16_t(i)); });
    for (int i = 1; i < 8; ++i)
        USCheck(i)->Click.connect([g, i] { g->USCheck_Click(int16_t(i)); });
    GridArquivos()->KeyDown.connect([g](int16_t& KeyCode, int16_t& Shift) { g->GridArquivos_KeyDown(KeyCode, Shift); });
    GridArquivos()->OLEDragDrop.connect([g](plat::forms::DataObject& Data, int32_t&, int16_t&, int16_t&, float&, float&) { g->GridArquivos_OLEDragDrop(Data); });
    control<plat::forms::Timer>(QStringLiteral("TimerUnload"))->Timer_.connect([g] { g->TimerUnload_Timer(); });
    if (IMotorConversao* conversor = g->FFMPEGEx()) {
        conversor->ProgressoConversao.connect([g](int16_t p, const QString& m) { g->FFMPEGEx_ProgressoConversao(p, m); });
        conversor->ErroConversao.connect([g](int32_t c, const QString& m) { g->FFMPEGEx_ErroConversao(c, m); });
    }
}

void FrmGravadorCDDVD::Form_Load()
{
    if (!m_gravador)
        return;
    // The pictures of the buttons are the program's own files.
    const QString media = m_services.programFolder + QStringLiteral("/Media/");
    const std::pair<int, const char*> pictures[] = {{0, "Burn.png"}, {2, "Folder.png"}, {3, "Add.png"}, {4, "Remove.png"}};
    for (const auto& [index, file] : pictures) {
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), index))
            button->LoadImage_FromFile(media + QLatin1String(file));
    }
    m_gravador->Form_Load();
}

void FrmGravadorCDDVD::Form_Activate()
{
    plat::forms::Screen().setMousePointer(pointers::Default);
}

void FrmGravadorCDDVD::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    NavegacaoTeclado(*this, KeyCode);
}

void FrmGravadorCDDVD::Form_QueryUnload(int16_t& Cancel, int16_t&)
{
    if (m_gravador)
        m_gravador->Form_QueryUnload(Cancel);
}

void FrmGravadorCDDVD::Form_Unload(int16_t&)
{
    if (m_gravador)
        m_gravador->Form_Unload();
}

} // namespace vidlark::burner
