/*
 * Turns a Buttons value into the looks and layout of a message box's button row. arrangeButtonsFor
 * looks the value up in a fixed table and otherwise builds the answer from its bits; placeButtons
 * then takes that arrangement and works out positions. Captions link the two ends: fillSet hands
 * them out, and resultCodeForCaption later turns the caption of a pressed button into the result.
 * Nothing here keeps state between calls.
 */
#include "vellumark/dialogs/MsgBoxButtons.h"

namespace vellumark::dialogs {

namespace {

constexpr int FlagSecondButton = 256;

// `set` is the number fillSet takes. Icon and sound are separate columns because neither follows
// from the other: value 1 shows the warning icon with the information sound.
struct Row {
    int32_t value;
    int set;
    MsgIcon icon;
    MsgSound sound;
};

using I = MsgIcon;
using S = MsgSound;

// The box's table: 27 values, each with its set, icon and sound.
constexpr Row kRows[] = {
    {0, 0, I::Information, S::Information},   {64, 0, I::Information, S::Information},
    {1, 1, I::Warning, S::Information},       {2, 2, I::Question, S::Information},
    {3, 3, I::Question, S::Information},      {4, 4, I::Question, S::Information},
    {36, 4, I::Question, S::Information},     {5, 5, I::Warning, S::Information},
    {16, 0, I::Error, S::Error},              {18, 2, I::Error, S::Error},
    {19, 3, I::Error, S::Error},              {32, 0, I::Question, S::Information},
    {48, 0, I::Warning, S::Warning},          {50, 2, I::Warning, S::Warning},
    {51, 3, I::Warning, S::Warning},          {52, 4, I::Error, S::Error},
    {66, 2, I::Information, S::Information},  {67, 3, I::Information, S::Information},
    {84, 4, I::Warning, S::Warning},          {100, 4, I::Question, S::Information},
    {257, 1, I::Warning, S::Information},     {260, 4, I::Question, S::Information},
    {292, 4, I::Question, S::Information},    {261, 5, I::Warning, S::Information},
    {308, 4, I::Error, S::Error},             {340, 4, I::Warning, S::Warning},
    {356, 4, I::Question, S::Information},
};

// Unused places get empty captions. Set 0 and unknown numbers share the default, a single OK, so
// there is at least one button.
void fillSet(ButtonArrangement& a, int set)
{
    switch (set) {
    case 1:
        a.count = 2;
        a.captions = {CaptionOk, CaptionCancel, {}};
        break;
    case 2:
        a.count = 3;
        a.captions = {CaptionAbort, CaptionRetry, CaptionIgnore};
        break;
    case 3:
        a.count = 3;
        a.captions = {CaptionYes, CaptionNo, CaptionCancel};
        break;
    case 4:
        a.count = 2;
        a.captions = {CaptionYes, CaptionNo, {}};
        break;
    case 5:
        a.count = 2;
        a.captions = {CaptionRetry, CaptionCancel, {}};
        break;
    default:
        a.count = 1;
        a.captions = {CaptionOk, {}, {}};
        break;
    }
    a.leftToRightTabs = a.count == 3;
}

// The icon of a set without an icon flag.
MsgIcon iconBySet(int set)
{
    switch (set) {
    case 0:
        return MsgIcon::Information;
    case 1:
    case 5:
        return MsgIcon::Warning;
    default:
        return MsgIcon::Question;
    }
}

} // namespace

ButtonArrangement arrangeButtonsFor(int32_t Buttons)
{
    ButtonArrangement a;
    // Only an exact match counts, so a row can differ from what its bits alone would suggest: 52
    // is 48 + 4 and shows the error icon, while 48 shows the warning.
    for (const Row& row : kRows) {
        if (row.value != Buttons)
            continue;
        fillSet(a, row.set);
        a.icon = row.icon;
        a.sound = row.sound;
        // No check of the count is needed here: the rows with bit 256 all have two buttons.
        a.focus = (Buttons & FlagSecondButton) ? 1 : 0;
        a.centreWithoutOffset = Buttons == 32;
        return a;
    }
    // Outside the table: from the parts.
    a.inTable = false;
    // For example 65 = 64 + 1 has no row: the low bits give set 1, OK and Cancel, and the flag 64
    // gives the information icon. Low values 6 to 15 fall back to set 0.
    const int low = Buttons & 0x0F;
    const int set = low <= 5 ? low : 0;
    fillSet(a, set);
    const int flag = Buttons & 0xF0;
    const bool yesNo = set == 4;
    // Cases that set no sound keep the default, Information. The yes/no choices agree with the
    // table: 596 = 512 + 80 + 4 gets the warning icon and sound, as row 84 does.
    switch (flag) {
    case 16:
        a.icon = MsgIcon::Error;
        a.sound = MsgSound::Error;
        break;
    case 32:
        a.icon = MsgIcon::Question;
        break;
    case 48:
        a.icon = yesNo ? MsgIcon::Error : MsgIcon::Warning;
        a.sound = yesNo ? MsgSound::Error : MsgSound::Warning;
        break;
    case 64:
        a.icon = MsgIcon::Information;
        break;
    case 80:
        a.icon = yesNo ? MsgIcon::Warning : iconBySet(set);
        a.sound = yesNo ? MsgSound::Warning : MsgSound::Information;
        break;
    case 96:
        a.icon = yesNo ? MsgIcon::Question : iconBySet(set);
        break;
    default:
        a.icon = iconBySet(set);
        break;
    }
    if (a.icon == MsgIcon::Error)
        a.sound = MsgSound::Error;
    // 256 alone gives set 0 with one button, so the focus stays on the first.
    a.focus = (Buttons & FlagSecondButton) && a.count >= 2 ? 1 : 0;
    return a;
}

// Centres the row with gaps of 20, taking the buttons to be equally wide. With W 4000 and widths
// of 1000, two buttons start at (4000 - 2000 - 20) / 2 = 990 and at 2010, leaving 990 on the
// right; three start at 480, 1500 and 2520. Places not used stay 0.
ButtonPlaces placeButtons(const ButtonArrangement& a, float W, float H, const std::array<float, 3>& w)
{
    ButtonPlaces p;
    p.top = H - 520.0f;
    switch (a.count) {
    case 1:
        p.left[0] = W / 2 - w[0] / 2 + (a.centreWithoutOffset ? 0.0f : 2.0f);
        break;
    case 2:
        p.left[0] = (W - 2 * w[0] - 20) / 2;
        p.left[1] = p.left[0] + w[1] + 20;
        break;
    default:
        p.left[0] = (W - 3 * w[0] - 40) / 2;
        p.left[1] = p.left[0] + w[1] + 20;
        p.left[2] = p.left[1] + w[2] + 20;
        break;
    }
    return p;
}

// The width grows with the number of buttons: 2500 for one, 3500 for two, 4500 for three. The
// exception is 32, which has one button but takes 3500. The cases cover the table's values, so a
// value added there needs one here too.
int minimumPromptWidth(int32_t Buttons)
{
    switch (Buttons) {
    case 0:
    case 16:
    case 48:
    case 64:
        return 2500;
    case 1:
    case 4:
    case 5:
    case 36:
    case 52:
    case 84:
    case 100:
    case 257:
    case 260:
    case 261:
    case 292:
    case 308:
    case 340:
    case 356:
    case 32:
        return 3500;
    case 2:
    case 3:
    case 18:
    case 19:
    case 50:
    case 51:
    case 66:
    case 67:
        return 4500;
    default:
        return 0;
    }
}

// The "&" is part of the comparison: "&Sim" gives 6, "Sim" gives 0. A caption changed in the
// header stays in step, as the table points to the same strings.
int32_t resultCodeForCaption(const QString& caption)
{
    static const std::pair<const QString*, int32_t> codes[] = {
        {&CaptionYes, 6}, {&CaptionOk, 1}, {&CaptionCancel, 2}, {&CaptionAbort, 3},
        {&CaptionIgnore, 5}, {&CaptionRetry, 4}, {&CaptionNo, 7},
    };
    for (const auto& [text, code] : codes)
        if (caption == *text)
            return code;
    return 0;
}

} // namespace vellumark::dialogs
