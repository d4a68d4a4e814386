/*
 * Shows a file-open dialog with the caller's filter, and passes a window's messages on to an
 * object whose pointer is kept in that window's user data. The dialog and the forwarded call run
 * inside plat::guard, with an empty string and 0 as the fallback results.
 */
#include "vellumark/foundation/modAPIs.h"

#include <QStringList>

#include "platform/runtime/Errors.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/win/Window.h"

namespace vellumark::modAPIs {

QString OpenFileDialog(plat::HWND Owner, const QString& InitialFolder, const QString& Filter)
{
    return plat::guard(QString(), [&] {
        plat::FileDialogOptions options;
        options.owner = Owner;
        options.title = QStringLiteral("Open File");
        options.initialFolder = InitialFolder;
        options.fileMustExist = false; // no dialog options are asked for
        if (Filter.isEmpty()) {
            options.filters.push_back({QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")});
        } else {
            // "name|pattern|name|pattern|": pairs in order; a name without a pattern is dropped.
            const QStringList parts = Filter.split(QLatin1Char('|'));
            // "A|*.a|" splits into three parts; the bound stops before the empty third one, which
            // has no partner.
            for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
                options.filters.push_back({parts[i], parts[i + 1]});
        }
        const plat::FileDialogResult result = plat::showOpenFileDialog(options);
        if (!result.accepted || result.paths.isEmpty())
            return QString();
        // The path alone: no terminating character, no padding.
        return result.paths.front().trimmed();
    });
}

plat::LRESULT TabSubclassProc(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    // The cast back is unchecked, so the value stored must have been an ITabWindowProc pointer,
    // not one to a derived class with another base offset.
    auto* tab = reinterpret_cast<ITabWindowProc*>(plat::GetWindowLong(hWnd, plat::GWL_USERDATA));
    if (!tab)
        return 0;
    return plat::guard(plat::LRESULT(0), [&] { return tab->TabWindowProc(hWnd, uMsg, wParam, lParam); });
}

} // namespace vellumark::modAPIs
