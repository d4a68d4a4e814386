#pragma once
// What the program knows of an available update, and the version check
// against the maker's update service.
//
// Five program-wide texts, each with its getter and setter: filled by the
// splash from the start-up reply or by VerificarAtualizacao, read by the
// update assistant.
//
// The update service's address comes from the option VIDLARK_UPDATE_HOST
// (a host name, "https://" put in front, or an address with its own
// scheme); without it no check is made. Versions are compared as (major,
// minor, revision), never as their digits run together.

#include <compare>
#include <optional>

#include <QString>

namespace vidlark {

QString ParametrosInstalador();
void setParametrosInstalador(const QString& valor);
QString DataAtualizacao();
void setDataAtualizacao(const QString& valor);
QString UrlInstalador();
void setUrlInstalador(const QString& valor);
QString VersaoWeb();
void setVersaoWeb(const QString& valor);
QString VersaoInstalada();
void setVersaoInstalada(const QString& valor);

struct Versao {
    int major = 0;
    int minor = 0;
    int revision = 0;
    auto operator<=>(const Versao&) const = default;
};

// The running program's version.
Versao VersaoPrograma();
// "major.minor.revision" with the revision in at least two digits (5.1.04).
QString TextoVersao(const Versao& versao);
// A version as the update service writes it: "6.0.00" (dotted), or the
// digits run together ("5105": the last two the revision, the one before
// them the minor version, the rest the major version). None for anything
// else.
std::optional<Versao> LerVersao(const QString& texto);

// The installer's date ("InstallDate" of its uninstall record), empty when
// there is none.
QString DataInstalacao();

// Asks the update service whether it offers a version newer than the
// running one; when it does, fills VersaoWeb, DataAtualizacao, UrlInstalador
// (each only when the reply holds its field) and VersaoInstalada, and
// returns true. ParametrosInstalador is the caller's. Never fails.
bool VerificarAtualizacao(const QString& AppId, const QString& InstallCode);

// The address VerificarAtualizacao asks (`rnd` passed in, for tests); empty
// without an update service.
QString enderecoVerificacao(const QString& AppId, const QString& InstallCode, const QString& DateInstall,
                            const QString& DateUpdate, int rnd);

} // namespace vidlark
