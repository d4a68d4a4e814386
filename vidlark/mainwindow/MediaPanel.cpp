// The media information of the current row's finished file, in the seven
// labels of the panel below the list.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <QFileInfo>

#include "platform/runtime/Numbers.h"
#include "vellumark/util/VL.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

namespace vidlark {

void MainWindowCore::CarregarInformacoesArquivo(const std::optional<ContagemDownloads>& contados)
{
    const auto self = shared_from_this();
    IDownloadGrid& g = grid();
    const QString arquivo = g.CellText(g.Row(), coluna::Arquivo).trimmed();
    QStringList valores(7, QStringLiteral("-"));
    // A plain test of the name: no pattern in a list file's text expands.
    if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile()) {
        clsMediaInfoFile info;
        info.OpenFile(arquivo);
        vellumark::VL vl;
        valores = {info.General_Duration(),
                   vl.VL_FormatarBytes(plat::Val(info.General_FileSize())),
                   info.Video_Resolution(),
                   // A whole number however large ("1020000", not "1.02e+06").
                   QString::number(plat::roundToInt64(info.Video_FrameCount()).value_or(0)),
                   info.Video_FrameRate(),
                   info.Audio_Channels(),
                   info.Audio_BitRate()};
        info.CloseFile();
        for (QString& valor : valores)
            if (valor.isEmpty())
                valor = QStringLiteral("-");
    }
    host().MostrarInformacoesArquivo(valores);
    if (gone())
        return;
    AtualizaEstatisticas(contados);
}

} // namespace vidlark
