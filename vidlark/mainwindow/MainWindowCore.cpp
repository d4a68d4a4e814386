#include "vidlark/mainwindow/MainWindowCore.h"

#include "linkwell/LinkwellPlugin.h"

namespace vidlark {

std::shared_ptr<MainWindowCore> MainWindowCore::create(MainWindowCorePorts ports)
{
    return std::shared_ptr<MainWindowCore>(new MainWindowCore(std::move(ports)));
}

MainWindowCore::MainWindowCore(MainWindowCorePorts ports) : m_ports(std::move(ports))
{
    CaminhoLista = m_ports.defaultListPath;
}

MainWindowCore::~MainWindowCore() = default;

void MainWindowCore::setPlugin(std::shared_ptr<linkwell::IPlugin> plugin)
{
    m_plugin = std::move(plugin);
}

void MainWindowCore::detach()
{
    *m_attached = false;
}

} // namespace vidlark
