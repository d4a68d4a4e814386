/*
 * Turns the stored dialog properties into one call of the platform's file dialog and writes the
 * user's choice back into the same properties. DialogFile gathers filters, title, flags and folder
 * into a local options object, waits for the dialog, then updates the result fields that the
 * accessors read. Since handlers run during that wait, a copy of the shared alive flag is checked
 * before the object is touched again.
 */
#include "vellumark/util/VL_COMMONDIALOGS.h"

#include <dlfcn.h>

#include <vector>

#include <QFileInfo>

#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/win/MessageLoop.h"

namespace vellumark {

namespace {

// The folder of the control library's own file.
QString libraryFolder()
{
    Dl_info info{};
    // dladdr looks up the loaded module that contains this very function, so the folder follows
    // the library and not the working directory.
    if (::dladdr(reinterpret_cast<void*>(&libraryFolder), &info) != 0 && info.dli_fname != nullptr)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

} // namespace

VL_COMMONDIALOGS::VL_COMMONDIALOGS()
{
    // Until a folder is set or a file is chosen, dialogs open in the library's folder, and
    // FullPath reads as that folder too.
    m_path = libraryFolder();
    m_fullPath = m_path;
    for (int i = 0; i < 16; ++i) {
        plat::DoEvents();
        m_customColors[static_cast<size_t>(i)] = static_cast<int32_t>(plat::GetSysColor(i));
    }
}

int32_t VL_COMMONDIALOGS::CustomColor(int Ind) const
{
    return Ind >= 0 && Ind <= 15 ? m_customColors[static_cast<size_t>(Ind)] : -1;
}

void VL_COMMONDIALOGS::setCustomColor(int Ind, int32_t value)
{
    if (Ind >= 0 && Ind <= 15)
        m_customColors[static_cast<size_t>(Ind)] = value;
}

void VL_COMMONDIALOGS::setFilterIndex(const QString& value)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return;
    // A number that gives no 32-bit result leaves the index unchanged. Zero and negative values
    // are stored, and DialogFile then shows the first pair.
    if (const auto rounded = plat::roundToInt32(number))
        m_filterIndex = *rounded;
}

QString VL_COMMONDIALOGS::GetDefaultPrinter() const
{
    return qEnvironmentVariable("PRINTER").trimmed();
}

void VL_COMMONDIALOGS::DialogFile(int32_t Modo, const QString& TituloDialogo)
{
    try {
        const bool open = Modo == static_cast<int32_t>(wModeType::OpenFile);
        plat::FileDialogOptions options;

        // Descriptions and patterns in turn; an index past the pairs starts
        // at the first pair.
        const QStringList pieces = m_filter.isEmpty() ? QStringList() : m_filter.split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
            if (!pieces[i].isEmpty() || !pieces[i + 1].isEmpty())
                options.filters.push_back({pieces[i], pieces[i + 1]});
        }
        if (m_filterIndex > static_cast<int32_t>(options.filters.size()))
            m_filterIndex = 1;
        options.filterIndex = m_filterIndex < 1 ? 1 : m_filterIndex;

        options.title = !TituloDialogo.isEmpty() ? TituloDialogo
                                                  : (open ? QStringLiteral("Abrir Arquivo") : QStringLiteral("Salvar Arquivo"));
        const int32_t defaults = open ? OFNtype::FILEMUSTEXIST + OFNtype::PATHMUSTEXIST + OFNtype::HIDEREADONLY
                                      : OFNtype::PATHMUSTEXIST + OFNtype::HIDEREADONLY + OFNtype::OVERWRITEPROMPT;
        // Flags set by the caller replace the defaults instead of adding to them: FileFlags 512
        // alone allows several files but no longer demands that they exist.
        const int32_t flags = m_fileFlags != 0 ? m_fileFlags : defaults;
        options.allowMultiple = open && (flags & OFNtype::ALLOWMULTISELECT) != 0;
        options.fileMustExist = open && (flags & OFNtype::FILEMUSTEXIST) != 0;
        options.overwritePrompt = !open && (flags & OFNtype::OVERWRITEPROMPT) != 0;
        options.owner = m_hWnd;
        options.initialFolder = m_path;
        QString extension = m_defaultExt;
        while (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        options.defaultExtension = extension;

        const std::shared_ptr<bool> alive = m_alive;
        const plat::FileDialogResult result = open ? plat::showOpenFileDialog(options) : plat::showSaveFileDialog(options);
        if (!*alive)
            return;
        m_dialogFailed = result.failed;
        // After a cancel only FullPath is emptied; FileName, Path, MultipleFiles and FilterIndex
        // keep their earlier values.
        if (!result.accepted || result.paths.isEmpty()) {
            m_fullPath.clear();
            m_cancel = true;
            return;
        }
        m_filterIndex = result.filterIndex;
        if (result.paths.size() == 1) {
            m_multipleFiles = false;
            m_fullPath = result.paths.front();
            m_fileName = QFileInfo(m_fullPath).fileName();
            // Path keeps its final slash here: "/home/a/x.txt" gives "/home/a/". With several
            // files it comes from the first one, without that slash.
            const qsizetype slash = m_fullPath.lastIndexOf(QLatin1Char('/'));
            m_path = slash >= 0 ? m_fullPath.left(slash + 1) : m_fullPath;
        } else {
            m_multipleFiles = true;
            QStringList names;
            for (const QString& path : result.paths) {
                plat::DoEvents();
                // The pump may have run a handler that destroyed the object, so the flag is tested
                // for each path; the names gather in a local list meanwhile.
                if (!*alive)
                    return;
                names << QFileInfo(path).fileName();
            }
            m_path = QFileInfo(result.paths.front()).path();
            m_fullPath = result.paths.join(QStringLiteral("\r\n")).trimmed();
            m_fileName = names.join(QLatin1Char('|'));
        }
        m_cancel = false;
    } catch (...) {
        // An exception ends as a cancelled dialog with DialogFailed set, so callers that test only
        // Cancel still stop.
        m_fullPath.clear();
        m_cancel = true;
        m_dialogFailed = true;
    }
}

} // namespace vellumark
