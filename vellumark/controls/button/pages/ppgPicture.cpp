/*
 * Builds the page's controls in code and carries a picture between the first selected control and
 * the preview. A selection change reads the control's bytes into the preview. Browse, clipboard
 * and drop load into the preview, and on success they meet in loaded(), which drops the clear
 * mark, fits the preview and sets Changed. The control itself is touched only when changes are
 * applied, where m_clear decides between clearing and writing.
 */
#include "vellumark/controls/button/pages/ppgPicture.h"

#include "platform/forms/CommandButton.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/Shape.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/Units.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/CommonDialogs.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/form/IPicture32Owner.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Places are in twips, 15 to the pixel: a width of 1605 is 107 pixels.
ControlDefinition picturePagePlaced(const char* className, const char* name, int32_t left, int32_t top, int32_t width, int32_t height)
{
    ControlDefinition c;
    c.className = QString::fromLatin1(className);
    c.name = QString::fromLatin1(name);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

// The buttons share one column and are 480 high, so tops of 720, 1200 and 1680 stack them without
// a gap.
ControlDefinition button_PpgPicture(const char* name, const char* caption, int32_t top, bool bold)
{
    ControlDefinition c = picturePagePlaced("VB.CommandButton", name, 3000, top, 1605, 480);
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(caption));
    FontRef font = StdFont::create(QStringLiteral("Verdana"), 8.25f);
    font->setBold(bold);
    c.properties.WriteProperty(QStringLiteral("Font"), font);
    return c;
}

// The control names given here are looked up as strings by preview(), connectEvents() and
// fitPreview(); a rename has to be made in both places.
FormDefinition design_PpgPicture()
{
    FormDefinition d;
    d.name = QStringLiteral("ppgPicture");
    d.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Picture"));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4755));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(2880));
    d.properties.WriteProperty(QStringLiteral("OLEDropMode"), int16_t(1)); // manual: files dropped on the page load
    ControlDefinition frame = picturePagePlaced("VB.Shape", "Shape1", 0, 0, 2880, 2880);
    frame.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(3)); // dotted
    d.controls.push_back(frame);
    d.controls.push_back(picturePagePlaced(ZIDurirIdodi::ClassName, "ZIDurirIdodi1", 880, 880, 1095, 1095));
    d.controls.push_back(button_PpgPicture("cmdBrowse", "Browse", 720, true));
    d.controls.push_back(button_PpgPicture("cmdClipBoard", "From Clipboard", 1200, false));
    d.controls.push_back(button_PpgPicture("Command1", "Clear Image", 1680, false));
    return d;
}

// Null when nothing is selected or the first control does not keep 32-bit pictures, so callers
// test the result. Later controls in the selection are not looked at.
IPicture32Owner* edited(const std::vector<Control*>& selected)
{
    return selected.empty() ? nullptr : dynamic_cast<IPicture32Owner*>(selected.front());
}

} // namespace

ppgPicture::ppgPicture(int32_t pictureIndex) : PropertyPage(design_PpgPicture()), m_index(pictureIndex) {}

ZIDurirIdodi* ppgPicture::preview() const { return control<ZIDurirIdodi>(QStringLiteral("ZIDurirIdodi1")); }

void ppgPicture::connectEvents()
{
    if (auto* b = control<CommandButton>(QStringLiteral("cmdBrowse")))
        b->Click.connect([this] { browse(); });
    if (auto* b = control<CommandButton>(QStringLiteral("cmdClipBoard")))
        b->Click.connect([this] { fromClipboard(); });
    if (auto* b = control<CommandButton>(QStringLiteral("Command1")))
        b->Click.connect([this] { clearImage(); });
}

void ppgPicture::PropertyPage_SelectionChanged()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    // A new selection starts afresh: a Clear Image meant for another control
    // must not clear this one.
    m_clear = false;
    // Emptied first, so a control without a picture does not go on showing the previous control's
    // one when the load below brings nothing.
    p->ClearImage();
    if (IPicture32Owner* owner = edited(SelectedControls()))
        p->LoadImage_FromArray(owner->Picture32Dib(m_index));
    fitPreview();
}

void ppgPicture::PropertyPage_ApplyChanges()
{
    IPicture32Owner* owner = edited(SelectedControls());
    ZIDurirIdodi* p = preview();
    if (!owner || !p)
        return;
    // The mark is tested before the preview, because a cleared preview alone looks the same as one
    // that never had a picture. It stays set until a load or a new selection resets it.
    if (m_clear) {
        owner->ClearPicture32Dib(m_index);
        return;
    }
    // Only an actual picture is written: an empty preview (nothing loaded)
    // must not wipe the control's picture.
    QByteArray png;
    if (p->SaveToPNGStream(png))
        owner->setPicture32Dib(png, m_index);
}

void ppgPicture::clearImage()
{
    // Only a note for Apply; the control keeps its picture until then, and a later load takes the
    // note back.
    m_clear = true;
    if (ZIDurirIdodi* p = preview())
        p->ClearImage();
    setChanged(true);
}

void ppgPicture::browse()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    plat::FileDialogOptions o;
    o.owner = hWnd();
    o.title = QStringLiteral("Select Image");
    // TIFF is offered, in the joint filter and as its own entry, only when the preview reports
    // GDI+ as enabled.
    const bool tiff = p->GDIplusEnabled();
    o.filters = {
        {QStringLiteral("Image Files"),
         QStringLiteral("*gif;*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.wmf;*.emf;*.png;*.tga") + (tiff ? QStringLiteral(";*.tiff") : QString())},
        {QStringLiteral("Bitmaps"), QStringLiteral("*.bmp")},
        {QStringLiteral("GIFs"), QStringLiteral("*.gif")},
        {QStringLiteral("Icons and Cursors"), QStringLiteral("*.ico;*.cur")},
        {QStringLiteral("JPGs"), QStringLiteral("*.jpg;*.jpeg")},
        {QStringLiteral("Meta Files"), QStringLiteral("*.wmf;*.emf")},
        {QStringLiteral("PNGs"), QStringLiteral("*.png")},
        {QStringLiteral("TGA"), QStringLiteral("*.tga")},
    };
    if (tiff)
        o.filters.push_back({QStringLiteral("Tiff"), QStringLiteral("*.tiff")});
    o.filters.push_back({QStringLiteral("All Files"), QStringLiteral("*.*")});
    o.fileMustExist = true;
    const plat::FileDialogResult chosen = plat::showOpenFileDialog(o);
    if (!chosen.accepted || chosen.paths.isEmpty())
        return;
    if (p->LoadImage_FromFile(chosen.paths.front()))
        loaded();
}

void ppgPicture::fromClipboard()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    using plat::ClipboardFormat;
    // Any picture format wins over copied files. If that picture then fails to load, the files are
    // not tried.
    if (plat::clipboardHasFormat(ClipboardFormat::Bitmap) || plat::clipboardHasFormat(ClipboardFormat::Dib)
        || plat::clipboardHasFormat(ClipboardFormat::EnhancedMetafile) || plat::clipboardHasFormat(ClipboardFormat::Metafile)) {
        if (p->LoadImage_FromClipboard())
            loaded();
        return;
    }
    const QStringList files = plat::clipboardFiles();
    if (!files.isEmpty() && loadFileAtPreviewSize(files.front()))
        loaded();
}

// Item counts from 1, so Item(1) is the first file; Count is tested before it is read.
void ppgPicture::PropertyPage_OLEDragDrop(DataObject& Data, int32_t&, int16_t&, int16_t&, float&, float&)
{
    // Only the first dropped file is taken.
    if (Data.GetFormat(vbCFFiles) && Data.Files().Count() > 0 && loadFileAtPreviewSize(Data.Files().Item(1)))
        loaded();
}

bool ppgPicture::loadFileAtPreviewSize(const QString& path)
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return false;
    // Twips to pixels: a preview of 1095 twips asks for 73. After a fit the preview has the size
    // of the shown picture, so a 20 x 10 picture makes the next file load ask for 20 x 10.
    int32_t w = p->Width() / TwipsPerPixel, h = p->Height() / TwipsPerPixel, depth = 0;
    return p->LoadImage_FromFile(path, w, h, depth);
}

// The common end of each successful load. Without the reset of m_clear, a picture loaded after
// Clear Image would be cleared on Apply instead of written.
void ppgPicture::loaded()
{
    m_clear = false;
    fitPreview();
    setChanged(true);
}

void ppgPicture::fitPreview()
{
    ZIDurirIdodi* p = preview();
    Control* frame = control(QStringLiteral("Shape1"));
    if (!p || !frame)
        return;
    // One pixel is left free on each side of the frame: 2880 / 15 - 2 = 190.
    const int32_t boxW = frame->Width() / TwipsPerPixel - 2, boxH = frame->Height() / TwipsPerPixel - 2;
    int32_t w = 0, h = 0;
    p->GetImageScales(w, h, 2, boxW, boxH);
    const int32_t width = w * TwipsPerPixel, height = h * TwipsPerPixel;
    // Half the spare room goes on each side: a preview 300 twips wide in the 2880 frame starts at
    // 1290.
    p->Move(frame->Left() + (frame->Width() - width) / 2, frame->Top() + (frame->Height() - height) / 2, width, height);
}

} // namespace vellumark
