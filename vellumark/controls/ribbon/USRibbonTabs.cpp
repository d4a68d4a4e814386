// The ribbon's tab row: the tabs with their active and hover frames, the
// switch of the active tab, and the tab buttons at the row's right end.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <cmath>

#include "platform/forms/Label.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/button/HandCursor.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Builds the tab row and the tab buttons from m_items, and moves their frames as the pointer
// hovers, presses and clicks. LayoutTabCaptions and LayoutTabButtons rebuild the pieces, keeping
// index 0; the handlers afterwards only show, hide or recolour what was placed. A click on a tab
// goes through SelectTab, which changes ActiveTabId, has LayoutRibbon rebuild the category band
// and then swaps the active frame. Tab buttons also share m_TabButtonDown, which holds the hover
// still during a press, and MouseInside, which is off while a click is being reported.
const Sprite TabPieces[] = {Sprite::Tab_caption, Sprite::Tab_left, Sprite::Tab_center, Sprite::Tab_right,
                           Sprite::Tab_left_over, Sprite::Tab_center_over, Sprite::Tab_right_over, Sprite::TabMouse};
// LayoutTabButtons raises the pieces in this order, so the hit area must stay last to lie above
// the frames and the icon.
const Sprite TabButtonPieces[] = {Sprite::TabButon, Sprite::TabButonOn, Sprite::TabButonOver, Sprite::TabButon_Icon, Sprite::ButTabMouse};

} // namespace

// Each tab is measured from its caption and placed against the right edge of the tab before it, so
// the tabs must be worked through in order. With showTabs false the existing pieces are left as
// they are.
void USRibbon::LayoutTabCaptions(bool showTabs)
{
    if (!showTabs)
        return;
    RibbonSprites& P = m_pieces;
    for (int k = P.highest(Sprite::TabMouse); k >= 1; --k)
        for (Sprite p : TabPieces)
            P.destroy(p, k);
    for (Sprite p : TabPieces)
        P.destroyAbove(p);
    for (int k = 0; k < m_items.TabCount && k < RibbonItemArrays::Capacity; ++k) {
        if (k > 0) {
            for (Sprite p : TabPieces)
                P.create(p, k);
            P.setLeft(Sprite::Tab_left, k, P.left(Sprite::Tab_right, k - 1) + P.width(Sprite::Tab_right, k - 1));
        } else {
            P.setLeft(Sprite::Tab_left, 0, m_TabOffset);
        }
        P.setLeft(Sprite::TabMouse, k, P.left(Sprite::Tab_left, k));
        P.setTop(Sprite::Tab_caption, k, 60);
        for (Sprite p : {Sprite::Tab_left, Sprite::Tab_center, Sprite::Tab_right, Sprite::Tab_left_over, Sprite::Tab_center_over,
                        Sprite::Tab_right_over, Sprite::TabMouse})
            P.setTop(p, k, 0);
        setCaption(Sprite::Tab_caption, k, m_items.TabCaption[k]);
        // The caption's width drives the whole tab. With a left edge at 120, end pieces 60 wide
        // and a caption of 300, the centre starts at 180 and the right end at 480, the hit area is
        // 420 wide and the next tab starts at 540.
        P.setWidth(Sprite::Tab_center, k, P.width(Sprite::Tab_caption, k));
        P.setLeft(Sprite::Tab_center, k, P.left(Sprite::Tab_left, k) + P.width(Sprite::Tab_left, k));
        P.setLeft(Sprite::Tab_caption, k, P.left(Sprite::Tab_center, k));
        P.setLeft(Sprite::Tab_right, k, P.left(Sprite::Tab_center, k) + P.width(Sprite::Tab_center, k));
        P.setWidth(Sprite::Tab_center_over, k, P.width(Sprite::Tab_center, k));
        P.setLeft(Sprite::Tab_center_over, k, P.left(Sprite::Tab_center, k));
        P.setLeft(Sprite::Tab_left_over, k, P.left(Sprite::Tab_left, k));
        P.setLeft(Sprite::Tab_right_over, k, P.left(Sprite::Tab_right, k));
        P.setWidth(Sprite::TabMouse, k, P.width(Sprite::Tab_left, k) + P.width(Sprite::Tab_right, k) + P.width(Sprite::Tab_center, k));
        // Only the active tab shows its frame; SelectTab and ResetTabHover later read the
        // visibility of Tab_center to tell which tab that is.
        const bool active = m_items.TabId[k] == m_items.ActiveTabId;
        for (Sprite p : {Sprite::Tab_left, Sprite::Tab_center, Sprite::Tab_right})
            P.show(p, k, active);
        if (auto* caption = P.as<Label>(Sprite::Tab_caption, k))
            caption->setForeColor(active ? m_items.TabColorSelected : m_items.TabColorNormal);
        P.show(Sprite::Tab_caption, k);
        P.show(Sprite::TabMouse, k);
        // The hit area is raised last, so it takes the pointer over the frames and the caption.
        for (Sprite p : {Sprite::Tab_center, Sprite::Tab_left, Sprite::Tab_right, Sprite::Tab_center_over, Sprite::Tab_left_over,
                        Sprite::Tab_right_over, Sprite::Tab_caption, Sprite::TabMouse})
            P.raise(p, k);
    }
}

// Slots outside the arrays and the tab already active are ignored, so selecting the same tab again
// does not rebuild the band.
void USRibbon::SelectTab(int16_t Slot)
{
    if (Slot < 0 || Slot >= RibbonItemArrays::Capacity || m_items.TabId[Slot] == m_items.ActiveTabId)
        return;
    m_items.ActiveTabId = m_items.TabId[Slot];
    LayoutRibbon(m_ShowTabs ? 390 : 50);
    // Slot -1 matches no tab and clears all hover frames. This matters for the tab just clicked:
    // once it is active, ResetTabHover leaves its hover frame alone when called with its own slot.
    ResetTabHover(-1);
    // Without the tab row no tab piece was placed: none is shown.
    if (m_ShowTabs) {
        RibbonSprites& P = m_pieces;
        for (int k = 0; k <= P.highest(Sprite::TabMouse); ++k) {
            // Only tabs whose state is wrong are touched: the new one gains frame and selected
            // colour, the old one loses them.
            const bool shown = P.visible(Sprite::Tab_center, k);
            if (k == Slot && !shown) {
                for (Sprite p : {Sprite::Tab_center, Sprite::Tab_left, Sprite::Tab_right})
                    P.show(p, k);
                if (auto* caption = P.as<Label>(Sprite::Tab_caption, k))
                    caption->setForeColor(m_items.TabColorSelected);
            } else if (k != Slot && shown) {
                for (Sprite p : {Sprite::Tab_center, Sprite::Tab_left, Sprite::Tab_right})
                    P.hide(p, k);
                if (auto* caption = P.as<Label>(Sprite::Tab_caption, k))
                    caption->setForeColor(m_items.TabColorNormal);
            }
        }
    }
    // The band now holds other buttons, so the focus returns to number 1, the first button.
    m_items.FocusButton = 1;
    if (m_ShowButtonFocus)
        ResetButtonHover(1);
}

void USRibbon::ResetTabHover(int16_t Slot)
{
    RibbonSprites& P = m_pieces;
    for (int k = 0; k <= P.highest(Sprite::TabMouse); ++k) {
        if (k == Slot) {
            // The active tab keeps its own frame and gets no hover frame over it.
            if (!P.visible(Sprite::Tab_center, k))
                for (Sprite p : {Sprite::Tab_center_over, Sprite::Tab_left_over, Sprite::Tab_right_over})
                    P.show(p, k);
        } else if (P.visible(Sprite::Tab_center_over, k)) {
            for (Sprite p : {Sprite::Tab_center_over, Sprite::Tab_left_over, Sprite::Tab_right_over})
                P.hide(p, k);
        }
    }
}

void USRibbon::TabMouse_MouseMove(int k)
{
    ResetTabHover(static_cast<int16_t>(k));
    ResetCatHover(-1);
    // With button focus in use the highlight falls back to the focused button instead of
    // vanishing.
    ResetButtonHover(m_ShowButtonFocus ? m_items.FocusButton : int16_t(-1));
}

void USRibbon::TabMouse_Click(int k)
{
    if (k < 0 || k >= RibbonItemArrays::Capacity)
        return;
    // SelectTab returning early does not stop the event, so a click on the active tab raises
    // TabClick too. An id that is not a number is reported as 0.
    SelectTab(static_cast<int16_t>(k));
    if (!m_siteGone)
        TabClick.raise(static_cast<int16_t>(m_items.TabId[k].toInt()));
}

void USRibbon::LayoutTabButtons()
{
    RibbonSprites& P = m_pieces;
    if (auto* area = P.as<Label>(Sprite::ButTabMouse, 0)) {
        area->setMousePointer(m_TabButtonHandPointer ? 99 : 0);
        if (!area->MouseIcon())
            area->setMouseIcon(handCursor());
    }
    for (int k = P.highest(Sprite::ButTabMouse); k >= 1; --k)
        for (Sprite p : TabButtonPieces)
            P.destroy(p, k);
    for (Sprite p : TabButtonPieces)
        P.destroyAbove(p);
    const int n = m_items.TabButtonCount;
    for (int k = 1; k < n; ++k)
        for (Sprite p : TabButtonPieces)
            P.create(p, k);
    // Index 0 cannot be destroyed, so an empty row hides it.
    if (n == 0) {
        for (Sprite p : TabButtonPieces)
            P.hide(p, 0);
        return;
    }
    const float w = P.width(Sprite::TabButon, 0);
    // The row is set from the right end. With a ScaleWidth of 14310 and two buttons 340 wide, r is
    // 13590 and the buttons start at 13550 and 13890, ending 80 before the edge. The step is a
    // fixed 340, whatever w is.
    const float r = std::nearbyint(ScaleWidth() - 40 - static_cast<float>(n) * w);
    for (int k = 0; k < n; ++k) {
        P.move(Sprite::TabButon, k, r - 40 + 340.0f * static_cast<float>(k), 10);
        const float left = P.left(Sprite::TabButon, k), top = P.top(Sprite::TabButon, k);
        for (Sprite p : {Sprite::ButTabMouse, Sprite::TabButonOn, Sprite::TabButonOver})
            P.move(p, k, left, top);
        P.move(Sprite::TabButon_Icon, k, left + (P.width(Sprite::TabButon, k) - P.width(Sprite::TabButon_Icon, k)) / 2,
               top + (P.height(Sprite::TabButon, k) - P.height(Sprite::TabButon_Icon, k)) / 2);
        if (Control* icon = P.at(Sprite::TabButon_Icon, k))
            icon->setToolTipText(m_items.TabButtonToolTipText[k]);
        const int index = m_items.TabButtonIndex[k];
        // Tip and picture are stored by position k, the image number by the button's own index. An
        // index out of range gives 0, which also passes false as the last argument of loadIcon.
        const int image = RibbonItemArrays::validIndex(index) ? m_items.TabButtonImageIndex[index] : 0;
        loadIcon(Sprite::TabButon_Icon, k, m_items.TabButtonPicture[k], image, image >= 1);
        for (Sprite p : {Sprite::TabButon, Sprite::TabButon_Icon, Sprite::ButTabMouse})
            P.show(p, k);
        for (Sprite p : TabButtonPieces)
            P.raise(p, k);
    }
}

// Also hides the pressed frame of every button, so it must not run while a press should stay
// visible. Slot -1 clears the row.
void USRibbon::ResetTabButtonHover(int16_t Slot)
{
    for (int k = 0; k < m_items.TabButtonCount && k < RibbonItemArrays::Capacity; ++k) {
        m_pieces.show(Sprite::TabButonOn, k, k == Slot);
        m_pieces.hide(Sprite::TabButonOver, k);
    }
}

void USRibbon::TabButon_MouseMove(int k) { ResetTabButtonHover(static_cast<int16_t>(k)); }

void USRibbon::ButTabMouse_MouseMove(int k)
{
    // Moving during a press would otherwise wipe the pressed frame.
    if (!m_TabButtonDown)
        ResetTabButtonHover(static_cast<int16_t>(k));
}

void USRibbon::ButTabMouse_MouseDown(int k)
{
    m_TabButtonDown = true;
    m_pieces.show(Sprite::TabButonOver, k);
}

// The index does not matter, as one flag serves all tab buttons; releaseElsewhere calls this as
// well when the button is let go over another piece. The pressed frame stays until the next
// ResetTabButtonHover.
void USRibbon::ButTabMouse_MouseUp(int)
{
    m_items.MouseInside = true;
    m_TabButtonDown = false;
}

void USRibbon::ButTabMouse_Click(int k)
{
    if (k < 0 || k >= m_items.TabButtonCount)
        return;
    RibbonSprites& P = m_pieces;
    m_items.MouseInside = false;
    ResetTabButtonHover(static_cast<int16_t>(k));
    // The reset just above hid the pressed frame; it is shown again so that it stands while the
    // event is handled.
    if (!P.visible(Sprite::TabButonOver, k))
        P.show(Sprite::TabButonOver, k);
    // Index and position are taken before the event is raised. The point is the button's lower
    // left corner: left 13550, top 10 and height 340 give 13550, 350.
    const int16_t index = m_items.TabButtonIndex[k];
    const auto x = static_cast<int32_t>(std::nearbyint(P.left(Sprite::TabButon, k)));
    const auto y = static_cast<int32_t>(std::nearbyint(P.top(Sprite::TabButon, k) + P.height(Sprite::TabButon, k)));
    // After a false result no member is touched any more; otherwise the leave notice is armed
    // again and MouseInside restored.
    if (!raiseInTwips([&] { TabButtonClick.raise(index, x, y); }))
        return;
    modMain::TrackMouseLeave(hWnd());
    m_items.MouseInside = true;
}

} // namespace vellumark
