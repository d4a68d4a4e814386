#pragma once
// ModShutDown: switching the computer off once the work is done, through
// the login manager (systemd-logind: org.freedesktop.login1.Manager.PowerOff
// on the system bus) with `interactive` true, so that the desktop's policy
// may ask the user; nothing is ever forced, and the other programs are
// asked to end as at any shut-down.
//
// The bus: the option VIDLARK_SHUTDOWN_BUS ("system" or "session"; tests put
// a stand-in login manager on a private session bus); without it the system
// bus on the qt display, and none on the headless display, where the
// request is only recorded.

#include <vector>

#include <QString>

namespace vidlark {

// Asks the login manager to power off; true when it accepted the request
// (false also when the request was only recorded).
bool DesligarComputador();
// The system lets its login manager decide who may shut it down: there is
// no privilege of the process to enable, and every system counts as one of
// the family the request is made for.
void HabilitarPrivilegioDesligamento();
bool SistemaNT();

// Every request made so far ("system", "session" or "none": the bus it went
// to), for tests.
std::vector<QString> pedidosDesligamento();
void limparPedidosDesligamento();

} // namespace vidlark
