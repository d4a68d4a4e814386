// The page's own message box (modeless: it returns at once and the answer
// comes back through the pressed button), and the sample frame with the
// options that change the pending picture before it is appended: the
// source size of an icon and a mask colour made transparent.

#include <algorithm>

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PopupMenuList.h"
#include "platform/gdi/Font.h"
#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/shell/Sounds.h"
#include "platform/win/Input.h"
#include "vellumark/controls/imagelists/pages/ppgImageList.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Shows messages inside the page and previews the pending picture. ShowPageMessage stores context
// and button codes in Tags and returns; cmdMsgOk_Click reads them back and passes them to
// MessageAnswer. The mask check box, the colour swatch and the size combo change m_pendingImage
// and then call ShowPendingImage to redraw. The swatch's BackColor is the colour on offer, its
// ForeColor the mask last applied, which is needed to undo it.
constexpr OleColor kButtonFace = 0x8000000Fu;

// The leading whole number of `text` from `from` on (digits only).
int32_t numberAt(const QString& text, qsizetype from)
{
    int32_t value = 0;
    // The limit is tested before each digit, so at most six are taken and the value cannot
    // overflow: 1234567 gives 123456. Without a digit at `from` the result is 0.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size() && text[i].isDigit() && value < 100000; ++i)
        value = value * 10 + text[i].digitValue();
    return value;
}

} // namespace

// The codes are the Windows dialog ids, Ok 1 to No 7; a code without a caption gives an empty
// string.
QString ppgImageList::MessageButtonCaption(int32_t code)
{
    switch (code) {
    case 1:
        return QStringLiteral("&Ok");
    case 2:
        return QStringLiteral("&Cancel");
    case 3:
        return QStringLiteral("&Abort");
    case 4:
        return QStringLiteral("&Retry");
    case 6:
        return QStringLiteral("&Yes");
    case 7:
        return QStringLiteral("&No");
    default:
        return {};
    }
}

// Fits the text above the buttons, brings the box to the front and disables the visible panels
// until a button is pressed. Any recorded error is cleared at the end, so callers have to read
// plat::Err before or in the call.
void ppgImageList::ShowPageMessage(const QString& message, int32_t context, int32_t button0, int32_t button1, int32_t button2)
{
    PictureBox* box = picMsgBox();
    if (!box)
        return;
    m_messageText = message;
    const int32_t codes[3] = {button0, button1, button2};
    for (int i = 2; i >= 0; --i) {
        CommandButton* b = cmdMsgOk(i);
        if (!b)
            continue;
        // Button 0 is shown even with code 0, so there is a way to close the box; the others need
        // a code.
        if (i == 0 || codes[i] != 0) {
            b->setCaption(MessageButtonCaption(codes[i]));
            b->setTag(QString::number(codes[i]));
            b->setVisible(true);
        } else {
            b->setVisible(false);
        }
    }
    DrawingSurface& surface = box->surface();
    surface.setAutoRedraw(true);
    const int width = surface.widthPixels();
    const CommandButton* ok = cmdMsgOk(0);
    const int buttonsTop = ok ? ok->pixelBox().top : surface.heightPixels();
    plat::RECT r{0, 0, width - 20, 0};
    constexpr unsigned layout = plat::DT_WORDBREAK | plat::DT_CENTER;
    // This pass only measures. In a 300 pixel wide box, text 200 wide gets dx = 50; with buttons
    // at 41, text 13 high gets dy = 14.
    plat::DrawText(box->hDC(), message, -1, &r, layout | plat::DT_CALCRECT);
    const int dx = (width - (r.right - r.left)) / 2;
    const int dy = (buttonsTop - (r.bottom - r.top)) / 2;
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    box->Cls();
    plat::DrawText(box->hDC(), message, -1, &r, layout);
    box->Refresh();
    box->setEnabled(true);
    box->setVisible(true);
    box->ZOrder(0);
    for (PictureBox* panel : {picBase(), picNewList()})
        if (panel && panel->Visible())
            panel->setEnabled(false);
    box->setTag(QString::number(context));
    if (CommandButton* b = cmdMsgOk(0))
        b->SetFocus();
    if (m_msgBeeps)
        plat::playMessageBoxSound(plat::MessageBoxIcon::None);
    plat::Err::Clear();
}

// Closes the box and enables the panels before the answer is handled. If MessageAnswer shows
// another message, that one disables the panels again and must have the last word.
void ppgImageList::cmdMsgOk_Click(int index)
{
    PictureBox* box = picMsgBox();
    CommandButton* pressed = cmdMsgOk(index);
    if (!box || !pressed)
        return;
    box->surface().setAutoRedraw(false);
    box->setVisible(false);
    box->setEnabled(false);
    box->ZOrder(1);
    for (PictureBox* panel : {picBase(), picNewList()})
        if (panel && panel->Visible())
            panel->setEnabled(true);
    // Both Tags are read before MessageAnswer, since a new message would overwrite them.
    const auto context = static_cast<int32_t>(plat::Val(box->Tag()));
    const auto code = static_cast<int32_t>(plat::Val(pressed->Tag()));
    MessageAnswer(context, code);
    plat::Err::Clear();
}

void ppgImageList::DrawSampleBackground()
{
    PictureBox* base = picBase();
    if (!base)
        return;
    if (!m_useCheckerBoard) {
        base->Cls();
        return;
    }
    // The pattern is built once and kept; a failed attempt is reset, so the next call tries again.
    if (!m_checkerDib) {
        m_checkerDib = std::make_unique<c32bppDIB>();
        // Leaves 10 pixels on each side: with edges 9 and 78 the width is 50, drawn from 19 to 68.
        const int32_t w = m_sampleRect[2] - m_sampleRect[0] + 1 - 20;
        const int32_t h = m_sampleRect[3] - m_sampleRect[1] + 1 - 20;
        if (!m_checkerDib->InitializeDIB(w, h) || !m_checkerDib->CreateCheckerBoard(7, 0xFFFFFF, 0xD2D2D2)) {
            m_checkerDib.reset();
            return;
        }
    }
    m_checkerDib->Render(base->hDC(), m_sampleRect[0] + 10, m_sampleRect[1] + 10);
}

// Redraws the sample: an enabled size combo first picks the source format, then the background is
// drawn, and the picture goes over it.
void ppgImageList::ShowPendingImage()
{
    PictureBox* base = picBase();
    if (!m_pendingImage || !base)
        return;
    if (ComboBox* sizes = cboIconSize(); sizes && sizes->Enabled()) {
        const QString text = sizes->Text();
        const int32_t w = numberAt(text, 0);
        // An entry starting 48x32 {8 gives 48, 32 and 8. If a mark is missing, indexOf returns -1
        // and reading starts at 0.
        const int32_t h = numberAt(text, text.indexOf(QLatin1Char('x')) + 1);
        const int32_t depth = numberAt(text, text.indexOf(QLatin1Char('{')) + 1);
        m_pendingImage->LoadPicture_FromOrignalFormat(w, h, depth);
    }
    const int32_t w = m_sampleRect[2] - m_sampleRect[0];
    const int32_t h = m_sampleRect[3] - m_sampleRect[1];
    int32_t dw = 0;
    int32_t dh = 0;
    m_pendingImage->ScaleImage(w - 20, h - 20, dw, dh, ENUM_SCALE_OPTIONS::ScaleDownAsNeeded);
    DrawSampleBackground();
    m_pendingImage->Render(base->hDC(), m_sampleRect[0] + w / 2, m_sampleRect[1] + h / 2, dw, dh, 0, 0, 0, 0, 100, true, true, nullptr,
                           ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, 0, true);
    base->Refresh();
    plat::Err::Clear();
}

// Does nothing for several files or while the combo's Tag is filled. A picture with alpha cannot
// take a mask; otherwise the swatch offers the top left pixel.
void ppgImageList::cboIconSize_Click()
{
    ComboBox* sizes = cboIconSize();
    if (!m_pendingImage || m_pendingIndex > 0 || !sizes || !sizes->Tag().isEmpty())
        return;
    CheckBox* mask = chkUseMask();
    Label* swatch = lblMaskColor();
    if (m_pendingImage->Alpha() != ENUM_ALPHA_TYPE::AlphaNone) {
        mask->setEnabled(false);
        swatch->setBackColor(kButtonFace);
    } else {
        mask->setEnabled(true);
        int32_t alpha = 0;
        swatch->setBackColor(static_cast<OleColor>(m_pendingImage->GetPixel(0, 0, alpha, false) & 0xFFFFFF));
    }
    // Keeps chkUseMask_Click from acting on this change.
    mask->setTag(QStringLiteral("NoAction"));
    mask->setValue(vbUnchecked);
    mask->setTag({});
    ShowPendingImage();
}

// Applies or takes back the mask and, for several files, records it for AppendPendingImages. A
// filled Tag skips one click and is emptied.
void ppgImageList::chkUseMask_Click()
{
    CheckBox* mask = chkUseMask();
    Label* swatch = lblMaskColor();
    if (!mask || !swatch)
        return;
    if (!mask->Tag().isEmpty()) {
        mask->setTag({});
        return;
    }
    if (!m_pendingImage)
        return;
    // File 3 uses slot 2. An index of 0 wraps to a huge slot, which the test for 0 below shuts
    // out.
    const auto slot = static_cast<size_t>(m_pendingIndex - 1);
    const bool multiple = m_pendingIndex != 0 && slot < m_pendingMasks.size();
    if (mask->Value() == vbChecked) {
        const OleColor colour = swatch->BackColor() & 0xFFFFFF;
        // Remembered because BackColor may change before the mask is taken back.
        swatch->setForeColor(colour);
        m_pendingImage->MakeTransparent(colour);
        if (multiple)
            m_pendingMasks[slot] = static_cast<int32_t>(colour);
    } else {
        m_pendingImage->MakeTransparent(swatch->ForeColor() & 0xFFFFFF, true);
        if (multiple)
            m_pendingMasks[slot] = -1;
    }
    ShowPendingImage();
}

void ppgImageList::applyMaskColour(int32_t colour)
{
    CheckBox* mask = chkUseMask();
    Label* swatch = lblMaskColor();
    if (colour < 0)
        return;
    swatch->setBackColor(static_cast<OleColor>(colour));
    // A box already checked would not change its value, so the handler is called directly;
    // otherwise setting the value triggers it. BackColor is set first because the handler reads
    // it.
    if (mask->Value() == vbChecked)
        chkUseMask_Click();
    else
        mask->setValue(vbChecked);
}

void ppgImageList::lblMaskColor_Click()
{
    CheckBox* mask = chkUseMask();
    Label* swatch = lblMaskColor();
    if (!mask || !swatch)
        return;
    if (!mask->Enabled()) {
        ShowPageMessage(QStringLiteral("Only available for non-transparent images.\r\nOption applies to only images that have not yet been added to "
                                       "the image list."),
                        3, 1, 0, 0);
        return;
    }
    const bool checked = mask->Value() == vbChecked;
    std::vector<PopupMenuItem> items = {
        {100, QStringLiteral("Use Top Left Corner Pixel")},   {200, QStringLiteral("Use Top Right Corner Pixel")},
        {300, QStringLiteral("Use Bottom Left Corner Pixel")}, {400, QStringLiteral("Use Bottom Right Corner Pixel")},
        {111, {}, false, true},
    };
    if (checked) {
        items.push_back({500, QStringLiteral("Remove Mask")});
        items.push_back({112, {}, false, true});
    }
    items.push_back({1000, QStringLiteral("Show Color Dialog")});
    plat::POINT at{};
    plat::GetCursorPos(&at);
    const int command = showPopupMenu(items, hWnd(), at.x, at.y);
    if (command == 0 || !m_pendingImage)
        return;
    if (command == 500) {
        // The change runs chkUseMask_Click, which takes the mask back.
        mask->setValue(vbUnchecked);
        return;
    }
    // Has to run before a pixel is read or a new mask applied, so that both start from the
    // unmasked picture.
    auto takeMaskBack = [&] {
        if (checked)
            m_pendingImage->MakeTransparent(swatch->ForeColor() & 0xFFFFFF, true);
    };
    int32_t colour = -1;
    if (command >= 100 && command <= 400) {
        const int32_t right = m_pendingImage->Width() - 1;
        const int32_t bottom = m_pendingImage->Height() - 1;
        // For a 32 by 16 picture, 400 reads pixel (31, 15) and 300 reads (0, 15).
        const int32_t x = command == 200 || command == 400 ? right : 0;
        const int32_t y = command >= 300 ? bottom : 0;
        takeMaskBack();
        int32_t alpha = 0;
        colour = x < 0 || y < 0 ? -1 : m_pendingImage->GetPixel(x, y, alpha, false);
        if (colour >= 0)
            colour &= 0xFFFFFF;
    } else if (command == 1000) {
        std::array<uint32_t, 16> custom{};
        for (uint32_t k = 0; k < 16; ++k) {
            // Fills the custom colours with greys from 0x0F0F0F to 0xF0F0F0 in steps of 15.
            const uint32_t g = 15 * (k + 1);
            custom[k] = g | (g << 8) | (g << 16);
        }
        plat::ColourDialogOptions o;
        o.owner = hWnd();
        o.initialColour = swatch->BackColor() & 0xFFFFFF;
        o.customColours = &custom;
        const plat::DialogChoice<uint32_t> chosen = plat::showColourDialog(o);
        // On cancel the old mask stays and colour remains -1, which applyMaskColour ignores.
        if (chosen.accepted) {
            takeMaskBack();
            colour = static_cast<int32_t>(chosen.value & 0xFFFFFF);
        }
    }
    applyMaskColour(colour);
    plat::Err::Clear();
}

} // namespace vellumark
