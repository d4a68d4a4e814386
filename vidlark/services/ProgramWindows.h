#pragma once
// What the windows of this folder need of the main window and of its
// add-download dialog, which live in another folder: small interfaces that
// the program's start-up hands to the windows that use them (tests hand
// recording stand-ins), and where the program's form files are.

#include <memory>

#include <QString>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

// The main window (FrmPrincipal).
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // Opens the main window without modality (making it on first use).
    virtual void Show() = 0;
    // Writes the open download list to its list file; false when it could
    // not. The error handler calls it before the program ends.
    virtual bool SaveListFile() = 0;
};

// The add-download dialog (FrmAdicionarArquivo).
class IAddDownloadDialog {
public:
    virtual ~IAddDownloadDialog() = default;
    // True while a dialog is open.
    virtual bool Carregado() const = 0;
    // Opens the dialog without modality, owned by `owner`, with the address
    // in its address box.
    virtual void ExibirComUrl(const QString& Url, plat::forms::Form* owner) = 0;
};

// The program's one instance of a window of this folder, made on first
// use; it lives for the rest of the run (unloaded, it is a fresh window
// when it loads again).
template <typename Window>
Window& sharedWindow()
{
    static std::unique_ptr<Window> window;
    if (!window)
        window = std::make_unique<Window>();
    return *window;
}

// The form file of one of the program's windows ("FrmSplash" gives
// ".../FrmSplash.json"): in the folder the option VIDLARK_FORMS_FOLDER
// names, else in the program folder's "Forms".
QString programFormFile(const QString& formName);

} // namespace vidlark
