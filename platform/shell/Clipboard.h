#pragma once
// The clipboard: text, lists of files and pictures, on the desktop's
// clipboard through Qt Gui (a QGuiApplication must exist; without one the
// clipboard reads as empty and writes fail). User-interface thread only.
//
// Pictures are bitmaps: they carry no transparency on the way in (a surface
// goes to the clipboard opaque, whatever its alpha bytes hold, as a bitmap
// does) and come back premultiplied. Metafiles are refused: the clipboard
// never offers them, and a picture cannot be put there as one.

#include <optional>

#include <QString>
#include <QStringList>

#include "platform/gdi/Surface.h"

namespace plat {

// The runtime's clipboard-format numbers.
enum class ClipboardFormat : int {
    Text = 1,
    Bitmap = 2,
    Metafile = 3,
    Dib = 8,
    Palette = 9,
    EnhancedMetafile = 14,
    Files = 15,
};

bool clipboardHasFormat(ClipboardFormat format);
void clearClipboard();

// Empty when the clipboard holds no text.
QString clipboardText();
bool setClipboardText(const QString& text);

// The local files of the clipboard's file list, as full paths, in order.
QStringList clipboardFiles();
// Replaces the clipboard's content with the list; false when a path is
// empty or the list is.
bool setClipboardFiles(const QStringList& paths);

// `format` Bitmap or Dib; nothing for the other formats or when the
// clipboard holds no picture.
std::optional<Surface> clipboardPicture(ClipboardFormat format = ClipboardFormat::Bitmap);
// `format` Bitmap or Dib; false (clipboard unchanged) for a metafile or any
// other format and for an empty surface.
bool setClipboardPicture(const Surface& picture, ClipboardFormat format = ClipboardFormat::Bitmap);

} // namespace plat
