/*
 * Turns pictures of icon resources into icon handles and sends them to windows by message.
 * DefinirIcone asks carregarIconeRecurso for the large and the small size, and the latter keeps
 * each icon it makes in a map, so several windows may hold the same handle.
 */
#include "vidlark/core/modIcon.h"

#include <map>
#include <utility>

#include "platform/gdi/Gdi.h"
#include "platform/runtime/Errors.h"
#include "platform/win/Window.h"
#include "vidlark/core/ProgramIcon.h"

namespace vidlark {

uint64_t carregarIconeRecurso(const QString& Recurso, int largura, int altura)
{
    return plat::guard(uint64_t(0), [&]() -> uint64_t {
        // Only square icons are made: the picture is requested by one size, and the map's key
        // holds the width alone.
        if (largura != altura)
            return 0;
        static std::map<std::pair<QString, int>, plat::HICON> shared;
        // Upper-casing lets "exeicon" and "EXEICON" share one entry.
        const auto key = std::make_pair(Recurso.toUpper(), largura);
        if (const auto found = shared.find(key); found != shared.end())
            return found->second;
        const plat::Surface picture = iconResourcePicture(Recurso, largura);
        if (picture.isNull())
            return 0;
        plat::ICONINFO info;
        info.hbmColor = plat::CreateBitmapFromSurface(picture);
        info.hbmMask = plat::CreateBitmap(largura, altura, 1, 1, nullptr); // all 0: the alpha decides
        const plat::HICON icon = info.hbmColor && info.hbmMask ? plat::CreateIconIndirect(&info) : 0;
        // The icon has its own copies of the bitmaps, so both are released whether or not it was
        // made.
        plat::DeleteObject(info.hbmColor);
        plat::DeleteObject(info.hbmMask);
        // A failure is not remembered, and a later call tries again.
        if (icon)
            shared.emplace(key, icon);
        return icon;
    });
}

void DefinirIcone(uint64_t Janela, const QString& Recurso, bool TambemDono)
{
    plat::guard(false, [&] {
        plat::HWND top = 0;
        if (TambemDono) {
            top = Janela;
            // Stops at the first window without an owner; for an unowned window that is `Janela`
            // itself.
            for (plat::HWND owner = plat::GetWindow(top, plat::GW_OWNER); owner; owner = plat::GetWindow(top, plat::GW_OWNER))
                top = owner;
        }
        auto setIcon = [&](plat::WPARAM kind, plat::HICON icon) {
            // WM_SETICON with a null icon would remove the one the window has.
            if (!icon)
                return;
            if (TambemDono && top)
                plat::SendMessage(top, plat::WM_SETICON, kind, static_cast<plat::LPARAM>(icon));
            plat::SendMessage(Janela, plat::WM_SETICON, kind, static_cast<plat::LPARAM>(icon));
        };
        setIcon(plat::ICON_BIG, carregarIconeRecurso(Recurso, plat::GetSystemMetrics(plat::SM_CXICON),
                                                     plat::GetSystemMetrics(plat::SM_CYICON)));
        setIcon(plat::ICON_SMALL, carregarIconeRecurso(Recurso, plat::GetSystemMetrics(plat::SM_CXSMICON),
                                                       plat::GetSystemMetrics(plat::SM_CYSMICON)));
        return true;
    });
}

} // namespace vidlark
