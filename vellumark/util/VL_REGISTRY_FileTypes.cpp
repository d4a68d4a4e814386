/*
 * Registers a file type under HKCR: the extension's key names a type key, which holds the
 * description, one shell verb with its command and, if given, an icon.
 */
#include "vellumark/util/VL_REGISTRY.h"

#include "platform/runtime/Errors.h"

namespace vellumark {

std::int32_t VL_REGISTRY::addShell(QString& Extensao, const QString& Descricao, const QString& Menu,
                                   const QString& Texto, const QString& Comando, const QString& Icone)
{
    return plat::guard<std::int32_t>(0, [&] {
        // Lowercases the caller's own string too; "TXT" without a dot yields the keys ".txt" and
        // "txtfile".
        Extensao = Extensao.toLower();
        const QString e = Extensao;
        const QString type = QStringLiteral("HKCR\\") + e + QStringLiteral("file");
        const QString verb = type + QStringLiteral("\\shell\\") + Menu;
        // Every step is tried, whatever the earlier ones gave.
        bool ok = WriteString(QStringLiteral("HKCR\\.") + e, QStringLiteral("@"), e + QStringLiteral("file")) != 0;
        // WriteString stands left of && so an earlier failure cannot short-circuit it.
        ok = WriteString(type, QStringLiteral("@"), Descricao) != 0 && ok;
        ok = WriteString(verb, QStringLiteral("@"), Texto) != 0 && ok;
        ok = WriteString(verb + QStringLiteral("\\command"), QStringLiteral("@"), Comando) != 0 && ok;
        if (!Icone.isEmpty())
            ok = WriteString(type + QStringLiteral("\\DefaultIcon"), QStringLiteral("@"), Icone) != 0 && ok;
        return ok ? 1 : 0;
    });
}

} // namespace vellumark
