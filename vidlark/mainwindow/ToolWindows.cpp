/*
 * Keeps two tables for the whole process, both keyed by form name: the windows' callbacks and the
 * ticking of their shut-down options. They are filled and emptied separately, so removing a window
 * leaves its shut-down entry in place.
 */
#include "vidlark/mainwindow/ToolWindows.h"

#include <map>

namespace vidlark {

namespace {

std::map<QString, ToolWindow>& registered()
{
    static std::map<QString, ToolWindow> windows;
    return windows;
}

std::map<QString, std::function<void()>>& shutDownOptions()
{
    static std::map<QString, std::function<void()>> options;
    return options;
}

} // namespace

bool ToolWindows::registrar(const QString& nome, ToolWindow janela)
{
    registered()[nome] = std::move(janela);
    return true;
}

void ToolWindows::remover(const QString& nome)
{
    registered().erase(nome);
}

const ToolWindow* ToolWindows::janela(const QString& nome)
{
    const auto found = registered().find(nome);
    // Points into the map: adding or removing other names leaves it valid, removing this one does
    // not.
    return found == registered().end() ? nullptr : &found->second;
}

bool ToolWindows::carregado(const QString& nome)
{
    const ToolWindow* w = janela(nome);
    return w && w->Carregado && w->Carregado();
}

void ToolWindows::registrarDesligamento(const QString& nome, std::function<void()> marcar)
{
    // An empty function removes the entry, so marcarDesligamento can call what it finds untested.
    if (marcar)
        shutDownOptions()[nome] = std::move(marcar);
    else
        shutDownOptions().erase(nome);
}

bool ToolWindows::marcarDesligamento(const QString& nome)
{
    const auto found = shutDownOptions().find(nome);
    if (found == shutDownOptions().end())
        return false;
    found->second();
    return true;
}

} // namespace vidlark
