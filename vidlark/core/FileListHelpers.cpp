/*
 * Gathers small services for the program's windows: they fill grid rows from media files, choose
 * extensions and free file names, format values as text and act on labels and loaded forms. The
 * functions keep no state of their own beyond constant lists. Most run their body inside
 * plat::guard with a default result, while the two that read media contents catch exceptions
 * themselves and report them through TratarErro with the row's grid or the path. Some let the
 * message loop run, so event handlers of the windows may execute before the call returns.
 */
#include "vidlark/core/FileListHelpers.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QFileInfo>
#include <QStringList>

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/FreeName.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/flexgrid/IFlexGrid.h"
#include "vellumark/controls/label/ILabel.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

namespace vidlark {

namespace {

// Bounds the search for a free name, so a folder full of copies ends in an empty result.
constexpr int kHighestCopyNumber = 32767;

// The grid's name for error reports (the control's, when it is one).
QString nameOf(const vellumark::IFlexGrid& grid)
{
    const auto* control = dynamic_cast<const plat::forms::Control*>(&grid);
    return control ? control->Name() : QString();
}

// The first entry of a blank-separated list found among the extensions
// downloads usually have, else the list's first entry.
QString preferredExtension(const QString& list)
{
    static const QStringList preferred{
        QStringLiteral("mp4"), QStringLiteral("webm"), QStringLiteral("flv"), QStringLiteral("mp3"),
        QStringLiteral("m4a"), QStringLiteral("mkv"),  QStringLiteral("ogg"), QStringLiteral("avi"),
        QStringLiteral("wmv"), QStringLiteral("mov"),  QStringLiteral("3gp"),
    };
    const QStringList entries = list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The order of the preferred list decides, not that of the entries: "mov m4a mp4" gives "mp4".
    // The spelling returned is the lower-case one from here, whatever case the entry had.
    for (const QString& wanted : preferred)
        if (entries.contains(wanted, Qt::CaseInsensitive))
            return wanted;
    return entries.isEmpty() ? QString() : entries.first();
}

} // namespace

void AtualizarLista(vellumark::IFlexGrid& Grid, int32_t PrimeiraLinha)
{
    // One try spans the whole loop: an exception in one row is reported once, and the rows after
    // it stay as they were.
    try {
        vellumark::VL vl;
        for (int32_t row = 0; row < Grid.ListCount(); ++row) {
            // With PrimeiraLinha 5, rows 0 to 4 only get their status reset and keep the size and
            // duration they show.
            if (row < PrimeiraLinha) {
                Grid.setCellText(row, 3, QStringLiteral("Aguardando..."));
                continue;
            }
            clsMediaInfoFile media;
            const QString path = Grid.CellText(row, 0);
            media.OpenFile(path);
            Grid.setCellText(row, 1, vl.VL_FormatarBytes(static_cast<double>(TamanhoArquivo(path))));
            // Eight characters are the length of "hh:mm:ss"; whatever follows them is cut off.
            Grid.setCellText(row, 2, media.General_Duration().left(8));
            Grid.setCellText(row, 3, QStringLiteral("Aguardando..."));
            media.CloseFile();
        }
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("modGeneral"), QStringLiteral("AtualizarLista(") + nameOf(Grid) + QLatin1Char(')'), e);
    }
}

bool ExtensaoMidiaValida(const QString& Nome)
{
    return plat::guard(false, [&] {
        if (!Nome.contains(QLatin1Char('.')))
            return false;
        static const QStringList valid{
            QStringLiteral(".3g2"),  QStringLiteral(".3gp"),   QStringLiteral(".avi"),  QStringLiteral(".flv"),
            QStringLiteral(".flac"), QStringLiteral(".m4a"),   QStringLiteral(".m4v"),  QStringLiteral(".mkv"),
            QStringLiteral(".mov"),  QStringLiteral(".mp3"),   QStringLiteral(".mp4"),  QStringLiteral(".mpeg"),
            QStringLiteral(".mpg"),  QStringLiteral(".rm"),    QStringLiteral(".rmvb"), QStringLiteral(".swf"),
            QStringLiteral(".vob"),  QStringLiteral(".wma"),   QStringLiteral(".wmv"),  QStringLiteral(".wav"),
            QStringLiteral(".ogg"),  QStringLiteral(".3gpp"),  QStringLiteral(".3gpp2"), QStringLiteral(".k3g"),
            QStringLiteral(".mqv"),  QStringLiteral(".ismv"),  QStringLiteral(".isma"), QStringLiteral(".f4v"),
            QStringLiteral(".m4b"),  QStringLiteral(".m4p"),
        };
        vellumark::VL vl;
        // The list holds lower-case entries with their dot, so the extension has to arrive with
        // its dot and be lowered first: ".MP4" matches as ".mp4".
        return valid.contains(vl.VL_ArquivoExtensao(Nome).toLower());
    });
}

QString ExtensaoArquivo(const QString& Caminho)
{
    try {
        clsMediaInfoFile media;
        media.OpenFile(Caminho);
        // A codec list, when there is one, wins over the format's list, and its first entry is
        // taken without regard to the preferred order.
        const QString codecList = media.General_CodecExtensions().trimmed();
        // Today's library leaves the codec extensions empty for every
        // container; the format's own list names them, rare names first.
        const QString extension = !codecList.isEmpty() ? codecList.section(QLatin1Char(' '), 0, 0).trimmed()
                                                       : preferredExtension(media.General_FormatExtensions().trimmed());
        media.CloseFile();
        return extension.isEmpty() ? QStringLiteral("flv") : extension;
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("modGeneral"), QStringLiteral("ExtensaoArquivo(") + Caminho + QLatin1Char(')'), e);
        // A failure gives an empty string, unlike unrecognised content, which gives "flv"; callers
        // can tell the two apart.
        return QString();
    }
}

QString NomeArquivoUnico(const QString& Caminho)
{
    return plat::guard(QString(), [&]() -> QString {
        vellumark::VL vl;
        if (!vl.VL_ArquivoExiste(Caminho, false))
            return Caminho;
        // When clip.mp4 and clip(1).mp4 exist, the second pass returns clip(2).mp4. Nothing is
        // created here, so the name is not reserved for the caller.
        for (int i = 1; i <= kHighestCopyNumber; ++i) {
            const QString candidate = plat::numberedName(Caminho, i);
            // Keeps the windows answering during a long search. It runs before the check, so a
            // file made by a handler is still noticed for this candidate.
            plat::DoEvents();
            if (!vl.VL_ArquivoExiste(candidate, false))
                return candidate;
        }
        return {};
    });
}

int64_t TamanhoArquivo(const QString& Caminho)
{
    return plat::guard(int64_t(0), [&]() -> int64_t {
        const QFileInfo info(Caminho);
        // A folder is not a file here and counts as 0, like a missing path.
        return info.isFile() ? info.size() : 0;
    });
}

QString FormatarTempo(double Segundos)
{
    return plat::guard(QStringLiteral("00:00:00"), [&] {
        // Rounding comes before the split into fields so that it carries over: 59.6 becomes 60 and
        // shows as 00:01:00, never as 60 seconds. A value with no whole-number result shows as
        // zero time.
        const auto whole = plat::roundToInt64(std::fabs(Segundos));
        if (!whole)
            return QStringLiteral("00:00:00");
        const int64_t s = *whole;
        // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "01:02:05". The
        // hours are not reduced, and the width of 2 is a minimum: 360000 gives "100:00:00".
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600, 2, 10, QLatin1Char('0'))
            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    });
}

void CentralizarTexto(vellumark::ILabel& Rotulo, float Largura, const QString& Texto)
{
    plat::guard(false, [&] {
        // The caption is set before the width is read, as the width may depend on it. A label 100
        // wide in 300 lands at 100; one wider than Largura gets a negative left edge.
        Rotulo.setCaption(Texto);
        Rotulo.setLeft((Largura - Rotulo.Width()) / 2);
        plat::DoEvents();
        return true;
    });
}

void DescarregarFormularios(const plat::forms::Form* Manter)
{
    const QString keep = Manter ? Manter->Name() : QString();
    // A copy: unloading changes the list of loaded forms.
    const std::vector<plat::forms::Form*> forms = plat::forms::Forms();
    for (plat::forms::Form* form : forms) {
        // Each form has its own guard call, and the result is not looked at, so a form that
        // refuses to unload does not end the loop.
        plat::guard(false, [&] {
            // Forms unloaded by an earlier one's Unload are passed over.
            const auto loaded = plat::forms::Forms();
            // Compares pointers only: a form missing from the fresh list may be destroyed already,
            // so its name must not be asked for before this.
            if (std::find(loaded.begin(), loaded.end(), form) == loaded.end())
                return false;
            // The match is by name, so other loaded forms of the same name stay as well.
            if (Manter && form->Name() == keep)
                return false;
            return form->Unload();
        });
    }
}

int32_t LocalizarLinha(int32_t Chave, const vellumark::IFlexGrid& Grid)
{
    return plat::guard(int32_t(-1), [&]() -> int32_t {
        // When several rows carry the key, the lowest one is returned.
        for (int32_t row = 0; row < Grid.ListCount(); ++row)
            if (Grid.RowData(row) == Chave)
                return row;
        return -1;
    });
}

QString NuloParaTexto(const QVariant& Valor)
{
    return plat::guard(QString(), [&] {
        // Numbers pass this test, since QVariant can convert them: 42 comes back as "42".
        if (!Valor.isValid() || Valor.isNull() || !Valor.canConvert<QString>())
            return QString();
        return Valor.toString();
    });
}

QString NomeProdutoSemEspacos()
{
    vellumark::VL vl;
    return vl.VL_RemoverAcentos(QStringLiteral("Vidlark")).remove(QLatin1Char(' '));
}

bool PastaCabeNaListaTb(const QString& pasta)
{
    // Looks for just these three characters; blanks, accents and an empty path are accepted.
    return !pasta.contains(QLatin1Char('\t')) && !pasta.contains(QLatin1Char('\r')) && !pasta.contains(QLatin1Char('\n'));
}

QString MotivoPastaForaDaListaTb()
{
    return QStringLiteral("O nome desta pasta contém uma tabulação ou uma quebra de linha, que a lista de downloads não pode guardar. "
                          "Por favor escolha outra pasta.");
}

} // namespace vidlark
