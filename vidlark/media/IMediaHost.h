#pragma once
// What the media windows (the converters, the burner) ask of the window
// that hosts them, the main window: its shut-down hand-off, whether it sits
// minimised in the tray, and a balloon on its tray icon. The main window
// implements it; the program's start-up hands it to each media window by
// its constructor (tests hand a recorder; null: no main window).

#include <cstdint>

#include <QString>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

class IMediaHost {
public:
    virtual ~IMediaHost() = default;

    // The shut-down hand-off: asks the busy windows to tick their shut-down
    // option, or starts the shut-down countdown when nothing is busy.
    virtual void VerificarDesligamento() = 0;
    // The window sits minimised in the tray: minimised with "Minimizar para
    // a bandeja do Windows" ticked, and a tray shows its icon. Where no tray
    // takes the icon the window stays on the taskbar, and reports are boxes.
    virtual bool NaBandeja() const = 0;
    // A balloon on the program's tray icon (USSysTrayEx.BalloonTipShow):
    // Style 1 information, 3 error; TimeOut in milliseconds.
    virtual void BalloonTipShow(const QString& Title, const QString& Message, int32_t Style, int32_t TimeOut) = 0;
    // The window that owns the windows it opens (null: none).
    virtual plat::forms::Form* Formulario() = 0;
};

} // namespace vidlark
