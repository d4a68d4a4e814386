#pragma once
// The ribbon's visual sprites: the windowless constituent arrays of its
// design file (images, transparent labels, alpha images), element 0 the
// template, elements k loaded as hidden copies of it. Sprites are placed in
// single-precision twips as the layout computes them: the control itself
// stands at the nearest whole twip and the exact value is read back while
// the control keeps that place (a label that sizes itself to a new caption
// reports its own size).

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/forms/UserControl.h"

namespace vellumark {

enum class Sprite : int {
    Button_left, Button_center, Button_right, Button_left_over, Button_center_over, Button_right_over,
    Button_Icon, Button_Caption, Glip_on, Glip_off, ButMouse,
    Cat_Left_off, Cat_Center_off, Cat_Right_off, Cat_Left_on, Cat_Center_on, Cat_Right_on,
    Cat_Caption, CatMouse, Cat_Dlg, Cat_Dlg_on, Cat_Dlg_over, Cat_Dlg_down,
    Tab_left, Tab_center, Tab_right, Tab_left_over, Tab_center_over, Tab_right_over, Tab_caption, TabMouse,
    TabButon, TabButonOn, TabButonOver, TabButon_Icon, ButTabMouse,
    BarraLeft, BarraCenter, BarraRight,
    Count
};

// The design-file name of a sprite array ("Button_left").
QString spriteName(Sprite sprite);

class RibbonSprites {
public:
    // Takes the templates (and the three single bar sprites) from the owner's constituents.
    void bind(plat::forms::UserControl& owner);
    // Called for every element this object loads, to connect its events.
    std::function<void(Sprite, int, plat::forms::Control*)> created;

    plat::forms::Control* at(Sprite p, int k) const;
    template <typename T>
    T* as(Sprite p, int k) const
    {
        return dynamic_cast<T*>(at(p, k));
    }
    // The highest element number; -1 when the array has none.
    int highest(Sprite p) const { return static_cast<int>(m_arrays[index(p)].size()) - 1; }
    // Loads element k (k >= 1) as a hidden copy of element 0; false when it exists or cannot be made.
    bool create(Sprite p, int k);
    // Unloads element k (k >= 1); removing the highest shrinks the array.
    void destroy(Sprite p, int k);
    // Every element above the template, highest first.
    void destroyAbove(Sprite p);
    // Elements loaded and unloaded since creation (a hover creates none).
    uint64_t loads() const { return m_loads; }

    float left(Sprite p, int k) const;
    float top(Sprite p, int k) const;
    float width(Sprite p, int k) const;
    float height(Sprite p, int k) const;
    void setLeft(Sprite p, int k, float v);
    void setTop(Sprite p, int k, float v);
    void setWidth(Sprite p, int k, float v);
    void setHeight(Sprite p, int k, float v);
    void move(Sprite p, int k, float l, float t)
    {
        setLeft(p, k, l);
        setTop(p, k, t);
    }
    bool visible(Sprite p, int k) const;
    void show(Sprite p, int k, bool on = true);
    void hide(Sprite p, int k) { show(p, k, false); }
    // To the top of the ribbon's sprites.
    void raise(Sprite p, int k);

private:
    // A coordinate as placed, and the whole twips the control was given for it.
    struct Axis {
        float value = 0;
        int32_t placed = 0;
        bool set = false;
        float read(int32_t actual) const { return set && actual == placed ? value : static_cast<float>(actual); }
    };
    struct Element {
        plat::forms::Control* control = nullptr;
        Axis l, t, w, h;
    };
    static size_t index(Sprite p) { return static_cast<size_t>(p); }
    Element* element(Sprite p, int k);
    const Element* element(Sprite p, int k) const;
    void place(Element& e, Axis Element::*axis, float v);

    plat::forms::UserControl* m_owner = nullptr;
    std::array<std::vector<Element>, static_cast<size_t>(Sprite::Count)> m_arrays;
    uint64_t m_loads = 0;
};

} // namespace vellumark
