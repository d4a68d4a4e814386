/*
 * Runs a property page that edits a candidate picture in its own preview and touches the selected
 * control only on Apply. Browse, clipboard and drop all end in a load into the preview, and a
 * successful one goes through showLoaded, which describes the picture, fits it and marks the page
 * changed. For icons, DescribeImage fills the list and selects an entry, and cboIcon_Click then
 * reloads the same bytes at that entry's size. m_edited names the control to write to, and
 * m_cleared tells a deliberate clear from a preview that is merely empty.
 */
#include "vellumark/controls/alphaimage/pages/ppgAlphaImage.h"

#include <array>
#include <vector>

#include "platform/forms/ComboBox.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "platform/forms/StdFont.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/alphaimage/pages/PicturePageTools.h"
#include "vellumark/foundation/modMain.h"

namespace vellumark {

using namespace plat::forms;

namespace {

FormDefinition pageDesign()
{
    FormDefinition d = picturepage::design(QStringLiteral("ppgAlphaImage"), QStringLiteral("Image Source"), 3255, 750);
    // The list and the label share the strip at 2910 twips, below the frame, so DescribeImage
    // shows one and hides the other.
    ControlDefinition combo = picturepage::placed("VB.ComboBox", "cboIcon", 0, 2910, 2895, 330);
    combo.properties.WriteProperty(QStringLiteral("Style"), int16_t(2));
    combo.properties.WriteProperty(QStringLiteral("Font"), StdFont::create(QStringLiteral("Arial"), 8.25f));
    combo.extender.WriteProperty(QStringLiteral("Visible"), false);
    d.controls.push_back(combo);
    ControlDefinition label = picturepage::placed("VB.Label", "lblFormat", 45, 2910, 4605, 345);
    label.properties.WriteProperty(QStringLiteral("Caption"), QString());
    d.controls.push_back(label);
    return d;
}

QString kindText(const c32bppDIB& dib)
{
    switch (dib.ImageType()) {
    case ENUM_IMAGE_FORMAT::ImageBitmap:
        return QStringLiteral("Bitmap or JPG file");
    case ENUM_IMAGE_FORMAT::ImageWMF:
    case ENUM_IMAGE_FORMAT::ImageEMF:
        return QStringLiteral("Windows Meta File");
    case ENUM_IMAGE_FORMAT::ImageBitmapARGB:
    case ENUM_IMAGE_FORMAT::ImageBitmapPARGB:
        return QStringLiteral("Alpha Bitmap");
    case ENUM_IMAGE_FORMAT::ImageGIF:
        return dib.Alpha() != ENUM_ALPHA_TYPE::AlphaNone ? QStringLiteral("Transparent GIF") : QStringLiteral("GIF file");
    case ENUM_IMAGE_FORMAT::ImagePNG:
        return QStringLiteral("PNG file");
    default:
        return {};
    }
}

} // namespace

ppgAlphaImage::ppgAlphaImage() : PropertyPage(pageDesign()) {}

// These lookups go by the names in the page design. Callers test for null, so a renamed control
// would silently disable the features that use it.
ZIDurirIdodi* ppgAlphaImage::preview() const { return control<ZIDurirIdodi>(QStringLiteral("ZIDurirIdodi1")); }
Shape* ppgAlphaImage::frame() const { return control<Shape>(QStringLiteral("Shape1")); }
ComboBox* ppgAlphaImage::cboIcon() const { return control<ComboBox>(QStringLiteral("cboIcon")); }
Label* ppgAlphaImage::lblFormat() const { return control<Label>(QStringLiteral("lblFormat")); }

// ReadIconChoice parses this text back, so the two must change together. It expects the width in
// characters 0 to 2, the height in 4 to 6 and the depth right after the brace, which is why both
// sizes are padded to three digits.
QString ppgAlphaImage::iconEntryText(int32_t width, int32_t height, int32_t bitDepth, int32_t colourCode)
{
    QString colours;
    if (colourCode == static_cast<int32_t>(0xFF000000u))
        colours = QStringLiteral("True Color}");
    else if (colourCode == -1)
        colours = QStringLiteral("True Color Alpha}");
    else if (colourCode == 0xFFFF00)
        colours = QStringLiteral("High Color}");
    else
        colours = QString::number(colourCode) + QStringLiteral(" colors}");
    return modMain::FormatValue(width, QStringLiteral("000")) + QLatin1Char('x') + modMain::FormatValue(height, QStringLiteral("000"))
           + QStringLiteral(" {") + QString::number(bitDepth) + QStringLiteral(" bit, ") + colours;
}

void ppgAlphaImage::connectEvents()
{
    picturepage::connectButtons(*this, [this] { cmdBrowse_Click(); }, [this] { cmdClipBoard_Click(); }, [this] { Command1_Click(); });
    if (ComboBox* combo = cboIcon())
        combo->Click.connect([this] { cboIcon_Click(); });
}

void ppgAlphaImage::PropertyPage_Initialize()
{
    // Keeping the original bytes lets cboIcon_Click load another entry of the same icon file, and
    // lets Apply pass on the file unconverted.
    if (ZIDurirIdodi* p = preview())
        p->KeepOriginalFormat(true);
}

void ppgAlphaImage::HidePreview()
{
    if (ZIDurirIdodi* p = preview()) {
        p->setVisible(false);
        p->ClearImage();
    }
}

void ppgAlphaImage::FitPreview()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    if (const Shape* f = frame())
        picturepage::FitPreview(*p, *f);
    p->setVisible(true);
}

void ppgAlphaImage::PropertyPage_SelectionChanged()
{
    m_cleared = false;
    if (SelectedControls().empty()) {
        m_edited = nullptr;
        setChanged(false);
        return;
    }
    HidePreview();
    // Only the first selected control is edited. Another type of control gives null here, which
    // makes Apply do nothing.
    m_edited = dynamic_cast<ZIDurirIdodi*>(SelectedControls().front());
    QByteArray bytes;
    ZIDurirIdodi* p = preview();
    if (m_edited && p && m_edited->GetStream(bytes)) {
        int32_t w = 0, h = 0, depth = 0;
        picturepage::previewPixels(*p, w, h);
        p->LoadImage_FromArray(bytes, w, h, depth);
        if (!DescribeImage())
            FitPreview();
    } else if (p) {
        p->ClearImage();
    }
    // This must come last: choosing an icon entry while the picture is described runs
    // cboIcon_Click, which marks the page changed although the user has edited nothing.
    setChanged(false);
}

void ppgAlphaImage::PropertyPage_ApplyChanges()
{
    ZIDurirIdodi* p = preview();
    if (!m_edited || !p)
        return;
    QByteArray bytes;
    if (p->GetStream(bytes)) {
        // The zeros stay for pictures that are not icons, since ReadIconChoice writes nothing
        // while the list is hidden.
        int32_t w = 0, h = 0, depth = 0;
        ReadIconChoice(w, h, depth);
        m_edited->SetStream(bytes, w, h, depth);
    } else if (m_cleared) {
        m_edited->ClearImage();
    }
}

void ppgAlphaImage::showLoaded()
{
    m_cleared = false;
    if (!DescribeImage())
        FitPreview();
    setChanged(true);
}

void ppgAlphaImage::loadFile(const QString& path)
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    // The candidate stays when the file cannot be read: the preview's load
    // keeps its picture on failure.
    int32_t w = 0, h = 0, depth = 0;
    picturepage::previewPixels(*p, w, h);
    if (p->LoadImage_FromFile(path, w, h, depth))
        showLoaded();
}

void ppgAlphaImage::cmdBrowse_Click()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    const QString path = picturepage::ShowImageDialog(hWnd(), p->GDIplusEnabled());
    if (!path.isEmpty())
        loadFile(path);
}

void ppgAlphaImage::cmdClipBoard_Click()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    if (picturepage::clipboardOffersPicture()) {
        // An offered picture wins over copied files. If its load fails, the file list is not tried
        // and the candidate stays.
        if (p->LoadImage_FromClipboard())
            showLoaded();
        return;
    }
    QStringList names;
    if (picturepage::ReadClipboardFileList(names) >= 1)
        loadFile(names.front());
}

void ppgAlphaImage::Command1_Click()
{
    HidePreview();
    // The edited control keeps its picture until Apply. A later successful load resets this flag
    // in showLoaded.
    m_cleared = true;
    setChanged(true);
}

void ppgAlphaImage::PropertyPage_OLEDragDrop(DataObject& Data, int32_t&, int16_t&, int16_t&, float&, float&)
{
    if (Data.Files().Count() < 1)
        return;
    // The full names must replace the list before the first one is read; Item counts from 1.
    picturepage::TakeWideDropNames(Data);
    loadFile(Data.Files().Item(1));
}

void ppgAlphaImage::cboIcon_Click()
{
    ZIDurirIdodi* p = preview();
    if (!p)
        return;
    QByteArray bytes;
    // The bytes must be taken before HidePreview, which clears the image they come from. The list
    // is not rebuilt here, because DescribeImage selects an entry and would lead back into this
    // handler.
    p->GetStream(bytes);
    HidePreview();
    int32_t w = 0, h = 0, depth = 0;
    ReadIconChoice(w, h, depth);
    p->LoadImage_FromArray(bytes, w, h, depth);
    FitPreview();
    setChanged(true);
}

void ppgAlphaImage::ReadIconChoice(int32_t& width, int32_t& height, int32_t& depth) const
{
    const ComboBox* combo = cboIcon();
    if (!combo || !combo->Visible())
        return;
    const QString t = combo->Text();
    width = static_cast<int32_t>(plat::Val(t.left(3)));
    height = static_cast<int32_t>(plat::Val(t.mid(4, 3)));
    const qsizetype brace = t.indexOf(QLatin1Char('{'));
    // Val stops at the first character that is not part of a number, so three characters are
    // enough: "4 b" gives 4 and "32 " gives 32.
    depth = brace < 0 ? 0 : static_cast<int32_t>(plat::Val(t.mid(brace + 1, 3)));
}

bool ppgAlphaImage::DescribeImage()
{
    ZIDurirIdodi* p = preview();
    ComboBox* combo = cboIcon();
    Label* label = lblFormat();
    if (!p || !combo || !label)
        return false;
    const c32bppDIB& dib = *p->dibClass();
    std::vector<std::array<int32_t, 4>> sizes;
    if (dib.SourceIconSizes(sizes) <= 0 || sizes.empty()) {
        label->setCaption(QString::number(dib.Width()) + QStringLiteral(" x ") + QString::number(dib.Height()) + QStringLiteral(" - ")
                          + kindText(dib));
        combo->setVisible(false);
        combo->Clear();
        label->setVisible(true);
        return false;
    }
    label->setVisible(false);
    combo->Clear();
    for (const auto& entry : sizes) {
        // Area plus depth sorts by size first, then by depth: 16 x 16 at 4 bits gives 260, at 32
        // bits 288, and 32 x 32 at 4 bits 1028. The key is stored with the item for later
        // comparisons, and equal keys keep the file's order.
        const int32_t key = entry[0] * entry[1] + entry[2];
        int32_t at = 0;
        while (at < combo->ListCount() && combo->ItemData(at) <= key)
            ++at;
        combo->AddItem(iconEntryText(entry[0], entry[1], entry[2], entry[3]), at);
        combo->setItemData(combo->NewIndex(), key);
    }
    // The list must be visible before an entry is selected, because ReadIconChoice ignores a
    // hidden one.
    combo->setVisible(true);
    combo->setEnabled(combo->ListCount() > 1);
    // The last entry has the highest key, so the largest and deepest image is shown first. A true
    // result tells callers to skip FitPreview, as the click raised by this selection has already
    // fitted the preview.
    combo->setListIndex(combo->ListCount() - 1);
    return combo->ListCount() > 0;
}

} // namespace vellumark
