#pragma once
// What the about window shows, worked out without the window: the
// program's version text, the operating system's name, version and build
// (from os-release and uname), and the account lines with their stand-ins.

#include <cstdint>

#include <QString>

namespace vidlark {

// major "." minor "." revision as two digits at least: 4, 1, 2 give "4.1.02".
QString TextoVersaoPrograma(int32_t major, int32_t minor, int32_t revision);

struct SistemaOperacional {
    QString plataforma; // os-release's NAME ("Linux" without one)
    QString versao;     // os-release's VERSION_ID
    QString revisao;    // the kernel's release
};

// From an os-release text and the kernel's release.
SistemaOperacional SistemaDe(const QString& osRelease, const QString& kernel);
// The running system.
SistemaOperacional LerSistemaOperacional();

struct ContaSobre {
    QString id, nome, email; // the captions of lblReg(0), (1) and (2)
};
// The account block from settings 2, 3 and 1 and the user's login name:
// the id in bold ("0" when blank), the name (the login name when blank),
// the e-mail ("Vidlark Team™" when blank).
ContaSobre ContaParaSobre(const QString& id, const QString& nome, const QString& email, const QString& usuario);

// The host of the maker's site that the window shows and opens (option
// VIDLARK_SITE_HOST).
QString HostSiteFabricante();

} // namespace vidlark
