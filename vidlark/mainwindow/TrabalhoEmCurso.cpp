/*
 * Chooses one refusal when several kinds of work overlap: the tests run in order of precedence and
 * the first match returns.
 */
#include "vidlark/mainwindow/TrabalhoEmCurso.h"

namespace vidlark {

const char16_t* TrabalhoEmCurso::motivo() const
{
    if (tem(Trabalho::LeituraLista))
        return kLendoLista;
    if (tem(Trabalho::Plugin))
        return kVerificandoDownload;
    if (tem(Trabalho::Conversao))
        return kConvertendoArquivo;
    // The folder copy only picks between these two texts; alone it gives none.
    if (tem(Trabalho::Finalizacao))
        return tem(Trabalho::CopiaParaPasta) ? kCopiandoParaPasta : kFinalizandoDownload;
    if (tem(Trabalho::Download) || tem(Trabalho::Execucao))
        return kDownloadIniciado;
    return tem(Trabalho::Copia) ? kCopiandoArquivo : nullptr;
}

} // namespace vidlark
