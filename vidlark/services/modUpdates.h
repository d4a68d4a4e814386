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

#include <QString>

#include "vidlark/services/ServiceReplies.h"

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

// The running program's version.
Versao VersaoPrograma();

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
