// The category band of the active tab and the ribbon's background band.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <cmath>

#include "platform/forms/Label.h"

namespace vellumark {

using namespace plat::forms;

namespace {

struct ActiveCat {
    QString id;
    QString caption;
    bool launcher = false;
};

const Piece CatPieces[] = {Piece::Cat_Left_off,  Piece::Cat_Left_on, Piece::Cat_Right_off, Piece::Cat_Right_on,
                           Piece::Cat_Center_off, Piece::Cat_Center_on, Piece::Cat_Caption, Piece::CatMouse,
                           Piece::Cat_Dlg,       Piece::Cat_Dlg_on,  Piece::Cat_Dlg_over,  Piece::Cat_Dlg_down};

const Piece ButtonPieces[] = {Piece::Button_left,  Piece::Button_center, Piece::Button_right,  Piece::Button_left_over,
                              Piece::Button_center_over, Piece::Button_right_over, Piece::Button_Caption, Piece::Button_Icon,
                              Piece::Glip_on,      Piece::Glip_off,      Piece::ButMouse};

} // namespace

void USRibbon::setCaption(Piece p, int k, const QString& caption)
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
    RibbonPieces& P = m_pieces;
    for (Piece p : {Piece::Cat_Center_off, Piece::Cat_Center_on, Piece::Cat_Left_off, Piece::Cat_Left_on, Piece::Cat_Right_off,
                    Piece::Cat_Right_on})
        P.setTop(p, 0, BandTop);
    P.setTop(Piece::Cat_Caption, 0, m_ShowTabs ? 1440 : 1090);

    std::vector<ActiveCat> cats;
    if (!m_items.ActiveTabId.isEmpty())
        for (int s = 0; s < m_items.CatCount && s < RibbonItemArrays::Capacity; ++s)
            if (m_items.CatTabId[s] == m_items.ActiveTabId)
                cats.push_back({m_items.CatId[s], m_items.CatCaption[s], m_items.CatShowDglButton[s]});

    for (int k = P.highest(Piece::CatMouse); k >= 1; --k)
        for (Piece p : CatPieces)
            P.destroy(p, k);
    for (int k = P.highest(Piece::Button_center); k >= 1; --k)
        for (Piece p : ButtonPieces)
            P.destroy(p, k);
    // Pieces left over by an unbalanced removal go too.
    for (Piece p : CatPieces)
        P.destroyAbove(p);
    for (Piece p : ButtonPieces)
        P.destroyAbove(p);

    for (Piece p : {Piece::Button_left, Piece::Button_center, Piece::Button_right, Piece::Button_Caption, Piece::Button_Icon, Piece::ButMouse,
                    Piece::Cat_Left_off, Piece::Cat_Left_on, Piece::Cat_Right_off, Piece::Cat_Right_on, Piece::Cat_Center_off,
                    Piece::Cat_Center_on, Piece::Cat_Caption, Piece::Cat_Dlg, Piece::Cat_Dlg_on, Piece::Cat_Dlg_over, Piece::Cat_Dlg_down})
        P.hide(p, 0);

    for (int i = 0; i < static_cast<int>(cats.size()); ++i) {
        const ActiveCat& cat = cats[static_cast<size_t>(i)];
        if (i > 0) {
            for (Piece p : CatPieces)
                P.create(p, i);
            P.show(Piece::CatMouse, i);
            P.setLeft(Piece::Cat_Left_off, i, P.left(Piece::Cat_Right_off, i - 1) + P.width(Piece::Cat_Right_off, i));
        } else {
            P.setLeft(Piece::Cat_Left_off, 0, m_ShowTabs ? 120 : 90);
        }
        setCaption(Piece::Cat_Caption, i, cat.caption);
        if (Control* caption = P.at(Piece::Cat_Caption, i))
            caption->setTag(cat.id);
        P.setLeft(Piece::Cat_Center_off, i, P.left(Piece::Cat_Left_off, i) + P.width(Piece::Cat_Left_off, i));
        const int32_t startX = static_cast<int32_t>(std::nearbyint(P.left(Piece::Cat_Center_off, i)));
        const float buttons = LayoutRibbonButtons(cat.id, startX, static_cast<int16_t>(i));
        float middle = P.width(Piece::Cat_Caption, i) + (cat.launcher ? P.width(Piece::Cat_Dlg, i) : 0.0f);
        P.setWidth(Piece::Cat_Center_off, i, middle);
        middle = P.width(Piece::Cat_Center_off, i);
        if (middle < buttons) {
            P.setWidth(Piece::Cat_Center_off, i, buttons);
            P.setLeft(Piece::Cat_Caption, i,
                      P.left(Piece::Cat_Center_off, i) + (P.width(Piece::Cat_Center_off, i) - P.width(Piece::Cat_Caption, i)) / 2);
        } else {
            P.setLeft(Piece::Cat_Caption, i, P.left(Piece::Cat_Center_off, i));
        }
        P.setLeft(Piece::Cat_Right_off, i, P.left(Piece::Cat_Center_off, i) + P.width(Piece::Cat_Center_off, i));
        P.setWidth(Piece::Cat_Center_on, i, P.width(Piece::Cat_Center_off, i));
        P.setLeft(Piece::Cat_Center_on, i, P.left(Piece::Cat_Center_off, i));
        P.setLeft(Piece::Cat_Left_on, i, P.left(Piece::Cat_Left_off, i));
        P.setLeft(Piece::Cat_Right_on, i, P.left(Piece::Cat_Right_off, i));
        for (Piece p : {Piece::Cat_Caption, Piece::Cat_Center_off, Piece::Cat_Left_off, Piece::Cat_Right_off})
            P.show(p, i);
        for (Piece p : {Piece::Cat_Center_off, Piece::Cat_Left_off, Piece::Cat_Right_off, Piece::Cat_Center_on, Piece::Cat_Left_on,
                        Piece::Cat_Right_on, Piece::Cat_Caption})
            P.raise(p, i);
        const float x = P.left(Piece::Cat_Right_off, i) - P.width(Piece::Cat_Dlg, i) + 15;
        const float y = P.top(Piece::Cat_Right_off, i) + P.height(Piece::Cat_Right_off, i) - (P.height(Piece::Cat_Dlg, i) + 30);
        for (Piece p : {Piece::CatMouse, Piece::Cat_Dlg, Piece::Cat_Dlg_on, Piece::Cat_Dlg_over, Piece::Cat_Dlg_down})
            P.move(p, i, x, y);
        P.setLeft(Piece::CatMouse, i, x - 40);
        for (Piece p : {Piece::Cat_Dlg, Piece::Cat_Dlg_on, Piece::Cat_Dlg_over, Piece::Cat_Dlg_down})
            P.hide(p, i);
        if (cat.launcher)
            P.show(Piece::Cat_Dlg, i);
        for (Piece p : {Piece::CatMouse, Piece::Cat_Dlg, Piece::Cat_Dlg_on, Piece::Cat_Dlg_over, Piece::Cat_Dlg_down})
            P.raise(p, i);
    }

    for (int j = 0; j <= P.highest(Piece::ButMouse); ++j) {
        for (Piece p : {Piece::Button_left, Piece::Button_right, Piece::Button_center, Piece::Button_left_over, Piece::Button_right_over,
                        Piece::Button_center_over}) {
            P.hide(p, j);
            P.raise(p, j);
        }
        for (Piece p : {Piece::Button_Icon, Piece::Button_Caption, Piece::Glip_off, Piece::Glip_on, Piece::ButMouse})
            P.raise(p, j);
    }
}

void USRibbon::UserControl_Resize()
{
    RibbonPieces& P = m_pieces;
    const float top = m_ShowTabs ? -390.0f : -730.0f;
    for (Piece p : {Piece::BarraCenter, Piece::BarraLeft, Piece::BarraRight})
        P.setTop(p, 0, top);
    const int32_t height = m_ShowTabs ? 1740 : 1400;
    if (Extender().Height() != height)
        Extender().setHeight(height);
    const float width = static_cast<float>(Extender().Width());
    P.setLeft(Piece::BarraRight, 0, width - P.width(Piece::BarraRight, 0));
    P.setWidth(Piece::BarraCenter, 0, ScaleWidth() - 2 * P.width(Piece::BarraRight, 0));
}

} // namespace vellumark
