#pragma once
// What the other windows (the converters, the burner) use of the main
// window: its shut-down hand-off, whether it sits minimised in the tray, and
// a balloon on its tray icon. The main window implements it and registers
// itself with setFrmPrincipal while it is loaded; until then (and in tests
// that register a recorder) the windows reach whatever is registered, or
// nothing.
//
// Header only: the main window's folder builds its own library, and the
// windows that call it link none of it.

#include <cstdint>

#include <QString>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

class IFrmPrincipal {
public:
    virtual ~IFrmPrincipal() = default;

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

namespace detail {
inline IFrmPrincipal*& frmPrincipalSlot()
{
    static IFrmPrincipal* registered = nullptr;
    return registered;
}
} // namespace detail

// The main window as registered; null while none is.
inline IFrmPrincipal* frmPrincipal()
{
    return detail::frmPrincipalSlot();
}

// Registers the main window (null: none); returns the one it replaces.
inline IFrmPrincipal* setFrmPrincipal(IFrmPrincipal* window)
{
    IFrmPrincipal* previous = detail::frmPrincipalSlot();
    detail::frmPrincipalSlot() = window;
    return previous;
}

} // namespace vidlark
