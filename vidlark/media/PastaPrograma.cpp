/*
 * Joins fixed subfolders and file names onto the application's own folder as plain text; whether
 * the file exists is left to the caller.
 */
#include "vidlark/media/PastaPrograma.h"

#include "platform/forms/App.h"

namespace vidlark {

QString PastaPrograma()
{
    return plat::forms::App().Path();
}

QString ArquivoFormulario(const QString& nome)
{
    return PastaPrograma() + QStringLiteral("/Forms/") + nome + QStringLiteral(".json");
}

QString ArquivoMidia(const QString& nome)
{
    return PastaPrograma() + QStringLiteral("/Media/") + nome;
}

} // namespace vidlark
