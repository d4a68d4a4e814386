#pragma once
// The program's task-bar button for one top-level window: progress state and
// value, through the desktop's launcher entry (see plat::forms::TaskbarButton;
// the entry belongs to the program, so every window of it shares one).
// Overlay icons, thumbnail clips, thumbnail tool tips and thumbnail tool-bar
// buttons have no counterpart on Linux desktops: those members do nothing
// and return 0, and ButtonPressed is never raised.
//
// Every member returns the task bar's result, 0 (S_OK), or 0 when it does
// nothing.

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/forms/Event.h"

namespace vellumark {

class ITaskBarList3 {
public:
    // tbpFlags: the task bar's progress state (0, 1, 2, 4 or 8).
    int32_t SetProgressState(intptr_t hWnd, int32_t tbpFlags);
    // Both values widened to 64 bits.
    int32_t SetProgressValue(intptr_t hWnd, uint32_t ullCompleted, uint32_t ullTotal);
    int32_t SetOverlayIcon(intptr_t hWnd, intptr_t hIcon, const QString& pszDescription);
    int32_t SetThumbnailClip(intptr_t hWnd, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    int32_t SetThumbnailTooltip(intptr_t hWnd, const QString& pszTip);
    int32_t ThumbBarAddButtons(intptr_t hWnd, int32_t cButtons, const std::vector<intptr_t>& icons);

    // ButtonId: the index of the thumbnail button clicked.
    plat::forms::Event<int16_t> ButtonPressed;
};

} // namespace vellumark
