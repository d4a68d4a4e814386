/*
 * Parses the item texts into menu entries, shows them as a popup menu and returns the chosen
 * number. MostrarMenu only adds the pointer's position and hands over to MostrarMenuEm.
 */
#include "vidlark/core/modMenu.h"

#include <optional>
#include <vector>

#include "platform/forms/PopupMenuList.h"
#include "platform/runtime/Errors.h"
#include "platform/win/Input.h"

namespace vidlark {

namespace {

// The menu's entries; none when an element has no "|".
std::optional<std::vector<plat::forms::PopupMenuItem>> entriesOf(const QStringList& items)
{
    std::vector<plat::forms::PopupMenuItem> entries;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The first bar ends the text and the next one, if any, ends the kind: "Abrir|texto|x"
        // gives "Abrir" and "TEXTO".
        const qsizetype bar = items[i].indexOf(QLatin1Char('|'));
        if (bar < 0)
            return std::nullopt;
        const QString text = items[i].left(bar);
        const QString kind = items[i].mid(bar + 1).section(QLatin1Char('|'), 0, 0).toUpper();
        // Numbers follow the list position, not the entries added, so callers can map a choice
        // straight back to their list.
        const int number = static_cast<int>(i + 1);
        if (kind == QLatin1String("TEXTO"))
            entries.push_back({number, text, false, false});
        else if (kind == QLatin1String("DESABILITADO"))
            entries.push_back({number, text, true, false});
        else if (kind == QLatin1String("SEPARADOR"))
            entries.push_back({number, QString(), false, true});
    }
    return entries;
}

} // namespace

int32_t MostrarMenuEm(uint64_t Janela, int32_t X, int32_t Y, const QStringList& Itens)
{
    return plat::guard(int32_t(0), [&]() -> int32_t {
        const auto entries = entriesOf(Itens);
        if (!entries)
            return 0;
        return plat::forms::showPopupMenu(*entries, Janela, X, Y);
    });
}

int32_t MostrarMenu(uint64_t Janela, const QStringList& Itens)
{
    return plat::guard(int32_t(0), [&] {
        // Starts at 0,0, which stands if the pointer's position is not filled in.
        plat::POINT at{};
        plat::GetCursorPos(&at);
        return MostrarMenuEm(Janela, at.x, at.y, Itens);
    });
}

} // namespace vidlark
