// Painting of the tree view: the row list, one frame, the row geometry that
// hit testing reads back (TreeNode::ItemRect), the scroll ranges, the
// picture binding and the tree walks of the node operations.
#include <array>
#include <cmath>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/forms/Painter.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/ScrollBars.h"
#include "platform/gdi/Font.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/scrollbar/cScrollbarDraw.h"
#include "vellumark/controls/treeview/IAPP_BitMapTiler.h"
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"
#include "vellumark/controls/treeview/USTreeView.h"
#include "vellumark/foundation/modGraphics.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {

int32_t roundPixels(double value) { return static_cast<int32_t>(plat::roundHalfEven(value)); }

plat::COLORREF treeRgbOf(uint32_t oleColor)
{
    // A negative result is replaced by 0, black, before the cast to an unsigned colour.
    const int32_t rgb = modGraphics::OleColorToRGB(oleColor);
    return rgb < 0 ? 0 : static_cast<plat::COLORREF>(rgb);
}

// A colour's low three bytes as gradient vertex channels: the selection
// colours are used as plain RGB values.
VertexRGB vertexOf(uint32_t color)
{
    // Vertex channels have 16 bits, so each byte moves to the high half: 0xFF8040 gives red
    // 0x4000, green 0x8000 and blue 0xFF00.
    return {uint16_t((color & 0xFF) << 8), uint16_t(((color >> 8) & 0xFF) << 8), uint16_t(((color >> 16) & 0xFF) << 8)};
}

// The caption's width as an autosizing label measures it: the widest line,
// "&" prefixes taken out.
int32_t captionWidth(const plat::forms::StdFont& font, const QString& caption)
{
    // A caption without prefix or line break is measured directly, without the cost of splitting
    // it.
    if (!caption.contains(QLatin1Char('&')) && !caption.contains(QLatin1Char('\n')) && !caption.contains(QLatin1Char('\r')))
        return plat::forms::paint::textWidth(font, caption);
    int32_t widest = 0;
    // Splitting at the line feed and dropping carriage returns makes a CR LF pair count as one
    // break.
    for (const QString& line : plat::forms::captionWithoutPrefix(caption).split(QLatin1Char('\n')))
        widest = std::max(widest, plat::forms::paint::textWidth(font, QString(line).remove(QLatin1Char('\r'))));
    return widest;
}

void DrawGlyphBox(plat::HDC hDC, plat::COLORREF color, int32_t x, int32_t y, int32_t width, int32_t height)
{
    DrawOutline(hDC, x, y, width - 1, height - 1, color);
}

// The classic expand glyph: a 9 x 9 box with a minus, or a plus when collapsed.
void DrawTreeGlyph(plat::HDC hDC, const plat::RECT& glyph, bool collapsed)
{
    // Only the left and top of the rectangle are read; the size of the glyph is fixed.
    const int32_t left = glyph.left + 2, top = glyph.top + 2;
    DrawGlyphBox(hDC, 0x000000, left + 1, top + 1, 9, 9);
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, treeRgbOf(0x80000008u));
    const plat::HGDIOBJ old = plat::SelectObject(hDC, pen);
    // LineTo leaves out its end point, so the minus covers left + 3 to left + 7, five pixels
    // centred in a box that runs from left + 1 to left + 9. The upright of the plus is laid out
    // the same way.
    plat::MoveToEx(hDC, left + 3, top + 5, nullptr);
    plat::LineTo(hDC, left + 8, top + 5);
    if (collapsed) {
        plat::MoveToEx(hDC, left + 5, top + 3, nullptr);
        plat::LineTo(hDC, left + 5, top + 8);
    }
    // The old pen goes back first, because GDI must not be asked to delete a pen that is still
    // selected into a DC.
    plat::SelectObject(hDC, old);
    plat::DeleteObject(pen);
}

void DrawItemText(plat::HDC hDC, const QString& text, int32_t left, int32_t top, int32_t right, int32_t bottom, bool enabled, uint32_t color)
{
    // A disabled control ignores the given colour and draws in the system's grey; the text colour
    // is then set to the window text colour for whatever draws next.
    plat::SetTextColor(hDC, enabled ? treeRgbOf(color) : plat::GetSysColor(plat::COLOR_GRAYTEXT));
    plat::RECT r{left, top, right, bottom};
    modMain::DrawTextCompat(hDC, text, -1, &r, 0);
    if (!enabled)
        plat::SetTextColor(hDC, plat::GetSysColor(plat::COLOR_WINDOWTEXT));
}

} // namespace

// The control's font with a row's caption style: one copy per style and
// frame, so the control's own Font keeps what the host set.
struct USTreeView::RowFonts {
    plat::forms::FontRef base;
    // Filled on demand and indexed by styleOf. The references held here keep the fonts alive while
    // selected points at one of them.
    std::array<plat::forms::FontRef, 16> styled;
    const plat::forms::StdFont* selected = nullptr; // the one in the DC now
    // What DrawText measures for a caption of one line, per style: the same
    // for every such caption in that font.
    std::array<int32_t, 16> lineHeights{};

    static int styleOf(const TreeNode& node)
    {
        // One bit per style gives an index from 0 to 15 for the arrays above: bold with underline
        // is 1 + 4 = 5.
        return (node.Bold ? 1 : 0) | (node.Italic ? 2 : 0) | (node.Underline ? 4 : 0) | (node.Strikethrough ? 8 : 0);
    }

    const plat::forms::FontRef& of(const TreeNode& node)
    {
        plat::forms::FontRef& f = styled[static_cast<size_t>(styleOf(node))];
        // The first row of a style makes the copy and later rows of the frame reuse it. Without a
        // base font a newly created one takes the style.
        if (!f) {
            f = base ? base->clone() : plat::forms::StdFont::create();
            f->setBold(node.Bold);
            f->setItalic(node.Italic);
            f->setUnderline(node.Underline);
            f->setStrikethrough(node.Strikethrough);
        }
        return f;
    }
};

// ---- Row list ----

void USTreeView::BuildRowList()
{
    // Flattens the tree into display order, each node directly before its visible descendants. An
    // expanded root A with children A1 and A2, followed by a root B, gives an empty slot 0 and
    // then A, A1, A2, B as rows 1 to 4. Without nodes only slot 0 remains.
    m_aRows.assign(1, {});
    if (!m_cNodes || !m_cNodes->nodes())
        return;
    for (const NodeRef& root : *m_cNodes->nodes()) {
        m_aRows.push_back(root);
        if (root->ChildCount > 0 && root->Expanded)
            AddChildRows(root);
    }
}

void USTreeView::AddChildRows(const NodeRef& node)
{
    // Each child is appended before the walk goes down into it, which keeps a parent's row above
    // its subtree. Collapsed nodes get their own row but none for their children.
    NodeWalk walk;
    walk.descend(node);
    while (const NodeRef child = walk.next()) {
        m_aRows.push_back(child);
        if (child->ChildCount > 0 && child->Expanded)
            walk.descend(child);
    }
}

// ---- Frame ----

void USTreeView::Redraw()
{
    // Collected afresh by each frame from the rows it lays out; UpdateScrollBars takes the
    // horizontal range from it.
    m_lMaxRowRight = 0;
    if (m_cScrollBar) {
        m_cScrollBar->setEnabled(0, Enabled());
        m_cScrollBar->setEnabled(1, Enabled());
    }
    plat::HDC dc = hDC();
    const int32_t width = roundPixels(ScaleWidth()), height = roundPixels(ScaleHeight());
    // Only a bitmap with a width can be tiled; with any other picture, or none, the surface is
    // cleared instead.
    if (m_picBackGround && m_picBackGround->Type() == plat::forms::PictureType::Bitmap && m_picBackGround->widthPixels() > 0) {
        m_cTiler->setPicture(m_picBackGround);
        m_cTiler->TileArea(dc, 0, 0, width, height);
    } else {
        Cls();
        // The DC is asked for again after Cls instead of relying on the handle obtained before it.
        dc = hDC();
    }
    if (rowCount() >= 1) {
        // With rows but no selection, as after a root was deleted, the first row becomes the
        // selected one. No event is raised for it here, and m_lSelectedRow is not touched.
        if (!m_cSelectedNode)
            m_cSelectedNode = rowNode(1);
        // PaintRow recognises the selected row by this key, so it must match the selected node
        // before the rows are painted.
        m_sSelectedKey = m_cSelectedNode ? m_cSelectedNode->Key : QString();
        // The horizontal shift is negative: a scroll value of 30 gives -30, which PaintRow adds to
        // x when drawing but leaves out of ItemRect.
        const int32_t h = m_cScrollBar ? -m_cScrollBar->Value(0) : 0;
        // Scroll value 0 shows row 1 at the top. Without scroll bars the earlier first row stays,
        // raised to 1 if needed because slot 0 holds no node.
        if (m_cScrollBar)
            m_lFirstRow = m_cScrollBar->Value(1) + 1;
        if (m_lFirstRow < 1)
            m_lFirstRow = 1;
        RowFonts fonts{Font(), {}, nullptr, {}};
        plat::RECT measure;
        int32_t y = 0;
        // The loop runs on past the bottom of the window to the end of the list, so that every row
        // from the first visible one gets fresh geometry. UpdateScrollBars adds up the ItemRect
        // heights of all rows; stopping at the window's edge would leave it with old or unset
        // ones. Rows above the first visible one keep what they had.
        for (int32_t i = m_lFirstRow; i <= rowCount(); ++i) {
            const NodeRef node = rowNode(i);
            if (!node)
                continue; // removed behind the control's back
            int32_t rowHeight = 0;
            PaintRow(i, node, y, h, fonts, measure, rowHeight);
            // Two pixels separate the rows: a row height of 18 puts the next row 20 lower.
            y += rowHeight + 2;
            m_lMaxRowRight = std::max(m_lMaxRowRight, node->ItemRect.right);
            m_lLastRow = i;
        }
        // The rows leave a styled font in the DC, so the control's own font and colour are
        // selected again.
        if (Font())
            plat::forms::paint::selectTextAttributes(dc, *Font(), ForeColor());
    }
    // Drawn after the rows, so that the frame lies over anything they painted at the edge.
    DrawBorder();
    Refresh();
}

void USTreeView::PaintRow(int32_t, const NodeRef& node, int32_t y, int32_t h, RowFonts& fonts, plat::RECT& measure, int32_t& rowHeight)
{
    const plat::HDC dc = hDC();
    const NodeRef parent = NodeFromPtr(node->ParentPtr);
    const plat::forms::FontRef& font = fonts.of(*node);
    // Nodes of one style share this font object within a frame, so a change made through one
    // node's NodeFont would show in the others too.
    node->NodeFont = font;
    // Rows of the same style in succession skip the selection; the pointer says which font the DC
    // holds now.
    if (fonts.selected != font.get()) {
        plat::forms::paint::selectTextAttributes(dc, *font, ForeColor());
        fonts.selected = font.get();
    }

    int32_t captionHeight = 0;
    const bool oneLine = !node->Caption.contains(QLatin1Char('\n')) && !node->Caption.contains(QLatin1Char('\r'));
    int32_t& known = fonts.lineHeights[static_cast<size_t>(RowFonts::styleOf(*node))];
    // The height of a one-line caption depends only on its font, so it is measured once per style
    // and frame. Captions with line breaks are measured each time, and so are empty ones until a
    // height is known; the height of an empty one is not stored, since it need not be that of a
    // line of text.
    if (oneLine && known > 0) {
        captionHeight = known;
    } else {
        modMain::DrawTextCompat(dc, node->Caption, -1, &measure, plat::DT_CALCRECT);
        captionHeight = measure.bottom - measure.top;
        if (oneLine && !node->Caption.isEmpty())
            known = captionHeight;
    }
    // Take a caption 13 high and 50 wide, a 16 x 16 icon and a root at y 0. The row height is
    // max(18, 16) = 18, L is 21, T is 5, B is 18 and R is 50 + 21 + 15 = 86.
    rowHeight = std::max(captionHeight + 5, m_lIconHeight);
    // Each level is indented 15 from its parent, so a child of a root at 21 starts at 36. The
    // parent's rectangle must therefore be set before the child's; display order sees to that
    // within a frame, and for a parent scrolled off the top the rectangle of an earlier frame
    // serves.
    const int32_t L = parent ? parent->ItemRect.left + 15 : m_lIconWidth + 5;
    const int32_t T = y + 5;
    // The 15 is the distance from L to the start of the caption, so R falls where the text ends.
    const int32_t R = captionWidth(*font, node->Caption) + L + 15;
    const int32_t B = y + rowHeight;
    // Stored without the horizontal shift, because HitTest subtracts the scroll value itself and
    // the scroll range needs the full extent.
    node->setItemRect(L, T, R, B);
    // Rows below the window keep their geometry but are not drawn.
    if (y >= ScaleHeight())
        return;

    const bool selected = node->Key == m_sSelectedKey;
    if (selected) {
        // The frame starts one pixel before the text, which begins at L + 15, and reaches two
        // pixels past its end.
        const plat::RECT S{L + 14 + h, T - 2, R + 2 + h, B + 2};
        // These two themes mark the selection with a focus rectangle alone and leave the
        // background as it is.
        if (m_eTheme == 0 || m_eTheme == 1) {
            plat::SetTextColor(dc, 0x000000);
            plat::DrawFocusRect(dc, &S);
        } else {
            // Theme 2's look; themes 3 to 6 (and any other) in their colours.
            GradientFillRect(dc, S, vertexOf(m_lBackColorSelected1), vertexOf(m_lBackColorSelected2), 1);
            DrawOutline(dc, S.left, S.top, S.right - S.left - 1, S.bottom - S.top - 1, treeRgbOf(m_lFocusRectColor));
        }
    }
    // Nodes without children get no glyph, and HitTest accepts no glyph hit for them.
    if (node->ChildCount > 0) {
        // With row height 18 and B - T of 13 the offset is (9 + 6) / 2 - 7 = 0, so the glyph
        // starts at T. Right and bottom stay 0 because DrawTreeGlyph does not read them.
        const plat::RECT glyph{L - m_lIconWidth - 1 + h, T + ((rowHeight / 2 + (B - T) / 2) / 2) - 7, 0, 0};
        DrawTreeGlyph(dc, glyph, !node->Expanded);
    }
    // Whatever its width, the icon ends at L + 13, two pixels before the caption. For L 21 and
    // width 16 it covers x 18 to 33 and the text starts at 36. An icon taller than the rectangle
    // sticks out above and below it.
    const int32_t iconX = L - m_lIconWidth + 13 + h, iconY = T + (B - T - m_lIconHeight) / 2;
    if (Enabled())
        DrawNodeIcon(dc, node->IconIndex, iconX, iconY);
    else
        DrawNodeIconDisabled(dc, node->IconIndex, iconX, iconY, m_lIconHeight);
    // Centres a single line of text between T and B.
    const int32_t textTop = T + ((B - T) - plat::forms::paint::lineHeight(*font)) / 2;
    // The signed test lets only values above 0 through as the node's own colour. One with the top
    // bit set, such as 0x80000008, counts as negative and is drawn with 0, black.
    const uint32_t color = selected ? m_lForeColorSelected : static_cast<int32_t>(node->ForeColor) > 0 ? node->ForeColor : 0u;
    DrawItemText(dc, node->Caption, L + 15 + h, textTop, R, B, Enabled(), color);
}

void USTreeView::DrawBorder()
{
    const int32_t w = roundPixels(ScaleWidth()), h = roundPixels(ScaleHeight());
    // With no width or no height there is no last pixel to draw to, so nothing is painted.
    if (w < 1 || h < 1)
        return;
    surface().Line(0, 0, static_cast<float>(w - 1), static_cast<float>(h - 1), Enabled() ? m_lBorderColor : m_lBorderColorDisabled, true);
}

// ---- Pictures ----

void USTreeView::DrawNodeIcon(plat::HDC hDC, int32_t index, int32_t x, int32_t y)
{
    // The image list object takes precedence over the handle. If it has no image for the index,
    // nothing is drawn and the handle is not tried.
    if (m_lImageListPtr) {
        // Node icon indexes count from 0 and the list's images from 1, so index 0 fetches Item(1).
        if (const plat::forms::ListImage* item = m_lImageListPtr->listImages().Item(index + 1))
            item->Draw(hDC, static_cast<float>(x * 15), static_cast<float>(y * 15), 1);
        return;
    }
    if (m_hImageList)
        plat::ImageList_Draw(m_hImageList, index, hDC, x, y, plat::ILD_TRANSPARENT);
}

void USTreeView::DrawNodeIconDisabled(plat::HDC hDC, int32_t index, int32_t x, int32_t y, int32_t size)
{
    // Disabled icons are drawn as one-colour shapes in the system's shadow brush. That brush
    // belongs to the system, so it is not deleted here.
    const plat::HBRUSH shadow = plat::GetSysColorBrush(plat::COLOR_BTNSHADOW);
    if (m_lImageListPtr) {
        const plat::forms::ListImage* item = m_lImageListPtr->listImages().Item(index + 1);
        // The icon picture is held by this reference until the function returns, which covers the
        // draw below.
        const plat::forms::PictureRef icon = item ? item->ExtractIcon() : nullptr;
        if (icon)
            plat::DrawState(hDC, shadow, icon->Handle(), x, y, size, size, plat::DST_ICON | plat::DSS_MONO);
        return;
    }
    const plat::HICON icon = m_hImageList ? plat::ImageList_GetIcon(m_hImageList, index, plat::ILD_NORMAL) : 0;
    if (!icon)
        return;
    plat::DrawState(hDC, shadow, icon, x, y, size, size, plat::DST_ICON | plat::DSS_MONO);
    // ImageList_GetIcon makes a new icon that the caller owns. Without this call each painted row
    // would leave one behind.
    plat::DestroyIcon(icon);
}

void USTreeView::setImageList(const ImageListValue& value)
{
    // Everything is reset first, so a value that is neither a handle nor a usable object leaves
    // the tree without icons and with icon sizes of 0.
    m_hImageList = 0;
    m_lImageListPtr = nullptr;
    m_lIconWidth = m_lIconHeight = 0;
    m_vImageList = value;
    if (const auto* handle = std::get_if<plat::HIMAGELIST>(&value)) {
        m_hImageList = *handle;
    } else if (const auto* object = std::get_if<std::shared_ptr<plat::forms::ImageList>>(&value); object && *object) {
        const plat::forms::ImageList& list = **object;
        m_hImageList = list.hImageList();
        // Used as an object only when the handle holds what the object counts.
        if (list.listImages().Item(1) && m_hImageList && plat::ImageList_GetImageCount(m_hImageList) == list.listImages().Count())
            m_lImageListPtr = *object;
    }
    if (m_hImageList) {
        if (m_lImageListPtr) {
            m_lIconWidth = m_lImageListPtr->ImageWidth();
            // A bare handle has no size properties, so the size is taken from the rectangle of its
            // first image. If that call fails, both sizes stay 0.
            m_lIconHeight = m_lImageListPtr->ImageHeight();
        } else if (plat::RECT r; plat::ImageList_GetImageRect(m_hImageList, 0, &r)) {
            m_lIconWidth = r.right - r.left;
            m_lIconHeight = r.bottom - r.top;
        }
        // Only a control docked to the left or right is laid out again, and only after the new
        // icon size is known.
        if (Align() == plat::forms::AlignMode::Left || Align() == plat::forms::AlignMode::Right)
            UserControl_Resize();
    }
    Redraw();
}

// ---- Scroll bars ----

void USTreeView::UpdateScrollBars()
{
    // Works from the ItemRects left by painting, so the rows must have been laid out before the
    // ranges can be right.
    if (!m_cScrollBar)
        return;
    double total = 0, pitch = 0;
    for (int32_t i = 1; i <= rowCount(); ++i)
        if (const NodeRef node = rowNode(i)) {
            // After the loop pitch is that of the last row, and it alone turns the overflow from
            // pixels into rows below.
            pitch = node->ItemRect.bottom - node->ItemRect.top + m_iIncrementalScrollBarHeight;
            total += pitch;
        }
    IAPP_ScrollBars& bars = *m_cScrollBar;
    if (static_cast<float>(total) > ScaleHeight() && pitch != 0) {
        // The vertical bar counts rows, not pixels. With a total of 600, a height of 400 and a
        // pitch of 20, k is 10 and the maximum 9, which puts row 10 at the top when scrolled to
        // the end. The condition above keeps a pitch of 0 out of the division.
        const int32_t k = roundPixels((total - ScaleHeight()) / pitch);
        bars.setVisible(1, true);
        bars.setMax(1, k - 1);
        bars.setSmallChange(1, 1);
        bars.setLargeChange(1, k - 1);
    } else {
        bars.setVisible(1, false);
        // Back to 0 so that the next frame starts at row 1 when everything fits.
        bars.setValue(1, 0);
        bars.setMax(1, 0);
        bars.setSmallChange(1, 0);
        bars.setLargeChange(1, 0);
    }
    // ShowHorizontalScrollbar False keeps the horizontal bar hidden.
    if (m_bShowHorizontalScrollbar && ScaleWidth() - bars.Value(0) < m_lMaxRowRight) {
        // The horizontal bar counts pixels, with 5 to spare: a widest row of 450 in a width of 400
        // gives 55.
        const int32_t max = roundPixels(m_lMaxRowRight - ScaleWidth() + 5);
        bars.setVisible(0, true);
        bars.setMax(0, max);
        bars.setSmallChange(0, 1);
        bars.setLargeChange(0, max);
    } else {
        bars.setVisible(0, false);
        bars.setMax(0, 0);
        // A hidden bar must not leave a shift behind, since Redraw and HitTest both read this
        // value.
        bars.setValue(0, 0);
        bars.setSmallChange(0, 0);
        bars.setLargeChange(0, 0);
    }
}

void USTreeView::paintScrollBar(const plat::PaintTarget& target, const plat::ScrollBarLook& look)
{
    if (!target.surface)
        return;
    // Created by the first bar painted and kept for later ones.
    if (!m_barPainter)
        m_barPainter = std::make_unique<cScrollbarDraw>();
    // The skins lay a bar out from its own top-left corner, as the skinned
    // bar's window has it.
    const int32_t dx = look.strip.left, dy = look.strip.top;
    // The DC's origin is moved to the strip's corner and local() takes the same offset off each
    // rectangle. A strip starting at x 383 thus has an arrow from 383 to 400 drawn at 0 to 17.
    const plat::HDC dc = plat::CreateSurfaceDC(target.surface, {target.origin.x + dx, target.origin.y + dy}, target.clip);
    if (!dc)
        return;
    auto local = [dx, dy](const plat::RECT& r) { return r.translated(-dx, -dy); };
    using Part = plat::ScrollBarPart;
    // The skins' orientation 1 lays a bar out horizontally.
    const int16_t o = look.bar == plat::SB_HORZ ? 1 : 0;
    // Disabled wins over pressed: a disabled bar gets state 4 for both arrows even if one is
    // recorded as pressed.
    auto button = [&](Part part) -> int16_t { return !look.enabled ? 4 : look.pressed == part ? 3 : 0; };
    auto page = [&](Part part) -> int16_t { return look.enabled && look.pressed == part ? 1 : 0; };
    m_barPainter->DrawTopLeftButton(dc, o, button(Part::ArrowBack), local(look.arrowBack));
    m_barPainter->DrawBottomRightButton(dc, o, button(Part::ArrowForward), local(look.arrowForward));
    // With a thumb the track is painted in two halves, so that the one being pressed can look
    // different from the other. An empty thumb leaves no halves, and the whole stretch between the
    // arrows is painted as one piece.
    if (!look.thumb.isEmpty()) {
        m_barPainter->DrawBack(dc, o, page(Part::PageBack), local(look.pageBack));
        m_barPainter->DrawBack(dc, o, page(Part::PageForward), local(look.pageForward));
        m_barPainter->DrawBar(dc, o, look.pressed == Part::Thumb ? 2 : 0, local(look.thumb));
    } else {
        const plat::RECT track = o == 1 ? plat::RECT{look.arrowBack.right, look.strip.top, look.arrowForward.left, look.strip.bottom}
                                        : plat::RECT{look.strip.left, look.arrowBack.bottom, look.strip.right, look.arrowForward.top};
        m_barPainter->DrawBack(dc, o, 0, local(track));
    }
    // The DC was created for this one call and is released here; the painter stays.
    plat::DeleteDC(dc);
}

// ---- Walks ----

void USTreeView::SetExpandedAll(bool bValue)
{
    if (!m_cNodes || !m_cNodes->nodes())
        return;
    for (const NodeRef& root : *m_cNodes->nodes()) {
        // Roots take the flag even without children, whereas below them only nodes with children
        // do. The row list is not rebuilt here; ExpandAllNodes follows with RefreshData.
        root->Expanded = bValue;
        if (root->ChildCount > 0)
            SetExpandedChildren(root, bValue);
    }
}

void USTreeView::SetExpandedChildren(const NodeRef& node, bool bValue)
{
    // The list of pending nodes replaces recursion, so a deep tree does not use up the call stack.
    // The order of visits does not matter, as each node reached gets the same value.
    std::vector<NodeRef> pending{node};
    while (!pending.empty()) {
        // The reference is taken out before the entry is popped, because later pushes may move the
        // vector's storage.
        const NodeRef n = std::move(pending.back());
        pending.pop_back();
        if (!n->hasChildren() || !n->Children()->nodes())
            continue;
        for (const NodeRef& child : *n->Children()->nodes())
            if (child->ChildCount > 0) {
                child->Expanded = bValue;
                pending.push_back(child);
            }
    }
}

namespace {
// These two are handed to FindNode as the field to compare, so one walk serves both searches.
const QString& keyOf(const TreeNode& node) { return node.Key; }
const QString& captionOf(const TreeNode& node) { return node.Caption; }
} // namespace

void USTreeView::FindNodeByCaption(const QString& caption)
{
    FindNode(caption, &captionOf, true);
}

// The walk below finds the one node of a key as soon as nothing else holds
// it: the node, if the walk reaches it (every node above it a parent with
// children, and below the first level expanded), else none. A key held
// twice is left to the walk, whose order and tie-break decide.
void USTreeView::FindNodeByKey(const QString& key)
{
    const NodeCollection* root = m_cNodes ? m_cNodes->nodes().get() : nullptr;
    // Without a root collection, or with the fast paths switched off, the plain walk does the
    // search.
    if (!root || !plat::fastPaths()) {
        FindNode(key, &keyOf, false);
        return;
    }
    // The index is rebuilt when the tree's shape has changed, when the root collection is another
    // one, or when no records exist. It holds keys and parents but not the expansion state, which
    // is read from the nodes at each search.
    if (m_keyIndexEpoch != treeShapeEpoch() || m_keyIndexRoot != root || m_keyRecords.empty()) {
        m_keyRecords.clear();
        m_keyIndex.clear();
        struct Frame {
            const NodeCollection* level;
            int32_t next;
            int32_t parent;
        };
        // Positions in a level count from 1, and a parent of -1 marks the first level.
        std::vector<Frame> frames{{root, 1, -1}};
        while (!frames.empty()) {
            // This reference dies with a push_back on frames, so the push at the end of the loop
            // is the last thing that happens in a pass.
            Frame& f = frames.back();
            if (f.next > f.level->Count()) {
                frames.pop_back();
                continue;
            }
            const NodeRef node = f.level->Item(f.next++);
            const int32_t record = int32_t(m_keyRecords.size());
            // A node is recorded before its children, so their parent number points to an existing
            // record. The first member is read back through lock(), the second is a plain pointer
            // used for the climb.
            m_keyRecords.push_back({node, node.get(), f.parent});
            const auto it = m_keyIndex.find(node->Key);
            if (it == m_keyIndex.end())
                m_keyIndex.insert(node->Key, record);
            else
                it.value() = -1;
            if (node->hasChildren() && node->Children() && node->Children()->nodes())
                frames.push_back({node->Children()->nodes().get(), 1, record});
        }
        m_keyIndexEpoch = treeShapeEpoch();
        m_keyIndexRoot = root;
    }
    const auto it = m_keyIndex.constFind(key);
    // The key is nowhere in the tree. The found fields keep the reset values that GetNode gave
    // them.
    if (it == m_keyIndex.constEnd())
        return;
    if (it.value() < 0) {
        FindNode(key, &keyOf, false);
        return;
    }
    const KeyRecord& found = m_keyRecords[size_t(it.value())];
    // Climbs from the match to the first level and checks what the walk would have needed. For A
    // over B over C, finding C needs B expanded but not A, since A is on the first level; both
    // must have a ChildCount above 0.
    for (int32_t p = found.parent; p >= 0; p = m_keyRecords[size_t(p)].parent) {
        const KeyRecord& above = m_keyRecords[size_t(p)];
        if (above.at->ChildCount <= 0 || (above.parent >= 0 && !above.at->Expanded))
            return;
    }
    // A node that no longer exists locks to an empty reference and counts as not found.
    m_cFoundNode = found.node.lock();
    m_bFound = m_cFoundNode != nullptr;
}

// The searches compare each level's next node before they look at
// m_bFound, so after a match deep in the tree each level on the way back
// still compares one node, and a match there replaces the found node.
void USTreeView::FindNode(const QString& value, const QString& (*field)(const TreeNode&), bool intoCollapsed)
{
    if (!m_cNodes || !m_cNodes->nodes())
        return;
    // Goes through the tree depth first and writes the result to m_cFoundNode and m_bFound, which
    // the caller must have reset.
    NodeWalk walk(m_cNodes->nodes());
    while (const NodeRef node = walk.next()) {
        // Suppose root A has a child with the value and the next root B has it too. The child
        // matches and its level is left, then B is compared, matches as well and becomes the
        // result. Had B not matched, the walk would have left that level as well and ended with
        // the child.
        if (field(*node) == value) {
            m_cFoundNode = node;
            m_bFound = true;
            walk.leave();
            continue;
        }
        if (m_bFound) {
            walk.leave();
            continue;
        }
        // A root's children are searched whatever its expansion.
        if (node->ChildCount > 0 && (walk.depth() == 1 || intoCollapsed || node->Expanded))
            walk.descend(node);
    }
}

} // namespace vellumark
