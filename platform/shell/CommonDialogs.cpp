/*
 * Shows the open, save, folder, colour and font dialogs, or takes their answers from a queue when
 * the display is not the Qt one. Each public function passes runDialog a starting result and two
 * callbacks, one that reads a queued answer and one that runs the Qt dialog; runDialog checks the
 * owner, picks the callback and marks failures. A callback sets accepted just when there is a
 * choice, so a result with neither accepted nor failed set is a cancel. The callbacks hold
 * references to the caller's options, which is sound because everything ends before the function
 * returns.
 */
#include "CommonDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDebug>
#include <QFileDialog>
#include <QFontDialog>

#include "platform/display/DisplayKind.h"
#include "platform/shell/QtModal.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace plat {

namespace {

bool onQtDisplay()
{
    return currentDisplayKind() == DisplayKind::Qt;
}

bool haveWidgets()
{
    // These dialogs are widgets, and Qt aborts the process when a widget is built without a
    // QApplication; a QGuiApplication is not enough.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    qWarning("dialog not shown: no QApplication exists");
    return false;
}

ModalRequest requestOf(ModalKind kind, const QString& title, HWND owner)
{
    ModalRequest request;
    request.kind = kind;
    request.title = title;
    request.owner = owner;
    return request;
}

// One dialog from start to end. `fromAnswer` takes a headless answer that
// chose something, `showQt` runs the Qt dialog over the owner's top-level
// window; both fill in `result` and set `accepted` when there is a choice.
template <typename Result, typename FromAnswer, typename ShowQt>
Result runDialog(Result result, ModalKind kind, HWND owner, const QString& title, FromAnswer fromAnswer, ShowQt showQt)
{
    const ModalRequest request = requestOf(kind, title, owner);
    // An owner handle that names no window: the dialog cannot be shown.
    if (owner != 0 && !IsWindow(owner)) {
        // The request is recorded even though no dialog appears, and this test comes before the
        // display is looked at, so a bad owner fails the same way on both displays.
        recordModalRequest(request);
        result.failed = true;
        return result;
    }
    if (!onQtDisplay()) {
        ModalAnswer storage;
        // Failure is tested before acceptance, so an answer with both flags set counts as failed.
        // No answer, or one with neither flag, leaves the starting result as it is, which the
        // caller reads as a cancel.
        const ModalAnswer* answer = takeModalAnswer(request, storage);
        if (answer != nullptr && answer->failed)
            result.failed = true;
        else if (answer != nullptr && answer->accepted)
            fromAnswer(*answer, result);
        return result;
    }
    recordModalRequest(request);
    if (!haveWidgets()) {
        result.failed = true;
        return result;
    }
    // The owner may be a control inside a window, hence the climb to its root; 0 is passed on as
    // it is and means no owner.
    showQt(owner != 0 ? GetAncestor(owner, GA_ROOT) : HWND(0), result);
    return result;
}

int validFilterIndex(const FileDialogOptions& options)
{
    const int count = static_cast<int>(options.filters.size());
    // With three filters, 0 and 4 both become 1. An empty list gives 1 as well, so the list must
    // be tested before it is indexed with this number.
    return options.filterIndex >= 1 && options.filterIndex <= count ? options.filterIndex : 1;
}

// "Description (*.a *.b)", the form Qt reads its patterns from. A
// description that ends with its patterns already ("Listas (*.Tb)") is
// taken as it is: the patterns show once.
QString qtFilter(const FileFilter& filter)
{
    QString patterns = filter.patterns;
    // "Audio" with "*.mp3;*.wav" becomes "Audio (*.mp3 *.wav)". simplified() folds the double
    // blank that "*.mp3; *.wav" would leave, so the comparison with the end of the description
    // sees single blanks.
    patterns.replace(u';', u' ');
    const QString named = QStringLiteral("(%1)").arg(patterns.simplified());
    const QString description = filter.description.trimmed();
    return description.endsWith(named) ? description : QStringLiteral("%1 %2").arg(filter.description, named);
}

FileDialogResult showFileDialog(ModalKind kind, const FileDialogOptions& options)
{
    const bool open = kind == ModalKind::OpenFile;
    auto fromAnswer = [&](const ModalAnswer& answer, FileDialogResult& result) {
        // An accepted answer without paths is treated as a cancel.
        if (answer.paths.isEmpty())
            return;
        result.accepted = true;
        result.paths = answer.paths;
        // A save dialog, or an open dialog for a single file, keeps the first path even when the
        // answer lists several.
        if (!(open && options.allowMultiple))
            result.paths = result.paths.mid(0, 1);
        if (answer.filterIndex > 0)
            result.filterIndex = answer.filterIndex;
    };
    auto showQt = [&](HWND owner, FileDialogResult& result) {
        QFileDialog dialog;
        dialog.setWindowTitle(options.title);
        if (!options.initialFolder.isEmpty())
            dialog.setDirectory(options.initialFolder);
        // Comes after the folder, so that a bare name belongs to that folder.
        if (!options.initialFileName.isEmpty())
            dialog.selectFile(options.initialFileName);
        QStringList filters;
        for (const FileFilter& filter : options.filters)
            filters.append(qtFilter(filter));
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // The index was brought into the range 1 to the number of filters before the dialog
            // runs, so subtracting 1 gives a valid list position.
            dialog.selectNameFilter(filters[result.filterIndex - 1]);
        }
        QString suffix = options.defaultExtension;
        if (suffix.startsWith(u'.'))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        if (open) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            // Choosing several files implies that they exist, so fileMustExist matters just for a
            // single choice.
            dialog.setFileMode(options.allowMultiple   ? QFileDialog::ExistingFiles
                               : options.fileMustExist ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
        }
        if (runQtDialog(dialog, owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        result.accepted = true;
        result.paths = dialog.selectedFiles();
        // The chosen filter is found again by its text, so of two identical filters the first is
        // reported. Without filters indexOf gives -1 and the starting index stays.
        const qsizetype chosenFilter = filters.indexOf(dialog.selectedNameFilter());
        if (chosenFilter >= 0)
            result.filterIndex = static_cast<int>(chosenFilter) + 1;
    };
    FileDialogResult start;
    // Placed in the starting result because a cancel reports this index too, and showQt reads it
    // to preselect the filter.
    start.filterIndex = validFilterIndex(options);
    return runDialog(start, kind, options.owner, options.title, fromAnswer, showQt);
}

QColor toQColor(uint32_t bgr)
{
    // Red is in the lowest byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF. The top byte
    // is ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

uint32_t fromQColor(const QColor& colour)
{
    // The inverse of toQColor; alpha is left out, so the top byte is 0.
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

DialogChoice<QString> showFolderDialog(const FolderDialogOptions& options)
{
    return runDialog(
        DialogChoice<QString>(), ModalKind::Folder, options.owner, options.title,
        [](const ModalAnswer& answer, DialogChoice<QString>& result) {
            if (answer.paths.isEmpty())
                return;
            result.accepted = true;
            result.value = answer.paths.first();
        },
        [&](HWND owner, DialogChoice<QString>& result) {
            QFileDialog dialog;
            dialog.setWindowTitle(options.title);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            // Qt has no switch for new folders alone: ReadOnly takes renaming and deleting inside
            // the dialog away as well.
            dialog.setOption(QFileDialog::ReadOnly, !options.allowNewFolder);
            if (!options.initialFolder.isEmpty())
                dialog.setDirectory(options.initialFolder);
            if (runQtDialog(dialog, owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            result.accepted = true;
            result.value = dialog.selectedFiles().first();
        });
}

DialogChoice<uint32_t> showColourDialog(const ColourDialogOptions& options)
{
    return runDialog(
        DialogChoice<uint32_t>(), ModalKind::Colour, options.owner, options.title,
        [&](const ModalAnswer& answer, DialogChoice<uint32_t>& result) {
            // The mask clears the top byte, so 0xFF112233 is stored as 0x00112233. The caller's
            // array is changed in place.
            if (answer.customColours && options.customColours)
                for (size_t i = 0; i < 16; ++i)
                    (*options.customColours)[i] = (*answer.customColours)[i] & 0x00FFFFFFu;
            result.accepted = true;
            result.value = answer.colour & 0x00FFFFFFu;
        },
        [&](HWND owner, DialogChoice<uint32_t>& result) {
            // QColorDialog keeps its custom colours in storage shared by the whole process, so the
            // caller's 16 are loaded before the dialog is built.
            if (options.customColours)
                for (int i = 0; i < 16; ++i)
                    QColorDialog::setCustomColor(i, toQColor((*options.customColours)[static_cast<size_t>(i)]));
            QColorDialog dialog(toQColor(options.initialColour));
            dialog.setWindowTitle(options.title);
            const int shown = runQtDialog(dialog, owner);
            // Read back before the test for a cancel: colours the user mixed are kept even when no
            // colour is chosen.
            if (options.customColours)
                for (int i = 0; i < 16; ++i)
                    (*options.customColours)[static_cast<size_t>(i)] = fromQColor(QColorDialog::customColor(i));
            if (shown != QDialog::Accepted)
                return;
            result.accepted = true;
            result.value = fromQColor(dialog.selectedColor());
        });
}

DialogChoice<FontChoice> showFontDialog(const FontDialogOptions& options)
{
    // Applied to the finished result, so the limits hold for a queued answer and a Qt choice
    // alike, while a cancelled one passes unchanged. With limits 8 and 72, a size of 96 becomes
    // 72. The maximum is applied last and wins if the two limits are crossed.
    const auto withinRange = [&](DialogChoice<FontChoice> result) {
        if (result.accepted && options.minPointSize > 0 && result.value.pointSize < options.minPointSize)
            result.value.pointSize = options.minPointSize;
        if (result.accepted && options.maxPointSize > 0 && result.value.pointSize > options.maxPointSize)
            result.value.pointSize = options.maxPointSize;
        return result;
    };
    return withinRange(runDialog(
        DialogChoice<FontChoice>(), ModalKind::Font, options.owner, options.title,
        [](const ModalAnswer& answer, DialogChoice<FontChoice>& result) {
            result.accepted = true;
            result.value = answer.font;
        },
        [&](HWND owner, DialogChoice<FontChoice>& result) {
            QFont initial(options.initial.family);
            // QFont refuses a size of 0 or less, so the default size is kept in that case.
            if (options.initial.pointSize > 0)
                initial.setPointSizeF(options.initial.pointSize);
            initial.setBold(options.initial.bold);
            initial.setItalic(options.initial.italic);
            initial.setUnderline(options.initial.underline);
            initial.setStrikeOut(options.initial.strikeOut);
            QFontDialog dialog(initial);
            dialog.setWindowTitle(options.title);
            if (runQtDialog(dialog, owner) != QDialog::Accepted)
                return;
            const QFont chosen = dialog.selectedFont();
            result.accepted = true;
            // The exact weight goes back beside the bold flag, which alone could not tell one
            // heavy weight from another.
            result.value = FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic(), chosen.underline(),
                                      chosen.strikeOut(), chosen.weight()};
        }));
}

} // namespace plat
