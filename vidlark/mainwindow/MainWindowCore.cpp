/*
 * Sets up and takes down the main window's logic object. A core is built, hooked to the engines'
 * events and given its saver in one call; from then on events reach it through weak references.
 * Detaching stops the saves and clears the attached flag, while the event handlers stay until
 * destruction.
 */
#include "vidlark/mainwindow/MainWindowCore.h"

#include <utility>

#include "linkwell/LinkwellPlugin.h"

namespace vidlark {

std::shared_ptr<MainWindowCore> MainWindowCore::create(MainWindowCorePorts ports)
{
    // The shared_ptr must own the core before the next call: weak_from_this() gives an empty
    // pointer inside the constructor, and no event would ever get through.
    std::shared_ptr<MainWindowCore> core(new MainWindowCore(std::move(ports)));
    core->listenToEngines();
    core->prepararSalvamento();
    return core;
}

void MainWindowCore::listenToEngines()
{
    // The core holds the engines through its ports, so a strong reference in their handlers would
    // form a cycle and the destructor that disconnects them would never run.
    const std::weak_ptr<MainWindowCore> weak = weak_from_this();
    if (m_ports.download) {
        m_errosId = m_ports.download->Erros.connect([weak](const QString& mensagem, int32_t codigo) {
            if (const auto core = weak.lock())
                core->DownFile_Erros(mensagem, codigo);
        });
        m_progressoId = m_ports.download->Progresso.connect([weak](int16_t porcentagem, const QString& mensagem) {
            if (const auto core = weak.lock())
                core->DownFile_Progresso(porcentagem, mensagem);
        });
    }
    if (m_ports.converter) {
        m_progressoConversaoId = m_ports.converter->ProgressoConversao.connect([weak](int16_t porcentagem, const QString& mensagem) {
            if (const auto core = weak.lock())
                core->FFMPEGEx_ProgressoConversao(porcentagem, mensagem);
        });
        m_erroConversaoId = m_ports.converter->ErroConversao.connect([weak](int32_t codigo, const QString& mensagem) {
            if (const auto core = weak.lock())
                core->FFMPEGEx_ErroConversao(codigo, mensagem);
        });
    }
}

MainWindowCore::MainWindowCore(MainWindowCorePorts ports) : m_ports(std::move(ports))
{
    // Read from m_ports, as `ports` has already been moved from.
    CaminhoLista = m_ports.defaultListPath;
}

MainWindowCore::~MainWindowCore()
{
    // The ports may serve a core made after this one.
    if (m_ports.download) {
        m_ports.download->Erros.disconnect(m_errosId);
        m_ports.download->Progresso.disconnect(m_progressoId);
    }
    if (m_ports.converter) {
        m_ports.converter->ProgressoConversao.disconnect(m_progressoConversaoId);
        m_ports.converter->ErroConversao.disconnect(m_erroConversaoId);
    }
}

void MainWindowCore::setPlugin(std::shared_ptr<linkwell::IPlugin> plugin)
{
    m_plugin = std::move(plugin);
}

void MainWindowCore::detach()
{
    // The close wrote the list: a save still due or being made is dropped
    // (one the writer has whole is written before the core goes).
    m_salvamento->parar();
    *m_attached = false;
}

} // namespace vidlark
