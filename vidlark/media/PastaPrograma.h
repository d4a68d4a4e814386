#pragma once
// Where the media windows find what ships in the program folder: their
// form files (Forms/<name>.json) and the pictures they load at run time
// (Media/<name>).

#include <QString>

namespace vidlark {

// The program folder, without a trailing "/".
QString PastaPrograma();
QString ArquivoFormulario(const QString& nome);
QString ArquivoMidia(const QString& nome);

} // namespace vidlark
