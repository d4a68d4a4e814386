#pragma once
// The one way the program shows a message box: a request value that names
// the buttons and icon, the title, how long the box waits, and the window
// that asks for it. The box belongs to that window and stays above it (no
// owner: the active window).

#include <cstdint>
#include <functional>

#include <QString>

#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"

namespace vidlark {

struct BoxRequest {
    caixas::Botoes buttons = caixas::Aviso;
    QString title{};
    // Closes by itself after this long; 0: never.
    int32_t waitMs = 0;
    // Returns at once (with 0): a note that must not hold the caller's work.
    bool modeless = false;
    vellumark::VLWindowHandle owner = 0;
    // Asked while the box waits; once false, the box closes with 0.
    std::function<bool()> relevant{};
    // The prompt is caption markup; false: plain text.
    bool markup = true;
};

// The code of the button pressed (caixas::Resposta), 0 when none was.
int32_t showBox(const QString& prompt, const BoxRequest& request);

} // namespace vidlark
