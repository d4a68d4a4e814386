// The registry routines and the numbered settings on a private store.
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/modRegistry.h"

#include <QDir>
#include <QFileInfo>

#include "CoreFixture.h"
#include "platform/shell/RegistryStore.h"

using namespace vidlark;
using plat::RegistryValue;

namespace {

using SettingsTest = coretest::CoreTest;

// Checks the text-based registry routines against values written straight through the platform
// store, then the numbered settings built on the same kind of keys. Both sides use the current
// user's store, so a value saved through one can be read back through the other. The settings
// tests compare what a load returns with the text actually stored, because trimming, number
// conversion and defaults can make the two differ.
const QString kPrincipal = QStringLiteral("SOFTWARE\\Vidlark\\Principal");

// Creates the key if needed and gives direct access to typed values, which the text routines
// cannot set up themselves.
std::optional<plat::RegistryKey> key(const QString& path)
{
    return plat::RegistryStore::userStore()->createKey(plat::RegistryHive::CurrentUser, path);
}

} // namespace

TEST_F(SettingsTest, ValuesKeepTheirTypeAndHaveNoSizeLimit)
{
    auto k = key(QStringLiteral("SOFTWARE\\Teste"));
    ASSERT_TRUE(k);
    k->setValue(RegistryValue::dword(QStringLiteral("n256"), 256));
    // All 32 bits set: stored unsigned as 4294967295, but read below as the signed number -1.
    k->setValue(RegistryValue::dword(QStringLiteral("all"), 0xFFFFFFFFu));
    k->setValue(RegistryValue::text(QStringLiteral("path"), QStringLiteral("%HOME%/x"), plat::RegistryValueType::ExpandString));
    k->setValue(RegistryValue::binary(QStringLiteral("bin"), QByteArray("\x01\x02", 2)));

    const QString path = QStringLiteral("SOFTWARE\\Teste");
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, path, QStringLiteral("n256")), QStringLiteral("256"));
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, path, QStringLiteral("all")), QStringLiteral("-1"));
    // An expandable text comes back as written, with %HOME% left unexpanded.
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, path, QStringLiteral("path")), QStringLiteral("%HOME%/x"));
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, path, QStringLiteral("bin")), QString());
    // QString compares null and empty as equal, so these checks do not tell a missing value from
    // an empty one.
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, path, QStringLiteral("missing")), QString());
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Nada"), QStringLiteral("x")), QString());

    // A number value takes the leading number of the text; what does not
    // fit a non-negative 32-bit value is refused.
    EXPECT_TRUE(GravarValor(HKEY_CURRENT_USER, path, QStringLiteral("n256"), QStringLiteral("12abc")));
    EXPECT_EQ(k->queryValue(QStringLiteral("n256"))->toDWord(), 12u);
    EXPECT_FALSE(GravarValor(HKEY_CURRENT_USER, path, QStringLiteral("n256"), QStringLiteral("-5")));
    // 4294967296 is 2^32, one more than a 32-bit value can hold. Like -5 it is refused, and the 12
    // written before must survive both attempts.
    EXPECT_FALSE(GravarValor(HKEY_CURRENT_USER, path, QStringLiteral("n256"), QStringLiteral("4294967296")));
    EXPECT_EQ(k->queryValue(QStringLiteral("n256"))->toDWord(), 12u);
    // Texts keep their type; other types are not written.
    EXPECT_TRUE(GravarValor(HKEY_CURRENT_USER, path, QStringLiteral("path"), QStringLiteral("y")));
    EXPECT_EQ(k->queryValue(QStringLiteral("path"))->type, plat::RegistryValueType::ExpandString);
    EXPECT_FALSE(GravarValor(HKEY_CURRENT_USER, path, QStringLiteral("bin"), QStringLiteral("1")));

    // Long texts read back whole and can be overwritten.
    const QString longText(5000, QLatin1Char('x'));
    // Nothing has created Novo or Sub before this write, so it also shows that writing a value
    // makes the missing keys on the path.
    EXPECT_TRUE(GravarValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo\\Sub"), QStringLiteral("t"), longText));
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo\\Sub"), QStringLiteral("t")), longText);
    EXPECT_TRUE(GravarValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo\\Sub"), QStringLiteral("t"), QStringLiteral("curto")));
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo\\Sub"), QStringLiteral("t")), QStringLiteral("curto"));

    // Only a key without subkeys is deleted.
    ApagarChave(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo"));
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo\\Sub"), QStringLiteral("t")), QStringLiteral("curto"));
    // The child goes first: once Sub is gone, Novo has no subkeys and the same call that left it
    // alone above now removes it.
    ApagarChave(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo\\Sub"));
    ApagarChave(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Novo"));
    EXPECT_FALSE(plat::RegistryStore::userStore()->openKey(plat::RegistryHive::CurrentUser, QStringLiteral("SOFTWARE\\Novo")));
    // One call creates the whole chain A, B and C.
    CriarChave(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\A\\B\\C"));
    EXPECT_TRUE(plat::RegistryStore::userStore()->openKey(plat::RegistryHive::CurrentUser, QStringLiteral("SOFTWARE\\A\\B\\C")));
}

TEST_F(SettingsTest, FolderSettingsFallBackOnMeusVideosInTheDocumentsFolder)
{
    const QString defaultFolder = home.path() + QStringLiteral("/Documents/Meus vídeos/");
    // The folder must be absent at first, otherwise the check that loading creates it would prove
    // nothing.
    ASSERT_FALSE(QFileInfo::exists(defaultFolder));

    // A first run: the default folder is made and stored.
    EXPECT_EQ(CarregarPropriedade(4), QVariant(defaultFolder));
    EXPECT_TRUE(QFileInfo(defaultFolder).isDir());
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, kPrincipal, QStringLiteral("Local dos arquivos baixados")), defaultFolder);
    // The folder exists by now, but setting 6 has its own value, which must be filled in as well.
    EXPECT_EQ(CarregarPropriedade(6), QVariant(defaultFolder));
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, kPrincipal, QStringLiteral("Local dos arquivos convertidos")), defaultFolder);

    // A chosen folder is kept while it exists; once deleted, the default replaces it.
    const QString chosen = home.path() + QStringLiteral("/Escolhida");
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The spaces around the path are dropped on the way through, so the folder check sees the real
    // name and the load gives back exactly the chosen path.
    SalvarPropriedade(5, QStringLiteral("  ") + chosen + QStringLiteral(" "));
    EXPECT_EQ(CarregarPropriedade(5), QVariant(chosen));
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    EXPECT_EQ(CarregarPropriedade(5), QVariant(defaultFolder));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, KindsDefaultsAndNumbersWithoutARow)
{
    // Formats: the default when empty or missing.
    EXPECT_EQ(CarregarPropriedade(9), QVariant(QStringLiteral("[AVI] Avi Fullscreen 4:3")));
    EXPECT_EQ(CarregarPropriedade(10), QVariant(QStringLiteral("[Audio] MP3 192Kbps")));
    SalvarPropriedade(9, QStringLiteral("[Audio] MP3 256Kbps"));
    EXPECT_EQ(CarregarPropriedade(9), QVariant(QStringLiteral("[Audio] MP3 256Kbps")));
    SalvarPropriedade(9, QString());
    // The empty text is stored as it is; the default is put in only when the setting is loaded, so
    // the stored value stays empty.
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, kPrincipal, QStringLiteral("Formato padrão para arquivos de aúdio e/ou vídeo")), QString());
    EXPECT_EQ(CarregarPropriedade(9), QVariant(QStringLiteral("[AVI] Avi Fullscreen 4:3")));

    // Numbers: stored as the text of their leading number, read as numbers.
    struct Case {
        QVariant written;
        const char* stored;
    } numbers[] = {{1, "1"}, {QStringLiteral("1"), "1"}, {true, "1"}, {QStringLiteral("sim"), "0"}, {QStringLiteral("12abc"), "12"}};
    // True counts as 1, "sim" has no leading number and becomes 0, and "12abc" is cut to 12, which
    // then loads as 12.0.
    for (const Case& c : numbers) {
        SalvarPropriedade(14, c.written);
        EXPECT_EQ(LerValor(HKEY_CURRENT_USER, kPrincipal, QStringLiteral("Minimizar para a bandeja do Windows")),
                  QString::fromLatin1(c.stored))
            << c.written.toString().toStdString();
        EXPECT_EQ(CarregarPropriedade(14), QVariant(QString::fromLatin1(c.stored).toDouble()));
    }
    // QVariant treats an int and a double of equal value as equal, so the type needs a check of
    // its own.
    EXPECT_EQ(CarregarPropriedade(14).typeId(), QMetaType::Double);
    EXPECT_EQ(CarregarPropriedade(11), QVariant(0.0)); // missing

    // Texts are trimmed; "number written, text read" reads back as text.
    SalvarPropriedade(0, QStringLiteral("  João da Silva  "));
    EXPECT_EQ(CarregarPropriedade(0), QVariant(QStringLiteral("João da Silva")));
    SalvarPropriedade(19, 1);
    // Setting 19 takes a number but gives text: 1 is saved and "1" comes back, not 1.0.
    EXPECT_EQ(CarregarPropriedade(19), QVariant(QStringLiteral("1")));
    SalvarPropriedade(21, QStringLiteral("x"));
    // The conversion to a number happens on saving: "x" has no leading number, so "0" is what is
    // stored and read.
    EXPECT_EQ(CarregarPropriedade(21), QVariant(QStringLiteral("0")));
    EXPECT_EQ(LerValor(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vidlark\\Gravação"),
                       QStringLiteral("Verificar dados após a gravação")),
              QStringLiteral("0"));

    // A number without a row names no setting.
    for (int n : {22, 100, -1}) {
        // 22, 100 and -1 lie outside the table on both sides. Loading gives an invalid QVariant
        // rather than an empty text or 0, and saving must add nothing to the errors checked below.
        EXPECT_FALSE(CarregarPropriedade(n).isValid()) << n;
        SalvarPropriedade(n, QStringLiteral("x"));
    }
    EXPECT_TRUE(errors.empty());
}
