#pragma once
// Shut down when done: the hand-off that the queue, the converters and the
// burner run when they finish with their shut-down option ticked. While a
// part of the program is still busy, that part's own option is ticked (it
// runs the hand-off again when it finishes); once nothing is, the main
// window hides and the 30-second countdown starts. At its end every window
// closes, the main window's closing check included; the computer is shut
// down only when every window closed and nothing is busy. A refused close
// cancels it, and the main window comes back.

#include <functional>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

struct DesligamentoPrincipal {
    // The main window's queue is busy (a run under way, even one waiting in
    // a box, a link search, a download, a conversion or the finishing of a
    // row).
    std::function<bool()> ocupado;
    // Ticks the main window's option "Desligar o computador quando os
    // downloads forem concluídos".
    std::function<void()> marcarOpcao;
    // Hides the main window and shows the countdown.
    std::function<void()> iniciarContagem;
};

void VerificarDesligamento(const DesligamentoPrincipal& principal);

// The end of the countdown: closes every window but the main one, then the
// main one; shuts the computer down when all closed and nothing is busy,
// else shows the main window again. True when the shut-down was asked for.
bool ConcluirDesligamento(plat::forms::Form& principal);

} // namespace vidlark
