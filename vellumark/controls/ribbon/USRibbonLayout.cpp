// The category band of the active tab and the ribbon's background band.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <cmath>

#include "platform/forms/Label.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Builds the band of categories for the active tab and fits the bar behind it. LayoutRibbon copies
// the matching categories out of the item arrays, clears away the numbered pieces of the last
// layout, then places the categories from left to right, each starting where the one before ended.
// Each category's buttons are laid out before its frame is closed, because the wider of caption
// and buttons decides the frame's width. Pieces at index 0 are never destroyed: they are hidden
// and reused for the first category. UserControl_Resize works separately, from the control's width
// and m_ShowTabs.
struct ActiveCat {
    QString id;
    QString caption;
    bool launcher = false;
};

const Sprite CatPieces[] = {Sprite::Cat_Left_off,  Sprite::Cat_Left_on, Sprite::Cat_Right_off, Sprite::Cat_Right_on,
                           Sprite::Cat_Center_off, Sprite::Cat_Center_on, Sprite::Cat_Caption, Sprite::CatMouse,
                           Sprite::Cat_Dlg,       Sprite::Cat_Dlg_on,  Sprite::Cat_Dlg_over,  Sprite::Cat_Dlg_down};

const Sprite ButtonPieces[] = {Sprite::Button_left,  Sprite::Button_center, Sprite::Button_right,  Sprite::Button_left_over,
                              Sprite::Button_center_over, Sprite::Button_right_over, Sprite::Button_Caption, Sprite::Button_Icon,
                              Sprite::Glip_on,      Sprite::Glip_off,      Sprite::ButMouse};

} // namespace

// With m_measure set, its result replaces the label's size, so the widths the layout reads next
// come from that function; without it the label keeps whatever size it has after the caption is
// set. A piece that is missing or not a Label is skipped.
void USRibbon::setCaption(Sprite p, int k, const QString& caption)
{
    auto* label = m_pieces.as<Label>(p, k);
    if (!label)
        return;
    label->setCaption(caption);
    if (m_measure) {
        const QSizeF size = m_measure(caption);
        m_pieces.setWidth(p, k, static_cast<float>(size.width()));
        m_pieces.setHeight(p, k, static_cast<float>(size.height()));
    }
}

void USRibbon::LayoutRibbon(int16_t BandTop)
{
    RibbonSprites& P = m_pieces;
    for (Sprite p : {Sprite::Cat_Center_off, Sprite::Cat_Center_on, Sprite::Cat_Left_off, Sprite::Cat_Left_on, Sprite::Cat_Right_off,
                    Sprite::Cat_Right_on})
        P.setTop(p, 0, BandTop);
    P.setTop(Sprite::Cat_Caption, 0, m_ShowTabs ? 1440 : 1090);

    std::vector<ActiveCat> cats;
    // An empty ActiveTabId must yield no categories; without this test it would match slots whose
    // CatTabId is empty too.
    if (!m_items.ActiveTabId.isEmpty())
        for (int s = 0; s < m_items.CatCount && s < RibbonItemArrays::Capacity; ++s)
            if (m_items.CatTabId[s] == m_items.ActiveTabId)
                cats.push_back({m_items.CatId[s], m_items.CatCaption[s], m_items.CatShowDglButton[s]});

    // Destroying runs from the highest index down and stops at 1, so index 0 survives for reuse.
    for (int k = P.highest(Sprite::CatMouse); k >= 1; --k)
        for (Sprite p : CatPieces)
            P.destroy(p, k);
    for (int k = P.highest(Sprite::Button_center); k >= 1; --k)
        for (Sprite p : ButtonPieces)
            P.destroy(p, k);
    // Pieces left over by an unbalanced removal go too.
    for (Sprite p : CatPieces)
        P.destroyAbove(p);
    for (Sprite p : ButtonPieces)
        P.destroyAbove(p);

    // Index 0 outlives the clearing, so it has to be hidden here; with no categories to place,
    // nothing of the last tab remains showing from these pieces.
    for (Sprite p : {Sprite::Button_left, Sprite::Button_center, Sprite::Button_right, Sprite::Button_Caption, Sprite::Button_Icon, Sprite::ButMouse,
                    Sprite::Cat_Left_off, Sprite::Cat_Left_on, Sprite::Cat_Right_off, Sprite::Cat_Right_on, Sprite::Cat_Center_off,
                    Sprite::Cat_Center_on, Sprite::Cat_Caption, Sprite::Cat_Dlg, Sprite::Cat_Dlg_on, Sprite::Cat_Dlg_over, Sprite::Cat_Dlg_down})
        P.hide(p, 0);

    for (int i = 0; i < static_cast<int>(cats.size()); ++i) {
        const ActiveCat& cat = cats[static_cast<size_t>(i)];
        if (i > 0) {
            for (Sprite p : CatPieces)
                P.create(p, i);
            P.show(Sprite::CatMouse, i);
            // Reads the right edge of category i - 1, so that category must be completely placed
            // before this one starts.
            P.setLeft(Sprite::Cat_Left_off, i, P.left(Sprite::Cat_Right_off, i - 1) + P.width(Sprite::Cat_Right_off, i));
        } else {
            P.setLeft(Sprite::Cat_Left_off, 0, m_ShowTabs ? 120 : 90);
        }
        setCaption(Sprite::Cat_Caption, i, cat.caption);
        if (Control* caption = P.at(Sprite::Cat_Caption, i))
            caption->setTag(cat.id);
        P.setLeft(Sprite::Cat_Center_off, i, P.left(Sprite::Cat_Left_off, i) + P.width(Sprite::Cat_Left_off, i));
        const int32_t startX = static_cast<int32_t>(std::nearbyint(P.left(Sprite::Cat_Center_off, i)));
        // The buttons need the centre's left edge, set just above, and return the width they take,
        // which the centre must cover.
        const float buttons = LayoutRibbonButtons(cat.id, startX, static_cast<int16_t>(i));
        float middle = P.width(Sprite::Cat_Caption, i) + (cat.launcher ? P.width(Sprite::Cat_Dlg, i) : 0.0f);
        P.setWidth(Sprite::Cat_Center_off, i, middle);
        // Read back from the piece, so the comparison uses the width it really holds.
        middle = P.width(Sprite::Cat_Center_off, i);
        // With a caption of 300, no launcher, buttons of 900 and a centre starting at 210, the
        // centre grows to 900 and the caption is centred at 210 + (900 - 300) / 2 = 510. If
        // caption and launcher are at least as wide as the buttons, the caption stays at the left
        // and leaves the room on its right to the launcher.
        if (middle < buttons) {
            P.setWidth(Sprite::Cat_Center_off, i, buttons);
            P.setLeft(Sprite::Cat_Caption, i,
                      P.left(Sprite::Cat_Center_off, i) + (P.width(Sprite::Cat_Center_off, i) - P.width(Sprite::Cat_Caption, i)) / 2);
        } else {
            P.setLeft(Sprite::Cat_Caption, i, P.left(Sprite::Cat_Center_off, i));
        }
        // The right edge can only be placed now that the centre's width is final; the highlighted
        // frame then copies the plain frame's geometry.
        P.setLeft(Sprite::Cat_Right_off, i, P.left(Sprite::Cat_Center_off, i) + P.width(Sprite::Cat_Center_off, i));
        P.setWidth(Sprite::Cat_Center_on, i, P.width(Sprite::Cat_Center_off, i));
        P.setLeft(Sprite::Cat_Center_on, i, P.left(Sprite::Cat_Center_off, i));
        P.setLeft(Sprite::Cat_Left_on, i, P.left(Sprite::Cat_Left_off, i));
        P.setLeft(Sprite::Cat_Right_on, i, P.left(Sprite::Cat_Right_off, i));
        for (Sprite p : {Sprite::Cat_Caption, Sprite::Cat_Center_off, Sprite::Cat_Left_off, Sprite::Cat_Right_off})
            P.show(p, i);
        for (Sprite p : {Sprite::Cat_Center_off, Sprite::Cat_Left_off, Sprite::Cat_Right_off, Sprite::Cat_Center_on, Sprite::Cat_Left_on,
                        Sprite::Cat_Right_on, Sprite::Cat_Caption})
            P.raise(p, i);
        // The launcher sits in the lower right corner, overlapping the right edge by 15: with that
        // edge at 1110 and a launcher 200 wide, x is 925. Its four state pictures share one spot,
        // so swapping them does not move it.
        const float x = P.left(Sprite::Cat_Right_off, i) - P.width(Sprite::Cat_Dlg, i) + 15;
        const float y = P.top(Sprite::Cat_Right_off, i) + P.height(Sprite::Cat_Right_off, i) - (P.height(Sprite::Cat_Dlg, i) + 30);
        for (Sprite p : {Sprite::CatMouse, Sprite::Cat_Dlg, Sprite::Cat_Dlg_on, Sprite::Cat_Dlg_over, Sprite::Cat_Dlg_down})
            P.move(p, i, x, y);
        P.setLeft(Sprite::CatMouse, i, x - 40);
        for (Sprite p : {Sprite::Cat_Dlg, Sprite::Cat_Dlg_on, Sprite::Cat_Dlg_over, Sprite::Cat_Dlg_down})
            P.hide(p, i);
        if (cat.launcher)
            P.show(Sprite::Cat_Dlg, i);
        for (Sprite p : {Sprite::CatMouse, Sprite::Cat_Dlg, Sprite::Cat_Dlg_on, Sprite::Cat_Dlg_over, Sprite::Cat_Dlg_down})
            P.raise(p, i);
    }

    // Runs after all categories because raising their frames put those above the buttons laid out
    // earlier. Within each button the frames go first and the hit area last, so the hit area lies
    // on top and gets the pointer.
    for (int j = 0; j <= P.highest(Sprite::ButMouse); ++j) {
        for (Sprite p : {Sprite::Button_left, Sprite::Button_right, Sprite::Button_center, Sprite::Button_left_over, Sprite::Button_right_over,
                        Sprite::Button_center_over}) {
            P.hide(p, j);
            P.raise(p, j);
        }
        for (Sprite p : {Sprite::Button_Icon, Sprite::Button_Caption, Sprite::Glip_off, Sprite::Glip_on, Sprite::ButMouse})
            P.raise(p, j);
    }
}

void USRibbon::UserControl_Resize()
{
    RibbonSprites& P = m_pieces;
    // Hiding the tab row moves the bar up by 340 and makes the control 340 lower, so the picture's
    // lower edge keeps its place against the control's.
    const float top = m_ShowTabs ? -390.0f : -730.0f;
    for (Sprite p : {Sprite::BarraCenter, Sprite::BarraLeft, Sprite::BarraRight})
        P.setTop(p, 0, top);
    const int32_t height = m_ShowTabs ? 1740 : 1400;
    // Written only when it differs, so a resize at the right height does not set it again.
    if (Extender().Height() != height)
        Extender().setHeight(height);
    const float width = static_cast<float>(Extender().Width());
    P.setLeft(Sprite::BarraRight, 0, width - P.width(Sprite::BarraRight, 0));
    // Takes the right end's width for both ends, so the left end must be just as wide.
    P.setWidth(Sprite::BarraCenter, 0, ScaleWidth() - 2 * P.width(Sprite::BarraRight, 0));
}

} // namespace vellumark
