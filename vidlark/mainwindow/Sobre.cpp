/*
 * Works out the about window's texts as plain values, keeping the reading of the running system in
 * one function and the interpretation of its text in another, which therefore works on any
 * os-release text.
 */
#include "vidlark/mainwindow/Sobre.h"

#include "platform/runtime/Options.h"
#include "vidlark/core/SistemaOperacional.h"

namespace vidlark {

QString TextoVersaoPrograma(int32_t major, int32_t minor, int32_t revision)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision, 2, 10, QLatin1Char('0'));
}

SistemaOperacional SistemaDe(const QString& osRelease, const QString& kernel)
{
    SistemaOperacional s;
    s.plataforma = ValorOsRelease(osRelease, QStringLiteral("NAME"));
    if (s.plataforma.isEmpty())
        s.plataforma = QStringLiteral("Linux");
    s.versao = ValorOsRelease(osRelease, QStringLiteral("VERSION_ID"));
    s.revisao = kernel;
    return s;
}

SistemaOperacional LerSistemaOperacional()
{
    return SistemaDe(TextoOsRelease(), VersaoKernel());
}

ContaSobre ContaParaSobre(const QString& id, const QString& nome, const QString& email, const QString& usuario)
{
    ContaSobre c;
    // Blankness is judged on the trimmed text, but the text is shown untrimmed: " 7 " gives "<b> 7
    // </b>".
    c.id = id.trimmed().isEmpty() ? QStringLiteral("0") : QStringLiteral("<b>") + id + QStringLiteral("</b>");
    c.nome = nome.trimmed().isEmpty() ? usuario : nome;
    c.email = email.trimmed().isEmpty() ? QStringLiteral("Vidlark Team™") : email;
    return c;
}

QString HostSiteFabricante()
{
    return plat::option(QStringLiteral("VIDLARK_SITE_HOST"), QStringLiteral("www.vidlark.example"));
}

} // namespace vidlark
