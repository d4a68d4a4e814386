/*
 * Keeps the numbered settings as per-user registry texts, with one table giving each number its
 * key, value name and kind. Reading and writing both look the row up first and let its kind choose
 * the conversion, so an unknown number reads as no value and writes nothing. A folder setting is
 * repaired before it is read: PastaPadrao stores a default folder when the present value is
 * unusable, and the read then picks up what was stored. Standard exceptions during a load or save
 * are reported through TratarErro instead of reaching the caller.
 */
#include "vidlark/core/NumberedSettings.h"

#include <array>
#include <cmath>
#include <exception>

#include <QDir>

#include "platform/runtime/Numbers.h"
#include "platform/shell/Folders.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/core/modRegistry.h"

namespace vidlark {

namespace {

using Kind = SettingKind;

// The rows of SettingNames.h by number.
constexpr std::array<const NumberedSetting*, 22> kSettings{
    &ajustes::Apelido,
    &ajustes::Email,
    &ajustes::Id,
    &ajustes::Nome,
    &ajustes::PastaDownloads,
    &ajustes::PastaGravados,
    &ajustes::PastaConvertidos,
    &ajustes::UltimaPastaAudioVideo,
    &ajustes::UltimaPastaAudio,
    &ajustes::FormatoAudioVideo,
    &ajustes::FormatoAudio,
    &ajustes::Baixar3D,
    &ajustes::DataInstalacao,
    &ajustes::DataUltimaConsultaWeb,
    &ajustes::MinimizarBandeja,
    &ajustes::BaixarHD,
    &ajustes::ManterCopiaOriginal,
    &ajustes::GravarHistorico,
    &ajustes::DataUltimaInicializacao,
    &ajustes::NaoMostrarTelaInicial,
    &ajustes::EjetarMidia,
    &ajustes::VerificarDados,
};

// settingOf indexes the table directly, so place 4 must hold the setting numbered 4. Evaluated at
// compile time, this turns a row put out of order into a build error.
constexpr bool byNumber()
{
    for (size_t i = 0; i < kSettings.size(); ++i)
        if (kSettings[i]->number != static_cast<int32_t>(i))
            return false;
    return true;
}
static_assert(byNumber(), "each setting at the place of its number");

// Null for a number outside 0 to 21; both callers return early on it.
const NumberedSetting* settingOf(int32_t n)
{
    if (n < 0 || n >= static_cast<int32_t>(kSettings.size()))
        return nullptr;
    return kSettings[static_cast<size_t>(n)];
}

QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

bool isFolder(const QString& path)
{
    vellumark::VL vl;
    return vl.VL_ArquivoExiste(path, true);
}

// A folder setting's value that can be handed out: an existing folder, and
// for the rows' folder one the list file can keep (an older version stored
// any).
bool usableFolder(Kind kind, const QString& path)
{
    return isFolder(path) && (kind != Kind::RowFolder || PastaCabeNaListaTb(path));
}

// PastaPadrao knows only a value name, so the stricter kind is found again by comparing that name
// with the table's RowFolder rows. Other names get the plain folder check.
Kind folderKind(const QString& valueName)
{
    for (const NumberedSetting* s : kSettings)
        if (s->kind == Kind::RowFolder && QStringView(s->name) == valueName)
            return Kind::RowFolder;
    return Kind::Folder;
}

} // namespace

QString settingsKeyPath(const QString& key)
{
    return QStringLiteral("SOFTWARE\\Vidlark\\") + key;
}

// Whole numbers below 1e15 in size are printed as integers, others with up to 15 significant
// digits, so "2.50" gives "2.5".
QString leadingNumberText(const QString& value)
{
    const double number = plat::Val(value);
    if (number == static_cast<double>(static_cast<int64_t>(number)) && std::abs(number) < 1e15)
        return QString::number(static_cast<int64_t>(number));
    return QString::number(number, 'g', 15);
}

void PastaPadrao(const QString& valueName)
{
    plat::guard(false, [&] {
        const QString key = settingsKeyPath(QStringLiteral("Principal"));
        // A usable value ends the work here, so a folder already chosen is not overwritten.
        if (usableFolder(folderKind(valueName), LerValor(HKEY_CURRENT_USER, key, valueName)))
            return true;
        const QString documents = plat::documentsFolder();
        // Without a documents folder nothing is written, and the stored value stays as it was.
        if (documents.isEmpty())
            return false;
        const QString folder = documents + QStringLiteral("/Meus vídeos/");
        if (!isFolder(folder)) {
            vellumark::VL vl;
            vl.VL_CriarDiretorio(folder);
        }
        return GravarValor(HKEY_CURRENT_USER, key, valueName, folder);
    });
}

QVariant CarregarPropriedade(int32_t n)
{
    try {
        const NumberedSetting* s = settingOf(n);
        if (!s)
            return {};
        const QString name = text(s->name);
        // Must come before the read below, which then sees a folder stored by this very call.
        if (s->kind == Kind::Folder || s->kind == Kind::RowFolder)
            PastaPadrao(name);
        const QString value = LerValor(HKEY_CURRENT_USER, settingsKeyPath(text(s->key)), name);
        switch (s->kind) {
        case Kind::Text:
        case Kind::NumberWrittenTextRead:
            return value;
        case Kind::Folder:
        case Kind::RowFolder:
            // Checked once more because PastaPadrao may not have been able to supply a folder; the
            // caller then gets an invalid QVariant rather than an unusable path.
            return usableFolder(s->kind, value) ? QVariant(value) : QVariant();
        case Kind::Format:
            return value.isEmpty() ? text(s->defaultText) : value;
        case Kind::Number:
            return plat::Val(value);
        }
        return {};
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("modGeneral"), QStringLiteral("CarregarPropriedade(%1)").arg(n), e);
        return {};
    }
}

void SalvarPropriedade(int32_t n, const QVariant& value)
{
    try {
        const NumberedSetting* s = settingOf(n);
        if (!s)
            return;
        // A check box's state comes as its number (1 ticked); a Boolean counts the same.
        const QString given = value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0)
                                                                : value.toString();
        QString stored;
        switch (s->kind) {
        case Kind::RowFolder:
            // Checked as given: trimming would drop a line break at an end
            // and store another folder. Refused, the setting keeps its value.
            if (!PastaCabeNaListaTb(given))
                return;
            [[fallthrough]];
        case Kind::Text:
        case Kind::Folder:
        case Kind::Format:
            stored = given.trimmed();
            break;
        case Kind::Number:
        case Kind::NumberWrittenTextRead:
            // A true Boolean has become "1" above and is stored as "1"; a text such as "3abc" is
            // stored as "3".
            stored = leadingNumberText(given);
            break;
        }
        GravarValor(HKEY_CURRENT_USER, settingsKeyPath(text(s->key)), text(s->name), stored);
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("modGeneral"), QStringLiteral("SalvarPropriedade(%1,%2)").arg(n).arg(value.toString()), e);
    }
}

} // namespace vidlark
