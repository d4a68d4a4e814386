#pragma once
// What the main window uses from outside besides its own controls, each
// replaceable: the engines and the link resolver (the window's own controls
// and the program's plug-in unless given, as tests give recording
// stand-ins), the short-address window, the folder the preview program is
// looked for in, and the fetch of a page's text and of a video's title.

#include <functional>
#include <memory>

#include <QString>

namespace linkwell {
class IPlugin;
} // namespace linkwell

namespace vidlark {

class IDownloadEngine;
class IFileCopier;
class IMotorConversao;

struct MainWindowServices {
    std::shared_ptr<IDownloadEngine> download;
    std::shared_ptr<IMotorConversao> converter;
    std::shared_ptr<IFileCopier> copier;
    std::shared_ptr<linkwell::IPlugin> plugin;
    // The short-address window (FrmUrlCompactada): loaded, and shown with an
    // address; the start-up hands them (unset, the command does nothing).
    std::function<bool()> urlCompactadaCarregada;
    std::function<void(const QString&)> exibirUrlCompactada;
    // Where "Exe/glimra" is looked for first; empty: the program folder.
    QString programFolder;
    // A page's text (ObterPagina) and a video page's title made a file name
    // (ObterTituloVideo).
    std::function<QString(const QString&)> obterPagina;
    std::function<QString(const QString&)> obterTitulo;
};

} // namespace vidlark
