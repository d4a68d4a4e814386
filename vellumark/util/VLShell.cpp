// VL members that go through the desktop: message boxes, opening addresses,
// files and folders, sounds and the folder picker.
#include "vellumark/util/VL.h"

#include "platform/runtime/Errors.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/MessageBox.h"
#include "platform/shell/Sounds.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/dialogs/MsgBoxLife.h"
#include "vellumark/dialogs/MsgBoxSteps.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vellumark {

namespace {

// When no themed window can be made the runtime's plain box shows the
// prompt, with the buttons, title, time-out and sound asked for.
int32_t plainBox(const QString& prompt, const USMsgBoxOptions& options)
{
    plat::MessageBoxOptions box;
    box.prompt = prompt;
    box.style = options.Buttons;
    box.title = options.Title;
    box.timeoutMs = options.WaitTimes > 0 ? options.WaitTimes : 0;
    box.playSound = options.PlaySound;
    const int result = plat::showMessageBox(box);
    plat::DoEvents();
    return result;
}

} // namespace

int32_t VL::USMsgBox(const QString& Prompt, const USMsgBoxOptions& options)
{
    return plat::guard(int32_t(0), [&] {
        if (const auto code = dialogs::ShowMessageBox(false, Prompt, options))
            return *code;
        return plainBox(Prompt, options);
    });
}

int32_t VL::USMsgBoxEx(const QString& Prompt, const USMsgBoxOptions& options)
{
    return plat::guard(int32_t(0), [&] {
        if (const auto code = dialogs::ShowMessageBox(true, Prompt, options))
            return *code;
        return plainBox(dialogs::PromptAsText(Prompt), options);
    });
}

void VL::VL_TocarWAV(const QString& Arquivo)
{
    plat::guard(false, [&] { return plat::playSoundFile(Arquivo); });
}

bool VL::VL_AbrirUrl(const QString& Url)
{
    return plat::guard(false, [&] {
        QString address = Url;
        if (!address.left(4).toLower().startsWith(QLatin1String("http")))
            address.prepend(QStringLiteral("http://"));
        // Only http and https addresses are handed to the desktop.
        const auto opened = plat::openUrlWithDesktop(address);
        return opened.ok() && opened.value();
    });
}

bool VL::VL_AbrirArquivo(const QString& Arquivo)
{
    return plat::guard(false, [&] {
        const auto opened = plat::openFileWithDesktop(Arquivo);
        return opened.ok() && opened.value();
    });
}

void VL::VL_AbrirPasta(const QString& Caminho)
{
    // The folder goes to the desktop's handler as one argument, never as
    // part of a command text.
    plat::guard(false, [&] {
        if (!QFileInfo(Caminho).isDir())
            return false;
        const auto opened = plat::openFileWithDesktop(Caminho);
        return opened.ok() && opened.value();
    });
}

QVariant VL::VL_SelecionarPasta(VLWindowHandle Formulario, const QString& Titulo, const QString& DiretorioInicial,
                                bool CriarPasta)
{
    // A dialog that could not be shown gives an empty variant, a cancel an
    // empty text.
    return plat::guard(QVariant(), [&] {
        plat::FolderDialogOptions options;
        options.owner = Formulario;
        options.title = Titulo;
        options.initialFolder = DiretorioInicial;
        options.allowNewFolder = CriarPasta;
        const auto chosen = plat::showFolderDialog(options);
        if (chosen.failed)
            return QVariant();
        return QVariant(chosen.accepted ? chosen.value : QString());
    });
}

} // namespace vellumark
