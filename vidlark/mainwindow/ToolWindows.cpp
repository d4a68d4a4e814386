#include "vidlark/mainwindow/ToolWindows.h"

#include <map>

namespace vidlark {

namespace {

std::map<QString, ToolWindow>& registered()
{
    static std::map<QString, ToolWindow> windows;
    return windows;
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
    return found == registered().end() ? nullptr : &found->second;
}

bool ToolWindows::carregado(const QString& nome)
{
    const ToolWindow* w = janela(nome);
    return w && w->Carregado && w->Carregado();
}

} // namespace vidlark
