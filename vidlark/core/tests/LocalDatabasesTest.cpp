// The local databases and the supported-sites file on real SQLite files;
// what is no database at their names (a folder, a FIFO, a link) is kept
// aside, never followed.
#include "vidlark/core/LocalDatabases.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CoreFixture.h"
#include "platform/data/DatabaseFileOpener.h"
#include "platform/data/SqliteConnection.h"
#include "testing/HeldDatabase.h"
#include "testing/SqliteSleeps.h"

using namespace vidlark;
using coretest::whatIsAt;

namespace {

// The helpers ask ConexaoPrincipal() on each call instead of keeping a pointer, so they follow a
// close and a new opening. It must be open before urls() or count() is called, as neither checks
// it for null.
class LocalDatabasesTest : public coretest::CoreTest {
protected:
    // The connections belong to the program, not to the test object, so one left open would be met
    // by the next test; the first test below expects null before it opens anything.
    void TearDown() override
    {
        FecharConexoes();
        CoreTest::TearDown();
    }

    // Writes over whatever file is there. It returns void because ASSERT_TRUE needs that, so a
    // failed open ends this helper but not the test that called it. Static, so lambdas that
    // capture nothing can call it too.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The history's addresses in key order.
    static QStringList urls()
    {
        QStringList out;
        // A failed query gives one odd entry instead of an empty list, which would look like an
        // empty table.
        auto rs = ConexaoPrincipal()->execute(QStringLiteral("SELECT Url FROM tblUrls ORDER BY Codigo"));
        if (!rs)
            return {QStringLiteral("(failed)")};
        for (auto& set = rs.value(); !set->eof(); set->moveNext())
            out << set->value(0).toString();
        return out;
    }

    // The first column of the first row as a number. A failed query or no row gives -1, which can
    // match neither an expected 0 nor a check for more than 0.
    static qint64 count(const char* sql)
    {
        auto rs = ConexaoPrincipal()->execute(QString::fromLatin1(sql));
        return rs && !rs.value()->eof() ? rs.value()->value(0).toLongLong() : -1;
    }
};

} // namespace

TEST_F(LocalDatabasesTest, TheDatabasesAreMadeWithTheirTablesOnFirstUse)
{
    EXPECT_EQ(ConexaoPrincipal(), nullptr);
    AbrirConexaoPrincipal();
    AbrirConexaoInfo();
    ASSERT_NE(ConexaoPrincipal(), nullptr);
    ASSERT_NE(ConexaoInfo(), nullptr);
    EXPECT_EQ(caminhoBancoPrincipal(), home.path() + QStringLiteral("/Db/dbVidlark.sqlite"));
    EXPECT_TRUE(QFileInfo(caminhoBancoPrincipal()).isFile());
    EXPECT_TRUE(QFileInfo(caminhoBancoInfo()).isFile());

    // The history: the key assigned on insert, above 0; dates compare as texts.
    auto& db = *ConexaoPrincipal();
    // The days lie on either side of 2024-01-01: as texts '2024-03-10' sorts after it and
    // '2023-12-31' before, so the count below is 1. Both rows carry the same address, which the
    // table must accept twice.
    for (const char* day : {"2024-03-10", "2023-12-31"}) {
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblUrls (Url, Servidor, NomeArquivo, ValorMD5, DataInclusao, HoraInclusao) "
                                              "VALUES (?, ?, ?, ?, ?, ?)"),
                               {QStringLiteral("http://www.youtube.com/watch?v=abc"), QStringLiteral("youtube.com"),
                                QStringLiteral("Clipe"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"),
                                QString::fromLatin1(day), QStringLiteral("09:30:00")}));
        EXPECT_GT(db.lastInsertId(), 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrls WHERE Codigo > 0 AND DataInclusao >= '2024-01-01'"), 1);
    ASSERT_TRUE(ConexaoInfo()->execute(
        QStringLiteral("INSERT INTO tbl_dicas (c_codigo, c_texto, c_link, c_link_tipo, c_icone) VALUES (1, 'Dica', '', 'Url', 0)")));

    // Opened again, the files keep their rows.
    FecharConexoes();
    AbrirConexaoPrincipal();
    // urls() asks for the connection anew; db was taken before the close and is not used from
    // there on.
    EXPECT_EQ(urls().size(), 2);
}

namespace {

// Each local database, with a statement that writes a row and one that
// reads it back.
struct LocalDatabase {
    const char* name;
    // Asked anew in each pass, as the path depends on the home in force at that moment.
    QString (*path)();
    void (*open)();
    // Null when the database could not be opened.
    plat::data::SqliteConnection* (*connection)();
    // The row must hold 'Clipe' where the read statement looks for it, and must be the one row of
    // its table: the tests compare both.
    const char* write;
    const char* read;
};

// The finished files have no opening function of their own, so the lambda calls the getter and
// drops the result. For that entry connection() is also an attempt to open, which matters where a
// test counts waits or notices.
const LocalDatabase kDatabases[] = {
    {"history", caminhoBancoPrincipal, AbrirConexaoPrincipal, ConexaoPrincipal,
     "INSERT INTO tblUrls (Url, NomeArquivo) VALUES ('http://x/v', 'Clipe')", "SELECT NomeArquivo FROM tblUrls"},
    {"tips", caminhoBancoInfo, AbrirConexaoInfo, ConexaoInfo,
     "INSERT INTO tbl_dicas (c_codigo, c_texto) VALUES (1, 'Clipe')", "SELECT c_texto FROM tbl_dicas"},
    // Opened on first use.
    {"finished files", caminhoBancoArquivos, [] { ConexaoArquivosConcluidos(); }, ConexaoArquivosConcluidos,
     "INSERT INTO RowFiles (Path, Device, Inode, Size, ModifiedNs, Address, RowId) VALUES ('Clipe', 1, 2, 3, 4, 'a', 'b')",
     "SELECT Path FROM RowFiles"},
};

// The bytes of a small SQLite database of the user's own.
QByteArray userDatabase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meu.sqlite"));
    {
        // The block closes the connection before the file is read, so the bytes are those of a
        // finished database.
        auto made = plat::data::SqliteConnection::open(path);
        if (!made || !made.value()->execute(QStringLiteral("CREATE TABLE minha (x)")))
            return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What is kept aside beside a database, by name.
QStringList keptAside(const QString& path)
{
    // For dbVidlark.sqlite this lists dbVidlark.sqlite.danificado-* in the same folder.
    // QDir::System is needed for a FIFO, which the listing would otherwise leave out.
    return QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + QStringLiteral(".danificado-*")},
                                           QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Three databases by six cases, each in a home of its own. What stands at the name is noted before
// the opening and sought again under the name it was put aside to, while the database itself must
// work at once.
TEST_F(LocalDatabasesTest, AnUnusableDatabaseFileIsKeptAsideAndAFreshOneTakesItsPlace)
{
    // Each makes what is at the database's name; a link leads to a file of
    // the user's, made beside the folder, which must stay as it is.
    const QString usersFile = home.filePath(QStringLiteral("do-usuario"));
    // QFile::link takes the target first and the new link's name second.
    const auto linkTo = [&](const QString& p) { return QFile::link(usersFile, p); };
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        // Whether the thing must be put aside with a notice. An empty file need not be, since
        // SQLite takes a file of no bytes as a new database.
        bool damaged;
        QByteArray users = {}; // the user's file behind a link
    } cases[] = {
        {"folder", [](const QString& p) { return QDir().mkpath(p + QStringLiteral("/dentro")); }, true},
        {"random bytes", [](const QString& p) { writeFile(p, QByteArray(8192, '\x5a')); return true; }, true},
        // Read, a FIFO would hold the start for good.
        {"fifo", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, true},
        {"empty file", [](const QString& p) { writeFile(p, QByteArray()); return true; }, false},
        {"link to an empty file of the user's", linkTo, true, QByteArray()},
        {"link to the user's own database", linkTo, true, userDatabase()},
    };
    for (const LocalDatabase& db : kDatabases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(db.name) + ", " + c.name);
            // Moves the databases' folder to a new home for this pass, so path() must be asked
            // after it. usersFile was built before and stays in the fixture's home.
            testing_support::TempHome own;
            // Without this the connection of the previous pass would still be open and the new
            // home's file would not be tried.
            FecharConexoes();
            plat::clearModalRequests();
            const QString path = db.path();
            QDir().mkpath(QFileInfo(path).absolutePath());
            writeFile(usersFile, c.users);
            ASSERT_TRUE(c.make(path));
            // For a regular file this is its bytes in hex, as the check on usersFile below shows,
            // so equal texts mean equal contents.
            const QString before = whatIsAt(path);

            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
            // Counts SQLite's waits from here on. An unusable file is no busy one, so it must be
            // recognised without waiting.
            testing_support::SqliteSleeps sleeps;
            db.open();
            EXPECT_EQ(sleeps.count(), 0) << "waited " << sleeps.milliseconds() << " ms";
            ASSERT_NE(db.connection(), nullptr);
            // Writing shows more than an open handle: the new database has its tables and takes
            // rows.
            ASSERT_TRUE(db.connection()->execute(QString::fromLatin1(db.write)));
            auto read = db.connection()->execute(QString::fromLatin1(db.read));
            ASSERT_TRUE(read && !read.value()->eof());
            EXPECT_EQ(read.value()->value(0).toString(), QStringLiteral("Clipe"));

            const QStringList kept = keptAside(path);
            const auto shown = plat::modalRequests();
            // The empty file alone comes here: it is used where it is, with nothing put aside and
            // nothing said.
            if (!c.damaged) {
                EXPECT_TRUE(kept.isEmpty());
                EXPECT_TRUE(shown.empty());
                continue;
            }
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(whatIsAt(QFileInfo(path).dir().filePath(kept[0])), before);
            // Were the name still a link, the program's tables would be written into the user's
            // file.
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_EQ(whatIsAt(usersFile), QString::fromLatin1(c.users.toHex()));
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].text.contains(QStringLiteral("estava danificado"))) << shown[0].text.toStdString();
            EXPECT_TRUE(shown[0].text.contains(kept[0])) << shown[0].text.toStdString();
            EXPECT_EQ(shown[0].style, 48);

            // Told once: the fresh database opens again as it is, row and all.
            FecharConexoes();
            plat::clearModalRequests();
            db.open();
            ASSERT_NE(db.connection(), nullptr);
            // The row written above is still there, so the second opening did not replace the
            // database again.
            EXPECT_TRUE(db.connection()->execute(QString::fromLatin1(db.read)).value()->recordCount() == 1);
            EXPECT_TRUE(plat::modalRequests().empty());
            EXPECT_EQ(keptAside(path).size(), 1);
        }
    }
    EXPECT_TRUE(errors.empty());
}

// Held by another program (BEGIN EXCLUSIVE): a brief wait, one notice, and
// the run goes on without that database, neither waiting again nor
// writing it.
TEST_F(LocalDatabasesTest, ADatabaseHeldByAnotherProgramIsToldOnceAndLeftAlone)
{
    for (const LocalDatabase& db : kDatabases) {
        SCOPED_TRACE(db.name);
        testing_support::TempHome own;
        FecharConexoes();
        plat::clearModalRequests();
        const QString path = db.path();
        {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // The table gives the file contents that could be lost. The connection closes with the
            // block, before the other program takes its hold.
            auto made = plat::data::SqliteConnection::open(path);
            ASSERT_TRUE(made);
            ASSERT_TRUE(made.value()->execute(QStringLiteral("CREATE TABLE guardada (x)")));
        }
        // Taken before the hold and compared after its release, so neither reading meets the lock.
        const QString before = whatIsAt(path);
        testing_support::HeldDatabase other(path);
        ASSERT_TRUE(other.holding());

        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        testing_support::SqliteSleeps sleeps;
        db.open();
        EXPECT_GT(sleeps.milliseconds(), 0);
        // More than 0 shows that the opening gave the other program a chance to finish, and the
        // upper bound that the start is not held up longer than agreed.
        EXPECT_LE(sleeps.milliseconds(), plat::data::kOpenWaitMs) << "not the brief wait of an opening";
        EXPECT_EQ(db.connection(), nullptr);
        const auto shown = plat::modalRequests();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("está em uso por outro programa"))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(path)) << shown[0].text.toStdString();

        // The waits are counted from zero again but the notices are not cleared, so a size of
        // still 1 below means the second attempt added none.
        sleeps.reset();
        db.open();
        EXPECT_EQ(sleeps.count(), 0) << "waited again, " << sleeps.milliseconds() << " ms";
        EXPECT_EQ(db.connection(), nullptr);
        EXPECT_EQ(plat::modalRequests().size(), 1u);

        other.release();
        EXPECT_EQ(whatIsAt(path), before);
        // A busy database is not a damaged one: it must not be moved away from the program that
        // uses it.
        EXPECT_TRUE(keptAside(path).isEmpty());
    }
}

TEST_F(LocalDatabasesTest, TheSitesFileRunsOnlyDataChangesOfTheMainDatabaseAndIsDeleted)
{
    AbrirConexaoPrincipal();
    ASSERT_TRUE(ConexaoPrincipal());
    ASSERT_TRUE(ConexaoPrincipal()->execute(QStringLiteral("INSERT INTO tblUrls (Url) VALUES ('a'), ('b'), ('c')")));
    // ATTACH would create this file, so its absence afterwards shows that the statement did not
    // run.
    const QString outside = home.filePath(QStringLiteral("fora.sqlite"));
    const QString sites = caminhoSitesSuportados();
    // One statement a line, in Latin-1 with CRLF ends. The mix covers a line with two statements,
    // a blank one, one that is no SQL, and a last line without a line end, which must still run.
    writeFile(sites,
              "ATTACH DATABASE '" + outside.toUtf8() + "' AS fora\r\n"
              "DROP TABLE tblUrls\r\n"
              "INSERT INTO tblUrls (Url) VALUES ('x'); DELETE FROM tblUrls\r\n"
              "INSERT INTO tblUrls (Url) VALUES ('d')\r\n"
              "\r\n"
              "isto n\xe3o \xe9 SQL\r\n"
              "UPDATE tblUrls SET Url = 'B' WHERE Url = 'b'\r\n"
              "DELETE FROM tblUrls WHERE Url = 'c'\r\n"
              "PRAGMA writable_schema = 1\r\n"
              "CREATE TABLE nova (x)\r\n"
              "UPDATE sqlite_sequence SET seq = 0\r\n"
              "SELECT load_extension('/tmp/x.so')\r\n"
              "INSERT INTO tblUrls (Url) VALUES (upper('e'))");
    AtualizarSitesSuportados(sites);

    // From a, b, c: 'd' is added, 'b' becomes 'B' under its old key, 'c' is deleted and upper('e')
    // adds 'E'. No 'x' and no emptied table: the line with two statements was refused whole, not
    // run up to its semicolon.
    EXPECT_EQ(urls(), (QStringList{"a", "B", "d", "E"}));
    EXPECT_FALSE(QFileInfo::exists(sites));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'nova'"), 0);
    EXPECT_GT(count("SELECT seq FROM sqlite_sequence WHERE name = 'tblUrls'"), 0);
    // The program's own statements are not restricted afterwards.
    EXPECT_TRUE(ConexaoPrincipal()->execute(QStringLiteral("CREATE TABLE depois (x)")));
    // Refused lines are passed over without a word to the user.
    EXPECT_TRUE(plat::modalRequests().empty());
    EXPECT_TRUE(errors.empty());

    // An empty file is simply deleted.
    writeFile(sites, QByteArray());
    AtualizarSitesSuportados(sites);
    EXPECT_FALSE(QFileInfo::exists(sites));
}

TEST_F(LocalDatabasesTest, WithoutTheMainDatabaseOrAReadableFileTheFileStays)
{
    const QString sites = caminhoSitesSuportados();
    writeFile(sites, "INSERT INTO tblUrls (Url) VALUES ('x')\r\n");
    // With no database to apply it to, deleting the file would lose its changes.
    AtualizarSitesSuportados(sites); // no connection
    EXPECT_TRUE(QFileInfo::exists(sites));

    // A database that cannot be opened (its folder cannot be made: a file
    // holds the name) leaves the connection null, and says so.
    {
        testing_support::TempHome own;
        // A plain file named Db stands where the databases' folder should be made.
        writeFile(own.filePath(QStringLiteral("Db")), "x");
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        AbrirConexaoPrincipal();
        EXPECT_EQ(ConexaoPrincipal(), nullptr);
        ASSERT_EQ(plat::modalRequests().size(), 1u);
        EXPECT_TRUE(plat::modalRequests()[0].text.contains(QStringLiteral("não pôde ser aberto"))) << plat::modalRequests()[0].text.toStdString();
    }
    // The block's home is gone, so this opens in the fixture's own. The cases below need the
    // connection, or the call would end as above without trying the file.
    AbrirConexaoPrincipal();
    ASSERT_NE(ConexaoPrincipal(), nullptr);

    // A file that cannot be read: the warning with its number and text, the file stays.
    struct Case {
        QString path;
        // The number tells how far the path leads: 75 for a folder at the name itself, 76 for a
        // missing folder on the way, 53 when just the file is missing.
        const char* message;
    } cases[] = {
        {home.filePath(QStringLiteral("pasta")), "75 - Erro ao acessar o diretório/arquivo especificado."},
        {home.filePath(QStringLiteral("nao/existe.txt")), "76 - Diretório não encontrado."},
        {home.filePath(QStringLiteral("sumiu.txt")), "53 - Arquivo não encontrado."},
    };
    // Only the first path is made; the other two must not exist.
    QDir().mkpath(cases[0].path);
    for (const Case& c : cases) {
        plat::clearModalRequests();
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1)); // OK, not the box's 15 s
        AtualizarSitesSuportados(c.path);
        const auto shown = plat::modalRequests();
        ASSERT_EQ(shown.size(), 1u) << c.message;
        EXPECT_TRUE(shown[0].text.contains(c.path)) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8(c.message))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("não pôde ser aberto.")));
        EXPECT_EQ(shown[0].style, 48);
        EXPECT_EQ(shown[0].timeoutMs, 15000);
        EXPECT_EQ(shown[0].title, QStringLiteral("Vidlark 2013 1.0.00 - Downloader de áudio e vídeo"));
    }
    EXPECT_TRUE(QFileInfo(cases[0].path).isDir());
    EXPECT_TRUE(errors.empty());
}

TEST_F(LocalDatabasesTest, TheSitesFileRunsWithinLimits)
{
    AbrirConexaoPrincipal();
    ASSERT_TRUE(ConexaoPrincipal());
    // Adds u1 to u80: the recursion starts at 1 and goes on while i is below 80. Four tables of 80
    // rows joined give 40,960,000 combinations for the slow statement below.
    ASSERT_TRUE(ConexaoPrincipal()->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) INSERT INTO tblUrls (Url) SELECT 'u' || i FROM n")));
    const QString sites = caminhoSitesSuportados();
    // A statement that would visit 80^4 rows is stopped, one that makes a
    // 4 MB value is refused; the lines after them still run.
    writeFile(sites,
              "UPDATE tblUrls SET Url = 'lento' WHERE (SELECT COUNT(d.Url) FROM tblUrls a, tblUrls b, tblUrls c, tblUrls d "
              "WHERE a.Url <> '' AND b.Url <> '' AND c.Url <> '') > 0\r\n"
              "INSERT INTO tblUrls (Url) VALUES (hex(zeroblob(2000000)))\r\n"
              "INSERT INTO tblUrls (Url) VALUES ('depois')\r\n");
    AtualizarSitesSuportados(sites);
    // None of the 80 rows was changed: a stopped statement leaves no part of its work.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrls WHERE Url = 'lento'"), 0);
    // The other addresses are a few characters long, so just the refused value, 2,000,000 bytes as
    // 4,000,000 hex digits, could be counted here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrls WHERE length(Url) > 1000"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrls WHERE Url = 'depois'"), 1);
    // Lines that were stopped or refused do not keep the file for another run.
    EXPECT_FALSE(QFileInfo::exists(sites));
    // The program's own statements have no such limits.
    EXPECT_EQ(count("SELECT length(hex(zeroblob(2000000)))"), 4000000);

    // A file of more than 4 MiB is no sites file: not run, the warning, and it stays.
    QByteArray large = "INSERT INTO tblUrls (Url) VALUES ('grande')\r\n";
    // Four rounds of 1 MiB and a line end pass the limit. The valid INSERT stands first, so its
    // missing row shows that the size is judged before any line runs.
    while (large.size() <= 4 * 1024 * 1024)
        large += QByteArray(1024 * 1024, ' ') + "\r\n";
    writeFile(sites, large);
    plat::clearModalRequests();
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    AtualizarSitesSuportados(sites);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrls WHERE Url = 'grande'"), 0);
    EXPECT_TRUE(QFileInfo::exists(sites));
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8("75 - Erro ao acessar o diretório/arquivo especificado."))) << shown[0].text.toStdString();
    EXPECT_TRUE(errors.empty());
}

TEST_F(LocalDatabasesTest, TheSitesFileGrowsTheDatabaseByABoundedAmountInAll)
{
    AbrirConexaoPrincipal();
    ASSERT_TRUE(ConexaoPrincipal());
    const QString database = caminhoBancoPrincipal();
    // The tables are already made, so the difference below is what the sites file added.
    const qint64 before = QFileInfo(database).size();
    // A few hundred bytes that double a row of 64 KB twelve times: 256 MB
    // if nothing bounded them.
    QByteArray file = "INSERT INTO tblUrls (Url) VALUES (hex(zeroblob(32768)))\n";
    // Each line doubles the rows. A ninth doubling would make 512 of them, 32 MiB of text, so it
    // cannot pass under the 17 MiB allowed below.
    for (int i = 0; i < 12; ++i)
        file += "INSERT INTO tblUrls (Url) SELECT Url FROM tblUrls\n";
    const QString sites = caminhoSitesSuportados();
    writeFile(sites, file);
    AtualizarSitesSuportados(sites);
    EXPECT_FALSE(QFileInfo::exists(sites));
    // More than one row means that at least one doubling ran: the bound stops the growth, it does
    // not refuse the file outright.
    EXPECT_GT(count("SELECT COUNT(*) FROM tblUrls"), 1);
    EXPECT_LE(QFileInfo(database).size() - before, 17 * 1024 * 1024);
    // The bound was the file's: the program's own rows still go in.
    ASSERT_TRUE(ConexaoPrincipal()->execute(QStringLiteral("INSERT INTO tblUrls (Url) VALUES (hex(zeroblob(12000000)))")));
    // 12,000,000 bytes make 24,000,000 hex digits, more in one row than the whole sites file was
    // allowed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUrls WHERE length(Url) = 24000000"), 1);
    EXPECT_TRUE(errors.empty());
}
