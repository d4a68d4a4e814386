#include "CommonDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDebug>
#include <QFileDialog>
#include <QFontDialog>

#include "platform/display/DisplayKind.h"

namespace plat {

namespace {

bool onQtDisplay()
{
    return currentDisplayKind() == DisplayKind::Qt;
}

bool haveWidgets()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    qWarning("dialog not shown: no QApplication exists");
    return false;
}

ModalRequest requestOf(ModalKind kind, const QString& title)
{
    ModalRequest request;
    request.kind = kind;
    request.title = title;
    return request;
}

int validFilterIndex(const FileDialogOptions& options)
{
    const int count = static_cast<int>(options.filters.size());
    return options.filterIndex >= 1 && options.filterIndex <= count ? options.filterIndex : 1;
}

// "Description (*.a *.b)", the form Qt reads its patterns from.
QString qtFilter(const FileFilter& filter)
{
    QString patterns = filter.patterns;
    patterns.replace(u';', u' ');
    return QStringLiteral("%1 (%2)").arg(filter.description, patterns.simplified());
}

FileDialogResult showFileDialog(ModalKind kind, const FileDialogOptions& options)
{
    FileDialogResult result;
    result.filterIndex = validFilterIndex(options);
    const bool open = kind == ModalKind::OpenFile;

    if (!onQtDisplay()) {
        ModalAnswer storage;
        const ModalAnswer* answer = takeModalAnswer(requestOf(kind, options.title), storage);
        if (!answer || !answer->accepted || answer->paths.isEmpty())
            return result;
        result.accepted = true;
        result.paths = answer->paths;
        if (!(open && options.allowMultiple))
            result.paths = result.paths.mid(0, 1);
        if (answer->filterIndex > 0)
            result.filterIndex = answer->filterIndex;
        return result;
    }

    recordModalRequest(requestOf(kind, options.title));
    if (!haveWidgets())
        return result;
    QFileDialog dialog;
    dialog.setWindowTitle(options.title);
    if (!options.initialFolder.isEmpty())
        dialog.setDirectory(options.initialFolder);
    if (!options.initialFileName.isEmpty())
        dialog.selectFile(options.initialFileName);
    QStringList filters;
    for (const FileFilter& filter : options.filters)
        filters.append(qtFilter(filter));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters[result.filterIndex - 1]);
    }
    QString suffix = options.defaultExtension;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(options.allowMultiple   ? QFileDialog::ExistingFiles
                           : options.fileMustExist ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.accepted = true;
    result.paths = dialog.selectedFiles();
    const qsizetype chosenFilter = filters.indexOf(dialog.selectedNameFilter());
    if (chosenFilter >= 0)
        result.filterIndex = static_cast<int>(chosenFilter) + 1;
    return result;
}

QColor toQColor(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

uint32_t fromQColor(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8)
           | (static_cast<uint32_t>(colour.blue()) << 16);
}

} // namespace

FileDialogResult showOpenFileDialog(const FileDialogOptions& options)
{
    return showFileDialog(ModalKind::OpenFile, options);
}

FileDialogResult showSaveFileDialog(const FileDialogOptions& options)
{
    return showFileDialog(ModalKind::SaveFile, options);
}

std::optional<QString> showFolderDialog(const FolderDialogOptions& options)
{
    const ModalRequest request = requestOf(ModalKind::Folder, options.title);
    if (!onQtDisplay()) {
        ModalAnswer storage;
        const ModalAnswer* answer = takeModalAnswer(request, storage);
        if (!answer || !answer->accepted || answer->paths.isEmpty())
            return std::nullopt;
        return answer->paths.first();
    }
    recordModalRequest(request);
    if (!haveWidgets())
        return std::nullopt;
    QFileDialog dialog;
    dialog.setWindowTitle(options.title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, !options.allowNewFolder);
    if (!options.initialFolder.isEmpty())
        dialog.setDirectory(options.initialFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<uint32_t> showColourDialog(const ColourDialogOptions& options)
{
    const ModalRequest request = requestOf(ModalKind::Colour, options.title);
    if (!onQtDisplay()) {
        ModalAnswer storage;
        const ModalAnswer* answer = takeModalAnswer(request, storage);
        if (!answer || !answer->accepted)
            return std::nullopt;
        return answer->colour & 0x00FFFFFFu;
    }
    recordModalRequest(request);
    if (!haveWidgets())
        return std::nullopt;
    QColorDialog dialog(toQColor(options.initialColour));
    dialog.setWindowTitle(options.title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return fromQColor(dialog.selectedColor());
}

std::optional<FontChoice> showFontDialog(const FontDialogOptions& options)
{
    const ModalRequest request = requestOf(ModalKind::Font, options.title);
    if (!onQtDisplay()) {
        ModalAnswer storage;
        const ModalAnswer* answer = takeModalAnswer(request, storage);
        if (!answer || !answer->accepted)
            return std::nullopt;
        return answer->font;
    }
    recordModalRequest(request);
    if (!haveWidgets())
        return std::nullopt;
    QFont initial(options.initial.family);
    if (options.initial.pointSize > 0)
        initial.setPointSizeF(options.initial.pointSize);
    initial.setBold(options.initial.bold);
    initial.setItalic(options.initial.italic);
    initial.setUnderline(options.initial.underline);
    initial.setStrikeOut(options.initial.strikeOut);
    QFontDialog dialog(initial);
    dialog.setWindowTitle(options.title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    FontChoice choice;
    choice.family = chosen.family();
    choice.pointSize = chosen.pointSizeF();
    choice.bold = chosen.bold();
    choice.italic = chosen.italic();
    choice.underline = chosen.underline();
    choice.strikeOut = chosen.strikeOut();
    return choice;
}

} // namespace plat
