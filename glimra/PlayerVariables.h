#pragma once
// The variables text the player reads: "name=value" pairs joined by "&",
// each value percent-encoded. The player takes `file` (the address to play),
// `autostart` and `repeat`; other names are passed over.

#include <QString>

namespace glimra {

struct PlayerVariables {
    QString file;          // decoded
    bool autostart = false;
    bool repeat = false;

    // The first value of each name counts; a flag is set by "true" (any case).
    static PlayerVariables parse(const QString& text);
};

// Whether the player may reach the address: http or https with a host.
// Local files, other schemes and texts that are no address are refused.
bool isPlayableAddress(const QString& address);

} // namespace glimra
