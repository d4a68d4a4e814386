// The page's thumbnail strip: nine 32 x 32 cells over the open list with a
// scroll bar, selection by mouse and keys (a focus mark drawn by XOR),
// reordering by dragging into a gap (an inverted marker, auto-scroll at
// the ends), the key and tag boxes, and moving among pending files.

#include <algorithm>
#include <cmath>

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/KeyComparison.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImage.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/imagelists/pages/ppgImageList.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// One strip cell is 32 pixels square, and nine of them make the visible window. With the scroll
// bar at value v, the strip shows images v to v + 8.
constexpr int32_t kCell = 32;
constexpr int32_t kCells = 9;

// Mouse positions arrive as floats. Ties round to the even number, so 2.5 gives 2 and 3.5 gives 4.
int32_t wholePixels(float v)
{
    return static_cast<int32_t>(plat::roundHalfEven(v));
}

} // namespace

// Without an open list the count is 0, so callers can use it without testing m_current first.
int32_t ppgImageList::imageCount() const
{
    return m_current ? m_current->Images()->Count() : 0;
}

// Width in pixels as the drawing surface reports it. Without a picture box it falls back to nine
// cells, 9 * 32 = 288.
int32_t ppgImageList::stripWidth() const
{
    const PictureBox* p = picImages();
    return p ? const_cast<PictureBox*>(p)->surface().widthPixels() : kCells * kCell;
}

// Repaints the whole window from the scroll bar's value and then draws the focus mark on the fresh
// pixels. A caller that sets m_marked to 0 beforehand asks for the sample picture and the details
// to be refreshed as well; with a nonzero m_marked only the strip is redrawn.
void ppgImageList::RedrawStrip()
{
    if (!m_current)
        return;
    PictureBox* strip = picImages();
    HScrollBar* bar = picScroll();
    if (!strip || !bar)
        return;
    const int32_t value = bar->Value();
    strip->Cls();
    m_current->Images()->RenderRange(value, value + kCells - 1, strip->hDC(), 0, 0, kCell, kCell);
    strip->Refresh();
    // Image numbers start at 1, and 0 means nothing is selected yet, so the first redraw picks the
    // first image.
    if (m_selected == 0)
        m_selected = 1;
    // Cls has already wiped the old mark, so a single XOR draw is right here. Erasing first would
    // leave a stray mark behind.
    if (m_selected >= value && m_selected <= value + kCells - 1)
        DrawFocusMark(true);
    if (m_marked == 0) {
        ShowSelectedImage();
        ShowImageDetails();
    }
    // Recorded even if the selection is scrolled out of the window, and it also ends the refresh
    // request that a 0 stands for.
    m_marked = m_selected;
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
    }
}

// Draws at m_selected when show is true and at m_marked when it is false. Both are the same XOR
// draw, so a second call on the same cell removes the mark. A caller must therefore erase before
// it changes m_marked, and must not draw twice on one cell.
void ppgImageList::DrawFocusMark(bool show)
{
    const int32_t index = show ? m_selected : m_marked;
    PictureBox* strip = picImages();
    HScrollBar* bar = picScroll();
    if (index == 0 || !strip || !bar)
        return;
    // Cell offset from the window's first image: image 5 with the bar at 3 gives (5 - 3) * 32 =
    // 64, the third cell.
    const int32_t left = (index - bar->Value()) * kCell;
    const plat::RECT r{left, 0, left + kCell, kCell};
    const plat::HDC dc = strip->hDC();
    plat::SetTextColor(dc, 0);
    plat::DrawFocusRect(dc, &r);
    strip->Refresh();
}

// The bar's Tag keeps the previous value, so the handler can tell how far the window moved. A move
// of one cell shifts the existing pixels through stepStrip; a longer jump repaints everything.
void ppgImageList::picScroll_Change()
{
    HScrollBar* bar = picScroll();
    if (!m_current || !bar)
        return;
    const int32_t value = bar->Value();
    const int32_t old = static_cast<int32_t>(plat::Val(bar->Tag()));
    const int32_t d = value - old;
    bar->setTag(QString::number(value));
    if (d == 1 || d == -1) {
        stepStrip(d);
        // A mark inside the old window was shifted along with its pixels, and drawing it again
        // would erase it. One that lay outside still has to be drawn: with old 1 and image 10
        // selected, a step to 2 brings cell 10 in without its mark.
        if (m_selected < old || m_selected > old + kCells - 1)
            DrawFocusMark(true);
    } else {
        RedrawStrip();
    }
}

// Shifts the strip by one cell and renders only the image that comes into view. The scroll bar
// must already hold the new value, because the number of that image is worked out from it.
void ppgImageList::stepStrip(int32_t delta)
{
    PictureBox* strip = picImages();
    if (!strip)
        return;
    const int32_t width = stripWidth();
    const int32_t value = picScroll()->Value();
    const plat::HDC dc = strip->hDC();
    const OleColor back = strip->surface().BackColor();
    if (delta < 0) {
        plat::BitBlt(dc, kCell, 0, width - kCell, kCell, dc, 0, 0, plat::SRCCOPY);
        // The blit leaves the old pixels in the uncovered cell, so it is filled with the back
        // colour before the new image is rendered over it.
        strip->surface().Line(0, 0, kCell - 1, kCell, back, true, true);
        m_current->Images()->RenderRange(value, value, strip->hDC(), 0, 0, kCell, kCell);
    } else {
        plat::BitBlt(dc, 0, 0, width - kCell, kCell, dc, kCell, 0, plat::SRCCOPY);
        strip->surface().Line(static_cast<float>(width - kCell), 0, static_cast<float>(width - 1), kCell, back, true, true);
        m_current->Images()->RenderRange(value + kCells - 1, value + kCells - 1, strip->hDC(), width - kCell, 0, kCell, kCell);
    }
    strip->Refresh();
}

// The tag goes first. A duplicate key raises a message, and txtKeyTag_Validate does nothing while
// a message is shown, so the other order would lose the tag.
void ppgImageList::validateKeyTagBoxes()
{
    bool cancel = false;
    txtKeyTag_Validate(1, cancel);
    txtKeyTag_Validate(0, cancel);
}

void ppgImageList::picImages_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    (void)Shift, (void)Y;
    // Typed text belongs to the image selected now, so it has to be stored before the selection
    // moves. If the key is refused and a message comes up, the click is dropped and the selection
    // stays.
    if (m_keyTagEditing) {
        validateKeyTagBoxes();
        if (messageShown())
            return;
    }
    if (Button != vbLeftButton || !m_current)
        return;
    // Erases by m_marked, so it must come before m_selected and m_marked are changed below.
    DrawFocusMark(false);
    // The window's first image plus whole cells to the left of the pointer: bar at 3 and X = 70
    // give 3 + 2 = 5.
    const int32_t i = picScroll()->Value() + wholePixels(X) / kCell;
    if (i != m_selected)
        m_selected = std::min(i, imageCount());
    m_marked = m_selected;
    DrawFocusMark(true);
    ShowSelectedImage();
    ShowImageDetails();
}

// A click on the base around the strip commits the key and tag text too.
void ppgImageList::picBase_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    (void)Button, (void)Shift, (void)X, (void)Y;
    if (m_keyTagEditing)
        validateKeyTagBoxes();
}

// Moves the selection and then either shifts the mark within the window or scrolls. The page keys
// 33 and 34 step by a single image, just like the arrows; 35 is End and 36 is Home.
void ppgImageList::picImages_KeyDown(int16_t& KeyCode, int16_t Shift)
{
    (void)Shift;
    HScrollBar* bar = picScroll();
    if (!m_current || !bar || m_selected == 0)
        return;
    const int32_t count = imageCount();
    int32_t target = m_selected;
    switch (KeyCode) {
    case 39:
    case 40:
    case 34:
        if (m_selected >= count)
            return;
        target = m_selected + 1;
        break;
    case 37:
    case 38:
    case 33:
        if (m_selected <= 1)
            return;
        target = m_selected - 1;
        break;
    case 35:
        target = count;
        break;
    case 36:
        target = 1;
        break;
    default:
        return;
    }
    m_selected = target;
    const int32_t value = bar->Value();
    int32_t newValue = value;
    if (KeyCode == 35 && value < bar->Max()) {
        newValue = bar->Max();
    } else if (KeyCode == 36 && value > bar->Min()) {
        newValue = bar->Min();
    } else if (m_selected < value) {
        // Pages back by nine cells but not below 1. With the bar at 12, stepping from image 12 to
        // 11 sets it to 3, so image 11 lands in the last cell of 3 to 11.
        newValue = value > 9 ? value - 9 : 1;
    } else if (m_selected > value + kCells - 1) {
        // The forward counterpart, capped at the bar's maximum: from 3, stepping to image 12 asks
        // for 12, which puts that image in the first cell if the maximum allows it.
        newValue = value + 9 <= bar->Max() ? value + 9 : bar->Max();
    } else {
        // No scrolling is needed, so the mark is erased at m_marked and drawn at m_selected.
        // m_marked may only be updated after both calls.
        DrawFocusMark(false);
        DrawFocusMark(true);
        m_marked = m_selected;
        ShowSelectedImage();
        ShowImageDetails();
        return;
    }
    // Zero asks RedrawStrip to refresh the sample and the details for the new selection.
    m_marked = 0;
    bar->setValue(static_cast<int16_t>(newValue));
    // A full redraw during the scroll has already set m_marked. It is still 0 if the bar moved by
    // just one cell, because stepStrip neither shows the new image nor moves the old mark.
    if (m_marked == 0)
        RedrawStrip();
    ShowImageDetails();
}

// Follows a drag with the left button. m_dropGap holds the state: 0 means no drag, -1 a drag with
// no gap under the pointer, and 1 to 10 the gap under it, counted from the left edge of the
// window.
void ppgImageList::picImages_MouseMove(int16_t Button, int16_t Shift, float X, float Y)
{
    (void)Shift;
    if (Button != vbLeftButton || !m_current)
        return;
    const int32_t x = wholePixels(X);
    const int32_t y = wholePixels(Y);
    if (m_dropGap == 0) {
        // m_dragStartX is 0 until a move records it. The pointer must then travel more than 3
        // pixels sideways before the press counts as a drag, so a slightly shaky click moves
        // nothing.
        if (m_dragStartX == 0)
            m_dragStartX = x;
        else if (std::abs(m_dragStartX - x) > 3)
            m_dropGap = -1;
        return;
    }
    PictureBox* strip = picImages();
    HScrollBar* bar = picScroll();
    const int32_t count = imageCount();
    const int32_t height = strip->surface().heightPixels();
    // With fewer than ten images the cells after the last one are no target: 4 images give a limit
    // of 4 * 32 = 128 pixels.
    const int32_t limit = count >= 10 ? stripWidth() : count * kCell;
    if (y > -1 && y < height && x > -1 && x < limit) {
        int32_t g = x / kCell;
        // The left half of a cell means the gap before it, the right half the gap after it. x = 70
        // is 6 pixels into cell 2 (counted from 0) and gives gap 3; x = 85 is 21 pixels in and
        // gives gap 4.
        g = x <= g * kCell + 15 ? g + 1 : g + 2;
        if (g != m_dropGap) {
            if (count >= 10) {
                Timer* timer = tmrDragging();
                timer->setEnabled(false);
                // The timer runs only over the first or last gap, and only while there are more
                // images to scroll to on that side.
                if ((g == 1 && bar->Value() > 1) || (g == 10 && bar->Value() < bar->Max()))
                    timer->setEnabled(true);
            }
            m_dropGap = g;
            MoveDropMarker();
        }
    } else {
        // The pointer left the images: auto-scroll stops and the marker is erased. Equal left and
        // right edges then mark it as absent, so the next invertDropMark does not bring it back.
        tmrDragging()->setEnabled(false);
        invertDropMark();
        m_dropMark[0] = m_dropMark[2] = 0;
        m_dropGap = -1;
    }
}

// Inverting the same rectangle twice restores the pixels, so this one method both shows and hides
// the marker. m_dropMark must stay unchanged between the two calls; equal left and right edges
// mean there is no marker.
void ppgImageList::invertDropMark()
{
    PictureBox* strip = picImages();
    if (!strip || m_dropMark[0] == m_dropMark[2])
        return;
    const plat::RECT r{m_dropMark[0], m_dropMark[1], m_dropMark[2], m_dropMark[3]};
    plat::InvertRect(strip->hDC(), &r);
    strip->Refresh();
}

// Hides the old marker, scrolls by one if the gap is at an end, and shows the marker at its new
// place. It runs when the gap changes and again on each timer tick, which keeps the list moving
// under a pointer at rest.
void ppgImageList::MoveDropMarker()
{
    HScrollBar* bar = picScroll();
    if (!m_current || !bar)
        return;
    // Must come before the bar moves, because stepStrip copies the strip's pixels and would carry
    // the inverted bar along with them.
    invertDropMark();
    const int32_t g = m_dropGap;
    const int32_t width = stripWidth();
    if (g == 1) {
        if (bar->Value() > 1)
            bar->setValue(static_cast<int16_t>(bar->Value() - 1));
        else
            tmrDragging()->setEnabled(false);
        // At the ends only half the marker fits, so it is 8 pixels wide instead of 16.
        m_dropMark = {0, 0, 8, kCell};
    } else if (g == 10) {
        if (imageCount() < 10 || bar->Value() >= bar->Max())
            tmrDragging()->setEnabled(false);
        else
            bar->setValue(static_cast<int16_t>(bar->Value() + 1));
        m_dropMark = {width - 8, 0, width, kCell};
    } else if (g >= 2 && g <= 9) {
        // Centred on the border between two cells: gap 3 has its border at 64 and covers 56 to 72.
        m_dropMark = {(g - 1) * kCell - 8, 0, (g - 1) * kCell + 8, kCell};
    } else {
        m_dropMark = {};
        return;
    }
    invertDropMark();
}

void ppgImageList::tmrDragging_Timer() { MoveDropMarker(); }

// Ends the drag. A plain click, a drag with no gap under it, or a release outside the strip moves
// nothing; otherwise the selected image goes to the marked gap. Each path leaves m_dropGap at 0
// for the next press.
void ppgImageList::picImages_MouseUp(int16_t Button, int16_t Shift, float X, float Y)
{
    (void)Button, (void)Shift;
    m_dragStartX = 0;
    if (m_dropGap == 0)
        return;
    if (m_dropGap == -1) {
        m_dropGap = 0;
        return;
    }
    tmrDragging()->setEnabled(false);
    invertDropMark();
    m_dropMark = {};
    const int32_t x = wholePixels(X);
    const int32_t y = wholePixels(Y);
    PictureBox* strip = picImages();
    if (!(x > -1 && x < stripWidth() && y > -1 && y < strip->surface().heightPixels()) || !m_current) {
        m_dropGap = 0;
        return;
    }
    // The number of the image just before the gap. An image moved forward takes that number, since
    // those after its old place close up; one moved back lands just after it. With the bar at 1
    // and gap 4, t is 3: image 1 goes to 3, while image 6 goes to 4.
    int32_t t = picScroll()->Value() + m_dropGap - 2;
    if (t < m_selected)
        ++t;
    // Both gaps beside the dragged image lead back to its own number, so dropping it there changes
    // nothing. For image 3 with the bar at 1, gap 3 gives 2 and then 3, and gap 4 gives 3
    // directly.
    if (t != m_selected && t >= 1 && t <= imageCount()) {
        if (auto image = m_current->Images()->Item(m_selected))
            image->Index(t);
        m_selected = t;
        RedrawStrip();
        markChanged();
        // RedrawStrip skips the details while m_marked is nonzero, but the index in the caption
        // has changed.
        ShowImageDetails();
    }
    m_dropGap = 0;
}

// Fills the key and tag boxes and the index caption from the selected image. While an image is
// pending the boxes hold that image's key and tag, so they are left alone.
void ppgImageList::ShowImageDetails()
{
    if (m_pendingImage)
        return;
    if (!m_current) {
        for (int i = 0; i <= 1; ++i)
            if (TextBox* t = txtKeyTag(i))
                t->setText({});
        return;
    }
    if (m_selected != 0) {
        if (auto image = m_current->Images()->Item(m_selected)) {
            txtKeyTag(0)->setText(image->Key());
            txtKeyTag(1)->setText(image->Tag());
        }
        const int32_t most = m_edited ? m_edited->ImageLists()->MaxImages(m_current->Width(), m_current->Height()) : 0;
        lblIndex()->setCaption(QStringLiteral("Image Index: %1 of %2 {Maximum: ~%3}").arg(m_selected).arg(imageCount()).arg(most));
        // The size list describes a pending image, so it is emptied and switched off when a stored
        // one is shown.
        if (ComboBox* sizes = cboIconSize(); sizes && sizes->Enabled()) {
            sizes->setEnabled(false);
            sizes->Clear();
        }
    }
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
    }
}

// Draws the selected image in the middle of the sample area, shrunk if needed but never enlarged.
// Errors from the drawing are cleared without a message.
void ppgImageList::ShowSelectedImage()
{
    if (!m_current || m_pendingImage)
        return;
    PictureBox* base = picBase();
    // The rectangle's right and bottom edges are inclusive, hence the + 1.
    const int32_t W = m_sampleRect[2] - m_sampleRect[0] + 1;
    const int32_t H = m_sampleRect[3] - m_sampleRect[1] + 1;
    int32_t w = m_current->Width();
    int32_t h = m_current->Height();
    if (!(W - 20 >= w && H - 20 >= h)) {
        // The smaller ratio keeps the proportions and fits both sides within a total margin of 20
        // pixels. For a 148 x 148 area, a 256 x 128 image gives min(0.5, 1.0) = 0.5 and is drawn
        // at 128 x 64.
        const float s = std::min(static_cast<float>(W - 20) / static_cast<float>(w), static_cast<float>(H - 20) / static_cast<float>(h));
        w = static_cast<int32_t>(plat::roundHalfEven(s * static_cast<float>(w)));
        h = static_cast<int32_t>(plat::roundHalfEven(s * static_cast<float>(h)));
    }
    DrawSampleBackground();
    if (m_selected > 0)
        m_current->Images()->Render(m_selected, base->hDC(), m_sampleRect[0] + W / 2, m_sampleRect[1] + H / 2, w, h, 0, 0, 0, 0, 100,
                                    ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, 0, true);
    base->Refresh();
    plat::Err::Clear();
}

void ppgImageList::txtKeyTag_GotFocus(int index)
{
    TextBox* box = txtKeyTag(index);
    if (!box)
        return;
    box->setSelStart(0);
    box->setSelLength(box->Text().size());
    // Tells the mouse handlers that text may be waiting to be stored. Pending images do not set
    // it.
    if (!m_pendingImage)
        m_keyTagEditing = true;
}

void ppgImageList::lblTxtJump_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    if (TextBox* box = txtKeyTag(index); box && box->Enabled())
        box->SetFocus();
}

// Stores the text of one box: index 0 is the key, index 1 the tag. Without a pending image it goes
// to the selected image; with several pending files it goes to the current file's entry in
// m_pendingKeyTags. A single pending image has no entry, so its text simply stays in the box.
void ppgImageList::txtKeyTag_Validate(int index, bool& Cancel)
{
    (void)Cancel; // the focus is never held in the box
    TextBox* box = txtKeyTag(index);
    if (!box || messageShown())
        return;
    m_keyTagEditing = false;
    const QString text = box->Text();
    if (!m_pendingImage) {
        std::shared_ptr<cListImage> image = m_current && m_selected > 0 ? m_current->Images()->Item(m_selected) : nullptr;
        if (!image) {
            box->setText({});
            plat::Err::Clear();
            return;
        }
        if (index == 1) {
            if (text != image->Tag()) {
                image->Tag(text);
                setChanged(true);
            }
        } else {
            const QString k = image->Key();
            if (!(text.isEmpty() && k.isEmpty())) {
                // Gives the number of the image that holds this key, or 0 if it is free. The
                // image's own number is no clash, but the text is still compared, since a matching
                // key need not be spelled the same.
                const int32_t j = m_current->Images()->IsKeyAssigned(text);
                if (j == 0) {
                    image->Key(text);
                    setChanged(true);
                    m_keyTagEditing = false;
                } else if (j == m_selected) {
                    if (text != k) {
                        image->Key(text);
                        setChanged(true);
                    }
                } else {
                    // Another image holds the key: the focus goes back to the box with the text
                    // left in it, and the image keeps its old key.
                    box->SetFocus();
                    ShowPageMessage(QStringLiteral("The key for Image #%1 must unique among other images in this image list.").arg(m_selected), 3,
                                    1, 0, 0);
                }
            }
        }
        m_dirty = Changed();
        plat::Err::Clear();
        return;
    }
    // With m_pendingIndex at 0 this wraps to a huge value, so slot may be used only when multiple
    // is true.
    const auto slot = static_cast<size_t>(m_pendingIndex - 1);
    const bool multiple = m_pendingIndex != 0 && slot < m_pendingKeyTags.size();
    if (index == 1) {
        if (multiple)
            m_pendingKeyTags[slot][1] = text;
        return;
    }
    if (text.isEmpty()) {
        if (multiple)
            m_pendingKeyTags[slot][0].clear();
        return;
    }
    if (multiple) {
        for (size_t i = 0; i < m_pendingKeyTags.size(); ++i) {
            // The file's own entry is skipped, or validating an unchanged key would report it as
            // its own duplicate.
            if (i != slot && plat::sameKey(text, m_pendingKeyTags[i][0])) {
                ShowPageMessage(QStringLiteral("Key duplicates a key in one of the other multiple images you chose"), 3, 1, 0, 0);
                box->setText({});
                m_pendingKeyTags[slot][0].clear();
                return;
            }
        }
        m_pendingKeyTags[slot][0] = text;
    }
    // The key must also be free in the open list. It was stored just above, so a clash has to
    // clear both the box and the entry.
    if (m_current && m_current->Images()->IsKeyAssigned(text) > 0) {
        ShowPageMessage(QStringLiteral("Key duplicates another image key within the image list."), 3, 1, 0, 0);
        box->setText({});
        if (multiple)
            m_pendingKeyTags[slot][0].clear();
    }
    plat::Err::Clear();
}

// Moves among the pending files: 0 goes back, 1 goes forward, both wrapping round, and 2 drops the
// current file. A file that fails to load is dropped and the loop tries again; each such pass
// removes one file, so it ends with a loaded image or with AbortPending.
void ppgImageList::lblMultiSelect_Click(int index)
{
    for (;;) {
        const int32_t n = static_cast<int32_t>(m_pendingFiles.size());
        if (n == 0 || m_pendingIndex < 1)
            return;
        if (index == 0) {
            m_pendingIndex = m_pendingIndex == 1 ? n : m_pendingIndex - 1;
        } else if (index == 1) {
            m_pendingIndex = m_pendingIndex == n ? 1 : m_pendingIndex + 1;
        } else if (index == 2) {
            if (n == 1) {
                AbortPending();
                return;
            }
            const auto at = static_cast<size_t>(m_pendingIndex - 1);
            // The file names, key and tag pairs and mask colours are parallel lists, so the same
            // position must go from all three.
            m_pendingFiles.removeAt(static_cast<qsizetype>(at));
            m_pendingKeyTags.erase(m_pendingKeyTags.begin() + static_cast<std::ptrdiff_t>(at));
            m_pendingMasks.erase(m_pendingMasks.begin() + static_cast<std::ptrdiff_t>(at));
            // After a drop the next file slides into the same position; only the last one needs a
            // step back. Of 5 files, dropping number 2 shows the former number 3, while dropping
            // number 5 shows number 4.
            if (m_pendingIndex == n)
                m_pendingIndex = n - 1;
        }
        // Load the file now shown.
        const auto at = static_cast<size_t>(m_pendingIndex - 1);
        m_pendingImage = std::make_unique<c32bppDIB>();
        const int32_t w = m_current ? m_current->Width() : 0;
        const int32_t h = m_current ? m_current->Height() : 0;
        if (!m_pendingImage->LoadPicture_File(m_pendingFiles[static_cast<qsizetype>(at)], w, h, true, 32)) {
            if (m_pendingFiles.size() == 1) {
                AbortPending();
                plat::Err::Clear();
                return;
            }
            index = 2; // drop it and load the next
            continue;
        }
        CheckBox* mask = chkUseMask();
        Label* swatch = lblMaskColor();
        // The Tag reads "na" while the code itself sets the mask box, and is emptied once that is
        // done.
        mask->setTag(QStringLiteral("na"));
        if (m_pendingImage->Alpha() != ENUM_ALPHA_TYPE::AlphaNone) {
            mask->setEnabled(false);
            mask->setValue(vbUnchecked);
            swatch->setBackColor(0x8000000Fu);
        } else {
            mask->setEnabled(true);
            // A negative entry means no mask colour was chosen for this file. The image has just
            // been loaded afresh, so a chosen colour must be applied again.
            const int32_t colour = m_pendingMasks[at];
            if (colour >= 0) {
                mask->setValue(vbChecked);
                swatch->setForeColor(static_cast<OleColor>(colour));
                swatch->setBackColor(static_cast<OleColor>(colour));
                m_pendingImage->MakeTransparent(static_cast<plat::COLORREF>(colour));
            } else {
                mask->setValue(vbUnchecked);
                int32_t alpha = 0;
                // No colour chosen yet: the swatch offers the pixel at 1, 1, with the alpha byte
                // cut off.
                swatch->setBackColor(static_cast<OleColor>(m_pendingImage->GetPixel(1, 1, alpha) & 0xFFFFFF));
            }
        }
        mask->setTag({});
        txtKeyTag(0)->setText(m_pendingKeyTags[at][0]);
        txtKeyTag(1)->setText(m_pendingKeyTags[at][1]);
        // One file left is handled as a single pending image. The boxes were filled from its entry
        // above, before the lists are emptied, and the index must be 0 before FillSourceSizes,
        // which lists the sizes in an icon only then.
        if (m_pendingFiles.size() == 1) {
            m_pendingFiles.clear();
            m_pendingKeyTags.clear();
            m_pendingMasks.clear();
            m_pendingIndex = 0;
            ComboBox* sizes = cboIconSize();
            sizes->setTag(QStringLiteral("na"));
            FillSourceSizes();
            LoadPendingImage({});
            sizes->setTag({});
        } else {
            FillSourceSizes();
            ShowPendingImage();
        }
        // Marks the picture as carrying transparency whatever the loader said,
        // so the size choice keeps the mask options off for it.
        m_pendingImage->Alpha(static_cast<ENUM_ALPHA_TYPE>(-1));
        plat::Err::Clear();
        return;
    }
}

// Fills the size list for the pending image. A single image with several source sizes gets one
// line for each, sorted by size; otherwise there is one line with the dimensions and format.
void ppgImageList::FillSourceSizes()
{
    ComboBox* sizes = cboIconSize();
    if (!sizes)
        return;
    sizes->Clear();
    std::vector<std::array<int32_t, 4>> entries;
    if (m_pendingIndex == 0 && m_pendingImage && m_pendingImage->SourceIconSizes(entries) > 0) {
        for (const auto& e : entries) {
            // Each text ends with the brace that closes the one opened before the bit depth.
            QString colours;
            if (e[3] == static_cast<int32_t>(0xFF000000u))
                colours = QStringLiteral("TrueColor}");
            else if (e[3] == -1)
                colours = QStringLiteral("Alpha}");
            else if (e[3] == 0xFFFF00)
                colours = QStringLiteral("HighColor}");
            else
                colours = QString::number(e[3]) + QStringLiteral(" colors}");
            const QString text = modMain::FormatValue(e[0], QStringLiteral("000")) + QLatin1Char('x')
                                 + modMain::FormatValue(e[1], QStringLiteral("000")) + QStringLiteral(" {") + QString::number(e[2])
                                 + QStringLiteral("bpp, ") + colours;
            // Sorts by area, with the bit depth added to order equal sizes: 16 x 16 at 32 bits
            // gives 288, 32 x 32 at 8 bits 1032 and at 32 bits 1056. The product is formed in 64
            // bits, and the stored value is capped to fit the item data.
            const int64_t key = int64_t(e[0]) * e[1] + e[2];
            // The new line goes before the first larger key, or at the end, so equal keys keep the
            // order in which they came.
            int32_t at = sizes->ListCount();
            for (int32_t i = 0; i < sizes->ListCount(); ++i) {
                if (sizes->ItemData(i) > key) {
                    at = i;
                    break;
                }
            }
            sizes->AddItem(text, at);
            sizes->setItemData(at, static_cast<int32_t>(std::min<int64_t>(key, INT32_MAX)));
        }
    } else if (m_pendingImage) {
        QString format;
        switch (m_pendingImage->ImageType()) {
        case ENUM_IMAGE_FORMAT::ImageBitmap:
            format = QStringLiteral("Bmp JPG");
            break;
        case ENUM_IMAGE_FORMAT::ImageWMF:
        case ENUM_IMAGE_FORMAT::ImageEMF:
            format = QStringLiteral("WMF");
            break;
        case ENUM_IMAGE_FORMAT::ImageIcon:
            format = QStringLiteral("Windows Icon");
            break;
        case ENUM_IMAGE_FORMAT::ImageCursor:
            format = QStringLiteral("Windows Cursor");
            break;
        case ENUM_IMAGE_FORMAT::ImageBitmapARGB:
        case ENUM_IMAGE_FORMAT::ImageBitmapPARGB:
            format = QStringLiteral("Alpha Bmp");
            break;
        case ENUM_IMAGE_FORMAT::ImageIconARGB:
            format = QStringLiteral("WinXP+ Icon");
            break;
        case ENUM_IMAGE_FORMAT::ImageGIF:
            format = QStringLiteral("GIF");
            break;
        case ENUM_IMAGE_FORMAT::ImagePNG:
        case ENUM_IMAGE_FORMAT::ImagePNGIcon:
            format = QStringLiteral("PNG");
            break;
        case ENUM_IMAGE_FORMAT::ImageCursorARGB:
            format = QStringLiteral("WinXP+ Cursor");
            break;
        default:
            break;
        }
        sizes->AddItem(QStringLiteral("%1x%2: ").arg(m_pendingImage->Width()).arg(m_pendingImage->Height()) + format);
    }
    // With a single line there is nothing to choose, so the box stays disabled.
    sizes->setEnabled(sizes->ListCount() > 1);
    // The list is in ascending order, so the last line, the largest and deepest image, becomes the
    // default.
    if (sizes->ListCount() > 0)
        sizes->setListIndex(sizes->ListCount() - 1);
}

} // namespace vellumark
