#pragma once
// The runtime's combo box ("VB.ComboBox") as a drop-down list (Style 2):
// a field showing the chosen entry and a button that drops the list of
// entries (the runtime's popup list: on the headless display answered as a
// popup menu is, by the entry's text). Up, Down, Home and End move the
// choice while it has the focus.
//
// Entries are counted from 0 and each carries a 32-bit ItemData. With
// Sorted, AddItem without an index puts the entry at its place under the
// case-blind key order; with an index it goes exactly there. Click is
// raised when the user chooses an entry (also the one already chosen) and
// when ListIndex is assigned a new value; selectQuietly chooses without it.

#include <vector>

#include "platform/forms/WindowedControl.h"

namespace plat::forms {

// Messages the box answers (SendMessage to its window): wParam 1 drops the
// list once the sender is done (0 does nothing, the list being modal);
// CB_SETITEMHEIGHT with wParam -1 sets the height of the selection field
// (lParam pixels; the box grows by its borders) and CB_GETITEMHEIGHT reads it.
constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr uint32_t CB_SETITEMHEIGHT = 0x0153;
constexpr uint32_t CB_GETITEMHEIGHT = 0x0154;

class ComboBox : public WindowedControl {
public:
    ComboBox();

    // 0 drop-down combo, 1 simple combo, 2 drop-down list; every style
    // behaves as a drop-down list.
    int16_t Style() const { return m_style; }
    bool Sorted() const { return m_sorted; }
    const FontRef& Font() const { return m_font; }
    void setFont(const FontRef& font);

    // False (nothing added) for an index outside 0..ListCount.
    bool AddItem(const QString& item, int32_t index = -1);
    // False for an index outside the list.
    bool RemoveItem(int32_t index);
    void Clear();
    int32_t ListCount() const { return static_cast<int32_t>(m_items.size()); }
    // Empty for an index outside the list.
    QString List(int32_t index) const;
    // 0 for an index outside the list; setting one outside does nothing.
    int32_t ItemData(int32_t index) const;
    void setItemData(int32_t index, int32_t value);
    // Where the last AddItem put its entry; -1 before any.
    int32_t NewIndex() const { return m_newIndex; }
    // -1: nothing chosen. Values outside -1..ListCount-1 are refused (false).
    int32_t ListIndex() const { return m_listIndex; }
    bool setListIndex(int32_t index);
    bool selectQuietly(int32_t index);
    // The chosen entry's text; empty when none is chosen.
    QString Text() const { return List(m_listIndex); }

    // What a click on the button does: drops the list and takes the choice.
    void dropDown();

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool canFocus() const override { return true; }
    bool wantsKey(int virtualKey) const override;

    Event<> Click;
    Event<> DropDown;
    Event<> GotFocus;
    Event<> LostFocus;

protected:
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    void paintContents(paint::Dc dc) override;
    void onGotFocus() override;
    void onLostFocus() override;
    void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y) override;
    void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character) override;
    void enabledChanged() override;

private:
    struct Entry {
        QString text;
        int32_t data = 0;
    };
    void choose(int32_t index);

    std::vector<Entry> m_items;
    int32_t m_listIndex = -1;
    int32_t m_newIndex = -1;
    int16_t m_style = 0;
    bool m_sorted = false;
    int32_t m_fieldHeight = -1; // -1: as the box is high, less its borders
    FontRef m_font;
};

} // namespace plat::forms
