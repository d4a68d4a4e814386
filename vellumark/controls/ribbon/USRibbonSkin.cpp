// The ribbon's skin: which stored picture each piece takes per theme, and
// the caption colours of the templates.

#include "vellumark/controls/ribbon/USRibbon.h"

#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Pictures base + 3 to base + 16 of a skin set, in the order they are put on.
const Sprite SkinnedArrays[] = {
    Sprite::Cat_Dlg,   Sprite::Cat_Dlg_on,    Sprite::Cat_Left_off, Sprite::Cat_Center_off, Sprite::Cat_Right_off,
    Sprite::Cat_Left_on, Sprite::Cat_Center_on, Sprite::Cat_Right_on, Sprite::Tab_left,     Sprite::Tab_center,
    Sprite::Tab_right, Sprite::Tab_left_over, Sprite::Tab_center_over, Sprite::Tab_right_over,
};

// Each of these frames has a picture store of its own, named after the sprite with _Theme appended
// and indexed by SkinSet, unlike the pieces that share imgThemeA.
const Sprite ButtonFrames[] = {Sprite::Button_left,      Sprite::Button_center,      Sprite::Button_right,
                              Sprite::Button_left_over, Sprite::Button_center_over, Sprite::Button_right_over};

} // namespace

// The category and button colours go to the index 0 labels only. The tab colours are stored in
// m_items, where LayoutTabCaptions and SelectTab read them, so tabs already placed change colour
// at their next layout or switch.
void USRibbon::ApplyCaptionColors()
{
    if (auto* cat = m_pieces.as<Label>(Sprite::Cat_Caption, 0))
        cat->setForeColor(m_ForeColorCat);
    m_items.TabColorNormal = m_ForeColorTabNormal;
    m_items.TabColorSelected = m_ForeColorTabSelected;
    if (auto* button = m_pieces.as<Label>(Sprite::Button_Caption, 0))
        button->setForeColor(m_ForeColorButton);
}

void USRibbon::LoadRibbonSkin()
{
    int base = 0;
    if (m_Theme >= 0 && m_Theme <= 6) {
        // Themes 2 to 6 share set 2. A set holds 17 pictures, 3 for the bar and 14 for
        // SkinnedArrays: theme 4 gives base 34, bar pictures 34 to 36 and the rest 37 to 50.
        const int16_t set = static_cast<int16_t>(m_Theme < 2 ? m_Theme : 2);
        base = 17 * set;
        setForeColorCat(m_Theme >= 3 ? 0xFFFFFF : 0);
        m_items.SkinSet = set;
    }
    // A store picture that is missing ends the load: pieces not reached keep theirs.
    auto storePicture = [this](const QString& store, int index, PictureRef& out) {
        auto* image = control<plat::forms::Image>(store, index);
        if (!image)
            return false;
        out = image->Picture();
        return true;
    };
    // Fails only when the store picture is missing; a target piece that does not exist is passed
    // over and counts as done.
    auto skin = [&](Sprite p, int k, const QString& store, int index) {
        PictureRef picture;
        if (!storePicture(store, index, picture))
            return false;
        if (auto* image = m_pieces.as<plat::forms::Image>(p, k))
            image->setPicture(picture);
        return true;
    };
    const QString themeA = QStringLiteral("imgThemeA");
    const Sprite bars[] = {Sprite::BarraLeft, Sprite::BarraCenter, Sprite::BarraRight};
    for (int i = 0; i < 3; ++i)
        if (!skin(bars[i], 0, themeA, base + i))
            return;
    // With all set, every index up to the highest is skinned, otherwise index 0 alone.
    auto skinButtons = [&](bool all) {
        for (Sprite p : ButtonFrames)
            for (int k = 0; k <= (all ? m_pieces.highest(p) : 0); ++k)
                if (!skin(p, k, spriteName(p) + QStringLiteral("_Theme"), m_items.SkinSet))
                    return false;
        return true;
    };
    auto skinRest = [&](bool all) {
        for (int i = 0; i < 14; ++i)
            for (int k = 0; k <= (all ? m_pieces.highest(SkinnedArrays[i]) : 0); ++k)
                if (!skin(SkinnedArrays[i], k, themeA, base + 3 + i))
                    return false;
        return true;
    };
    // The order decides what a missing picture leaves undone: with RunMode set, a gap in the
    // button frames keeps the category and tab pieces from being reached; otherwise a gap in those
    // stops the button frames.
    if (m_items.RunMode) {
        if (skinButtons(true))
            skinRest(true);
    } else if (skinRest(false)) {
        skinButtons(false);
    }
}

} // namespace vellumark
