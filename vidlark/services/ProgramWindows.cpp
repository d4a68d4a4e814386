#include "vidlark/services/ProgramWindows.h"

#include "platform/runtime/Options.h"
#include "platform/shell/Folders.h"

namespace vidlark {

namespace {

std::shared_ptr<IMainWindow>& registeredMainWindow()
{
    static std::shared_ptr<IMainWindow> window;
    return window;
}

std::shared_ptr<IAddDownloadDialog>& registeredAddDialog()
{
    static std::shared_ptr<IAddDownloadDialog> dialog;
    return dialog;
}

} // namespace

void setMainWindow(std::shared_ptr<IMainWindow> window)
{
    registeredMainWindow() = std::move(window);
}

IMainWindow* mainWindow()
{
    return registeredMainWindow().get();
}

void setAddDownloadDialog(std::shared_ptr<IAddDownloadDialog> dialog)
{
    registeredAddDialog() = std::move(dialog);
}

IAddDownloadDialog* addDownloadDialog()
{
    return registeredAddDialog().get();
}

QString programFormFile(const QString& formName)
{
    QString folder = plat::option(QStringLiteral("VIDLARK_FORMS_FOLDER"), QString());
    if (folder.isEmpty())
        folder = plat::programFolder() + QStringLiteral("/Forms");
    return folder + QLatin1Char('/') + formName + QStringLiteral(".json");
}

} // namespace vidlark
