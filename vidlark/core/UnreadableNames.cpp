/*
 * Builds the refusal from the unreadable part of a path, naming only its last segment and fitting
 * the advice and the markup to the arguments.
 */
#include "vidlark/core/UnreadableNames.h"

#include "platform/runtime/ReadableNames.h"
#include "vellumark/util/VL.h"

namespace vidlark {

QString AvisoNomeIlegivel(const QString& caminho, bool arquivo, FormaAviso forma)
{
    const QString parte = plat::unreadablePart(caminho);
    if (parte.isEmpty())
        return {};
    const QString nome = parte.mid(parte.lastIndexOf(QLatin1Char('/')) + 1);
    // A part as long as the whole path ends in the file's own name; a shorter one ends in a folder
    // above it.
    const bool doArquivo = arquivo && parte.size() == caminho.size();
    const QString conselho = doArquivo ? QStringLiteral("Renomeie o arquivo ou escolha outro.") : QStringLiteral("Renomeie a pasta ou escolha outra.");
    const QString texto = QStringLiteral(" contém caracteres que o Vidlark não consegue ler. ") + conselho;
    if (forma == FormaAviso::Dica)
        return QStringLiteral("O nome \"") + nome + QLatin1Char('"') + texto;
    // The name is escaped because these forms are markup.
    const QString motivo = QStringLiteral("O nome <b>") + vellumark::VL::MarkupLiteral(nome) + QStringLiteral("</b>") + texto;
    return forma == FormaAviso::Motivo ? motivo : QStringLiteral("<b>Atenção</b>: ") + motivo;
}

} // namespace vidlark
