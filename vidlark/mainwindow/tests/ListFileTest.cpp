// The list file: rows written and read back through the real grid, as a
// table of files (their bytes as a user's disk holds them), and the writer
// killed half-way.

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "MainWindowFixture.h"
#include "platform/runtime/Windows1252.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"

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
};

TEST_F(ListFile, RoundTripKeepsEveryScriptAndTheRowStates)
{
    const QString done = folder + QStringLiteral("Концерт.mp3");
    ASSERT_TRUE(FakeDownload::writeFile(done, 4));
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("東京の夜 🎬"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Концерт"), QStringLiteral("Não Converter"), QStringLiteral("100%"));
    flex->setCellText(1, Arquivo, done);
    flex->setCellTag(1, Titulo, QStringLiteral("https://media.test/k.flv"));
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("Falhou 😢"), QStringLiteral("[AVI] Avi Fullscreen 4:3"), QStringLiteral("37 %"));
    core->MarcarFalha(2);
    const QString file = path("lista.Tb");
    core->ExportarTb(file);

    // The bytes: UTF-8, TAB fields, CR LF after every line, the status a bare number.
    const QByteArray bytes = read(file);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[1], QStringLiteral("N\thttp://vimeo.com/2\tКонцерт\tNão Converter\tvimeo.com\t100\t%1\t%2\t\tN\t\thttps://media.test/k.flv\r")
                            .arg(folder, done)
                            .toUtf8());
    EXPECT_TRUE(lines[2].contains("\t37\t"));
    EXPECT_TRUE(lines[2].contains("\tS\tN\t\t\r")) << "failed, and its cached link dropped";

    flex->Clear();
    core->LinhasMudaram();
    EXPECT_TRUE(core->ImportarTb(file));
    ASSERT_EQ(flex->ListCount(), 3);
    EXPECT_EQ(cell(0, Titulo), QStringLiteral("東京の夜 🎬"));
    EXPECT_EQ(cell(1, Titulo), QStringLiteral("Концерт"));
    EXPECT_EQ(cell(2, Titulo), QStringLiteral("Falhou 😢"));
    EXPECT_EQ(cell(1, Status), QStringLiteral("100%")) << "its finished file is there";
    EXPECT_EQ(cell(0, Status), QStringLiteral("0%"));
    EXPECT_EQ(cell(2, Status), QStringLiteral("0%")) << "no finished file: back to 0%";
    EXPECT_EQ(flex->CellTag(1, Titulo), QStringLiteral("https://media.test/k.flv"));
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
    const FileCase cases[] = {
        {"empty list", "\r\n", {}, 0, [](ListFile&) {}},
        {"blank lines and lines without TAB are no rows", "\r\nsem tab\r\n" + row1 + "   \r\n", {QStringLiteral("Um")}, 0, [](ListFile&) {}},
        {"rules of the reader", row1 + row2, {QStringLiteral("Um"), QStringLiteral("Dois")}, 0,
         [](ListFile& t) {
             EXPECT_EQ(t.cell(1, Servidor), QStringLiteral("vimeo.com")) << "server 0: the address's host";
             EXPECT_EQ(t.cell(1, Formato), QStringLiteral("[AVI] Avi Fullscreen 4:3")) << "unknown preset";
             EXPECT_EQ(t.cell(0, Formato), QStringLiteral("Não Converter"));
             EXPECT_EQ(t.converter->presetLookups, 1) << "'Não Converter' needs no lookup";
             EXPECT_TRUE(t.failed(1));
             EXPECT_TRUE(t.flex->CellTag(1, Titulo).isEmpty()) << "a failed row drops its link";
             EXPECT_EQ(t.cell(1, Status), QStringLiteral("0%"));
         }},
        {"a short line in the middle is skipped, later rows kept",
         row1 + "N\thttp://vimeo.com/x\tCurta\r\n" + row2, {QStringLiteral("Um"), QStringLiteral("Dois")}, 1,
         [](ListFile& t) {
             EXPECT_TRUE(t.host->boxes[0].prompt.contains(QStringLiteral("1 linha(s)")));
             EXPECT_TRUE(t.host->boxes[0].prompt.contains(QStringLiteral("9 - Formato desconhecido.")));
             EXPECT_EQ(t.read(t.path("caso.Tb.bak")), t.read(t.path("caso.Tb"))) << "the file as it was, kept";
             // Writing the list open does not lose the file as it was.
             const QByteArray original = t.read(t.path("caso.Tb"));
             t.core->CaminhoLista = t.path("caso.Tb");
             t.core->ExportarTb(QString());
             EXPECT_EQ(t.read(t.path("caso.Tb.bak")), original);
             EXPECT_TRUE(t.read(t.path("caso.Tb")).contains("Dois"));
         }},
        {"an older list in Windows-1252", plat::toWindows1252(QStringLiteral("N\thttp://vimeo.com/1\tVídeo Ação\tNão Converter\t0\t0\t/tmp/\t\t\tN\t\r\n")),
         {QStringLiteral("Vídeo Ação")}, 0, [](ListFile& t) { EXPECT_EQ(t.cell(0, Formato), QStringLiteral("Não Converter")); }},
        {"outside text is cleaned",
         "N\thttp://vimeo.com/1\t../../.bashrc\tNão Converter\tx\t0\tvideos/../..\t\t\tN\t\tfile:///etc/passwd\r\n"
         "N\thttp://vimeo.com/2\t-rf\tNão Converter\tx\t0\t/tmp/../home/\t\t\tN\t\tftp://m.test/a\r\n",
         {QStringLiteral(".....bashrc"), QStringLiteral("rf")}, 0,
         [](ListFile& t) {
             EXPECT_TRUE(t.cell(0, Pasta).isEmpty()) << "a relative folder is no folder";
             EXPECT_EQ(t.cell(1, Pasta), QStringLiteral("/home/"));
             EXPECT_TRUE(t.flex->CellTag(0, Titulo).isEmpty()) << "only web links are cached";
             EXPECT_TRUE(t.flex->CellTag(1, Titulo).isEmpty());
         }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        core->LinhasMudaram();
        host->boxes.clear();
        converter->presetLookups = 0;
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

TEST_F(ListFile, AWriteKilledHalfWayLeavesTheOldFile)
{
    const QString file = path("lista.Tb");
    const QByteArray old = "N\thttp://vimeo.com/1\tAntigo\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    write(file, old);
    const QByteArray big(1024 * 1024, 'x');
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
    // A write that completes replaces the file whole.
    EXPECT_EQ(vidlark::GravarListaTb(file, big), 0);
    EXPECT_EQ(read(file), big);
}

TEST(ListaTbBytes, LinesAndFields)
{
    const vidlark::ListaTbLeitura r = vidlark::LerListaTb("S\tu\t1\t2\t3\t4\t5\t6\t7\t8\t9\tlink\textra\r\n"
                                                          "N\tu\t1\t2\t3\t4\t5\t6\t7\t8\t9\t\r\n"
                                                          "N\tu\t1\t2\t3\t4\t5\t6\t7\t8\t9\n"
                                                          "N\tu\t1\r\n");
    ASSERT_EQ(r.linhas.size(), 3u);
    EXPECT_EQ(r.ignoradas, 1);
    EXPECT_EQ(r.linhas[0].link, std::optional<QString>(QStringLiteral("link")));
    EXPECT_EQ(r.linhas[1].link, std::optional<QString>(QString())) << "twelve fields, the last empty";
    EXPECT_FALSE(r.linhas[2].link) << "eleven fields: no link";
    EXPECT_EQ(r.linhas[0].campos.size(), 11);
    // Blanks at the end of field 10 go; an empty link leaves the TAB.
    EXPECT_EQ(vidlark::EscreverListaTb({{{QStringLiteral(" N"), QStringLiteral("u"), QStringLiteral("t ")}, QString()}}), QByteArray("N\tu\tt\t\r\n"));
}

} // namespace
} // namespace mainwindowtest
