/*
 * Treats an empty path from plat::findHelperProgram as dvdauthor not installed. InstalarDVDAuthor
 * repeats that check before it shows its box, while the two MSXML functions return true without
 * looking at anything.
 */
#include "vidlark/media/modArquivosAdicionais.h"

#include "platform/runtime/Errors.h"
#include "platform/shell/Folders.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/ProgramTitle.h"
#include "vidlark/media/Caixas.h"
#include "vidlark/media/ConversaoLote.h"

namespace vidlark {

bool DVDAuthorInstalado()
{
    return plat::guard(false, [] { return !plat::findHelperProgram(QStringLiteral("dvdauthor")).isEmpty(); });
}

bool InstalarDVDAuthor()
{
    return plat::guard(false, [] {
        if (DVDAuthorInstalado())
            return true;
        showBox(QStringLiteral("<b>Atenção</b>: O programa <b>dvdauthor</b>, que cria os DVDs de vídeo, "
                               "não está instalado.<br><br>Instale o pacote <b>dvdauthor</b> do sistema "
                               "(por exemplo: <b>sudo apt install dvdauthor</b>) e tente novamente."),
                {.buttons = caixas::Aviso, .title = kTituloAplicacao.toString()});
        // Closing the box changes nothing on the machine, so the answer stays false; the user
        // installs the package outside the program.
        return false;
    });
}

bool MSXMLInstalado()
{
    return true;
}

bool InstalarMSXML6()
{
    return true;
}

} // namespace vidlark
