// The list file: rows written and read back through the real grid, as a
// table of files (their bytes as a user's disk holds them), the writer
// killed half-way, the list's changes saved as they come (in slices between
// which the loop runs), the commands that wait for a list being read, and
// the largest list the reader reads as the bound of what is written.

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CommandNumbers.h"
#include "MainWindowFixture.h"
#include "platform/runtime/Sanitizers.h"
#include "platform/runtime/Windows1252.h"
#include "testing/LoopWait.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/PartialFilesRecord.h"
#include "vidlark/mainwindow/ListCleanup.h"
#include "vidlark/mainwindow/ListMenu.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace mainwindowtest {
namespace {

using namespace vidlark::coluna;

class ListFile : public MainWindowTest {
public:
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    // `count` rows as the program writes them: read and written again, the same bytes.
    static QByteArray rowsAsWritten(int count)
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += "N\thttp://v.tv/" + QByteArray::number(i) + "\tV" + QByteArray::number(i) + "\tN\xC3\xA3o Converter\tv.tv\t0\t/tmp/\t\t\tN\t\t\r\n";
        return bytes;
    }
};

TEST_F(ListFile, RoundTripKeepsEveryScriptAndTheRowStates)
{
    const QString done = folder + QStringLiteral("Концерт.mp3");
    ASSERT_TRUE(FakeDownload::writeFile(done, 4));
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("東京の夜 🎬"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Концерт"), QStringLiteral("Não Converter"), QStringLiteral("100%"));
    flex->setCellText(1, Arquivo, done);
    flex->setCellTag(1, Titulo, QStringLiteral("https://media.test/k.flv"));
    // The row made its file: it has an identity, which the file keeps.
    const QString identity = vidlark::DonoDaLinha(*core, 1, true).identity;
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("Falhou 😢"), QStringLiteral("[AVI] Avi Fullscreen 4:3"), QStringLiteral("37 %"));
    markFailed(2);
    const QString file = path("lista.Tb");
    core->ExportarTb(file);

    // The bytes: UTF-8, TAB fields, CR LF after every line, the status a bare number.
    const QByteArray bytes = read(file);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[1], QStringLiteral("N\thttp://vimeo.com/2\tКонцерт\tNão Converter\tvimeo.com\t100\t%1\t%2\t\tN\t\thttps://media.test/k.flv\t%3\r")
                            .arg(folder, done, identity)
                            .toUtf8());
    EXPECT_TRUE(lines[2].contains("\t37\t"));
    EXPECT_TRUE(lines[2].contains("\tS\tN\t\t\r")) << "failed, and its cached link dropped";

    flex->Clear();
    EXPECT_TRUE(core->ImportarTb(file));
    ASSERT_EQ(flex->ListCount(), 3);
    EXPECT_EQ(cell(0, Titulo), QStringLiteral("東京の夜 🎬"));
    EXPECT_EQ(cell(1, Titulo), QStringLiteral("Концерт"));
    EXPECT_EQ(cell(2, Titulo), QStringLiteral("Falhou 😢"));
    EXPECT_EQ(cell(1, Status), QStringLiteral("100%")) << "its finished file is there";
    EXPECT_EQ(cell(0, Status), QStringLiteral("0%"));
    EXPECT_EQ(cell(2, Status), QStringLiteral("0%")) << "no finished file: back to 0%";
    EXPECT_EQ(flex->CellTag(1, Titulo), QStringLiteral("https://media.test/k.flv"));
    EXPECT_EQ(vidlark::IdentidadeDaLinha(*grid, 1), identity);
    EXPECT_TRUE(vidlark::IdentidadeDaLinha(*grid, 0).isEmpty()) << "a row that made no file has none";
    EXPECT_TRUE(failed(2));
    EXPECT_FALSE(failed(1));
    EXPECT_EQ(flex->RowTag(0), QStringLiteral("http://vimeo.com/1"));
    EXPECT_NE(flex->RowData(0), 0);
    EXPECT_EQ(flex->Row(), 0);
    EXPECT_TRUE(core->ListaAlterada);
    // Written again, the same bytes but for the status without a file.
    core->ExportarTb(path("de-novo.Tb"));
    EXPECT_EQ(read(path("de-novo.Tb")), QByteArray(bytes).replace("\t37\t", "\t0\t"));
}

// Each field of a list's line is in its own encoding: a field that is
// UTF-8 reads as UTF-8, another (an older list's) as Windows-1252, and a
// read followed by a save (a start and a close) gives every line back byte
// for byte, whatever its neighbours are. A preset no presets file names
// stays as written. (A stray byte in each field, through every road a list
// is read by: CraftedListTest.)
TEST_F(ListFile, EachFieldKeepsItsEncodingAndComesBackByteForByte)
{
    using Campos = std::array<QByteArray, 12>;
    // A line as the program writes it, its fields in UTF-8 unless changed.
    auto linha = [](int n, const std::function<void(Campos&)>& mudar = {}) {
        Campos c{"N", "http://vimeo.com/" + QByteArray::number(n), "V\xC3\xAD" "deo " + QByteArray::number(n), "N\xC3\xA3o Converter",
                 "vimeo.com", "0", "/tmp/V\xC3\xAD" "deos/", "", "", "N", "", ""};
        if (mudar)
            mudar(c);
        QByteArray out;
        for (const QByteArray& f : c)
            out += f + (&f == &c.back() ? "\r\n" : "\t");
        return out;
    };
    const QByteArray antiga = linha(1, [](Campos& c) {
        c[2] = "Can\xE7\xE3o 1"; c[3] = "N\xE3o Converter"; c[6] = "/tmp/V\xED" "deos/";
    });
    auto lidaComoUtf8 = [&](int32_t row, int n) {
        EXPECT_EQ(cell(row, Titulo), QStringLiteral("Vídeo %1").arg(n));
        EXPECT_EQ(cell(row, Formato), QStringLiteral("Não Converter"));
        EXPECT_EQ(cell(row, Pasta), QStringLiteral("/tmp/Vídeos/"));
    };
    struct Case {
        std::string name;
        QByteArray bytes;
        std::function<void()> check;
    };
    std::vector<Case> cases = {
        {"UTF-8 lines", linha(0) + linha(1), [&] {
             lidaComoUtf8(0, 0);
             lidaComoUtf8(1, 1);
         }},
        {"an older list, all Windows-1252", antiga + plat::toWindows1252(QString::fromUtf8(linha(2))),
         [&] {
             EXPECT_EQ(cell(0, Titulo), QStringLiteral("Canção 1"));
             EXPECT_EQ(cell(0, Formato), QStringLiteral("Não Converter"));
             EXPECT_EQ(cell(0, Pasta), QStringLiteral("/tmp/Vídeos/"));
             lidaComoUtf8(1, 2);
         }},
        {"an older line among UTF-8 lines", linha(0) + antiga + linha(2),
         [&] {
             lidaComoUtf8(0, 0);
             EXPECT_EQ(cell(1, Titulo), QStringLiteral("Canção 1"));
             lidaComoUtf8(2, 2);
         }},
        {"an older list's fields among UTF-8 ones on one line", linha(0, [](Campos& c) { c[2] = "Can\xE7\xE3o 0"; c[10] = "c\xF3" "d"; }),
         [&] {
             EXPECT_EQ(cell(0, Titulo), QStringLiteral("Canção 0"));
             EXPECT_EQ(cell(0, Codigo), QStringLiteral("cód"));
             EXPECT_EQ(cell(0, Formato), QStringLiteral("Não Converter"));
             EXPECT_EQ(cell(0, Pasta), QStringLiteral("/tmp/Vídeos/"));
         }},
        {"presets no presets file names", linha(0, [](Campos& c) { c[3] = "MP9 sem preset"; }) + linha(1, [](Campos& c) { c[3] = "N\xC3\x83\xC2\xA3o Converter"; }),
         [&] {
             EXPECT_EQ(cell(0, Formato), QStringLiteral("MP9 sem preset"));
             EXPECT_EQ(cell(1, Formato), QStringLiteral("NÃ£o Converter"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        host->boxes.clear();
        write(path("lista.Tb"), c.bytes);
        ASSERT_TRUE(core->ImportarTb(path("lista.Tb")));
        EXPECT_TRUE(host->boxes.empty()) << host->prompts().join(u'\n').toStdString();
        c.check();
        core->ExportarTb(path("de-volta.Tb"));
        EXPECT_EQ(read(path("de-volta.Tb")), c.bytes);
    }

    // A field of an older line whose text changed: in Windows-1252 while
    // the code page holds it, else in UTF-8; the other fields and lines as
    // they were.
    flex->Clear();
    write(path("lista.Tb"), linha(0) + antiga + linha(2));
    ASSERT_TRUE(core->ImportarTb(path("lista.Tb")));
    flex->setCellText(1, Titulo, QStringLiteral("Ação 1"));
    core->ExportarTb(path("de-volta.Tb"));
    EXPECT_EQ(read(path("de-volta.Tb")), linha(0) + QByteArray(antiga).replace("Can\xE7\xE3o", "A\xE7\xE3o") + linha(2));
    flex->setCellText(1, Titulo, QStringLiteral("東京 1"));
    core->ExportarTb(path("de-volta.Tb"));
    EXPECT_EQ(read(path("de-volta.Tb")), linha(0) + QByteArray(antiga).replace("Can\xE7\xE3o", "\xE6\x9D\xB1\xE4\xBA\xAC") + linha(2));
}

TEST_F(ListFile, TableOfFiles)
{
    struct FileCase {
        const char* name;
        QByteArray bytes;
        QStringList titles;   // of the rows read, in order
        int messages;         // boxes shown
        std::function<void(ListFile&)> check;
    };
    const QByteArray row1 = "N\thttp://vimeo.com/1\tUm\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    const QByteArray row2 = "N\thttp://www.vimeo.com/2\tDois\tMP9 sem preset\t0\t55\t/tmp/\t\tS\tN\t\thttp://m.test/2.flv\r\n";
    const QString feito = folder + QStringLiteral("Feito.mp3");
    ASSERT_TRUE(FakeDownload::writeFile(feito, 4));
    const FileCase cases[] = {
        {"empty list", "\r\n", {}, 0, [](ListFile&) {}},
        {"blank lines and lines without TAB are no rows", "\r\nsem tab\r\n" + row1 + "   \r\n", {QStringLiteral("Um")}, 0, [](ListFile&) {}},
        {"rules of the reader", row1 + row2, {QStringLiteral("Um"), QStringLiteral("Dois")}, 0,
         [](ListFile& t) {
             EXPECT_EQ(t.cell(1, Servidor), QStringLiteral("vimeo.com")) << "server 0: the address's host";
             EXPECT_EQ(t.cell(1, Formato), QStringLiteral("MP9 sem preset")) << "a preset the presets file lacks stays as written";
             EXPECT_EQ(t.cell(0, Formato), QStringLiteral("Não Converter"));
             EXPECT_TRUE(t.failed(1));
             EXPECT_TRUE(t.flex->CellTag(1, Titulo).isEmpty()) << "a failed row drops its link";
             EXPECT_EQ(t.cell(1, Status), QStringLiteral("0%"));
         }},
        {"a short line in the middle is skipped, later rows kept",
         row1 + "N\thttp://vimeo.com/x\tCurta\r\n" + row2, {QStringLiteral("Um"), QStringLiteral("Dois")}, 1,
         [](ListFile& t) {
             EXPECT_TRUE(t.host->boxes[0].prompt.contains(QStringLiteral("1 linha(s)")));
             EXPECT_TRUE(t.host->boxes[0].prompt.contains(QStringLiteral("9 - Formato desconhecido.")));
             // Writing the list open does not lose the file as it was: it is
             // kept under a new name first, once.
             const QByteArray original = t.read(t.path("caso.Tb"));
             t.core->CaminhoLista = t.path("caso.Tb");
             t.core->ExportarTb(QString());
             EXPECT_EQ(t.read(t.path("caso.Tb.bak")), original);
             EXPECT_TRUE(t.read(t.path("caso.Tb")).contains("Dois"));
             ASSERT_EQ(t.host->boxes.size(), 2u);
             EXPECT_TRUE(t.host->boxes[1].prompt.contains(QStringLiteral("foi guardado como <b>") + t.path("caso.Tb.bak")));
             t.core->ExportarTb(QString());
             EXPECT_EQ(t.read(t.path("caso.Tb.bak")), original);
             EXPECT_FALSE(QFile::exists(t.path("caso.Tb(1).bak")));
         }},
        {"a line longer than any row is skipped, not read", row1 + "N\t" + QByteArray(vidlark::kMaiorLinhaListaTb, 'x') + "\t\t\t\t\t\t\t\t\t\t\r\n" + row2,
         {QStringLiteral("Um"), QStringLiteral("Dois")}, 1,
         [](ListFile& t) { EXPECT_TRUE(t.host->boxes[0].prompt.contains(QStringLiteral("1 linha(s)"))); }},
        {"a status past any whole number a row holds",
         "N\thttp://vimeo.com/1\tGrande\tNão Converter\tvimeo.com\t100000000000000000000\t/tmp/\t" + feito.toUtf8() + "\t\tN\t\t\r\n",
         {QStringLiteral("Grande")}, 0,
         [](ListFile& t) {
             EXPECT_EQ(t.cell(0, Status), QStringLiteral("100000000000000000000%"));
             t.core->ExportarTb(t.path("grande.Tb"));
             EXPECT_TRUE(t.read(t.path("grande.Tb")).contains("\tvimeo.com\t100000000000000000000\t/tmp/\t"));
         }},
        {"an older list in Windows-1252", plat::toWindows1252(QStringLiteral("N\thttp://vimeo.com/1\tVídeo Ação\tNão Converter\t0\t0\t/tmp/\t\t\tN\t\r\n")),
         {QStringLiteral("Vídeo Ação")}, 0, [](ListFile& t) { EXPECT_EQ(t.cell(0, Formato), QStringLiteral("Não Converter")); }},
        {"outside text is cleaned",
         "N\thttp://vimeo.com/1\t../../.bashrc\tNão Converter\tx\t0\tvideos/../..\t\t\tN\t\tfile:///etc/passwd\t../0123456789ab\r\n"
         "N\thttp://vimeo.com/2\t-rf\tNão Converter\tx\t0\t/tmp/../home/\t\t\tN\t\tftp://m.test/a\t0123456789abcdef\r\n",
         {QStringLiteral("bashrc"), QStringLiteral("rf")}, 0,
         [](ListFile& t) {
             EXPECT_TRUE(t.cell(0, Pasta).isEmpty()) << "a relative folder is no folder";
             EXPECT_EQ(t.cell(1, Pasta), QStringLiteral("/home/"));
             EXPECT_TRUE(t.flex->CellTag(0, Titulo).isEmpty()) << "only web links are cached";
             EXPECT_TRUE(t.flex->CellTag(1, Titulo).isEmpty());
             EXPECT_TRUE(vidlark::IdentidadeDaLinha(*t.grid, 0).isEmpty()) << "only a row identity is kept";
             EXPECT_EQ(vidlark::IdentidadeDaLinha(*t.grid, 1), QStringLiteral("0123456789abcdef"));
         }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        host->boxes.clear();
        const QString file = path("caso.Tb");
        QFile::remove(file + QStringLiteral(".bak"));
        write(file, c.bytes);
        EXPECT_EQ(core->ImportarTb(file), !c.titles.isEmpty());
        QStringList titles;
        for (int32_t row = 0; row < flex->ListCount(); ++row)
            titles << cell(row, Titulo);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(static_cast<int>(host->boxes.size()), c.messages);
        if (c.messages == 0) {
            EXPECT_FALSE(QFile::exists(file + QStringLiteral(".bak")));
        }
        c.check(*this);
    }
    // An empty list is one CR LF; a missing file shows its error.
    flex->Clear();
    core->ExportarTb(path("vazia.Tb"));
    EXPECT_EQ(read(path("vazia.Tb")), QByteArray("\r\n"));
    host->boxes.clear();
    EXPECT_FALSE(core->ImportarTb(path("nao-existe.Tb")));
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_TRUE(host->boxes[0].prompt.endsWith(QStringLiteral("não pôde ser aberto.<br><br>53 - Arquivo não encontrado.")));
    host->boxes.clear();
    core->ExportarTb(path("sem-pasta/x.Tb"));
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_TRUE(host->boxes[0].prompt.endsWith(QStringLiteral("não pôde ser salvo.<br><br>76 - Diretório não encontrado.")));
}

TEST_F(ListFile, AWriteKilledHalfWayLeavesTheOldFileAndTheNextStartRemovesWhatItLeft)
{
    const QString file = core->ports().defaultListPath;
    const QByteArray old = "N\thttp://vimeo.com/1\tAntigo\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    write(file, old);
    const QByteArray big(1024 * 1024, 'x');
    // The writer records its temporary file as the program does; the
    // record is a database the child opens for itself.
    vidlark::PartialFilesRecord::start();
    vidlark::FecharConexoes();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        vidlark::GravarListaTb(file, big, [](int64_t) { ::raise(SIGKILL); });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was killed in the middle";
    EXPECT_EQ(read(file), old);
    const QStringList left = QDir(home.path()).entryList({QStringLiteral(".ListaPessoal.Tb.*.part")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1) << "the killed write's own file";

    // The next start removes it, and nothing else beside the list: not a
    // file of the user's named as the save names its own.
    const QStringList others{QStringLiteral("ListaPessoal.Tb.bak"), QStringLiteral("ListaPessoal.Tb.0123456789ABCDEF"),
                             QStringLiteral("ListaPessoal.Tb.0123456789abcde"), QStringLiteral("ListaPessoal.Tb.0123456789abcdef"),
                             QStringLiteral("Outra.Tb.0123456789abcdef")};
    for (const QString& name : others)
        write(home.filePath(name), "do usuário");
    ASSERT_TRUE(QFile::link(file, home.filePath(QStringLiteral("ListaPessoal.Tb.00000000000000aa"))));
    EXPECT_EQ(vidlark::PartialFilesRecord::start(), 1);
    plat::setPartialFileJournal({});
    vidlark::AbrirListaInicial(*core, QString());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(left[0])));
    for (const QString& name : others)
        EXPECT_EQ(read(home.filePath(name)), QByteArray("do usuário")) << name.toStdString();
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("ListaPessoal.Tb.00000000000000aa"))).isSymLink()) << "a link is not the save's";
    EXPECT_EQ(cell(0, Titulo), QStringLiteral("Antigo"));

    // A write that completes replaces the file whole.
    EXPECT_EQ(vidlark::GravarListaTb(file, big), 0);
    EXPECT_EQ(read(file), big);
}

// What a path holds, for "unchanged" checks: its kind and, for a file,
// its bytes; for a link, where it points.
QString shape(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("link ") + info.symLinkTarget();
    if (info.isDir())
        return QStringLiteral("folder ") + QDir(path).entryList(QDir::Files).join(u',');
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    QFile f(path);
    if (st.st_size > 1024 * 1024)
        return QStringLiteral("file of %1 bytes").arg(st.st_size);
    return f.open(QIODevice::ReadOnly) ? QStringLiteral("file ") + QString::fromUtf8(f.readAll().toHex()) : QStringLiteral("unreadable");
}

TEST_F(ListFile, AListNotReadWholeIsKeptUnderANewNameBeforeItIsWritten)
{
    const QString padrao = core->ports().defaultListPath;
    const QString victim = path("bashrc");
    write(victim, "echo seguro\n");
    const QByteArray row = "N\thttp://vimeo.com/1\tUm\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    // The default list and whatever was kept of it, gone.
    auto clearDefaultList = [&] {
        for (const QString& name : QDir(home.path()).entryList({QStringLiteral("ListaPessoal*")}, QDir::AllEntries | QDir::System))
            if (!QFile::remove(home.filePath(name)))
                QDir(home.filePath(name)).removeRecursively();
    };
    struct KeptCase {
        const char* name;
        std::function<void()> arrange;
        const char* refusal; // part of the box the start shows
        QString kept;        // the name the file as it was takes
    };
    const KeptCase cases[] = {
        {"read in part, a link planted at its backup's name",
         [&] {
             write(padrao, row + "N\tcurta\r\n" + row);
             QFile::link(victim, padrao + QStringLiteral(".bak"));
         },
         "não puderam ser lidas", padrao + QStringLiteral("(1).bak")},
        {"over the size cap",
         [&] {
             write(padrao, row);
             QFile::resize(padrao, vidlark::kMaiorListaTb + 1);
         },
         "tem mais de 64 MB", padrao + QStringLiteral(".bak")},
        {"a link", [&] { QFile::link(victim, padrao); }, "link simbólico", padrao + QStringLiteral(".bak")},
        {"a FIFO", [&] { ::mkfifo(QFile::encodeName(padrao).constData(), 0600); }, "não é um arquivo comum", padrao + QStringLiteral(".bak")},
        {"a folder",
         [&] {
             QDir().mkpath(padrao);
             write(QDir(padrao).filePath(QStringLiteral("dentro")), "x");
         },
         "não é um arquivo comum", padrao + QStringLiteral(".bak")},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearDefaultList();
        c.arrange();
        const QString before = shape(padrao);
        const QString backupBefore = shape(padrao + QStringLiteral(".bak"));
        flex->Clear();
        host->boxes.clear();
        vidlark::AbrirListaInicial(*core, QString());
        ASSERT_FALSE(host->boxes.empty());
        EXPECT_TRUE(host->boxes[0].prompt.contains(QString::fromUtf8(c.refusal))) << host->boxes[0].prompt.toStdString();
        EXPECT_EQ(shape(padrao), before) << "reading changes nothing";

        // The next change writes the list: the file as it was goes aside first.
        host->boxes.clear();
        addRow(QStringLiteral("http://vimeo.com/novo"), QStringLiteral("Novo"));
        core->GravarPendentesAgora();
        EXPECT_EQ(shape(c.kept), before);
        EXPECT_TRUE(read(padrao).contains("http://vimeo.com/novo"));
        EXPECT_TRUE(QFileInfo(padrao).isFile() && !QFileInfo(padrao).isSymLink());
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_TRUE(host->boxes[0].prompt.contains(QStringLiteral("guardado como <b>") + c.kept)) << host->boxes[0].prompt.toStdString();
        EXPECT_EQ(read(victim), QByteArray("echo seguro\n"));
        const QStringList hidden = QDir(home.path()).entryList({QStringLiteral(".ListaPessoal*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
        EXPECT_EQ(hidden.join(u' ').toStdString(), "") << "no temporary file is left beside the list";
        if (c.kept != padrao + QStringLiteral(".bak")) {
            EXPECT_EQ(shape(padrao + QStringLiteral(".bak")), backupBefore) << "what held the backup's name is left as it was";
        }
    }

    // Deleting the whole list does not delete a file read in part either.
    clearDefaultList();
    const QByteArray partly = row + "N\tcurta\r\n";
    write(padrao, partly);
    flex->Clear();
    vidlark::AbrirListaInicial(*core, QString());
    host->answers = {6};
    vidlark::ExcluirListaDownloads(*core);
    EXPECT_EQ(flex->ListCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(padrao));
    EXPECT_EQ(read(padrao + QStringLiteral(".bak")), partly);
}

TEST_F(ListFile, NothingIsWrittenThroughALinkNorIntoAnythingButAFile)
{
    const QString victim = path("bashrc");
    write(victim, "echo seguro\n");
    const QString fifo = path("fila.Tb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(path("pasta.Tb"));
    ASSERT_TRUE(QFile::link(victim, path("atalho.Tb")));
    ASSERT_TRUE(QFile::link(path("ainda-nao.Tb"), path("solto.Tb")));
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Um"));
    for (const char* name : {"atalho.Tb", "solto.Tb", "fila.Tb", "pasta.Tb"}) {
        SCOPED_TRACE(name);
        const QString before = shape(path(name));
        host->boxes.clear();
        core->ExportarTb(path(name));
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_TRUE(host->boxes[0].prompt.contains(QStringLiteral("não pôde ser salvo.<br><br>75 - "))) << host->boxes[0].prompt.toStdString();
        EXPECT_EQ(shape(path(name)), before);
    }
    EXPECT_EQ(read(victim), QByteArray("echo seguro\n"));
    EXPECT_FALSE(QFileInfo::exists(path("ainda-nao.Tb")));
    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.Tb.*"), QStringLiteral(".*.Tb.*")}, QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file is left";

    // A file replaced keeps its permissions.
    const QString kept = path("lista.Tb");
    write(kept, "\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    core->ExportarTb(kept);
    EXPECT_TRUE(read(kept).contains("vimeo.com/1"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ListFile, TheListIsNotWrittenBeforeItWasReadNorWhileItIsRead)
{
    const QString padrao = core->ports().defaultListPath;
    QByteArray three;
    for (const char* preset : {"[Audio] MP3 192Kbps", "MP9 sem preset", "[AVI] Avi Fullscreen 4:3"})
        three += "N\thttp://vimeo.com/1\tUm\t" + QByteArray(preset) + "\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    write(padrao, three);
    // The window's start: the list is not read yet when its load fails.
    core->ListaPorLer = true;
    EXPECT_EQ(core->GravarAgora(core->CaminhoLista), vidlark::MainWindowCore::kListaNaoGravada);
    core->ExportarTb(QString());
    EXPECT_EQ(read(padrao), three);
    EXPECT_TRUE(host->boxes.empty());

    // Something the loop runs while the rows come in fails; the error
    // handler saves the list open, as the program's does.
    std::vector<int32_t> saves;
    vidlark::setErrorHandler([&](const QString&, const QString&, int32_t, const QString&, int32_t) {
        saves.push_back(core->GravarAgora(core->CaminhoLista));
    });
    core->FatiaLeituraMs = 0;
    host->onDoEvents = [] { vidlark::TratarErro(QStringLiteral("FrmPrincipal"), QStringLiteral("Timer()"), 5, QStringLiteral("falhou"), 0); };
    vidlark::AbrirListaInicial(*core, QString());
    host->onDoEvents = nullptr;
    EXPECT_EQ(flex->ListCount(), 3);
    EXPECT_GE(saves.size(), 3u) << "one at least after each row";
    EXPECT_EQ(saves, std::vector<int32_t>(saves.size(), vidlark::MainWindowCore::kListaNaoGravada));
    EXPECT_EQ(read(padrao), three);
    EXPECT_FALSE(core->ListaPorLer);

    // Read whole, the list is written again.
    flex->setCellText(0, Titulo, QStringLiteral("Dois"));
    core->ExportarTb(QString());
    EXPECT_EQ(read(padrao), QByteArray(three).replace("\tUm\t[Audio]", "\tDois\t[Audio]"));
}

// A long list comes in while the message loop runs: a timer fires between
// slices of the reading, and what the user does meanwhile neither starts
// the queue on the rows read so far nor loses a row. The rows end as the
// file gives them, in its order; the window going ends the reading.
TEST_F(ListFile, ALongListIsReadWhileTheLoopRuns)
{
    constexpr int kRows = 100000;
    auto link = [](int i) { return i % 7 == 0 ? "http://m.test/" + QByteArray::number(i) + ".flv" : QByteArray(); };
    QByteArray bytes;
    for (int i = 0; i < kRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const char* formato = i % 3 == 0 ? "N\xC3\xA3o Converter" : i % 3 == 1 ? "[Audio] MP3 192Kbps" : "MP9 sem preset";
        bytes += "N\thttp://v.tv/" + n + "\tV\xC3\xAD" "deo " + n + "\t" + formato + "\t" + (i % 2 ? "0" : "v.tv") + "\t0\t/tmp/\t\t"
                 + (i % 1000 == 0 ? "S" : "") + "\tN\t\t" + link(i) + "\r\n";
    }
    const QString file = path("longa.Tb");
    write(file, bytes);
    // A timer fires only where the loop runs: here, while rows are still to come.
    int fired = 0, passes = 0;
    const plat::UINT_PTR timer = plat::SetTimer(0, 0, 10, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) { fired += flex->ListCount() < kRows; });
    host->onDoEvents = [&] {
        plat::DoEvents();
        if (++passes != 1)
            return;
        // The user meanwhile: a run asked for, a link dropped that asks for one.
        core->BaixarArquivos();
        addRow(QStringLiteral("http://vimeo.com/solto"), QStringLiteral("Solto"));
        core->DownloadPendente = true;
        core->TimerPendente_Timer();
    };
    EXPECT_TRUE(core->ImportarTb(file));
    plat::KillTimer(0, timer);
    EXPECT_GT(fired, 0) << "the loop ran while the rows came in";
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_TRUE(host->boxes[0].prompt.contains(QStringLiteral("lendo a lista"))) << host->boxes[0].prompt.toStdString();
    EXPECT_TRUE(plugin->asked.isEmpty() && download->downloads.isEmpty()) << "no run started on the rows read so far";
    EXPECT_TRUE(core->DownloadPendente) << "the run asked for waits for the list";

    ASSERT_EQ(flex->ListCount(), kRows + 1);
    int mismatches = 0, row = 0;
    std::string first;
    for (int i = 0; i < kRows; ++i, ++row) {
        if (cell(row, Titulo) == QLatin1String("Solto"))
            ++row;
        const QString n = QString::number(i);
        const QStringList want{QStringLiteral("Vídeo ") + n,
                               i % 3 == 0 ? QStringLiteral("Não Converter") : i % 3 == 1 ? QStringLiteral("[Audio] MP3 192Kbps") : QStringLiteral("MP9 sem preset"),
                               QStringLiteral("v.tv"), QStringLiteral("0%"), QStringLiteral("/tmp/"), QString(),
                               i % 1000 == 0 ? QStringLiteral("S") : QString(), QStringLiteral("N"), QString(),
                               QStringLiteral("http://v.tv/") + n, i % 1000 == 0 ? QString() : QString::fromLatin1(link(i))};
        QStringList got;
        for (int32_t c = 0; c < vidlark::coluna::Total; ++c)
            got << cell(row, c);
        got << flex->RowTag(row) << flex->CellTag(row, Titulo);
        if (got != want || failed(row) != (i % 1000 == 0)) {
            if (mismatches++ == 0)
                first = "row " + std::to_string(row) + ": " + got.join(u'|').toStdString() + " against " + want.join(u'|').toStdString();
        }
    }
    EXPECT_EQ(mismatches, 0) << first;
    EXPECT_EQ(host->totals.value(0), QStringLiteral("Total de downloads: 99901")) << "every row counted but the failed ones";

    // The window goes while the rows come in: the reading ends there.
    flex->Clear();
    host->boxes.clear();
    host->onDoEvents = [&] {
        grid->detach();
        core->detach();
    };
    EXPECT_FALSE(core->ImportarTb(file));
    EXPECT_LT(flex->ListCount(), kRows);
    EXPECT_TRUE(host->boxes.empty());
}

// The failed rows of a list read in are marked whatever the loop does
// meanwhile: rows sorted while they are looked for are looked through again.
TEST_F(ListFile, FailedRowsAreMarkedThoughTheRowsMoveWhileTheyAreFound)
{
    constexpr int kRows = 3000;
    QByteArray bytes;
    for (int i = 0; i < kRows; ++i)
        bytes += "N\thttp://v.tv/" + QByteArray::number(i) + "\tV" + QByteArray::number(i) + "\tN\xC3\xA3o Converter\tv.tv\t0\t/tmp/\t\t"
                 + (i % 100 == 0 ? "S" : "") + "\tN\t\t\r\n";
    write(path("longa.Tb"), bytes);
    core->FatiaLeituraMs = 0;
    // Every row is in at the first pass with all of them; the failed ones
    // are being looked for at the passes after it.
    int passesWithAll = 0;
    host->onDoEvents = [&] {
        if (flex->ListCount() == kRows && ++passesWithAll == kRows / 2)
            flex->Sort(Titulo, vellumark::GRID_SORT_TYPE::SortDescending);
    };
    EXPECT_TRUE(core->ImportarTb(path("longa.Tb")));
    host->onDoEvents = nullptr;
    ASSERT_GT(passesWithAll, kRows / 2) << "sorted while the failed rows were looked for";
    int marked = 0, unmarked = 0;
    for (int32_t row = 0; row < flex->ListCount(); ++row) {
        if (cell(row, Erro) == QLatin1String("S"))
            (failed(row) ? marked : unmarked) += 1;
    }
    EXPECT_EQ(marked, kRows / 100);
    EXPECT_EQ(unmarked, 0);
}

// A figure of this process's /proc/self/status, in bytes ("VmRSS:", "VmHWM:").
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// A removal and the clean-ups reach the list file as a row's new state
// does, without a close: at once, then at most once a second.
TEST_F(ListFile, EveryChangeOfTheListReachesItsFileWithoutAClose)
{
    useManualClock(100000);
    const QString lista = core->CaminhoLista;
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Fica"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Removida"));
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("Concluida"), QStringLiteral("Não Converter"), QStringLiteral("100%"));
    addRow(QStringLiteral("http://vimeo.com/4"), QStringLiteral("Falhou"));
    markFailed(3);
    clock->advance(vidlark::MainWindowCore::kIntervaloGravacaoMs);
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return read(lista).count("\r\n") == 4; })) << read(lista).constData();
    struct Change {
        const char* name;
        std::function<void()> act;
        const char* gone; // the title no longer in the file
    };
    const Change changes[] = {
        {"a row removed",
         [&] {
             flex->setRow(1);
             core->RemoverUrl();
         },
         "\tRemovida\t"},
        {"the finished rows cleared", [&] { vidlark::LimparDownloadsConcluidos(*core); }, "\tConcluida\t"},
        {"the rows in error deleted", [&] { vidlark::ExcluirUrlsInvalidas(*core); }, "\tFalhou\t"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        clock->advance(vidlark::MainWindowCore::kIntervaloGravacaoMs);
        host->answers = {6};
        c.act();
        EXPECT_TRUE(testing_support::runLoopUntil([&] { return !read(lista).contains(c.gone); })) << read(lista).constData();
        EXPECT_TRUE(read(lista).contains("\tFica\t"));
    }

    // A change within the second waits for it, but not for the session's
    // end: it is on disk before the work in flight is stopped.
    addRow(QStringLiteral("http://vimeo.com/5"), QStringLiteral("Ultima"));
    flex->setRow(0);
    host->answers = {6};
    core->RemoverUrl();
    QByteArray atCancel;
    download->baixando = true;
    download->duringCancel = [&] { atCancel = read(lista); };
    vidlark::EncerrarSessao(*core);
    EXPECT_TRUE(atCancel.contains("\tUltima\t") && !atCancel.contains("\tFica\t")) << atCancel.constData();
}

// A long list is saved while the loop runs: the window answers, and rows
// that move meanwhile, whoever moves them (here the grid itself, which no
// command of the list tells), start the save again, so the file holds the
// list as it is, whole, without another save asked for.
TEST_F(ListFile, ALongListIsSavedWhileTheLoopRuns)
{
    struct Move {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Move> moves{
        {"the first row removed", [this] { flex->RemoveRow(0); }},
        {"rows removed in one pass", [this] { flex->RemoveRows({1, 700, 20000}); }},
        {"the rows sorted", [this] { flex->Sort(Titulo, vellumark::GRID_SORT_TYPE::SortDescending); }},
    };
    useManualClock();
    const QByteArray bytes = rowsAsWritten(30000);
    write(path("longa.Tb"), bytes);
    const QString lista = core->CaminhoLista;
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        flex->Clear();
        ASSERT_TRUE(core->ImportarTb(path("longa.Tb")));
        ASSERT_TRUE(core->GravarAgora(lista) == 0 && read(lista) == bytes);
        // The save begins at once; the loop's next pass comes after its
        // first slice.
        clock->advance(vidlark::MainWindowCore::kIntervaloGravacaoMs);
        core->GravarEmBreve();
        bool moved = false;
        plat::PostTask([&] {
            moved = core->GravacaoPendente();
            move.act();
        });
        ASSERT_TRUE(testing_support::runLoopUntil([&] { return !core->GravacaoPendente(); }));
        ASSERT_TRUE(moved) << "the loop ran while the rows were turned into text";
        ASSERT_EQ(core->GravarAgora(path("agora.Tb")), 0);
        EXPECT_EQ(read(lista), read(path("agora.Tb")));
        EXPECT_NE(read(lista), bytes);
    }
}

// While a list file is read in (the loop runs between slices of it), the
// commands over the whole list are greyed and, run anyway, wait for it:
// none of them acts on the rows read so far.
TEST_F(ListFile, WhileAListIsReadTheListWideCommandsWaitForIt)
{
    constexpr int kRows = 30000;
    write(path("longa.Tb"), rowsAsWritten(kRows));
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Concluida"), QStringLiteral("Não Converter"), QStringLiteral("100%"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Falhou"));
    markFailed(1);
    int passes = 0;
    host->onDoEvents = [&] {
        if (++passes != 1)
            return;
        flex->setRow(0);
        const vidlark::EstadoMenuLista estado = vidlark::EstadoMenu(*core);
        for (const int32_t entry : {entrada::LimparConcluidos, entrada::ReiniciarTodos, entrada::ExcluirInvalidas, entrada::ExcluirLista})
            EXPECT_FALSE(vidlark::EntradaHabilitada(estado, entry)) << entry;
        host->boxes.clear();
        host->answers = {6, 6, 6, 6};
        vidlark::LimparDownloadsConcluidos(*core);
        vidlark::ExcluirUrlsInvalidas(*core);
        vidlark::ReiniciarTodosDownloads(*core);
        vidlark::ExcluirListaDownloads(*core);
        int waits = 0;
        for (const Box& box : host->boxes)
            waits += box.prompt.contains(QStringLiteral("lendo a lista"));
        EXPECT_EQ(waits, 4) << "each says why";
    };
    EXPECT_TRUE(core->ImportarTb(path("longa.Tb")));
    ASSERT_GE(passes, 1);
    EXPECT_EQ(flex->ListCount(), 2 + kRows);
    EXPECT_EQ(cell(0, Status), QStringLiteral("100%"));
    EXPECT_TRUE(failed(1));
}

// One list file is read at a time: a second import asked for during a
// read is refused with the busy message, and a second copy's list waits
// for the read and comes in after it. A save made while a list comes in
// (the close at a session's end) writes the list as it was before the
// read, with the changes made meanwhile; once every row is in, with them.
TEST_F(ListFile, ReadsComeInOneAtATimeAndASaveTakesAReadWholeOrNotAtAll)
{
    constexpr int kRows = 30000;
    write(path("longa.Tb"), rowsAsWritten(kRows));
    write(path("outra.Tb"), rowsAsWritten(3));
    write(path("entregue.Tb"), rowsAsWritten(2).replace("\tV", "\tEntregue "));
    core->CaminhoLista = path("ListaPessoal.Tb");
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Antes"));
    core->ExportarTb(QString());
    int passes = 0;
    int32_t duranteSalva = -2;
    host->onDoEvents = [&] {
        if (++passes != 1)
            return;
        host->boxes.clear();
        EXPECT_FALSE(core->ImportarTb(path("outra.Tb")));
        vidlark::ImportarListaDeOutraCopia(*core, path("entregue.Tb"));
        addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Durante"));
        duranteSalva = core->GravarAgora(core->CaminhoLista);
    };
    EXPECT_TRUE(core->ImportarTb(path("longa.Tb")));
    host->onDoEvents = nullptr;
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_TRUE(host->boxes[0].prompt.contains(QStringLiteral("lendo a lista"))) << host->boxes[0].prompt.toStdString();
    EXPECT_EQ(duranteSalva, 0);
    QByteArray written = read(core->CaminhoLista);
    EXPECT_EQ(written.count("\r\n"), 2) << "the rows there, not the read's";
    EXPECT_TRUE(written.contains("\tAntes\t") && written.contains("\tDurante\t"));
    EXPECT_EQ(flex->ListCount(), 2 + kRows) << "neither the refused list nor the handed one inside the read";

    // The handed list comes in once the read is over.
    EXPECT_TRUE(testing_support::runLoopUntil([&] { return flex->ListCount() == 4 + kRows; }));
    EXPECT_EQ(cell(flex->ListCount() - 1, Titulo), QStringLiteral("Entregue 1"));
    core->ExportarTb(QString());
    written = read(core->CaminhoLista);
    EXPECT_EQ(written.count("\r\n"), 4 + kRows);
    EXPECT_TRUE(written.contains("\tV0\t") && written.contains("\tEntregue 1\t"));
}

// The list file as written never passes what the reader reads: a file
// whose rows would take the list past it as written (a server of "0"
// filled in with the address's host) adds none of them, and a list that grew past it since is not saved,
// its file kept as it was.
TEST_F(ListFile, NothingIsWrittenThatTheReaderWouldRefuse)
{
#if PLAT_ADDRESS_SANITIZER
    GTEST_SKIP() << "64 MB of rows twice: minutes under the sanitizer (the lighter tests run the same code)";
#endif
    // Rows of long addresses, the file just under the cap.
    auto longRows = [](const QByteArray& servidor) {
        QByteArray bytes;
        for (int i = 0; bytes.size() < vidlark::kMaiorListaTb - 1000; ++i) {
            const QByteArray rest = "\tV\tN\xC3\xA3o Converter\t" + servidor + "\t0\t/tmp/\t\t\tN\t\t\r\n";
            const qsizetype room = vidlark::kMaiorListaTb - 1000 - bytes.size() - rest.size() - 32;
            bytes += "N\thttp://videos.v.tv/" + QByteArray::number(i) + '/' + QByteArray(std::clamp<qsizetype>(room, 1, 60000), 'p') + rest;
        }
        return bytes;
    };
    write(path("sem-servidor.Tb"), longRows("0"));
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Antes"));
    int passes = 0;
    host->onDoEvents = [&] {
        // A row added meanwhile stays.
        if (++passes == 1)
            addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Durante"));
    };
    host->boxes.clear();
    EXPECT_TRUE(core->ImportarTb(path("sem-servidor.Tb")));
    host->onDoEvents = nullptr;
    QStringList titles;
    for (int32_t row = 0; row < flex->ListCount(); ++row)
        titles << cell(row, Titulo);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Antes"), QStringLiteral("Durante")}));
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_TRUE(host->boxes[0].prompt.contains(QStringLiteral("não foram adicionadas"))) << host->boxes[0].prompt.toStdString();

    // The list open fits as written; rows added take it past the cap: what
    // is on disk stays a list the reader reads, and the user is told.
    core->GravarPendentesAgora();
    const QByteArray fits = longRows("videos.v.tv");
    core->CaminhoLista = path("cheia.Tb");
    write(core->CaminhoLista, fits);
    flex->Clear();
    ASSERT_TRUE(core->ImportarTb(core->CaminhoLista));
    host->boxes.clear();
    for (int i = 0; i < 3; ++i)
        addRow(QStringLiteral("http://vimeo.com/%1/").arg(i) + QString(40000, u'p'), QStringLiteral("Nova"));
    core->ExportarTb(QString());
    const QByteArray written = read(core->CaminhoLista);
    EXPECT_LE(written.size(), vidlark::kMaiorListaTb);
    EXPECT_TRUE(written.startsWith(fits)) << "the rows that fitted, whole";
    ASSERT_FALSE(host->boxes.empty());
    for (const Box& box : host->boxes)
        EXPECT_TRUE(box.prompt.contains(QStringLiteral("passaria de 64 MB"))) << box.prompt.toStdString();
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("cheia.Tb.*"), QStringLiteral(".cheia.Tb.*")}, QDir::Files | QDir::Hidden), QStringList()) << "no temporary file is left";
}

// A million rows, as the list is written a block at a time, are read back
// row for row; written past the largest list read, the file is not written.
TEST_F(ListFile, AMillionRowsWrittenAreReadBack)
{
#if PLAT_ADDRESS_SANITIZER
    GTEST_SKIP() << "a million rows: a minute under the sanitizer (the lighter tests run the same code)";
#endif
    constexpr int kRows = 1000000;
    auto fields = [](int i) {
        const QString n = QString::number(i);
        return QStringLiteral("N\thttp://v.tv/%1\tV%1\tN\u00e3o Converter\tv.tv\t0\t/tmp/\t\t\tN\t").arg(n);
    };
    // Rows of `extra` more characters each.
    auto writeRows = [&](const QString& file, int extra) {
        vidlark::NovaListaTb novo(file);
        QByteArray bloco;
        QString campos;
        for (int i = 0; i < kRows && novo.erro() == 0; ++i) {
            campos = fields(i) + QString(extra, u'x');
            vidlark::AcrescentarLinhaListaTb(bloco, campos, QString(), QString());
            if (bloco.size() >= 1024 * 1024)
                novo.escrever(std::exchange(bloco, QByteArray()));
        }
        novo.escrever(bloco);
        novo.concluir();
        return novo.erro();
    };
    const QString file = path("milhao.Tb");
    ASSERT_EQ(writeRows(file, 0), 0);
    vidlark::LeitorListaTb leitor(file);
    vidlark::ListaTbLinha linha;
    int rows = 0, wrong = 0;
    for (bool mais = true; mais;) {
        if (!leitor.proxima(linha)) {
            mais = leitor.ler();
            continue;
        }
        wrong += linha.campos.join(u'\t') != fields(rows) || linha.link != QString();
        ++rows;
    }
    EXPECT_EQ(leitor.erro(), 0);
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(wrong, 0);

    const QByteArray before = read(file);
    EXPECT_EQ(writeRows(file, 20), vidlark::kFormatoDesconhecido);
    EXPECT_TRUE(read(file) == before);
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("milhao.Tb.*"), QStringLiteral(".milhao.Tb.*")}, QDir::Files | QDir::Hidden), QStringList());
}

// Reading a list and saving it again (as the list menu's import saves it)
// costs a few times the file's size, not tens of times: the rise of this
// process's peak resident memory meanwhile.
TEST_F(ListFile, AListCostsAFewTimesItsSizeWhileItIsReadAndSaved)
{
#if PLAT_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's own memory would count";
#endif
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
        bytes += "N\thttp://v.tv/" + n + "\tV\xC3\xAD" "deo " + n + "\tN\xC3\xA3o Converter\t0\t0\t/tmp/\t\t" + (i % 100 == 0 ? "S" : "")
                 + "\tN\t\t\r\n";
    }
    const QString file = path("grande.Tb");
    write(file, bytes);
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        ASSERT_TRUE(reset.open(QIODevice::WriteOnly) && reset.write("5") == 1) << "the peak starts again from here";
    }
    const qint64 before = statusBytes("VmRSS:");
    EXPECT_TRUE(core->ImportarTb(file));
    core->GravarEmBreve();
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !core->GravacaoPendente(); }));
    const qint64 growth = statusBytes("VmHWM:") - before;
    ASSERT_EQ(flex->ListCount(), 200000);
    EXPECT_LT(growth, 4 * bytes.size()) << growth / 1024 << " kB for a file of " << bytes.size() / 1024 << " kB";
    EXPECT_EQ(read(core->CaminhoLista).count("\r\n"), 200000);
}

TEST(ListaTbBytes, LinesAndFields)
{
    const vidlark::ListaTbLeitura r = vidlark::LerListaTb("S\tu\t1\t2\t3\t4\t5\t6\t7\t8\t9\tlink\tid\textra\r\n"
                                                          "N\tu\t1\t2\t3\t4\t5\t6\t7\t8\t9\t\r\n"
                                                          "N\tu\t1\t2\t3\t4\t5\t6\t7\t8\t9\n"
                                                          "N\tu\t1\r\n");
    ASSERT_EQ(r.linhas.size(), 3u);
    EXPECT_EQ(r.ignoradas, 1);
    EXPECT_EQ(r.linhas[0].link, std::optional<QString>(QStringLiteral("link")));
    EXPECT_EQ(r.linhas[1].link, std::optional<QString>(QString())) << "twelve fields, the last empty";
    EXPECT_FALSE(r.linhas[2].link) << "eleven fields: no link";
    EXPECT_EQ(r.linhas[0].identidade, QStringLiteral("id")) << "the thirteenth field, no further one";
    EXPECT_TRUE(r.linhas[1].identidade.isEmpty());
    EXPECT_EQ(r.linhas[0].campos.size(), 11);
    // Blanks at the end of field 10 go; an empty link leaves the TAB.
    EXPECT_EQ(vidlark::EscreverListaTb({{{QStringLiteral(" N"), QStringLiteral("u"), QStringLiteral("t ")}, QString(), QString()}}),
              QByteArray("N\tu\tt\t\r\n"));
    // An identity after the link.
    EXPECT_EQ(vidlark::EscreverListaTb({{{QStringLiteral("N"), QStringLiteral("u")}, QString(), QStringLiteral("ab")}}), QByteArray("N\tu\t\tab\r\n"));
    // Blanks ending the line go, wherever they stand, as the reader drops them.
    EXPECT_EQ(vidlark::EscreverListaTb({{{QStringLiteral("N"), QStringLiteral("u")}, QStringLiteral("l  "), QString()}}), QByteArray("N\tu\tl\r\n"));
    EXPECT_EQ(vidlark::EscreverListaTb({{{QStringLiteral("N"), QStringLiteral("u")}, QStringLiteral("l"), QStringLiteral("ab ")}}), QByteArray("N\tu\tl\tab\r\n"));
}

} // namespace
} // namespace mainwindowtest
