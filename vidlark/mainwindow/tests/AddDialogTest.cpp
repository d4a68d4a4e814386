// The add dialog's logic: the checks of a confirmation in their order, the
// address a video page is added under, and the history row.

#include <QDir>

#include "platform/data/Recordset.h"
#include "platform/data/SqliteConnection.h"
#include "testing/UnreadableNames.h"
#include "vellumark/foundation/Now.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/mainwindow/AddDownload.h"

namespace mainwindowtest {
namespace {

using Campo = vidlark::IAddDialogView::Campo;

// Runs the add dialog's confirmation with no window. The view is a fake that records tips and
// boxes and answers questions from a queue, and the ports are lambdas that note the rows handed to
// the list and return a page text set by the test. A test on the fixture takes valid(), changes
// some fields, calls confirm() and compares what was recorded. The fixture is made anew for each
// test, but within one the records pile up, so a test clears them or counts on from what is there.
class FakeDialog : public vidlark::IAddDialogView {
public:
    struct Tip {
        Campo campo;
        QString texto;
        int32_t icone;
        QString titulo;
    };
    std::vector<Tip> tips;
    QStringList boxes;
    std::deque<int32_t> answers;
    void Dica(Campo campo, const QString& texto, int32_t icone, const QString& titulo) override { tips.push_back({campo, texto, icone, titulo}); }
    int32_t Mensagem(const QString& prompt, int32_t buttons, int32_t waitMs) override
    {
        // Kept as "buttons|wait|prompt", so one string comparison covers all three: a box with 48
        // and a wait of 10000 ms starts "48|10000|".
        boxes << QStringLiteral("%1|%2|").arg(buttons).arg(waitMs) + prompt;
        // With no answer queued a box returns 1, which is neither the Yes (6) nor the No (7) that
        // the tests queue.
        if (answers.empty())
            return 1;
        const int32_t a = answers.front();
        answers.pop_front();
        return a;
    }
    // The word "plain" stands where Mensagem() puts the wait, so a test can tell which of the two
    // calls showed the box.
    void MensagemSimples(const QString& prompt, int32_t buttons) override { boxes << QString::number(buttons) + QStringLiteral("|plain|") + prompt; }
};

// Filled by position in the addLink port. The first six fields are all QString, so a changed order
// here would still compile and put values under the wrong names.
struct Added {
    QString url, titulo, formato, local, copia, codigo;
    bool iniciar = false;
};

class AddDialog : public coretest::CoreTest {
public:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Ends in a slash, so a case can append a child's name to it directly. It is made on disk
        // below, so that valid() does not lead to the question about a missing folder.
        folder = home.filePath(QStringLiteral("Músicas")) + QLatin1Char('/');
        QDir().mkpath(folder);
        // Support depends on the address alone: one containing "naosuportado" is refused, any
        // other passes.
        ports.servidorSuportado = [](const QString& url) { return !url.contains(QStringLiteral("naosuportado")); };
        ports.obterPagina = [this](const QString& url) {
            pages << url;
            return page;
        };
        ports.addLink = [this](const QString& u, const QString& t, const QString& f, const QString& l, const QString& c, const QString& k, bool i) {
            added.push_back({u, t, f, l, c, k, i});
        };
    }
    vidlark::CamposAdicionar valid() const
    {
        vidlark::CamposAdicionar c;
        c.url = QStringLiteral(" http://vimeo.com/5 ");
        c.titulo = QStringLiteral(" Aula ");
        c.local = folder;
        c.indiceFormato = 2;
        c.formato = QStringLiteral("[Audio] MP3 192Kbps");
        return c;
    }
    // The button decides whether the download starts: 0 gives a row with iniciar set, 1 a row
    // without it.
    bool confirm(const vidlark::CamposAdicionar& c, int32_t button = 1) { return vidlark::ConfirmarInclusao(c, button, dialog, ports); }

    QString folder;
    QString page;
    QStringList pages;
    FakeDialog dialog;
    vidlark::AddDialogPorts ports;
    std::vector<Added> added;
};

TEST_F(AddDialog, ChecksInTheirOrder)
{
    struct CheckCase {
        const char* name;
        // A std::function and not a plain function pointer, because the case of the unreadable
        // folder captures that folder's name.
        std::function<void(vidlark::CamposAdicionar&)> change;
        std::deque<int32_t> answers;
        Campo campo;
        const char* tip; // "" when the row is added
        int32_t icone;
        int boxes;
    };
    const char* const kNomeInvalido =
        "O nome informado possui caracteres inválidos. Por favor informe um nome alfa-numérico (Letras e/ou números).";
    // A folder whose name is no UTF-8, as Qt gives it: "Sim" to making it would make another.
    testing_support::Latin1Entries latin1;
    const QString ilegivel = latin1.folder(home.path());
    // With an empty name that case would try "/", a folder that exists, and no longer test an
    // unreadable one.
    ASSERT_FALSE(ilegivel.isEmpty());
    // Each case spoils one field of a valid form. The number of boxes shows where a check stands:
    // the folders with a TAB, a line break or an unreadable name are refused with 0 boxes, so
    // before any offer to make them, even where a Yes (6) is queued. The path under /dev/null gets
    // its one question, and making it then fails because /dev/null is no folder.
    const CheckCase cases[] = {
        {"no address", [](auto& c) { c.url = QStringLiteral("   "); }, {}, Campo::Url, "Você ainda não informou o link ou url do seu arquivo.", 2, 0},
        {"site not supported", [](auto& c) { c.url = QStringLiteral("http://naosuportado.test/1"); }, {}, Campo::Url,
         "Link inválido ou não suportado:\r\nhttp://naosuportado.test/1", 2, 0},
        {"not an address, answered No", [](auto& c) { c.url = QStringLiteral("vimeo.com/5 x"); }, {7}, Campo::Url, "-", 0, 1},
        {"no title", [](auto& c) { c.titulo.clear(); }, {}, Campo::Titulo, "Você ainda não deu um nome para o seu arquivo.", 2, 0},
        {"a title with a forbidden character", [](auto& c) { c.titulo = QStringLiteral("a/b"); }, {}, Campo::Titulo, kNomeInvalido, 3, 0},
        // Titles that name no file once cleaned.
        {"a title of a dash", [](auto& c) { c.titulo = QStringLiteral(" - "); }, {}, Campo::Titulo, kNomeInvalido, 3, 0},
        {"a title of a dot", [](auto& c) { c.titulo = QStringLiteral("."); }, {}, Campo::Titulo, kNomeInvalido, 3, 0},
        {"a title of two dots", [](auto& c) { c.titulo = QStringLiteral(".."); }, {}, Campo::Titulo, kNomeInvalido, 3, 0},
        {"no folder", [](auto& c) { c.local = QStringLiteral(" "); }, {}, Campo::Local, "Onde você deseja salvar este arquivo?", 2, 0},
        {"a missing folder, not made", [](auto& c) { c.local = QStringLiteral("/dev/null/x/"); }, {6}, Campo::Local,
         "O local informado não existe. Por favor selecione outro local.", 3, 1},
        {"a folder holding a TAB", [](auto& c) { c.local += QStringLiteral("a\tb/"); }, {}, Campo::Local,
         "O nome desta pasta contém uma tabulação ou uma quebra de linha, que a lista de downloads não pode guardar. Por favor escolha "
         "outra pasta.",
         3, 0},
        {"a folder ending in a line break", [](auto& c) { c.local += QStringLiteral("\r\n"); }, {}, Campo::Local,
         "O nome desta pasta contém uma tabulação ou uma quebra de linha, que a lista de downloads não pode guardar. Por favor escolha "
         "outra pasta.",
         3, 0},
        {"a folder whose name cannot be read", [&](auto& c) { c.local = ilegivel + QLatin1Char('/'); }, {6}, Campo::Local,
         "O nome \"caf\uFFFD\" contém caracteres que o Vidlark não consegue ler. Renomeie a pasta ou escolha outra.", 3, 0},
        {"no preset chosen", [](auto& c) { c.indiceFormato = -1, c.formato.clear(); }, {}, Campo::Formato, "Escolha um formato para este arquivo.", 2,
         0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.tips.clear();
        dialog.boxes.clear();
        // Assigned, not appended: an answer that the case before did not use, such as the 6 of the
        // unreadable folder, must not reach this one.
        dialog.answers = c.answers;
        vidlark::CamposAdicionar campos = valid();
        c.change(campos);
        EXPECT_FALSE(confirm(campos));
        // The list is not cleared between cases, so a row added by one case also fails those after
        // it.
        EXPECT_TRUE(added.empty());
        EXPECT_EQ(static_cast<int>(dialog.boxes.size()), c.boxes);
        // "-" marks the case that the user ended by answering No: the question has said it all,
        // and no tip may follow.
        if (std::string(c.tip) == "-") {
            EXPECT_TRUE(dialog.tips.empty());
            continue;
        }
        // An ASSERT because tips[0] is read below; when it fails, the remaining cases do not run.
        ASSERT_EQ(dialog.tips.size(), 1u);
        EXPECT_EQ(dialog.tips[0].campo, c.campo);
        EXPECT_EQ(dialog.tips[0].texto, QString::fromUtf8(c.tip));
        EXPECT_EQ(dialog.tips[0].icone, c.icone);
        // The title is picked by the case's name, so renaming that case in the table means
        // changing it here too.
        EXPECT_EQ(dialog.tips[0].titulo, QString::fromUtf8(std::string(c.name) == "a missing folder, not made" ? "Que pena :(" : "Ops!!!"));
    }
}

TEST_F(AddDialog, ConfirmingHandsTheRowToTheList)
{
    // A missing folder made on request; Yes to an address the check doubts.
    vidlark::CamposAdicionar c = valid();
    // Neither made beforehand nor ended with a slash; the row and the saved property must both
    // hold it in just this form.
    c.local = home.filePath(QStringLiteral("nova"));
    c.manterOriginal = true;
    dialog.answers = {6};
    ASSERT_TRUE(confirm(c, 0));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].url, QStringLiteral("http://vimeo.com/5"));
    EXPECT_EQ(added[0].titulo, QStringLiteral("Aula"));
    EXPECT_EQ(added[0].formato, QStringLiteral("[Audio] MP3 192Kbps")) << "keeping the original still converts";
    EXPECT_EQ(added[0].local, c.local) << "the folder as it stands";
    EXPECT_EQ(added[0].copia, QStringLiteral("S"));
    EXPECT_TRUE(added[0].codigo.isEmpty());
    EXPECT_TRUE(added[0].iniciar);
    EXPECT_TRUE(QDir(c.local).exists());
    // A confirmation also stores its folder as property 4.
    EXPECT_EQ(vidlark::CarregarPropriedade(4).toString(), c.local);

    // The folder exists this time, so the 6 can only answer the doubt about the address, which has
    // no scheme and holds a blank.
    c = valid();
    c.url = QStringLiteral("vimeo.com/6 x");
    dialog.answers = {6};
    ASSERT_TRUE(confirm(c, 1));
    EXPECT_FALSE(added[1].iniciar);
    EXPECT_EQ(added[1].copia, QStringLiteral("N"));

    // The site whose files cannot be converted: copied, said only when another preset was chosen.
    ports.servidorSuportado = [](const QString&) { return true; };
    // Only the index changes; formato keeps the MP3 text of valid() in both passes. So index 0
    // must stay silent and index 3 show one box on the strength of the index alone.
    for (const int32_t index : {0, 3}) {
        dialog.boxes.clear();
        c = valid();
        c.url = QStringLiteral("http://www.animatunes.com/f/1");
        c.indiceFormato = index;
        ASSERT_TRUE(confirm(c));
        EXPECT_EQ(added.back().formato, QStringLiteral("Não Converter"));
        EXPECT_EQ(dialog.boxes.size(), index > 0 ? 1 : 0);
    }
    // Reads the box left by the last pass. Index 3 has to stay last in the loop: after index 0 the
    // list would be empty.
    EXPECT_TRUE(dialog.boxes[0].startsWith(QStringLiteral("48|10000|<b>Atenção</b>: Os vídeos do site <b>Animatunes</b>")));
}

TEST_F(AddDialog, VideoPagesBecomeTheirWatchAddress)
{
    struct UrlCase {
        const char* given;
        bool hd, tresD;
        const char* page; // of a channel address
        const char* result;
    };
    // The id is looked for in the address first and in the fetched page only when the address has
    // none. Other parameters go, and then "&fmt=37" (hd) and "&3d=true" (tresD) are added in that
    // order. With no id anywhere the address keeps its form and still gets the additions, unless
    // it has an fmt of its own, as with "fmt=18". Addresses of other sites come back untouched,
    // whatever the flags.
    const UrlCase cases[] = {
        {"http://www.youtube.com/watch?v=abcdefghijk&feature=related", true, false, "", "http://www.youtube.com/watch?v=abcdefghijk&fmt=37"},
        {"http://www.youtube.com/watch?v=abcdefghijk", true, true, "", "http://www.youtube.com/watch?v=abcdefghijk&fmt=37&3d=true"},
        {"https://youtube.com/watch?feature=x&v=ABCDEFGHIJK", false, false, "", "http://www.youtube.com/watch?v=ABCDEFGHIJK"},
        {"http://www.youtube.com/watch_popup?v=abcdefghijk", false, false, "", "http://www.youtube.com/watch?v=abcdefghijk"},
        {"http://www.youtube.com/v/abcdefghijk?version=3", false, false, "", "http://www.youtube.com/watch?v=abcdefghijk"},
        {"http://www.youtube.com/embed/abcdefghijk", false, true, "", "http://www.youtube.com/watch?v=abcdefghijk&3d=true"},
        {"http://youtu.be/abcdefghijk", false, false, "", "http://www.youtube.com/watch?v=abcdefghijk"},
        {"http://www.youtube.com/user/canal?v=abcdefghijk", false, false, "", "http://www.youtube.com/watch?v=abcdefghijk"},
        {"http://www.youtube.com/user/canal", false, false, "x \"video_id\": \"zyxwvutsrqp\" y",
         "http://www.youtube.com/watch?v=zyxwvutsrqp"},
        {"http://www.youtube.com/user/canal", true, true, "a page without the marker, long enough to cut",
         "http://www.youtube.com/user/canal&fmt=37&3d=true"},
        {"http://www.youtube.com/watch?feature=x&fmt=18", true, false, "", "http://www.youtube.com/watch?feature=x&fmt=18"},
        {"http://vimeo.com/123?x=1", true, true, "", "http://vimeo.com/123?x=1"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.given);
        // The port returns this text for whatever address it is asked. Where it is empty, an id in
        // the result can only have come from the address.
        page = QString::fromUtf8(c.page);
        EXPECT_EQ(vidlark::NormalizarEnderecoVideo(QString::fromUtf8(c.given), c.hd, c.tresD, ports.obterPagina), QString::fromUtf8(c.result));
    }
    // Through a confirmation: the list gets the watch address.
    vidlark::CamposAdicionar c = valid();
    c.url = QStringLiteral("http://youtu.be/abcdefghijk");
    c.hd = true;
    ASSERT_TRUE(confirm(c));
    EXPECT_EQ(added.back().url, QStringLiteral("http://www.youtube.com/watch?v=abcdefghijk&fmt=37"));
}

TEST_F(AddDialog, TheHistoryRow)
{
    // A fixed clock, so that the date and time columns can be compared as text; the single digits
    // show the padding, 9:8:7 becoming "09:08:07".
    vellumark::setNowForTests(QDateTime(QDate(2013, 5, 17), QTime(9, 8, 7)));
    vidlark::CamposAdicionar c = valid();
    c.historico = true;
    ASSERT_TRUE(confirm(c)) << "no database open: no row and no message";
    EXPECT_TRUE(dialog.boxes.isEmpty());

    // Opened only now, since the confirmation above had to run without a connection.
    vidlark::AbrirConexaoPrincipal();
    ASSERT_TRUE(vidlark::ConexaoPrincipal());
    ASSERT_TRUE(confirm(c));
    auto rows = vidlark::ConexaoPrincipal()->execute(
        QStringLiteral("SELECT Url, Servidor, NomeArquivo, ValorMD5, DataInclusao, HoraInclusao FROM tblUrls"));
    ASSERT_TRUE(rows);
    plat::data::Recordset& r = *rows.value();
    ASSERT_FALSE(r.eof());
    EXPECT_EQ(r.value(QStringLiteral("Url")).toString(), QStringLiteral("http://vimeo.com/5"));
    EXPECT_EQ(r.value(QStringLiteral("Servidor")).toString(), QStringLiteral("vimeo.com"));
    EXPECT_EQ(r.value(QStringLiteral("NomeArquivo")).toString(), QStringLiteral("Aula"));
    // Only the length is checked: an MD5 sum written in hexadecimal has 32 digits.
    EXPECT_EQ(r.value(QStringLiteral("ValorMD5")).toString().size(), 32);
    EXPECT_EQ(r.value(QStringLiteral("DataInclusao")).toString(), QStringLiteral("2013-05-17"));
    EXPECT_EQ(r.value(QStringLiteral("HoraInclusao")).toString(), QStringLiteral("09:08:07"));
    // A write that fails is said in a plain box after the row was added.
    vidlark::ConexaoPrincipal()->execute(QStringLiteral("DROP TABLE tblUrls"));
    const size_t before = added.size();
    ASSERT_TRUE(confirm(c));
    EXPECT_EQ(added.size(), before + 1);
    // The boxes were not cleared in this test, so a count of one also shows that the successful
    // write before it said nothing.
    ASSERT_EQ(dialog.boxes.size(), 1);
    EXPECT_TRUE(dialog.boxes[0].startsWith(QStringLiteral("48|plain|")));
    // Only the start and the end are compared; the text between them is left open.
    EXPECT_TRUE(dialog.boxes[0].endsWith(QStringLiteral("\r\n\r\nO link não foi incluído no histórico.")));
    vidlark::FecharConexoes();
}

TEST(AddDialogCounter, OpenDialogsAreCounted)
{
    // The count is shared by the whole test program, so the test measures from the value it finds
    // and brings it back there.
    const int16_t start = vidlark::JanelasAdicionarAbertas();
    vidlark::JanelaAdicionarAberta();
    vidlark::JanelaAdicionarAberta();
    EXPECT_EQ(vidlark::JanelasAdicionarAbertas(), start + 2);
    vidlark::JanelaAdicionarFechada();
    vidlark::JanelaAdicionarFechada();
    EXPECT_EQ(vidlark::JanelasAdicionarAbertas(), start);
}

} // namespace
} // namespace mainwindowtest
