/*
 * Runs a countdown whose remaining seconds live in the timer's tag, not in a member. Form_Load
 * sets the tag and starts the timer, and each tick takes one off. Both ways out, the count running
 * down and the button, stop the timer before calling their action in m_acoes.
 */
#include "vidlark/mainwindow/FrmUnload.h"

#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "vellumark/controls/button/USButton.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/services/ProgramWindows.h"

namespace vidlark {

namespace {

constexpr int32_t kSegundos = 30;

} // namespace

FrmUnload::FrmUnload(Acoes acoes) : Form(programFormFile(QStringLiteral("FrmUnload"))), m_acoes(std::move(acoes)) {}

void FrmUnload::connectEvents()
{
    if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TimerUnload")))
        timer->Timer_.connect([this] { TimerUnload_Timer(); });
    if (auto* botao = control<vellumark::USButton>(QStringLiteral("USBtn")))
        botao->Click.connect([this] { USBtn_Click(); });
}

void FrmUnload::Form_Load()
{
    // Every countdown starts at 30, also after a cancel.
    if (auto* rotulo = control<plat::forms::Label>(QStringLiteral("lblUnload")))
        rotulo->setCaption(QString::number(kSegundos));
    if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TimerUnload"))) {
        timer->setTag(QString::number(kSegundos));
        timer->setEnabled(true);
    }
}

void FrmUnload::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    NavegacaoTeclado(*this, KeyCode);
}

void FrmUnload::TimerUnload_Timer()
{
    auto* timer = control<plat::forms::Timer>(QStringLiteral("TimerUnload"));
    if (!timer)
        return;
    // The first tick turns 30 into 29 and the thirtieth gives 0, which ends the count. A tag that
    // is no number reads as 0, so it gives -1 and ends it too.
    const int32_t restam = timer->Tag().toInt() - 1;
    timer->setTag(QString::number(restam));
    if (auto* rotulo = control<plat::forms::Label>(QStringLiteral("lblUnload")))
        rotulo->setCaption(QString::number(restam));
    if (restam > 0)
        return;
    // Stopped before the hand-over, so no further tick can call concluir again while it runs.
    timer->setEnabled(false);
    if (m_acoes.concluir)
        m_acoes.concluir();
}

void FrmUnload::USBtn_Click()
{
    if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TimerUnload")))
        timer->setEnabled(false);
    if (m_acoes.cancelar)
        m_acoes.cancelar();
    // The form unloads itself only on this path, after cancelar has run; when the count ends,
    // closing is left to concluir.
    Unload();
}

} // namespace vidlark
