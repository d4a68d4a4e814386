#include "vidlark/mainwindow/MainWindowCore.h"

#include <utility>

#include "linkwell/LinkwellPlugin.h"
#include "platform/win/Timers.h"

namespace vidlark {

std::shared_ptr<MainWindowCore> MainWindowCore::create(MainWindowCorePorts ports)
{
    return std::shared_ptr<MainWindowCore>(new MainWindowCore(std::move(ports)));
}

MainWindowCore::MainWindowCore(MainWindowCorePorts ports) : m_ports(std::move(ports))
{
    CaminhoLista = m_ports.defaultListPath;
}

MainWindowCore::~MainWindowCore()
{
    if (m_timerGravacao != 0)
        plat::KillTimer(0, m_timerGravacao);
}

void MainWindowCore::setPlugin(std::shared_ptr<linkwell::IPlugin> plugin)
{
    m_plugin = std::move(plugin);
}

void MainWindowCore::detach()
{
    *m_attached = false;
    // The close writes the list: a write of row states still due is dropped.
    if (m_timerGravacao != 0)
        plat::KillTimer(0, std::exchange(m_timerGravacao, 0));
}

} // namespace vidlark
