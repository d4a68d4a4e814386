/*
 * Reads a key's value out of os-release text and asks uname for the kernel's release; an
 * unreadable file gives empty text, in which every key is simply absent.
 */
#include "vidlark/core/SistemaOperacional.h"

#include <sys/utsname.h>

#include <QFile>
#include <QStringList>

namespace vidlark {

QString ValorOsRelease(const QString& texto, const QString& chave)
{
    QString encontrado;
    for (const QString& linhaBruta : texto.split(QLatin1Char('\n'))) {
        const QString linha = linhaBruta.trimmed();
        // The "=" belongs to the match, so "VERSION" does not pick up a "VERSION_ID=" line.
        if (!linha.startsWith(chave + QLatin1Char('=')))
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
                // Taking the next character here keeps an escaped quote from closing the value:
                // "a\"b" gives a"b. Inside single quotes a backslash stays literal.
                out += valor[++i];
            } else {
                out += c;
            }
        }
        encontrado = out;
    }
    return encontrado;
}

QString TextoOsRelease()
{
    // The second path is tried only when the first cannot be opened, not when it is empty.
    for (const char* caminho : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(caminho));
        // A small text file: what lies beyond its first 64 KiB is not read.
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.read(64 * 1024));
    }
    return QString();
}

QString VersaoKernel()
{
    utsname nomes{};
    return ::uname(&nomes) == 0 ? QString::fromLocal8Bit(nomes.release) : QString();
}

} // namespace vidlark
