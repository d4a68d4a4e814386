/*
 * Lets the user choose or remove one of a banner panel's two pictures by way of a preview.
 * Selecting a panel loads its stored bytes into the preview; the buttons and a drop change the
 * preview, the cleared flag and the page's changed state. The panel itself is written in
 * PropertyPage_ApplyChanges, which either removes its picture or stores the preview as PNG. A
 * successful load from a file or the clipboard resets the cleared flag, so a picture chosen after
 * a clear is stored, not removed.
 */
#include "vellumark/controls/picturelcd/pages/ppgPictureLCD.h"

#include "platform/forms/DataObject.h"
#include "platform/forms/Shape.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/alphaimage/pages/PicturePageTools.h"
#include "vellumark/controls/picturelcd/USPictureLCD.h"

namespace vellumark {

using namespace plat::forms;

// An index other than 0 counts as 1, so m_index stays within the panel's two pictures.
ppgPictureLCD::ppgPictureLCD(int16_t index)
    : PropertyPage(picturepage::design(index == 0 ? QStringLiteral("ppgPictureLCD1") : QStringLiteral("ppgPictureLCD2"),
                                       index == 0 ? QStringLiteral("First Picture") : QStringLiteral("Second Picture"), 2880, 720)),
      m_index(index == 0 ? 0 : 1)
{
}

ZIDurirIdodi* ppgPictureLCD::preview() const { return control<ZIDurirIdodi>(QStringLiteral("ZIDurirIdodi1")); }
Shape* ppgPictureLCD::frame() const { return control<Shape>(QStringLiteral("Shape1")); }

USPictureLCD* ppgPictureLCD::panel() const
{
    // Null when nothing is selected or the first selected control is not a USPictureLCD, so
    // callers must check.
    return SelectedControls().empty() ? nullptr : dynamic_cast<USPictureLCD*>(SelectedControls().front());
}

void ppgPictureLCD::connectEvents()
{
    picturepage::connectButtons(*this, [this] { cmdBrowse_Click(); }, [this] { cmdClipBoard_Click(); }, [this] { Command1_Click(); });
}

void ppgPictureLCD::fit()
{
    if (ZIDurirIdodi* p = preview(); p && frame())
        picturepage::FitPreview(*p, *frame());
}

void ppgPictureLCD::PropertyPage_SelectionChanged()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    if (const USPictureLCD* lcd = panel())
        p->LoadImage_FromArray(lcd->Picture32Dib(m_index));
    fit();
}

void ppgPictureLCD::PropertyPage_ApplyChanges()
{
    USPictureLCD* lcd = panel();
    ZIDurirIdodi* p = preview();
    if (!lcd || !p)
        return;
    if (m_pictureCleared) {
        lcd->ClearPicture32Dib(m_index);
        return;
    }
    QByteArray bytes;
    p->SaveToPNGStream(bytes);
    lcd->Picture32Dib(m_index, bytes);
}

void ppgPictureLCD::cmdBrowse_Click()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    const QString path = picturepage::ShowImageDialog(hWnd(), p->GDIplusEnabled());
    // An empty path or a failed load leaves the cleared flag and the changed state as they were.
    if (path.isEmpty() || !p->LoadImage_FromFile(path))
        return;
    m_pictureCleared = false;
    fit();
    setChanged(true);
}

void ppgPictureLCD::cmdClipBoard_Click()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    // Picture data wins when the clipboard offers both; the file list is read only without it.
    if (picturepage::clipboardOffersPicture()) {
        p->ClearImage();
        if (!p->LoadImage_FromClipboard())
            return;
        m_pictureCleared = false;
        fit();
        setChanged(true);
        return;
    }
    QStringList names;
    if (picturepage::ReadClipboardFileList(names) < 1)
        return;
    loadFirstFile(names.front());
}

void ppgPictureLCD::Command1_Click()
{
    m_pictureCleared = true;
    if (ZIDurirIdodi* p = preview())
        p->ClearImage();
    setChanged(true);
}

void ppgPictureLCD::PropertyPage_OLEDragDrop(DataObject& Data, int32_t&, int16_t&, int16_t&, float&, float&)
{
    if (Data.Files().Count() < 1)
        return;
    picturepage::TakeWideDropNames(Data);
    // The list counts from 1; further dropped files are ignored.
    loadFirstFile(Data.Files().Item(1));
}

void ppgPictureLCD::loadFirstFile(const QString& path)
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    p->ClearImage();
    // Paints at once, so the emptied preview shows while the file loads.
    plat::UpdateWindow(hWnd());
    int32_t w = 0, h = 0, depth = 0;
    picturepage::previewPixels(*p, w, h);
    if (p->LoadImage_FromFile(path, w, h, depth)) {
        m_pictureCleared = false;
        fit();
    }
    setChanged(true);
}

} // namespace vellumark
