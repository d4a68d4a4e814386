#include "vidlark/mainwindow/Sobre.h"

#include <sys/utsname.h>

#include <QFile>
#include <QStringList>

#include "platform/runtime/Options.h"

namespace vidlark {

QString TextoVersaoPrograma(int32_t major, int32_t minor, int32_t revision)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision, 2, 10, QLatin1Char('0'));
}

QString ValorOsRelease(const QString& texto, const QString& chave)
{
    QString encontrado;
    for (const QString& linhaBruta : texto.split(QLatin1Char('\n'))) {
        const QString linha = linhaBruta.trimmed();
        if (linha.startsWith(QLatin1Char('#')) || !linha.startsWith(chave + QLatin1Char('=')))
            continue;
        const QString valor = linha.mid(chave.size() + 1);
        QString out;
        QChar aspas;
        for (qsizetype i = 0; i < valor.size(); ++i) {
            const QChar c = valor[i];
            if (aspas.isNull() && (c == u'"' || c == u'\'')) {
                aspas = c;
            } else if (!aspas.isNull() && c == aspas) {
                aspas = QChar();
            } else if (c == u'\\' && aspas != u'\'' && i + 1 < valor.size()) {
                out += valor[++i];
            } else {
                out += c;
            }
        }
        encontrado = out; // the last assignment wins, as in a shell
    }
    return encontrado;
}

SistemaOperacional SistemaDe(const QString& osRelease, const QString& kernel, const QString& release)
{
    SistemaOperacional s;
    s.plataforma = ValorOsRelease(osRelease, QStringLiteral("NAME"));
    if (s.plataforma.isEmpty())
        s.plataforma = kernel;
    s.versao = ValorOsRelease(osRelease, QStringLiteral("VERSION_ID"));
    s.revisao = release;
    return s;
}

SistemaOperacional LerSistemaOperacional()
{
    QString texto;
    for (const char* caminho : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(caminho));
        // A small text file: anything larger is not one.
        if (f.open(QIODevice::ReadOnly)) {
            texto = QString::fromUtf8(f.read(64 * 1024));
            break;
        }
    }
    utsname nomes{};
    if (uname(&nomes) != 0)
        return SistemaDe(texto, QString(), QString());
    return SistemaDe(texto, QString::fromLocal8Bit(nomes.sysname), QString::fromLocal8Bit(nomes.release));
}

ContaSobre ContaParaSobre(const QString& id, const QString& nome, const QString& email, const QString& usuario)
{
    ContaSobre c;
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
