#pragma once
// The ribbon's item model: fixed tables of 1000 entries addressed by slot
// (order of adding within a kind) or, for the three shared tables, by the
// Index the host gave; the four counts; and the control state the ribbon's
// passes share. Counts stop at 1000: a further add records nothing.

#include <array>
#include <cstdint>

#include <QString>

#include "platform/forms/Control.h"

namespace vellumark {

struct RibbonItemArrays {
    static constexpr int Capacity = 1000;
    template <typename T>
    using Table = std::array<T, Capacity>;

    int16_t TabCount = 0;
    int16_t CatCount = 0;
    int16_t ButtonCount = 0;
    int16_t TabButtonCount = 0;

    Table<QString> TabId;
    Table<QString> TabCaption;
    Table<QString> CatId;
    Table<QString> CatTabId;
    Table<QString> CatCaption;
    Table<bool> CatShowDglButton{};
    Table<int16_t> ButtonIndex{};
    Table<int16_t> ButtonCatIndex{};
    Table<QString> ButtonCaption;
    // Host controls offering Picture; used only while they are still on the host form.
    Table<plat::forms::Control*> ButtonPicture{};
    Table<QString> ButtonToolTipText;
    Table<bool> ButtonShowDglButton{};
    Table<int16_t> ButtonImageIndex{}; // by Index
    Table<bool> ButtonEnabled{};       // by Index
    Table<int16_t> TabButtonIndex{};
    Table<plat::forms::Control*> TabButtonPicture{};
    Table<QString> TabButtonToolTipText;
    Table<int16_t> TabButtonImageIndex{}; // by Index

    QString ActiveTabId;
    bool LaidOut = false;
    bool RunMode = false;
    bool MouseInside = false;
    bool HasFocus = false;
    int16_t FocusButton = 0;
    int16_t SkinSet = 0;
    plat::forms::OleColor TabColorNormal = 0;
    plat::forms::OleColor TabColorSelected = 0;

    static bool validIndex(int index) { return index >= 0 && index < Capacity; }
};

} // namespace vellumark
