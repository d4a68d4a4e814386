// The start-up steps, the migration of older profiles and the program run
// from the build tree.
#include "vidlark/core/StartUp.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "CoreFixture.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/Folders.h"
#include "platform/shell/ProgramSettings.h"
#include "platform/shell/RegistryStore.h"
#include "testing/FakeWebService.h"
#include "testing/HeldDatabase.h"
#include "testing/SqliteSleeps.h"
#include "testing/Waits.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/modRegistry.h"

using namespace vidlark;
using coretest::whatIsAt;
using plat::RegistryValue;

namespace {

using StartUpTest = coretest::CoreTest;

const QString kCadastro = QStringLiteral("SOFTWARE\\Vidlark\\Cadastro");
const QString kPrincipalKey = QStringLiteral("SOFTWARE\\Vidlark\\Principal");

std::shared_ptr<plat::RegistryStore> store()
{
    return plat::RegistryStore::userStore();
}

bool keyExists(const QString& path)
{
    return store()->openKey(plat::RegistryHive::CurrentUser, path).has_value();
}

// An older installation's key with profile values and a few other subkeys.
void olderKey(const QString& year, const std::vector<std::pair<QString, QString>>& profile)
{
    const QString base = QStringLiteral("Software\\Vidlark ") + year;
    auto cadastro = store()->createKey(plat::RegistryHive::CurrentUser, base + QStringLiteral("\\Cadastro"));
    ASSERT_TRUE(cadastro);
    for (const auto& [name, value] : profile)
        cadastro->setValue(RegistryValue::text(name, value));
    store()->createKey(plat::RegistryHive::CurrentUser, base + QStringLiteral("\\Flags"));
    store()->createKey(plat::RegistryHive::CurrentUser, base + QStringLiteral("\\Principal\\Janelas"));
}

QString profile(const char* name)
{
    return LerValor(HKEY_CURRENT_USER, kCadastro, QString::fromLatin1(name));
}

// `mediainfo --Version`: the library version it reports.
QString libraryVersionByTheCommandLine()
{
    plat::ChildProcessOptions o;
    o.program = QStringLiteral("mediainfo");
    o.arguments = {QStringLiteral("--Version")};
    const auto r = plat::runChildProcess(o);
    const auto m = QRegularExpression(QStringLiteral("v(\\d+(?:\\.\\d+)+)")).match(r ? QString::fromUtf8(r.value().standardOutput) : QString());
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

TEST_F(StartUpTest, AFirstRunWithoutOlderKeysMarksTheMigrationDoneAndClearsTheKeptReply)
{
    plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode"), QStringLiteral("X"));
    ImportarRegistroAntigo();
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, kPrincipalKey, QStringLiteral("RegImport")), QStringLiteral("1"));
    EXPECT_EQ(profile("Nome"), QString());
    EXPECT_EQ(plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode"), QStringLiteral("?")), QString());

    // The second start does none of it.
    olderKey(QStringLiteral("2010"), {{QStringLiteral("Nome"), QStringLiteral("Ana")}});
    plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode"), QStringLiteral("X"));
    ImportarRegistroAntigo();
    EXPECT_EQ(profile("Nome"), QString());
    EXPECT_TRUE(keyExists(QStringLiteral("Software\\Vidlark 2010")));
    EXPECT_EQ(plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode")), QStringLiteral("X"));

    // RegImport holding 0 or nothing runs it again.
    for (const char* mark : {"0", ""}) {
        GravarValor(HKEY_CURRENT_USER, kPrincipalKey, QStringLiteral("RegImport"), QString::fromLatin1(mark));
        olderKey(QStringLiteral("2010"), {{QStringLiteral("Nome"), QStringLiteral("Ana")}});
        GravarValor(HKEY_CURRENT_USER, kCadastro, QStringLiteral("Nome"), QString());
        ImportarRegistroAntigo();
        EXPECT_EQ(profile("Nome"), QStringLiteral("Ana")) << mark;
        EXPECT_FALSE(keyExists(QStringLiteral("Software\\Vidlark 2010"))) << mark;
    }
}

TEST_F(StartUpTest, EachProfileValueComesFromTheNewestOlderKeyHoldingIt)
{
    olderKey(QStringLiteral("2010"), {{QStringLiteral("Id"), QStringLiteral("10")}, {QStringLiteral("E-mail"), QStringLiteral("velho@x.com")}});
    olderKey(QStringLiteral("2011"), {{QStringLiteral("Nome"), QStringLiteral("Bia")}, {QStringLiteral("Id"), QStringLiteral("11")}});
    olderKey(QStringLiteral("2012"), {{QStringLiteral("Id"), QStringLiteral("12")}, {QStringLiteral("Apelido"), QStringLiteral("bia")}});
    ImportarRegistroAntigo();
    EXPECT_EQ(profile("Id"), QStringLiteral("12"));
    EXPECT_EQ(profile("Nome"), QStringLiteral("Bia")); // only the 2011 key holds it
    EXPECT_EQ(profile("Apelido"), QStringLiteral("bia"));
    EXPECT_EQ(profile("E-mail"), QStringLiteral("velho@x.com"));
    for (const char* year : {"2010", "2011", "2012"})
        EXPECT_FALSE(keyExists(QStringLiteral("Software\\Vidlark ") + QLatin1String(year))) << year;
    EXPECT_TRUE(keyExists(QStringLiteral("Software")));
}

TEST_F(StartUpTest, AnOnly2010KeyGivesAllFourValues)
{
    olderKey(QStringLiteral("2010"), {{QStringLiteral("Id"), QStringLiteral("7")},
                                      {QStringLiteral("Nome"), QStringLiteral("Caio")},
                                      {QStringLiteral("Apelido"), QStringLiteral("caio")},
                                      {QStringLiteral("E-mail"), QStringLiteral("caio@x.com")}});
    ImportarRegistroAntigo();
    EXPECT_EQ(profile("Id"), QStringLiteral("7"));
    EXPECT_EQ(profile("Nome"), QStringLiteral("Caio"));
    EXPECT_EQ(profile("Apelido"), QStringLiteral("caio"));
    EXPECT_EQ(profile("E-mail"), QStringLiteral("caio@x.com"));
    EXPECT_FALSE(keyExists(QStringLiteral("Software\\Vidlark 2010")));
}

TEST_F(StartUpTest, FlagBXKIsTheLeadingNumberOne)
{
    auto principal = store()->createKey(plat::RegistryHive::CurrentUser, kPrincipalKey);
    ASSERT_TRUE(principal);
    EXPECT_FALSE(FlagBXK());
    principal->setValue(RegistryValue::dword(QStringLiteral("BXK"), 1));
    EXPECT_TRUE(FlagBXK());
    for (const char* text : {"1", "1.0", "01"}) {
        principal->setValue(RegistryValue::text(QStringLiteral("BXK"), QString::fromLatin1(text)));
        EXPECT_TRUE(FlagBXK()) << text;
    }
    for (const char* text : {"2", "true", ""}) {
        principal->setValue(RegistryValue::text(QStringLiteral("BXK"), QString::fromLatin1(text)));
        EXPECT_FALSE(FlagBXK()) << text;
    }
}

TEST_F(StartUpTest, FileVersionsUserNameAndTheStartUpFacts)
{
    // The version is in the real file's name, links followed.
    const QString lib = home.filePath(QStringLiteral("libexemplo.so.2.0.1.17"));
    QFile(lib).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(lib, home.filePath(QStringLiteral("libexemplo.so.2"))));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("libexemplo.so.2")), home.filePath(QStringLiteral("libexemplo.so"))));
    EXPECT_EQ(VersaoArquivo(home.filePath(QStringLiteral("libexemplo.so"))), QStringLiteral("2.0.1.17"));
    EXPECT_EQ(VersaoArquivo(home.filePath(QStringLiteral("libexemplo.so.2"))), QStringLiteral("2.0.1.17"));
    QFile(home.filePath(QStringLiteral("semversao.so"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(VersaoArquivo(home.filePath(QStringLiteral("semversao.so"))), QString());
    EXPECT_EQ(VersaoArquivo(home.filePath(QStringLiteral("nada.so"))), QString());
    EXPECT_EQ(VersaoArquivo(QStringLiteral(LINKWELL_LIBRARY)), QStringLiteral("1.0.0.3"));

    const passwd* user = getpwuid(getuid());
    ASSERT_TRUE(user);
    EXPECT_EQ(NomeUsuarioWindows(), QString::fromLocal8Bit(user->pw_name));

    Main();
    EXPECT_EQ(VersaoMediaInfo(), libraryVersionByTheCommandLine());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(VersaoMediaInfo()).hasMatch()) << VersaoMediaInfo().toStdString();
    EXPECT_EQ(VersaoPlugin(), QStringLiteral("1.0.0.3")); // the plug-in is built beside the program
    // The identifier: the CRC-32 text of the UUID kept in the store, the same on the next run.
    const QString uuid = LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vidlark"), QStringLiteral("Instalacao"));
    EXPECT_EQ(uuid.size(), 36);
    vellumark::VL vl;
    EXPECT_EQ(IdentificadorInstalacao(), vl.VL_CRC32(uuid));
    const QString first = IdentificadorInstalacao();
    Main();
    EXPECT_EQ(IdentificadorInstalacao(), first);
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, kPrincipalKey, QStringLiteral("RegImport")), QStringLiteral("1"));
}

TEST_F(StartUpTest, AnotherInstallationGetsAnotherIdentifier)
{
    Main();
    const QString first = IdentificadorInstalacao();
    testing_support::TempHome other;
    Main();
    EXPECT_NE(IdentificadorInstalacao(), first);
}

namespace {

// Runs the program of the build tree (it inherits VIDLARK_HOME and the
// options of the environment), expects it to end by itself with 0 within
// `limitMs` (unless given: before the test's time is nearly spent), and
// gives its standard error.
QString runProgram(int limitMs = testing_support::patientMs())
{
    plat::ChildProcessOptions o;
    o.program = QStringLiteral(VIDLARK_PROGRAM);
    o.timeLimitMs = limitMs;
    const auto run = plat::runChildProcess(o);
    EXPECT_TRUE(run) << (run ? std::string() : run.error().description.toStdString());
    if (!run)
        return {};
    EXPECT_EQ(run.value().exitKind, plat::ExitKind::Exited);
    EXPECT_EQ(run.value().exitCode, 0) << run.value().standardError.constData();
    return QString::fromUtf8(run.value().standardError);
}

// A settings store of random bytes: no database at all.
QByteArray damageTheStore(const QString& path)
{
    QByteArray bytes(64 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return bytes;
}

// The damaged stores kept aside beside the store, by name.
QStringList keptAside()
{
    return QFileInfo(plat::RegistryStore::defaultPath()).dir().entryList({QStringLiteral("registry.sqlite3.danificado-*")},
                                                                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

QString besideTheStore(const QString& name)
{
    return QFileInfo(plat::RegistryStore::defaultPath()).dir().filePath(name);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(StartUpTest, TheProgramRunsMainAndEndsCleanly)
{
    runProgram();
    // It ran against the home of VIDLARK_HOME, which the child inherits.
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, kPrincipalKey, QStringLiteral("RegImport")), QStringLiteral("1"));
    EXPECT_FALSE(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vidlark"), QStringLiteral("Instalacao")).isEmpty());
}

TEST_F(StartUpTest, ADamagedSettingsStoreIsKeptAsideAndTheStartGoesOnAtOnceOnDefaults)
{
    // Random bytes, a folder and a FIFO in the store's place (a FIFO would
    // hold whoever reads it for good).
    const std::function<void(const QString&)> damages[] = {
        [](const QString& path) { damageTheStore(path); },
        [](const QString& path) { QDir().mkpath(path + QStringLiteral("/dentro")); },
        [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
        // A link, even to a store, is not followed: the user's file behind it stays as it is.
        [](const QString& path) {
            const QString users = QFileInfo(path).dir().filePath(QStringLiteral("do-usuario.sqlite3"));
            plat::RegistryStore::open({users});
            QFile::link(users, path);
        },
    };
    for (const auto& damage : damages) {
        testing_support::TempHome own;
        plat::clearModalRequests();
        const QString path = plat::RegistryStore::defaultPath();
        damage(path);
        const QString damaged = whatIsAt(path);
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        testing_support::SqliteSleeps sleeps;
        Main();
        EXPECT_EQ(sleeps.count(), 0) << "waited " << sleeps.milliseconds() << " ms";

        // Told once, kept whole under a new name, and the settings work again.
        const auto shown = plat::modalRequests();
        ASSERT_EQ(shown.size(), 1u) << damaged.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("estava danificado"))) << shown[0].text.toStdString();
        const QStringList kept = keptAside();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(kept[0])) << shown[0].text.toStdString();
        EXPECT_EQ(whatIsAt(besideTheStore(kept[0])), damaged);
        EXPECT_FALSE(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vidlark"), QStringLiteral("Instalacao")).isEmpty());
        EXPECT_TRUE(plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("Principal"), QStringLiteral("E-mail"), QStringLiteral("ana@exemplo.com")));

        plat::clearModalRequests();
        Main();
        EXPECT_TRUE(plat::modalRequests().empty());
    }
}

TEST_F(StartUpTest, AStoreThatCannotBeOpenedAtAllIsNotTriedAgainAndToldOnce)
{
    // Its folder cannot be made: a file of the user's holds the name on the way.
    const QString file = home.filePath(QStringLiteral("arquivo"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    coretest::ScopedEnv inside("VIDLARK_HOME", file + QStringLiteral("/casa"));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    Main();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("Principal"), QStringLiteral("x"), QStringLiteral("y")));
        EXPECT_FALSE(plat::RegistryStore::takeUserStoreNotice()) << "told once";
    }
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("não pôde ser aberto"))) << shown[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(file).isFile());
}

// Another program holds the store (BEGIN EXCLUSIVE). The start waits once
// and briefly, says so, and runs on the defaults without touching the store
// or waiting again.
TEST_F(StartUpTest, ASettingsStoreHeldByAnotherProgramIsToldAtOnceAndLeftAsItIs)
{
    const QString path = plat::RegistryStore::defaultPath();
    const QString email = QStringLiteral("E-mail");
    {
        auto own = plat::RegistryStore::open({path});
        ASSERT_TRUE(own);
        auto key = own->createKey(plat::RegistryHive::CurrentUser, plat::programSettingsPath(QStringLiteral("Vidlark"), QStringLiteral("Principal")));
        ASSERT_TRUE(key && key->setValue(RegistryValue::text(email, QStringLiteral("ana@exemplo.com"))));
    }
    const QByteArray before = contents(path);
    testing_support::HeldDatabase other(path);
    ASSERT_TRUE(other.holding());

    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    testing_support::SqliteSleeps sleeps;
    Main();
    EXPECT_GT(sleeps.milliseconds(), 0);
    EXPECT_LE(sleeps.milliseconds(), plat::data::kOpenWaitMs) << "not the brief wait of an opening";
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("está em uso por outro programa"))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("configurações padrão"))) << shown[0].text.toStdString();

    sleeps.reset();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("Principal"), email, QStringLiteral("padrão")), QStringLiteral("padrão"));
        EXPECT_FALSE(plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("Principal"), email, QStringLiteral("outro@exemplo.com")));
        EXPECT_TRUE(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vidlark"), QStringLiteral("Instalacao")).isEmpty());
        EXPECT_FALSE(plat::RegistryStore::takeUserStoreNotice()) << "told once";
    }
    EXPECT_EQ(sleeps.count(), 0) << "an access waited " << sleeps.milliseconds() << " ms";

    other.release();
    EXPECT_EQ(contents(path), before);
    auto check = plat::RegistryStore::open({path});
    ASSERT_TRUE(check);
    const auto kept = check->openKey(plat::RegistryHive::CurrentUser, plat::programSettingsPath(QStringLiteral("Vidlark"), QStringLiteral("Principal")));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->queryValue(email)->toText(), QStringLiteral("ana@exemplo.com"));
    EXPECT_TRUE(keptAside().isEmpty());
}

// Another program takes the store after the start: the first access that
// finds it held waits briefly, once; the run goes on with the settings in
// memory, as they were and as changed since, and writes nothing to the
// file; the user is told once, from the loop.
TEST_F(StartUpTest, ASettingsStoreHeldLaterInTheRunIsToldOnceAndTheRunGoesOnFromMemory)
{
    const QString application = QStringLiteral("Vidlark"), section = QStringLiteral("Principal");
    const QString email = QStringLiteral("E-mail");
    Main();
    ASSERT_TRUE(plat::SaveSetting(application, section, email, QStringLiteral("ana@exemplo.com")));
    SalvarPropriedade(ajustes::MinimizarBandeja, 1);
    const QString path = plat::RegistryStore::defaultPath();
    testing_support::HeldDatabase other(path);
    ASSERT_TRUE(other.holding());

    // Each access the way the windows make them; the first that finds the
    // store held waits briefly, and none waits again.
    const std::function<void()> accesses[] = {
        [&] { EXPECT_EQ(plat::GetSetting(application, section, email), QStringLiteral("ana@exemplo.com")); },
        [&] { EXPECT_TRUE(plat::SaveSetting(application, section, email, QStringLiteral("bia@exemplo.com"))); },
        [&] { SalvarPropriedade(ajustes::MinimizarBandeja, 0); },
        [&] { EXPECT_EQ(CarregarPropriedade(ajustes::MinimizarBandeja), 0); },
        [&] { EXPECT_FALSE(CarregarPropriedade(ajustes::PastaDownloads).isEmpty()); },
        [&] { EXPECT_EQ(plat::GetSetting(application, section, email), QStringLiteral("bia@exemplo.com")); },
        [&] { EXPECT_TRUE(plat::DeleteSetting(application, section, email)); },
        [&] { EXPECT_FALSE(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vidlark"), QStringLiteral("Instalacao")).isEmpty()); },
    };
    testing_support::SqliteSleeps sleeps;
    std::vector<long long> waited;
    for (const auto& access : accesses) {
        sleeps.reset();
        access();
        waited.push_back(sleeps.milliseconds());
    }
    EXPECT_EQ(std::count_if(waited.begin(), waited.end(), [](long long ms) { return ms > 0; }), 1) << ::testing::PrintToString(waited);
    EXPECT_LE(*std::max_element(waited.begin(), waited.end()), plat::data::kOpenWaitMs) << ::testing::PrintToString(waited);
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    plat::DoEvents();
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("está em uso por outro programa"))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("não serão salvas"))) << shown[0].text.toStdString();
    EXPECT_TRUE(plat::RegistryStore::userStore()->inMemory());

    // The file holds what it held before the other program took it.
    other.release();
    auto check = plat::RegistryStore::open({path});
    ASSERT_TRUE(check);
    const auto kept = check->openKey(plat::RegistryHive::CurrentUser, plat::programSettingsPath(application, section));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->queryValue(email)->toText(), QStringLiteral("ana@exemplo.com"));
    EXPECT_EQ(check->openKey(plat::RegistryHive::CurrentUser, settingsKeyPath(QStringLiteral("Principal")))
                  ->queryValue(QString::fromUtf16(ajustes::MinimizarBandeja.name))
                  ->toText(),
              QStringLiteral("1"));
    EXPECT_TRUE(errors.empty());
}

// The program itself on a store it cannot use ends by itself within a
// minute: a start that waited on such a store at each of its fourteen
// accesses or so, 10 s each, took more than two minutes (the waits
// themselves are the tests above).
TEST_F(StartUpTest, TheProgramStartsWithinSecondsOnADamagedSettingsStore)
{
    const QByteArray damaged = damageTheStore(plat::RegistryStore::defaultPath());
    const QString standardError = runProgram(60'000);
    // The one notice (no screen here: nobody answers it, and it says so).
    EXPECT_EQ(standardError.count(QStringLiteral("estava danificado")), 1) << standardError.toStdString();
    const QStringList kept = keptAside();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(contents(besideTheStore(kept[0])), damaged);
    // The fresh store holds what this start kept.
    EXPECT_FALSE(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vidlark"), QStringLiteral("Instalacao")).isEmpty());
}

TEST_F(StartUpTest, TheProgramStartsWithinSecondsOnASettingsStoreHeldByAnotherProgram)
{
    const QString path = plat::RegistryStore::defaultPath();
    ASSERT_TRUE(plat::RegistryStore::open({path}));
    testing_support::HeldDatabase other(path);
    ASSERT_TRUE(other.holding());
    const QString standardError = runProgram(60'000);
    EXPECT_EQ(standardError.count(QStringLiteral("está em uso por outro programa")), 1) << standardError.toStdString();
}

TEST_F(StartUpTest, TheProgramAsksBeforeItDownloadsAnUpdate)
{
    testing_support::FakeWebService service;
    const std::string installer = "/Vidlark-6.0.00.deb";
    service.http().on(installer, {.contentType = "application/octet-stream", .body = std::string(100'000, 'i')});
    service.setReply(testing_support::FakeWebService::kStartUp, "S·01/03/2024|6.0.00|x|" + service.url(installer) + "·");
    const QString standardError = runProgram();
    // The question came (unanswered without a screen: no download).
    EXPECT_TRUE(standardError.contains(QStringLiteral("Deseja baixar o instalador agora?"))) << standardError.toStdString();
    EXPECT_EQ(service.requestsFor(testing_support::FakeWebService::kStartUp).size(), 1u);
    EXPECT_TRUE(service.requestsFor(installer).empty());
    EXPECT_TRUE(QDir(plat::downloadsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
