#pragma once
// The common dialogs: open, save, folder, colour and font. On the qt display
// they are Qt's dialogs run modally; on the headless display the answer
// comes from the queue of ModalAnswers.h (a dialog with no answer given ends
// at once as cancelled and says so loudly).

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/shell/ModalAnswers.h"

namespace plat {

struct FileFilter {
    QString description; // "Arquivos de áudio"
    QString patterns;    // "*.mp3;*.wav"
};

struct FileDialogOptions {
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
    // Full paths, in the order chosen; one for the save dialog.
    QStringList paths;
    // The 1-based filter left selected.
    int filterIndex = 1;
};

FileDialogResult showOpenFileDialog(const FileDialogOptions& options);
FileDialogResult showSaveFileDialog(const FileDialogOptions& options);

struct FolderDialogOptions {
    QString title;
    QString initialFolder;
    bool allowNewFolder = true;
};

// The chosen folder; nothing when cancelled.
std::optional<QString> showFolderDialog(const FolderDialogOptions& options);

struct ColourDialogOptions {
    QString title;
    uint32_t initialColour = 0; // 0x00BBGGRR
};

// The chosen colour as 0x00BBGGRR; nothing when cancelled.
std::optional<uint32_t> showColourDialog(const ColourDialogOptions& options);

struct FontDialogOptions {
    QString title;
    FontChoice initial;
};

std::optional<FontChoice> showFontDialog(const FontDialogOptions& options);

} // namespace plat
