#pragma once
// The main window's ribbon: the clicked button's row of the command table
// (CommandTable.h) says what it does. The commands decided here are adding
// (the addresses on the clipboard, one add dialog each, handing it the
// address), cancelling the running conversion or download, and opening a
// window of another part of the program (ToolWindows.h); the other buttons
// hand over to the list or the queue.

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

namespace vidlark {

class MainWindowCore;
struct ToolWindow;

// What the commands ask of the main window besides its logic.
class IRibbonWindow {
public:
    virtual ~IRibbonWindow() = default;
    // The clipboard's text; false when the clipboard cannot be opened.
    virtual bool TextoAreaTransferencia(QString& texto) = 0;
    // A new add dialog, shown modeless and owned by the main window, with
    // the address (empty: none), `posicao` x 100 twips right and down of
    // where it opens.
    virtual void AbrirAdicionar(const QString& endereco, int32_t posicao) = 0;
    // The list's context menu; false while the window has none.
    virtual bool MenuDaLista() = 0;
    // Shows a window modeless, owned by the main window, the hourglass first.
    virtual void MostrarJanela(const ToolWindow& janela) = 0;
    virtual void DoEvents() = 0;
};

// Opens one add dialog for each address among the lines of `texto` (lines
// end at any line break; blanks around a line are not part of it), in
// order and cascaded, at most RibbonCommands::kMaximoJanelas; lines that
// are no address are skipped and do not count. Pending messages are
// processed after each line that does not end the run, and the run stops
// as soon as `continuar` says no (the main window went). The number of
// dialogs opened.
int32_t AbrirEnderecos(const QString& texto, IRibbonWindow& janela, const std::function<bool()>& continuar);

class RibbonCommands {
public:
    // One call opens at most this many add dialogs.
    static constexpr int32_t kMaximoJanelas = 25;

    RibbonCommands(std::shared_ptr<MainWindowCore> core, IRibbonWindow& window) : m_core(std::move(core)), m_window(window) {}

    // The ribbon's ButtonClick: the command of the button at that index;
    // an index without a button does nothing.
    void ButtonClick(int16_t Index);
    // Adds the addresses of the clipboard (one add dialog each), or opens
    // one empty add dialog.
    void CarregarNovo();
    // Stops the conversion or the download that runs, after asking.
    void CancelarAtual();
    // Opens a window of another part of the program once (nothing when it
    // is open already), or says that it is not available yet.
    void AbrirJanela(const QString& nome);
    // Shows the list's context menu, or says that it is not available.
    void AbrirMenuDaLista();

private:
    void naoDisponivel();

    std::shared_ptr<MainWindowCore> m_core;
    IRibbonWindow& m_window;
};

} // namespace vidlark
