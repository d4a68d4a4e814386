// The ribbon's command buttons: their row in a category, their icons, the
// hover and pressed frames, the click, and the background band's pointer.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <cmath>

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureHolder.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/button/HandCursor.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Lays out one category's buttons in a row and drives them from pointer events.
// LayoutRibbonButtons picks the category's items from the item tables and gives each one a set of
// pieces under one shared number. It keeps the button's Index in the hit area's Tag and the
// category piece in the centre's Tag. The mouse handlers receive the piece number, read those tags
// back and ask buttonEnabledAt before lighting a button. m_ButtonPressed and MouseInside decide
// whether a pointer move may change the frames. The click goes to the host through raiseInTwips
// and ends there if that returns false.
struct SelectedButton {
    QString index;
    QString caption;
    QString toolTip;
    Control* picture = nullptr;
    bool glyph = false;
};

// Nearest whole twip, a half to the even neighbour.
float wholePixel(float v) { return std::nearbyint(v); }

// The picture a host object offers.
PictureRef ribbonPictureOf(Control* holder)
{
    const auto* offering = dynamic_cast<PictureHolder*>(holder);
    return offering ? offering->Picture() : nullptr;
}

} // namespace

// Fills icon piece k from the host control's picture if that control is alive, otherwise from the
// image list, and from the list only when byImageList is true. A source without a usable picture
// clears the piece, so no earlier icon stays behind.
void USRibbon::loadIcon(Sprite p, int k, Control* holder, int32_t imageNumber, bool byImageList)
{
    auto* icon = m_pieces.as<ZIDurirIdodi>(p, k);
    if (!icon)
        return;
    // The host handed this pointer over earlier, so it goes through liveHostControl before it is
    // cast or read. A live control without a picture ends in a cleared icon; the image list is not
    // tried instead.
    if (Control* live = liveHostControl(holder)) {
        const PictureRef picture = ribbonPictureOf(live);
        if (!picture || !icon->LoadImage_FromStdPicture(picture))
            icon->ClearImage();
        return;
    }
    USImageList* list = imageListControl();
    if (!list || !byImageList) {
        icon->ClearImage();
        return;
    }
    const auto& lists = list->ImageLists();
    std::shared_ptr<cImageList> chosen;
    if (lists) {
        if (!m_ImageListKey.isEmpty()) {
            chosen = lists->Item(m_ImageListKey);
        } else if (auto first = lists->Item(1)) {
            chosen = lists->Item(first->Key());
        }
    }
    plat::HICON handle = chosen && chosen->Images() ? chosen->Images()->ExtractIcon(imageNumber) : 0;
    if (!handle || !icon->LoadImage_FromHandle(handle))
        icon->ClearImage();
    // The piece copied the picture: the handle is ours to free.
    if (handle)
        plat::DestroyIcon(handle);
}

// Takes a piece number, not an Index: the Index comes from the hit area's Tag, and the flag is
// stored under it. Without a hit area the answer is false, so a press or click there is ignored.
bool USRibbon::buttonEnabledAt(int p) const
{
    const Control* hit = m_pieces.at(Sprite::ButMouse, p);
    if (!hit)
        return false;
    bool ok = false;
    const int index = hit->Tag().toInt(&ok);
    // An Index outside the tables cannot be looked up: such a button counts as enabled.
    return !ok || !RibbonItemArrays::validIndex(index) || m_items.ButtonEnabled[index];
}

// Returns the summed width of the row, 0 for a category without buttons. StartX is the left edge
// of the first button.
int16_t USRibbon::LayoutRibbonButtons(const QString& CatIdText, int32_t StartX, int16_t CatPiece)
{
    RibbonSprites& P = m_pieces;
    if (auto* area = P.as<Label>(Sprite::ButMouse, 0)) {
        area->setMousePointer(m_ButtonHandPointer ? 99 : 0);
        if (m_ButtonHandPointer && !area->MouseIcon())
            area->setMouseIcon(handCursor());
    }
    std::vector<SelectedButton> list;
    const int category = CatIdText.toInt();
    for (int s = 0; s < m_items.ButtonCount && s < RibbonItemArrays::Capacity; ++s)
        if (m_items.ButtonCatIndex[s] == category)
            list.push_back({QString::number(m_items.ButtonIndex[s]), m_items.ButtonCaption[s], m_items.ButtonToolTipText[s],
                            m_items.ButtonPicture[s], m_items.ButtonShowDglButton[s]});
    // Numbering goes on after the highest existing piece: if only piece 0 exists, the first button
    // is piece 1. All kinds created below share the number p, which is how a handler gets from the
    // hit area to the frames.
    const int f = P.highest(Sprite::ButMouse) + 1;
    int16_t sum = 0;
    for (int j = 0; j < static_cast<int>(list.size()); ++j) {
        const SelectedButton& e = list[static_cast<size_t>(j)];
        const int p = f + j;
        for (Sprite a : {Sprite::Button_left, Sprite::Button_center, Sprite::Button_right, Sprite::Button_left_over, Sprite::Button_center_over,
                        Sprite::Button_right_over, Sprite::Button_Caption, Sprite::Button_Icon, Sprite::Glip_on, Sprite::Glip_off,
                        Sprite::ButMouse})
            P.create(a, p);
        bool numeric = false;
        const int index = e.index.toInt(&numeric);
        if (Control* hit = P.at(Sprite::ButMouse, p))
            hit->setTag(e.index);
        // Layout enables the button, replacing a flag the host set for this Index before.
        if (numeric && RibbonItemArrays::validIndex(index))
            m_items.ButtonEnabled[index] = true;
        // ButMouse_MouseMove reads this Tag to light the category around the button.
        if (Control* centre = P.at(Sprite::Button_center, p))
            centre->setTag(QString::number(CatPiece));
        const float row = P.top(Sprite::Cat_Left_off, 0) + 60;
        for (Sprite a : {Sprite::ButMouse, Sprite::Button_left, Sprite::Button_center, Sprite::Button_right, Sprite::Button_left_over,
                        Sprite::Button_center_over, Sprite::Button_right_over})
            P.setTop(a, p, row);
        // A button starts where the previous hit area ends, so that width must be final before the
        // next turn. With StartX 100 and a first width of 750, the second button starts at 850.
        const float x = j == 0 ? static_cast<float>(StartX) : P.left(Sprite::ButMouse, p - 1) + P.width(Sprite::ButMouse, p - 1);
        for (Sprite a : {Sprite::ButMouse, Sprite::Button_left, Sprite::Button_left_over})
            P.setLeft(a, p, x);
        for (Sprite a : {Sprite::Button_center, Sprite::Button_center_over})
            P.setLeft(a, p, x + P.width(Sprite::Button_left, p));
        setCaption(Sprite::Button_Caption, p, e.caption);
        // Without a positive ButtonImageIndex the image follows from the Index: Index 0 takes
        // image 1, Index 4 image 5. ButtonImageIndex is stored under the Index, not under the
        // item's slot.
        int32_t imageNumber = index + 1;
        if (numeric && RibbonItemArrays::validIndex(index) && m_items.ButtonImageIndex[index] > 0)
            imageNumber = m_items.ButtonImageIndex[index];
        loadIcon(Sprite::Button_Icon, p, e.picture, imageNumber, numeric && RibbonItemArrays::validIndex(index));

        const float centreTop = P.top(Sprite::Button_center, p);
        const float iconH = P.height(Sprite::Button_Icon, p), iconW = P.width(Sprite::Button_Icon, p);
        const float capH = P.height(Sprite::Button_Caption, p), capW = P.width(Sprite::Button_Caption, p);
        float iconTop = centreTop + 90;
        // Centring shares out the height that icon and caption leave free. With a centre of 1000,
        // an icon of 480 and a caption of 200, free is 320 and the icon starts 160 down. A glyph
        // button keeps back half a caption height: (320 - 100) / 2 = 110.
        if (m_ButtonCenter) {
            const float free = wholePixel(P.height(Sprite::Button_center, p) - (iconH + capH));
            iconTop = e.glyph ? centreTop + (free - capH / 2) / 2 : centreTop + free / 2;
        }
        P.setTop(Sprite::Button_Icon, p, iconTop);
        const float capTop = iconTop + iconH;
        P.setTop(Sprite::Button_Caption, p, capTop);
        const float glyphTop = capTop + capH + (capH - P.height(Sprite::Glip_off, p)) / 2;
        P.setTop(Sprite::Glip_off, p, glyphTop);
        P.setTop(Sprite::Glip_on, p, glyphTop);
        const float centreLeft = P.left(Sprite::Button_center, p);
        float inner = 0;
        // The wider of the two sets the inner width and the other is centred in it. Icon 480 and
        // caption 600 give inner 600 with the icon 60 in; a caption of 300 gives inner 480 with
        // the caption 90 in.
        if (iconW < capW) {
            P.setLeft(Sprite::Button_Caption, p, centreLeft);
            P.setLeft(Sprite::Button_Icon, p, centreLeft + wholePixel((capW - iconW) / 2));
            inner = capW;
        } else {
            P.setLeft(Sprite::Button_Icon, p, centreLeft);
            P.setLeft(Sprite::Button_Caption, p, centreLeft + wholePixel((iconW - capW) / 2));
            inner = iconW;
        }
        const float glyphLeft = P.left(Sprite::Button_Caption, p) + (capW - P.width(Sprite::Glip_on, p)) / 2;
        P.setLeft(Sprite::Glip_off, p, glyphLeft);
        P.setLeft(Sprite::Glip_on, p, glyphLeft);
        P.setWidth(Sprite::Button_center, p, inner);
        P.setWidth(Sprite::Button_center_over, p, inner);
        P.setLeft(Sprite::Button_right, p, centreLeft + inner);
        P.setLeft(Sprite::Button_right_over, p, centreLeft + inner);
        P.setWidth(Sprite::ButMouse, p, P.width(Sprite::Button_left, p) + inner + P.width(Sprite::Button_right, p));
        if (Control* hit = P.at(Sprite::ButMouse, p))
            hit->setToolTipText(e.toolTip);
        for (Sprite a : {Sprite::Button_Icon, Sprite::Button_Caption, Sprite::ButMouse})
            P.show(a, p);
        if (e.glyph) {
            P.show(Sprite::Glip_off, p);
            P.raise(Sprite::Glip_off, p);
            P.raise(Sprite::Glip_on, p);
        }
        // Each width loses its fraction before it is added, and the total has 16 bits, so a row
        // must stay below 32768 twips.
        sum = static_cast<int16_t>(sum + static_cast<int16_t>(P.width(Sprite::ButMouse, p)));
    }
    return sum;
}

// Leaves the hover frame on button Piece_ alone. A negative number clears every button, and one
// above the highest piece changes nothing. Otherwise the pressed frames and the launchers' over
// and down looks go as well.
void USRibbon::ResetButtonHover(int16_t Piece_)
{
    RibbonSprites& P = m_pieces;
    const int highest = P.highest(Sprite::ButMouse);
    if (Piece_ > highest)
        return;
    // These three kinds are the hover frame; the three ending in _over are the pressed frame.
    auto hideHover = [&](int i) {
        for (Sprite a : {Sprite::Button_left, Sprite::Button_right, Sprite::Button_center})
            P.hide(a, i);
    };
    auto hidePressed = [&](int i) {
        for (Sprite a : {Sprite::Button_left_over, Sprite::Button_center_over, Sprite::Button_right_over})
            P.hide(a, i);
    };
    if (Piece_ < 0) {
        for (int i = 0; i <= highest; ++i) {
            if (P.visible(Sprite::Button_center, i))
                hideHover(i);
            if (P.visible(Sprite::Button_center_over, i))
                hidePressed(i);
        }
        for (int i = 0; i <= P.highest(Sprite::Glip_off); ++i)
            if (P.visible(Sprite::Glip_off, i))
                P.hide(Sprite::Glip_on, i);
    } else {
        const int p = Piece_;
        // Going from button 2 to button 3, the first turn whose i has no hover frame shows frame
        // 3, and the turn i = 2 hides frame 2. The inner test looks at p, not i, so later turns do
        // not show it again.
        for (int i = 0; i <= highest; ++i) {
            if (i != p && P.visible(Sprite::Button_center, i)) {
                hideHover(i);
                if (P.visible(Sprite::Glip_off, i))
                    P.hide(Sprite::Glip_on, i);
            } else if (!P.visible(Sprite::Button_left, p)) {
                for (Sprite a : {Sprite::Button_left, Sprite::Button_center, Sprite::Button_right})
                    P.show(a, p);
                if (P.visible(Sprite::Glip_off, p))
                    P.show(Sprite::Glip_on, p);
            }
            if (P.visible(Sprite::Button_center_over, i))
                hidePressed(i);
        }
    }
    for (int i = 0; i <= P.highest(Sprite::Cat_Dlg_over); ++i) {
        P.hide(Sprite::Cat_Dlg_over, i);
        P.hide(Sprite::Cat_Dlg_down, i);
    }
}

void USRibbon::ButMouse_MouseMove(int p)
{
    // MouseInside is false while a click's host event runs; a move arriving then takes all
    // highlights off.
    if (!m_items.MouseInside) {
        ResetTabHover(-1);
        ResetCatHover(-1);
        ResetButtonHover(-1);
        return;
    }
    ResetTabHover(-1);
    if (Control* centre = m_pieces.at(Sprite::Button_center, p))
        ResetCatHover(static_cast<int16_t>(centre->Tag().toInt()));
    if (buttonEnabledAt(p)) {
        // ResetButtonHover also removes pressed frames, so it is held back between press and
        // release.
        if (!m_ButtonPressed)
            ResetButtonHover(static_cast<int16_t>(p));
    } else {
        ResetButtonHover(-1);
    }
}

void USRibbon::ButMouse_MouseDown(int p)
{
    if (!buttonEnabledAt(p))
        return;
    m_ButtonPressed = true;
    if (!m_pieces.visible(Sprite::Button_center_over, p))
        for (Sprite a : {Sprite::Button_left_over, Sprite::Button_center_over, Sprite::Button_right_over})
            m_pieces.show(a, p);
}

void USRibbon::ButMouse_MouseUp(int p)
{
    if (!buttonEnabledAt(p))
        return;
    m_ButtonPressed = false;
    m_items.MouseInside = true;
}

void USRibbon::ButMouse_Click(int p)
{
    RibbonSprites& P = m_pieces;
    Control* hit = P.at(Sprite::ButMouse, p);
    if (!hit || !buttonEnabledAt(p))
        return;
    // Set before the event, so that moves handled while the host's code runs light no button.
    m_items.MouseInside = false;
    for (int i = 0; i <= P.highest(Sprite::Button_center_over); ++i)
        if (i != p)
            for (Sprite a : {Sprite::Button_left, Sprite::Button_center, Sprite::Button_right, Sprite::Button_left_over, Sprite::Button_center_over,
                            Sprite::Button_right_over})
                P.hide(a, i);
    // The host gets its own Index and the lower left corner of the button. They are read before
    // the raise, as the handler may lay the ribbon out again.
    const int16_t index = static_cast<int16_t>(hit->Tag().toInt());
    const auto x = static_cast<int32_t>(wholePixel(P.left(Sprite::ButMouse, p)));
    const auto y = static_cast<int32_t>(wholePixel(P.top(Sprite::ButMouse, p) + P.height(Sprite::ButMouse, p)));
    if (!raiseInTwips([&] { ButtonClick.raise(index, x, y); }))
        return;
    for (Sprite a : {Sprite::Button_left_over, Sprite::Button_center_over, Sprite::Button_right_over})
        P.hide(a, p);
    modMain::TrackMouseLeave(hWnd());
    m_items.MouseInside = true;
}

void USRibbon::Barra_MouseMove()
{
    ResetTabHover(-1);
    ResetCatHover(-1);
    ResetButtonHover(m_items.HasFocus && m_ShowButtonFocus ? m_items.FocusButton : int16_t(-1));
    ResetTabButtonHover(-1);
}

// Raises a host event with the host form's scale mode set to twips, then puts the old mode back.
// False tells the caller to stop at once.
bool USRibbon::raiseInTwips(const std::function<void()>& raise)
{
    // No multiple-document forms exist: the host form always has a scale mode.
    Form* form = Parent();
    const ScaleMode before = form ? form->scaleMode() : ScaleMode::Twips;
    if (form)
        form->setScaleMode(ScaleMode::Twips);
    // This local copy can still be asked after the object is gone, so it must be checked before
    // m_siteGone or any other member is read.
    const std::weak_ptr<bool> life = m_life;
    raise();
    if (life.expired())
        return false; // the host deleted its form, and this object with it
    if (m_siteGone) {
        // The host unloaded the form from its handler: the click ends here.
        m_items.RunMode = false;
        m_items.MouseInside = false;
        return false;
    }
    if (form)
        form->setScaleMode(before);
    return true;
}

} // namespace vellumark
