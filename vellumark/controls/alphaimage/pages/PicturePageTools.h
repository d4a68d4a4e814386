#pragma once
// What the picture pages share: a page of their layout (a dotted frame with
// an alpha image as preview, and Browse, From Clipboard and Clear Image
// beside it), the open-file dialog for pictures, the clipboard's pictures
// and copied files, the names of a drop, and fitting the preview into its
// frame.

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/forms/FormDefinition.h"
#include "platform/win/Types.h"

namespace plat::forms {
class DataObject;
class Form;
class Shape;
} // namespace plat::forms

namespace vellumark {

class ZIDurirIdodi;

namespace picturepage {

// The page with its frame, preview and three buttons; the buttons' first
// row at `buttonTop` twips.
plat::forms::FormDefinition design(const QString& name, const QString& caption, int32_t height, int32_t buttonTop);
// The Browse, From Clipboard and Clear Image buttons' clicks.
void connectButtons(plat::forms::Form& page, const std::function<void()>& browse, const std::function<void()>& clipboard,
                    const std::function<void()>& clear);
// A control of a page's design, placed in twips.
plat::forms::ControlDefinition placed(const char* className, const char* name, int32_t left, int32_t top, int32_t width, int32_t height);

// The path chosen in the "Select Image" dialog; empty when cancelled. The
// TIFF patterns are offered only with the GDI+ stand-in.
QString ShowImageDialog(plat::HWND owner, bool gdiplusEnabled);
// The pattern list of that dialog, in order.
QStringList imageFilters(bool gdiplusEnabled);
// Whether the clipboard offers a picture (bitmap, DIB or a metafile).
bool clipboardOffersPicture();
// The copied file list of the clipboard, and its count.
int32_t ReadClipboardFileList(QStringList& names);
// The data object's file list becomes the full names the drop carried.
void TakeWideDropNames(plat::forms::DataObject& data);
// The preview's container size in pixels.
void previewPixels(const ZIDurirIdodi& preview, int32_t& width, int32_t& height);
// Sizes the preview to its picture scaled down into the frame (less a
// pixel each side) and centres it there; 0 x 0 without a picture.
void FitPreview(ZIDurirIdodi& preview, const plat::forms::Shape& frame);

} // namespace picturepage
} // namespace vellumark
