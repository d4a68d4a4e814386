#include "vidlark/core/StartUp.h"

#include <vector>

#include <pwd.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include "platform/runtime/Errors.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/Folders.h"
#include "platform/shell/RegistryStore.h"
#include "platform/shell/RunFolder.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_REGISTRY.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/WebService.h"
#include "vidlark/core/modRegistry.h"
#include "vidlark/mediainfo/clsMediaInfo.h"

namespace vidlark {

namespace {

struct StartUpValues {
    QString installation;
    QString mediaInfo;
    QString plugin;
};

StartUpValues& values()
{
    static StartUpValues v;
    return v;
}

const QString kYears[] = {QStringLiteral("2012"), QStringLiteral("2011"), QStringLiteral("2010")};

QString olderKeyPath(const QString& year)
{
    return QStringLiteral("SOFTWARE\\Vidlark ") + year;
}

// The opaque text behind the identifier: a random UUID made on the first
// run and kept in the store.
QString installationUuid()
{
    const QString key = QStringLiteral("SOFTWARE\\Vidlark");
    const QString name = QStringLiteral("Instalacao");
    QString uuid = LerValor(HKEY_CURRENT_USER, key, name);
    if (uuid.isEmpty()) {
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        GravarValor(HKEY_CURRENT_USER, key, name, uuid);
    }
    return uuid;
}

// The library's version out of its answer ("MediaInfoLib - v23.04" gives
// "23.04"): the dotted number behind the "v", else the first one.
QString libraryVersion(const QString& answer)
{
    static const QRegularExpression tagged(QStringLiteral("\\bv(\\d+(?:\\.\\d+)+)"));
    static const QRegularExpression plain(QStringLiteral("(\\d+(?:\\.\\d+)+)"));
    for (const QRegularExpression* pattern : {&tagged, &plain}) {
        const auto match = pattern->match(answer);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

// Deletes a key with everything below it, deepest keys first.
void deleteKeyAndSubkeys(const QString& path)
{
    const auto store = plat::RegistryStore::userStore();
    if (!store)
        return;
    const auto key = store->openKey(HKEY_CURRENT_USER, path);
    if (!key)
        return;
    const auto names = key->subkeyNames();
    if (names)
        for (const QString& name : *names)
            deleteKeyAndSubkeys(path + QLatin1Char('\\') + name);
    ApagarChave(HKEY_CURRENT_USER, path);
}

// Tells the user, once, what became of a settings store that could not be
// opened: kept aside (damaged) with the program on defaults, or in use by
// another program or not usable, with the defaults for this run; or that
// another program took it later in the run, which goes on with the
// settings as they were, saving none.
void avisarConfiguracoes()
{
    const bool aberto = plat::RegistryStore::userStore() != nullptr; // opening it is what finds out
    const std::optional<plat::RegistryStoreNotice> notice = plat::RegistryStore::takeUserStoreNotice();
    if (!notice)
        return;
    const QString nome = QStringLiteral("O arquivo de configurações do Vidlark");
    if (aberto && notice->kind == plat::RegistryStoreNotice::Kind::InUse) {
        AvisarArquivoLocal(*notice, {nome, QString(), QStringLiteral("As alterações das configurações não serão salvas")});
        return;
    }
    AvisarArquivoLocal(*notice, {nome, QStringLiteral("o Vidlark começou com as configurações padrão"),
                                 QStringLiteral("As configurações padrão serão usadas e nada será salvo")});
}

// The store taken by another program later in the run is told about from
// the loop: the access that found it may be in the middle of anything.
void avisarConfiguracoesPeloLaco()
{
    plat::PostTask([] {
        plat::guard(false, [] {
            avisarConfiguracoes();
            return true;
        });
    });
}

} // namespace

QString IdentificadorInstalacao()
{
    return values().installation;
}

QString VersaoMediaInfo()
{
    return values().mediaInfo;
}

QString VersaoPlugin()
{
    return values().plugin;
}

QString caminhoPlugin()
{
    return plat::programFolder() + QStringLiteral("/liblinkwell.so");
}

void Main()
{
    vellumark::VL vl;
    // The work folders of runs killed outright (their lock held by no
    // process); those of copies still running stay.
    plat::guard(0, [] { return plat::removeEndedRunFolders(); });
    plat::guard(false, [&] {
        plat::RegistryStore::onUserStoreNotice(avisarConfiguracoesPeloLaco);
        avisarConfiguracoes();
        return true;
    });
    plat::guard(false, [&] {
        values().installation = vl.VL_CRC32(installationUuid());
        return true;
    });
    plat::guard(false, [&] {
        // Asked through an object of its own: the library keeps its answer
        // to handle 0 for the rest of the process.
        clsMediaInfo mediaInfo;
        const MediaInfoHandle handle = mediaInfo.MediaInfo_New();
        values().mediaInfo = libraryVersion(mediaInfo.MediaInfo_Option(handle, QStringLiteral("Info_Version"), QString()));
        if (handle)
            mediaInfo.MediaInfo_Delete(handle);
        return true;
    });
    plat::guard(false, [&] {
        values().plugin = VersaoArquivo(caminhoPlugin());
        return true;
    });
    ImportarRegistroAntigo();
}

void ImportarRegistroAntigo()
{
    plat::guard(false, [&] {
        const QString principal = settingsKeyPath(QStringLiteral("Principal"));
        if (plat::Val(LerValor(HKEY_CURRENT_USER, principal, QStringLiteral("RegImport"))) != 0)
            return false;
        for (const char16_t* name : {u"Id", u"Nome", u"Apelido", u"E-mail"})
            CopiarValorRegistroAntigo(QStringLiteral("Cadastro"), QStringLiteral("Cadastro"), QString::fromUtf16(name));
        for (const QString& year : {kYears[2], kYears[1], kYears[0]})
            deleteKeyAndSubkeys(olderKeyPath(year));
        GravarValor(HKEY_CURRENT_USER, principal, QStringLiteral("RegImport"), QStringLiteral("1"));
        LimparRespostaServidor();
        return true;
    });
}

void CopiarValorRegistroAntigo(const QString& oldSubkey, const QString& newSubkey, const QString& valueName)
{
    plat::guard(false, [&] {
        // Each value comes from the newest older key holding it: a newer key
        // that lacks it would otherwise lose it. The older keys are deleted
        // by the migration once every value is copied.
        vellumark::VL_REGISTRY registry;
        for (const QString& year : kYears) {
            if (!registry.KeyExists(QStringLiteral("HKEY_CURRENT_USER\\") + olderKeyPath(year)))
                continue;
            const QString value = LerValor(HKEY_CURRENT_USER, olderKeyPath(year) + QLatin1Char('\\') + oldSubkey, valueName);
            if (value.isEmpty())
                continue;
            return GravarValor(HKEY_CURRENT_USER, settingsKeyPath(newSubkey), valueName, value);
        }
        return false;
    });
}

QString VersaoArquivo(const QString& path)
{
    return plat::guard(QString(), [&] {
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty() || !QFileInfo(real).isFile())
            return QString();
        static const QRegularExpression version(QStringLiteral("(?:^|\\.)(\\d+\\.\\d+\\.\\d+\\.\\d+)$"));
        const auto match = version.match(QFileInfo(real).fileName());
        return match.hasMatch() ? match.captured(1) : QString();
    });
}

QString NomeUsuarioWindows()
{
    return plat::guard(QString(), [&] {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
            return QString();
        return QString::fromLocal8Bit(found->pw_name);
    });
}

bool FlagBXK()
{
    return plat::guard(false, [&] {
        return plat::Val(LerValor(HKEY_CURRENT_USER, settingsKeyPath(QStringLiteral("Principal")), QStringLiteral("BXK"))) == 1;
    });
}

} // namespace vidlark
