#pragma once
// Answers for modal boxes and dialogs on the headless display.
//
// Nobody can press a button on the headless display, so a test gives the
// answers in advance, in the order the boxes and dialogs will open. A box or
// dialog that opens and finds no answer for it (or an answer for another kind
// of box at the head of the queue) does not wait: it ends at once as if
// cancelled (a message box returns 0) and reports the fact loudly through
// the unanswered-modal handler, which prints a message by default and which a
// test may turn into a failure. A message box with a time-out needs no
// answer: the runtime's box closes by itself at once, the library's themed
// boxes run until their own timer closes them.
//
// Every box and dialog shown, headless or not, is recorded in order.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/win/Types.h"

namespace plat {

enum class ModalKind {
    MessageBox,
    OpenFile,
    SaveFile,
    Folder,
    Colour,
    Font,
};

// A font as the font dialog gives and takes it.
struct FontChoice {
    QString family;
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // The weight chosen (400 regular, 600 semi-bold, 700 bold, ...); 0: as
    // `bold` says.
    int weight = 0;

    int effectiveWeight() const { return weight ? weight : (bold ? 700 : 400); }
    bool operator==(const FontChoice&) const = default;
};

struct ModalAnswer {
    ModalKind kind = ModalKind::MessageBox;
    // False: the user cancelled (dialogs) or closed the box without an answer.
    bool accepted = true;
    // A dialog that could not be shown.
    bool failed = false;
    // Message box: the result code (1 OK ... 7 No). The library's themed
    // boxes press the button that yields it (through its Click); 0 closes
    // the box without a button.
    int result = 0;
    // Message box: no answer given here; the box runs its modal loop on the
    // headless display's queued keys and clicks (and its timers) like a box
    // on a screen. The runtime's plain box cannot, and returns 0.
    bool runOnInput = false;
    // Open (one or more), save (one) or folder (one) dialog.
    QStringList paths;
    // Open and save dialogs: the 1-based filter the user left selected; 0
    // keeps the one the dialog opened with.
    int filterIndex = 0;
    // Colour dialog: 0x00BBGGRR, and the custom colours the user left
    // (none: as the dialog showed them).
    uint32_t colour = 0;
    std::optional<std::array<uint32_t, 16>> customColours;
    FontChoice font;
    // Runs as the box or dialog takes this answer: what happened while the
    // user looked at it (the program's loop runs under every box).
    std::function<void()> whileShown;

    static ModalAnswer messageBox(int result);
    static ModalAnswer messageBoxOnInput();
    static ModalAnswer openFiles(const QStringList& paths, int filterIndex = 0);
    static ModalAnswer saveFile(const QString& path, int filterIndex = 0);
    static ModalAnswer folder(const QString& path);
    static ModalAnswer chosenColour(uint32_t colour);
    static ModalAnswer chosenFont(const FontChoice& font);
    static ModalAnswer cancel(ModalKind kind);
    static ModalAnswer failure(ModalKind kind);
};

// What was shown: the title and the text (prompt) of a message box, the
// title of a dialog, and how it ended.
struct ModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    QString title;
    QString text;
    // The owner window of a dialog.
    HWND owner = 0;
    // The style number of a message box.
    int style = 0;
    int timeoutMs = 0;
    // A headless box or dialog that found no answer for it.
    bool unanswered = false;
};

void queueModalAnswer(const ModalAnswer& answer);
size_t pendingModalAnswers();
void clearModalAnswers();

std::vector<ModalRequest> modalRequests();
void clearModalRequests();

using UnansweredModalHandler = std::function<void(const ModalRequest&)>;
// Returns the previous handler; an empty one restores the default (a message
// on standard error).
UnansweredModalHandler setUnansweredModalHandler(UnansweredModalHandler handler);

// For the boxes and dialogs of this layer: records `request` and, headless,
// takes the answer for it from the queue. Null when none fits (the handler
// has been told).
const ModalAnswer* takeModalAnswer(ModalRequest request, ModalAnswer& storage);
// Records a box or dialog shown on a real display.
void recordModalRequest(const ModalRequest& request);

} // namespace plat
