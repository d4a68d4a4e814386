/*
 * Builds the common part of a picture page as a form definition and supplies the stateless helpers
 * that the page's events call. A page takes its layout from design and then binds the clicks
 * through connectButtons, which finds the buttons by the names design gave them. The dialog,
 * clipboard and drop helpers yield names or a yes/no answer; loading the picture is left to the
 * page. Control positions are in twips and image sizes in pixels, so previewPixels and FitPreview
 * convert between the two.
 */
#include "vellumark/controls/alphaimage/pages/PicturePageTools.h"

#include "platform/forms/CommandButton.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/Form.h"
#include "platform/forms/Shape.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/Units.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/CommonDialogs.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"

namespace vellumark::picturepage {

using namespace plat::forms;

namespace {

ControlDefinition picturePageButton(const char* name, const char* caption, int32_t top, bool bold)
{
    ControlDefinition b = placed("VB.CommandButton", name, 3000, top, 1605, 480);
    b.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(caption));
    FontRef font = StdFont::create(QStringLiteral("Verdana"), 8.25f);
    font->setBold(bold);
    b.properties.WriteProperty(QStringLiteral("Font"), font);
    return b;
}

} // namespace

ControlDefinition placed(const char* className, const char* name, int32_t left, int32_t top, int32_t width, int32_t height)
{
    return placedControl(QString::fromLatin1(className), QString::fromLatin1(name), left, top, width, height);
}

void connectButtons(Form& page, const std::function<void()>& browse, const std::function<void()>& clipboard, const std::function<void()>& clear)
{
    // These names must match the ones design gives the buttons. The table holds references to the
    // caller's functions, so it must not outlive this call.
    const struct {
        const char* name;
        const std::function<void()>& handler;
    } buttons[] = {{"cmdBrowse", browse}, {"cmdClipBoard", clipboard}, {"Command1", clear}};
    for (const auto& b : buttons)
        if (auto* picturePageButton = page.control<CommandButton>(QString::fromLatin1(b.name)))
            picturePageButton->Click.connect(b.handler);
}

FormDefinition design(const QString& name, const QString& caption, int32_t height, int32_t buttonTop)
{
    FormDefinition d;
    d.name = name;
    d.properties.WriteProperty(QStringLiteral("Caption"), caption);
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4755));
    d.properties.WriteProperty(QStringLiteral("Height"), height);
    d.properties.WriteProperty(QStringLiteral("OLEDropMode"), int16_t(1));
    ControlDefinition frame = placed("VB.Shape", "Shape1", 0, 0, 2880, 2880);
    frame.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(3));
    frame.properties.WriteProperty(QStringLiteral("BorderColor"), int32_t(0));
    d.controls.push_back(frame);
    ControlDefinition preview = placed(ZIDurirIdodi::ClassName, "ZIDurirIdodi1", 880, 880, 1095, 1095);
    preview.properties.WriteProperty(QStringLiteral("Props"), int32_t(ZIDurirIdodi::propStretchQuality)); // the page sizes it
    d.controls.push_back(preview);
    // Each top is one button height, 480 twips, below the last, so the buttons touch: a buttonTop
    // of 750 gives 750, 1230 and 1710.
    d.controls.push_back(picturePageButton("cmdBrowse", "Browse", buttonTop, true));
    d.controls.push_back(picturePageButton("cmdClipBoard", "From Clipboard", buttonTop + 480, false));
    d.controls.push_back(picturePageButton("Command1", "Clear Image", buttonTop + 960, false));
    return d;
}

// The order is a contract with ShowImageDialog, which pairs these patterns with its names by
// index. There are 9 entries, or 10 with GDI+, where the TIFF pattern goes just before the last.
QStringList imageFilters(bool gdiplusEnabled)
{
    QStringList out;
    out << (gdiplusEnabled ? QStringLiteral("*gif;*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.wmf;*.emf;*.png;*.tga;*.tiff")
                           : QStringLiteral("*gif;*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.wmf;*.emf;*.png;*.tga"));
    out << QStringLiteral("*.bmp") << QStringLiteral("*.gif") << QStringLiteral("*.ico;*.cur") << QStringLiteral("*.jpg;*.jpeg")
        << QStringLiteral("*.wmf;*.emf") << QStringLiteral("*.png") << QStringLiteral("*.tga");
    if (gdiplusEnabled)
        out << QStringLiteral("*.tiff");
    out << QStringLiteral("*.*");
    return out;
}

QString ShowImageDialog(plat::HWND owner, bool gdiplusEnabled)
{
    plat::FileDialogOptions o;
    o.owner = owner;
    o.title = QStringLiteral("Select Image");
    QStringList names{QStringLiteral("Image Files"), QStringLiteral("Bitmaps"), QStringLiteral("GIFs"), QStringLiteral("Icons and Cursors"),
                      QStringLiteral("JPGs"), QStringLiteral("Meta Files"), QStringLiteral("PNGs"), QStringLiteral("TGA")};
    if (gdiplusEnabled)
        names << QStringLiteral("Tiff");
    names << QStringLiteral("All Files");
    const QStringList patterns = imageFilters(gdiplusEnabled);
    // The loop is bounded by names and indexes patterns unchecked, so both lists must grow
    // together and under the same gdiplusEnabled test.
    for (qsizetype i = 0; i < names.size(); ++i)
        o.filters.push_back({names[i], patterns[i]});
    o.filterIndex = 1;
    o.fileMustExist = true;
    const plat::FileDialogResult r = plat::showOpenFileDialog(o);
    // An accepted dialog that returns no path gives the same empty string as a cancelled one, so
    // callers need a single isEmpty test.
    return r.accepted && !r.paths.isEmpty() ? r.paths.front() : QString();
}

bool clipboardOffersPicture()
{
    using plat::ClipboardFormat;
    for (ClipboardFormat f : {ClipboardFormat::Bitmap, ClipboardFormat::Dib, ClipboardFormat::EnhancedMetafile, ClipboardFormat::Metafile})
        if (plat::clipboardHasFormat(f))
            return true;
    return false;
}

int32_t ReadClipboardFileList(QStringList& names)
{
    names = plat::clipboardFiles();
    return static_cast<int32_t>(names.size());
}

void TakeWideDropNames(DataObject& data)
{
    if (!data.GetFormat(vbCFFiles))
        return;
    // The names go into a local list before Clear, so emptying the collection cannot affect what
    // is added back.
    const QStringList names = data.droppedFiles();
    data.Files().Clear();
    for (const QString& name : names)
        data.Files().Add(name);
}

void previewPixels(const ZIDurirIdodi& preview, int32_t& width, int32_t& height)
{
    width = twipsToPixels(preview.Width());
    height = twipsToPixels(preview.Height());
}

void FitPreview(ZIDurirIdodi& preview, const Shape& frame)
{
    // At 96 dpi a pixel is 15 twips, so the 2880-twip frame is 192 pixels wide and the box 190.
    const int32_t boxWidth = twipsToPixels(frame.Width()) - 2;
    const int32_t boxHeight = twipsToPixels(frame.Height()) - 2;
    int32_t w = 0, h = 0;
    preview.GetImageScales(w, h, 2, boxWidth, boxHeight);
    // GetImageScales answers in pixels, while Move and the frame use twips. Half the leftover
    // space goes on each side: a 100-pixel width becomes 1500 twips and starts (2880 - 1500) / 2 =
    // 690 twips from the frame's left edge.
    w = pixelsToTwips(w);
    h = pixelsToTwips(h);
    preview.Move(frame.Left() + (frame.Width() - w) / 2, frame.Top() + (frame.Height() - h) / 2, w, h);
}

} // namespace vellumark::picturepage
