#pragma once
// What a message box's Buttons value gives below the prompt: which of the
// three buttons are shown and with which captions, which one has the focus,
// the message icon and the sound; where the buttons stand; the prompt's
// minimum width; and the result code a caption yields.
//
// The 27 values of the box's table keep the table's rows. Any other value
// is built from its parts, so that every box can be closed: the button set
// from the low bits (0 to 5, else OK alone), the icon by the icon flag
// (16, 32, 48, 64, or by the set without one), 256 focusing the second
// button when there is one.

#include <array>
#include <cstdint>

#include <QString>

namespace vellumark::dialogs {

// Captions; the letter behind "&" is the button's key.
inline const QString CaptionOk = QStringLiteral("&Ok");
inline const QString CaptionCancel = QStringLiteral("&Cancelar");
inline const QString CaptionAbort = QStringLiteral("&Abortar");
inline const QString CaptionRetry = QStringLiteral("&Repetir");
inline const QString CaptionIgnore = QStringLiteral("&Ignorar");
inline const QString CaptionYes = QStringLiteral("&Sim");
inline const QString CaptionNo = QStringLiteral("&Não");

// Message icons (resource 100 + number of type "USMSGBOX").
enum class MsgIcon : int { Information = 1, Warning = 2, Question = 3, Error = 4 };
// Message sounds (resource of type "SOUNDS").
enum class MsgSound : int { Information = 101, Warning = 102, Error = 103 };

struct ButtonArrangement {
    int count = 1; // buttons shown, OButton(0) first
    std::array<QString, 3> captions;
    int focus = 0;             // the button with tab position 0
    bool leftToRightTabs = false; // three-button rows number the tab positions 0, 1, 2
    MsgIcon icon = MsgIcon::Information;
    MsgSound sound = MsgSound::Information;
    bool centreWithoutOffset = false; // the one-button row of 32 has no 2-twip offset
    bool inTable = true;       // one of the 27 values
};

ButtonArrangement arrangeButtonsFor(int32_t Buttons);

// Left of each button used and their common Top (twips), for a window of
// W x H and the buttons' own widths.
struct ButtonPlaces {
    std::array<float, 3> left{};
    float top = 0;
};
ButtonPlaces placeButtons(const ButtonArrangement& arrangement, float W, float H, const std::array<float, 3>& widths);

// The prompt label's minimum width (twips) for a Buttons value; 0: none.
int minimumPromptWidth(int32_t Buttons);

// 1 OK ... 7 No for the seven captions (exact, case-sensitive); 0 for any
// other caption.
int32_t resultCodeForCaption(const QString& caption);

} // namespace vellumark::dialogs
