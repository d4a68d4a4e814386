// The ribbon's tab row: the tabs with their active and hover frames, the
// switch of the active tab, and the tab buttons at the row's right end.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <cmath>

#include "platform/forms/Label.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

const Piece TabPieces[] = {Piece::Tab_caption, Piece::Tab_left, Piece::Tab_center, Piece::Tab_right,
                           Piece::Tab_left_over, Piece::Tab_center_over, Piece::Tab_right_over, Piece::TabMouse};
const Piece TabButtonPieces[] = {Piece::TabButon, Piece::TabButonOn, Piece::TabButonOver, Piece::TabButon_Icon, Piece::ButTabMouse};

} // namespace

void USRibbon::LayoutTabCaptions(bool showTabs)
{
    if (!showTabs)
        return;
    RibbonPieces& P = m_pieces;
    for (int k = P.highest(Piece::TabMouse); k >= 1; --k)
        for (Piece p : TabPieces)
            P.destroy(p, k);
    for (Piece p : TabPieces)
        P.destroyAbove(p);
    for (int k = 0; k < m_items.TabCount && k < RibbonItemArrays::Capacity; ++k) {
        if (k > 0) {
            for (Piece p : TabPieces)
                P.create(p, k);
            P.setLeft(Piece::Tab_left, k, P.left(Piece::Tab_right, k - 1) + P.width(Piece::Tab_right, k - 1));
        } else {
            P.setLeft(Piece::Tab_left, 0, m_TabOffset);
        }
        P.setLeft(Piece::TabMouse, k, P.left(Piece::Tab_left, k));
        P.setTop(Piece::Tab_caption, k, 60);
        for (Piece p : {Piece::Tab_left, Piece::Tab_center, Piece::Tab_right, Piece::Tab_left_over, Piece::Tab_center_over,
                        Piece::Tab_right_over, Piece::TabMouse})
            P.setTop(p, k, 0);
        setCaption(Piece::Tab_caption, k, m_items.TabCaption[k]);
        P.setWidth(Piece::Tab_center, k, P.width(Piece::Tab_caption, k));
        P.setLeft(Piece::Tab_center, k, P.left(Piece::Tab_left, k) + P.width(Piece::Tab_left, k));
        P.setLeft(Piece::Tab_caption, k, P.left(Piece::Tab_center, k));
        P.setLeft(Piece::Tab_right, k, P.left(Piece::Tab_center, k) + P.width(Piece::Tab_center, k));
        P.setWidth(Piece::Tab_center_over, k, P.width(Piece::Tab_center, k));
        P.setLeft(Piece::Tab_center_over, k, P.left(Piece::Tab_center, k));
        P.setLeft(Piece::Tab_left_over, k, P.left(Piece::Tab_left, k));
        P.setLeft(Piece::Tab_right_over, k, P.left(Piece::Tab_right, k));
        P.setWidth(Piece::TabMouse, k, P.width(Piece::Tab_left, k) + P.width(Piece::Tab_right, k) + P.width(Piece::Tab_center, k));
        const bool active = m_items.TabId[k] == m_items.ActiveTabId;
        for (Piece p : {Piece::Tab_left, Piece::Tab_center, Piece::Tab_right})
            P.show(p, k, active);
        if (auto* caption = P.as<Label>(Piece::Tab_caption, k))
            caption->setForeColor(active ? m_items.TabColorSelected : m_items.TabColorNormal);
        P.show(Piece::Tab_caption, k);
        P.show(Piece::TabMouse, k);
        for (Piece p : {Piece::Tab_center, Piece::Tab_left, Piece::Tab_right, Piece::Tab_center_over, Piece::Tab_left_over,
                        Piece::Tab_right_over, Piece::Tab_caption, Piece::TabMouse})
            P.raise(p, k);
    }
}

void USRibbon::SelectTab(int16_t Slot)
{
    if (Slot < 0 || Slot >= RibbonItemArrays::Capacity || m_items.TabId[Slot] == m_items.ActiveTabId)
        return;
    m_items.ActiveTabId = m_items.TabId[Slot];
    LayoutRibbon(m_ShowTabs ? 390 : 50);
    ResetTabHover(-1);
    // Without the tab row no tab piece was placed: none is shown.
    if (m_ShowTabs) {
        RibbonPieces& P = m_pieces;
        for (int k = 0; k <= P.highest(Piece::TabMouse); ++k) {
            const bool shown = P.visible(Piece::Tab_center, k);
            if (k == Slot && !shown) {
                for (Piece p : {Piece::Tab_center, Piece::Tab_left, Piece::Tab_right})
                    P.show(p, k);
                if (auto* caption = P.as<Label>(Piece::Tab_caption, k))
                    caption->setForeColor(m_items.TabColorSelected);
            } else if (k != Slot && shown) {
                for (Piece p : {Piece::Tab_center, Piece::Tab_left, Piece::Tab_right})
                    P.hide(p, k);
                if (auto* caption = P.as<Label>(Piece::Tab_caption, k))
                    caption->setForeColor(m_items.TabColorNormal);
            }
        }
    }
    m_items.FocusButton = 1;
    if (m_ShowButtonFocus)
        ResetButtonHover(1);
}

void USRibbon::ResetTabHover(int16_t Slot)
{
    RibbonPieces& P = m_pieces;
    for (int k = 0; k <= P.highest(Piece::TabMouse); ++k) {
        if (k == Slot) {
            if (!P.visible(Piece::Tab_center, k))
                for (Piece p : {Piece::Tab_center_over, Piece::Tab_left_over, Piece::Tab_right_over})
                    P.show(p, k);
        } else if (P.visible(Piece::Tab_center_over, k)) {
            for (Piece p : {Piece::Tab_center_over, Piece::Tab_left_over, Piece::Tab_right_over})
                P.hide(p, k);
        }
    }
}

void USRibbon::TabMouse_MouseMove(int k)
{
    ResetTabHover(static_cast<int16_t>(k));
    ResetCatHover(-1);
    ResetButtonHover(m_ShowButtonFocus ? m_items.FocusButton : int16_t(-1));
}

void USRibbon::TabMouse_Click(int k)
{
    if (k < 0 || k >= RibbonItemArrays::Capacity)
        return;
    SelectTab(static_cast<int16_t>(k));
    if (!m_siteGone)
        TabClick.raise(static_cast<int16_t>(m_items.TabId[k].toInt()));
}

void USRibbon::LayoutTabButtons()
{
    RibbonPieces& P = m_pieces;
    if (auto* area = P.as<Label>(Piece::ButTabMouse, 0)) {
        area->setMousePointer(m_TabButtonHandPointer ? 99 : 0);
        if (!area->MouseIcon())
            area->setMouseIcon(ribbonHandCursor());
    }
    for (int k = P.highest(Piece::ButTabMouse); k >= 1; --k)
        for (Piece p : TabButtonPieces)
            P.destroy(p, k);
    for (Piece p : TabButtonPieces)
        P.destroyAbove(p);
    const int n = m_items.TabButtonCount;
    for (int k = 1; k < n; ++k)
        for (Piece p : TabButtonPieces)
            P.create(p, k);
    if (n == 0) {
        for (Piece p : TabButtonPieces)
            P.hide(p, 0);
        return;
    }
    const float w = P.width(Piece::TabButon, 0);
    const float r = std::nearbyint(ScaleWidth() - 40 - static_cast<float>(n) * w);
    for (int k = 0; k < n; ++k) {
        P.move(Piece::TabButon, k, r - 40 + 340.0f * static_cast<float>(k), 10);
        const float left = P.left(Piece::TabButon, k), top = P.top(Piece::TabButon, k);
        for (Piece p : {Piece::ButTabMouse, Piece::TabButonOn, Piece::TabButonOver})
            P.move(p, k, left, top);
        P.move(Piece::TabButon_Icon, k, left + (P.width(Piece::TabButon, k) - P.width(Piece::TabButon_Icon, k)) / 2,
               top + (P.height(Piece::TabButon, k) - P.height(Piece::TabButon_Icon, k)) / 2);
        if (Control* icon = P.at(Piece::TabButon_Icon, k))
            icon->setToolTipText(m_items.TabButtonToolTipText[k]);
        const int index = m_items.TabButtonIndex[k];
        const int image = RibbonItemArrays::validIndex(index) ? m_items.TabButtonImageIndex[index] : 0;
        loadIcon(Piece::TabButon_Icon, k, m_items.TabButtonPicture[k], image, image >= 1);
        for (Piece p : {Piece::TabButon, Piece::TabButon_Icon, Piece::ButTabMouse})
            P.show(p, k);
        for (Piece p : TabButtonPieces)
            P.raise(p, k);
    }
}

void USRibbon::ResetTabButtonHover(int16_t Slot)
{
    for (int k = 0; k < m_items.TabButtonCount && k < RibbonItemArrays::Capacity; ++k) {
        m_pieces.show(Piece::TabButonOn, k, k == Slot);
        m_pieces.hide(Piece::TabButonOver, k);
    }
}

void USRibbon::TabButon_MouseMove(int k) { ResetTabButtonHover(static_cast<int16_t>(k)); }

void USRibbon::ButTabMouse_MouseMove(int k)
{
    if (!m_TabButtonDown)
        ResetTabButtonHover(static_cast<int16_t>(k));
}

void USRibbon::ButTabMouse_MouseDown(int k)
{
    m_TabButtonDown = true;
    m_pieces.show(Piece::TabButonOver, k);
}

void USRibbon::ButTabMouse_MouseUp(int)
{
    m_items.MouseInside = true;
    m_TabButtonDown = false;
}

void USRibbon::ButTabMouse_Click(int k)
{
    if (k < 0 || k >= m_items.TabButtonCount)
        return;
    RibbonPieces& P = m_pieces;
    m_items.MouseInside = false;
    ResetTabButtonHover(static_cast<int16_t>(k));
    if (!P.visible(Piece::TabButonOver, k))
        P.show(Piece::TabButonOver, k);
    const int16_t index = m_items.TabButtonIndex[k];
    const auto x = static_cast<int32_t>(std::nearbyint(P.left(Piece::TabButon, k)));
    const auto y = static_cast<int32_t>(std::nearbyint(P.top(Piece::TabButon, k) + P.height(Piece::TabButon, k)));
    if (!raiseInTwips([&] { TabButtonClick.raise(index, x, y); }))
        return;
    modMain::TrackMouseLeave(hWnd());
    m_items.MouseInside = true;
}

} // namespace vellumark
