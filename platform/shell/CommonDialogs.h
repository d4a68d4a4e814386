#pragma once
// The common dialogs: open, save, folder, colour and font. On the qt display
// they are Qt's dialogs run modally on the program's loop (QtModal.h), kept
// above their owner window; on the
// headless display the answer comes from the queue of ModalAnswers.h (a
// dialog with no answer given ends at once as cancelled and says so loudly).
//
// A dialog that cannot be shown fails, which its caller can tell from a
// cancel: an owner handle that names no window, or no widget application
// on the qt display.

#include <array>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/shell/ModalAnswers.h"
#include "platform/win/Types.h"

namespace plat {

struct FileFilter {
    QString description; // "Arquivos de áudio"
    QString patterns;    // "*.mp3;*.wav"
};

struct FileDialogOptions {
    // The window the dialog belongs to (0: none).
    HWND owner = 0;
    QString title;
    QString initialFolder;
    QString initialFileName;
    std::vector<FileFilter> filters;
    // 1-based; out of range picks the first.
    int filterIndex = 1;
    // Added to a typed name without one ("mp3", no dot).
    QString defaultExtension;
    // Open dialog: several files may be chosen; the chosen file must exist.
    bool allowMultiple = false;
    bool fileMustExist = true;
    // Save dialog: ask before replacing an existing file.
    bool overwritePrompt = true;
};

struct FileDialogResult {
    bool accepted = false;
    // The dialog could not be shown (accepted is then false).
    bool failed = false;
    // Full paths, in the order chosen; one for the save dialog.
    QStringList paths;
    // The 1-based filter left selected.
    int filterIndex = 1;
};

FileDialogResult showOpenFileDialog(const FileDialogOptions& options);
FileDialogResult showSaveFileDialog(const FileDialogOptions& options);

// What the folder, colour and font dialogs give back: the choice when
// accepted.
template <typename T>
struct DialogChoice {
    bool accepted = false;
    bool failed = false;
    T value{};
};

struct FolderDialogOptions {
    HWND owner = 0;
    QString title;
    QString initialFolder;
    bool allowNewFolder = true;
};

DialogChoice<QString> showFolderDialog(const FolderDialogOptions& options);

struct ColourDialogOptions {
    HWND owner = 0;
    QString title;
    uint32_t initialColour = 0; // 0x00BBGGRR
    // The dialog's 16 custom colours (0x00BBGGRR): shown in it, and given
    // back as the user left them. None: the dialog
    // keeps its own.
    std::array<uint32_t, 16>* customColours = nullptr;
};

// The colour as 0x00BBGGRR.
DialogChoice<uint32_t> showColourDialog(const ColourDialogOptions& options);

struct FontDialogOptions {
    HWND owner = 0;
    QString title;
    FontChoice initial;
    // The sizes the dialog allows, in points (0: no limit); a size chosen
    // outside them is brought to the nearer limit.
    double minPointSize = 0;
    double maxPointSize = 0;
};

DialogChoice<FontChoice> showFontDialog(const FontDialogOptions& options);

} // namespace plat
