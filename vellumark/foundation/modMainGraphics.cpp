#include "vellumark/foundation/modMainGraphics.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/gdiplus/GdiPlus.h"
#include "platform/runtime/Errors.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace vellumark::modMain {

namespace {

// The version record the probe reads: an NT-family system, version 6.1.
struct SystemFacts {
    bool probed = false;
    bool nt = false;
    bool vistaOrOlder = true;
};

SystemFacts& facts()
{
    static SystemFacts f;
    return f;
}

void probe()
{
    SystemFacts& f = facts();
    if (f.probed)
        return;
    constexpr uint32_t platformId = 2, major = 6, minor = 1;
    f.nt = (platformId & 2) == 2;
    f.vistaOrOlder = major < 6 || (major == 6 && minor < 1);
    f.probed = true;
}

} // namespace

void Main()
{
    probe();
}

bool IsNT()
{
    probe();
    return facts().nt;
}

bool IsVistaOrOlder()
{
    // Valid from the first call, whether or not Main has run.
    probe();
    return facts().vistaOrOlder;
}

int32_t DrawTextCompat(plat::HDC hDC, const QString& Text, int32_t Count, plat::RECT* Rect, int32_t Format)
{
    if (Text.isNull())
        return 0;
    return plat::guard(0, [&] { return plat::DrawText(hDC, Text, Count, Rect, static_cast<unsigned>(Format)); });
}

void SetWindowAlpha(plat::HWND Window, uint8_t Alpha)
{
    if (!IsNT() || !plat::IsWindow(Window))
        return;
    // The layered bit joins the styles the window has (replacing them would
    // drop its taskbar button, tool-window and topmost styles).
    const plat::LONG_PTR ex = plat::GetWindowLong(Window, plat::GWL_EXSTYLE);
    plat::SetWindowLong(Window, plat::GWL_EXSTYLE, ex | plat::WS_EX_LAYERED);
    plat::SetLayeredWindowAttributes(Window, 0, Alpha, plat::LWA_ALPHA);
}

bool ApiFunctionExists(const QString& ProcName, const QString& ModuleName)
{
    QString module = ModuleName.trimmed().toLower();
    if (module.endsWith(QLatin1String(".dll")))
        module.chop(4);
    if (module == QLatin1String("user32"))
        return ProcName == QLatin1String("TrackMouseEvent");
    if (module == QLatin1String("comctl32"))
        return ProcName == QLatin1String("_TrackMouseEvent");
    if (module == QLatin1String("gdiplus"))
        return plat::gdiplus::gdiplusAvailable() && (ProcName == QLatin1String("GdiplusStartup") || ProcName == QLatin1String("GdiplusShutdown"));
    return false;
}

void TrackMouseLeave(plat::HWND hWnd)
{
    const bool user32 = ApiFunctionExists(QStringLiteral("TrackMouseEvent"), QStringLiteral("User32"));
    if (!user32 && !ApiFunctionExists(QStringLiteral("_TrackMouseEvent"), QStringLiteral("Comctl32")))
        return;
    // Both entries lead to the window layer's tracking.
    plat::TRACKMOUSEEVENT tme;
    tme.dwFlags = plat::TME_LEAVE;
    tme.hwndTrack = hWnd;
    tme.dwHoverTime = 0;
    plat::TrackMouseEvent(&tme);
}

} // namespace vellumark::modMain
