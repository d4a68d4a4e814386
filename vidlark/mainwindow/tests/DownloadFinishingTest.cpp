// Finishing a download, as a table: the downloaded file is copied or
// converted, and the row is marked finished only after that worked.

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MainWindowFixture.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace mainwindowtest {
namespace {

using namespace vidlark::coluna;

// Each test prepares a row with downloaded(), which puts a file in the work folder and sets the
// fake download's size, then calls finish(), which hands that file to the core's finishing step.
// The results are read back from the row's cells, the folder, and what the fake copier, converter
// and host recorded. Most scenarios are entries of one table, run by a single parameterised test
// that gives each a fresh fixture and adds checks common to them all. The last scenario stands
// alone because it calls back into the core while the step is still running.
class Finishing : public MainWindowTest {
public:
    // A row whose download (`bytes` long) lies in the work folder.
    int32_t downloaded(const QString& title, const QString& format, int64_t bytes)
    {
        // The address is built from the title, so two rows of the same title also share an address
        // and therefore a work file.
        const int32_t row = addRow(QStringLiteral("http://vimeo.com/") + title, title, format, QStringLiteral("87%"));
        arquivo = core->ArquivoTemporario(flex->RowTag(row));
        // A file left by an earlier row of the same address would make the -1 case, no file at
        // all, look like a finished download.
        QFile::remove(arquivo);
        if (bytes >= 0)
            FakeDownload::writeFile(arquivo, bytes);
        // Both 0 and -1 give a size of 0 here. A case that needs a size without a file must set
        // tamanho after this call.
        download->tamanho = bytes > 0 ? bytes : 0;
        return row;
    }
    void finish(int32_t row) { core->ProcessarDownloadConcluido(row, arquivo); }
    // Holds the file of the latest downloaded() call, and finish() passes it whatever row it is
    // given. Finish a row before preparing the next one.
    QString arquivo;
};

// The body takes the fixture as an argument because the table exists before any fixture does. This
// is also why the helpers above are public.
struct FinishCase {
    // Only its letters and digits reach the test's name, so two cases must differ in more than
    // punctuation or spaces.
    const char* name;
    std::function<void(Finishing&)> run;
};

const FinishCase kFinishCases[] = {
    {"copied under the container's extension, numbered when taken",
     [](Finishing& t) {
         // The two spellings differ in case, including the accented letter. A comparison that
         // folds ASCII alone would take the second one for a conversion preset.
         for (const char* format : {"Não Converter", "NÃO converter"}) {
             const int32_t row = t.downloaded(QStringLiteral("Clipe"), QString::fromUtf8(format), 20);
             t.finish(row);
             EXPECT_EQ(t.cell(row, Status), QStringLiteral("100%"));
             EXPECT_FALSE(t.failed(row));
         }
         // Both rows have the title Clipe. The first takes Clipe.flv, the second finds that name
         // in use and gets Clipe(1).flv instead of overwriting it.
         EXPECT_EQ(t.cell(0, Arquivo), t.folder + QStringLiteral("Clipe.flv"));
         EXPECT_EQ(t.cell(1, Arquivo), t.folder + QStringLiteral("Clipe(1).flv"));
         // Each file recorded as its own row's: the other row, of the same
         // address, owns neither.
         for (int32_t row : {0, 1}) {
             // 1 - row is the other of the two rows: 0 gives 1, and 1 gives 0.
             EXPECT_TRUE(vidlark::FinishedFiles::holds(t.cell(row, Arquivo), vidlark::DonoDaLinha(*t.core, row))) << row;
             EXPECT_FALSE(vidlark::FinishedFiles::holds(t.cell(row, Arquivo), vidlark::DonoDaLinha(*t.core, 1 - row))) << row;
         }
         EXPECT_TRUE(QFile::exists(t.folder + QStringLiteral("Clipe(1).flv")));
         EXPECT_TRUE(t.converter->conversions.isEmpty());
         EXPECT_TRUE(QFile::exists(t.arquivo)) << "the download stays for a later run";
         EXPECT_EQ(t.host->taskbarStates.front(), 8) << "paused while copying";
         EXPECT_FALSE(t.host->copy.visible);
         // A flag left set would keep the row named by ChaveLinhaAtual in process after its copy
         // had ended.
         EXPECT_FALSE(t.core->Copiando);
         EXPECT_EQ(t.host->edicoesFinalizadas, 2);
     }},
    {"converted to the row's preset",
     [](Finishing& t) {
         const int32_t row = t.downloaded(QStringLiteral("Música"), QStringLiteral("[Audio] MP3 192Kbps"), 20);
         t.finish(row);
         EXPECT_EQ(t.converter->formato, QStringLiteral("[Audio] MP3 192Kbps"));
         EXPECT_EQ(t.converter->entrada, t.arquivo);
         // The converter is given the path without an extension. The row's cell gets the full
         // name, with .mp3, once the conversion has worked.
         EXPECT_EQ(t.converter->saida, t.folder + QStringLiteral("Música"));
         EXPECT_EQ(t.cell(row, Arquivo), t.folder + QStringLiteral("Música.mp3"));
         EXPECT_EQ(t.cell(row, Status), QStringLiteral("100%"));
         EXPECT_TRUE(t.copier->copies.isEmpty());
         EXPECT_TRUE(vidlark::FinishedFiles::holds(t.cell(row, Arquivo), vidlark::DonoDaLinha(*t.core, row)));
     }},
    {"keep a copy of the original: converted and copied beside",
     [](Finishing& t) {
         const int32_t row = t.downloaded(QStringLiteral("Ambos"), QStringLiteral("[Audio] MP3 192Kbps"), 20);
         // S in this column asks for the original as well. The Arquivo cell still names the
         // converted file, and the copy is found only by its name in the folder.
         t.flex->setCellText(row, Copia, QStringLiteral("S"));
         t.finish(row);
         EXPECT_EQ(t.cell(row, Arquivo), t.folder + QStringLiteral("Ambos.mp3"));
         EXPECT_TRUE(QFile::exists(t.folder + QStringLiteral("Ambos.flv")));
     }},
    {"an empty download: the link or the download failed",
     [](Finishing& t) {
         // Row a has an empty file and a size of 0, which is reported as a bad link.
         const int32_t a = t.downloaded(QStringLiteral("Vazio"), QStringLiteral("Não Converter"), 0);
         t.finish(a);
         const int32_t b = t.downloaded(QStringLiteral("Curto"), QStringLiteral("Não Converter"), -1);
         // Set after downloaded(), which has just put it to 0. A size of 500 with no file on disk
         // is reported as a failed download, not as a bad link.
         t.download->tamanho = 500;
         t.finish(b);
         ASSERT_EQ(t.host->boxes.size(), 2u);
         EXPECT_TRUE(t.host->boxes[0].prompt.contains(QStringLiteral("não retornou um link válido para o download do arquivo:<br>Vazio")));
         EXPECT_EQ(t.host->boxes[0].buttons, 16);
         EXPECT_EQ(t.host->boxes[0].waitMs, 15000);
         EXPECT_EQ(t.host->boxes[1].prompt, QStringLiteral("<b>Atenção</b>: Erro ao efetuar o download. Por favor tente novamente."));
         for (int32_t row : {a, b}) {
             EXPECT_TRUE(t.failed(row));
             EXPECT_EQ(t.cell(row, Status), QStringLiteral("87%")) << "the download's last percentage";
         }
     }},
    {"minimised to the tray: a balloon",
     [](Finishing& t) {
         // The same failure as an empty download in a normal window, but with both flags set the
         // message goes to a balloon and no box opens.
         t.host->minimizar = t.host->minimizado = true;
         t.finish(t.downloaded(QStringLiteral("Bandeja"), QStringLiteral("Não Converter"), 0));
         EXPECT_TRUE(t.host->boxes.empty());
         ASSERT_EQ(t.host->balloons.size(), 1);
         EXPECT_TRUE(t.host->balloons[0].startsWith(QStringLiteral("3|O servidor não retornou um link válido")));
     }},
    {"no room in the folder: nothing copied, the row failed",
     [](Finishing& t) {
         // 10 bytes free against a file of 20, so the step must refuse before the copier is asked
         // to copy.
         t.copier->livre = 10;
         const int32_t row = t.downloaded(QStringLiteral("Grande"), QStringLiteral("Não Converter"), 20);
         t.finish(row);
         EXPECT_TRUE(t.host->prompts().join(u'\n').contains(QStringLiteral("Não há espaço suficiente em <b>") + t.folder));
         EXPECT_TRUE(t.copier->copies.isEmpty());
         EXPECT_TRUE(t.failed(row));
         EXPECT_TRUE(t.cell(row, Arquivo).isEmpty());
     }},
    {"a copy that fails marks the row failed",
     [](Finishing& t) {
         t.copier->falhar = true;
         const int32_t row = t.downloaded(QStringLiteral("Falha"), QStringLiteral("Não Converter"), 20);
         t.finish(row);
         EXPECT_TRUE(t.failed(row));
         // A copy that was tried and failed puts the percentage back to 0%, unlike an empty
         // download, which keeps its 87%.
         EXPECT_EQ(t.cell(row, Status), QStringLiteral("0%"));
         EXPECT_EQ(t.cell(row, Erro), QStringLiteral("S"));
     }},
    {"a conversion that fails: message only with the engine's text",
     [](Finishing& t) {
         t.converter->falhar = true;
         const int32_t row = t.downloaded(QStringLiteral("Ruim"), QStringLiteral("[Audio] MP3 192Kbps"), 20);
         t.finish(row);
         EXPECT_TRUE(t.failed(row));
         EXPECT_EQ(t.cell(row, Status), QStringLiteral("0%"));
         EXPECT_TRUE(t.flex->CellTag(row, Titulo).isEmpty());
         ASSERT_EQ(t.host->boxes.size(), 1u);
         // The fixed first part comes from the step and the last sentence from the converter. The
         // next case relies on that sentence being there to go stale.
         EXPECT_EQ(t.host->boxes[0].prompt, QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>Formato desconhecido."));
         EXPECT_EQ(t.host->boxes[0].title, QStringLiteral("Vidlark 2013"));
     }},
    {"a conversion that never started shows no earlier row's text",
     [](Finishing& t) {
         t.converter->falhar = true;
         // This failure comes first on purpose: it leaves the engine's text behind for the second
         // row to show by mistake.
         t.finish(t.downloaded(QStringLiteral("Ruim"), QStringLiteral("[Audio] MP3 192Kbps"), 20));
         ASSERT_EQ(t.host->boxes.size(), 1u);
         // No file in a folder that is no absolute path: the converter is
         // never started, and the box names the folder, not the earlier row.
         const int32_t row = t.downloaded(QStringLiteral("y"), QStringLiteral("[Audio] MP3 192Kbps"), 20);
         t.flex->setCellText(row, Pasta, QStringLiteral("relativa/"));
         t.finish(row);
         EXPECT_TRUE(t.failed(row));
         // Still 1, the first row's conversion. The second row was refused before the converter
         // was called.
         EXPECT_EQ(t.converter->conversions.size(), 1);
         ASSERT_EQ(t.host->boxes.size(), 2u) << t.host->prompts().join(u'\n').toStdString();
         EXPECT_TRUE(t.host->boxes[1].prompt.contains(QStringLiteral("relativa/"))) << t.host->boxes[1].prompt.toStdString();
         EXPECT_FALSE(t.host->boxes[1].prompt.contains(QStringLiteral("Formato desconhecido")));
     }},
    {"a title no file can be named after, as the cell holds it: a name in the folder, which the row shows",
     [](Finishing& t) {
         const struct {
             QString titulo, nome;
         } titulos[] = {{QStringLiteral("../fora"), QStringLiteral("fora")},
                        {QStringLiteral(".."), vidlark::kTituloSemNome},
                        {QStringLiteral(" - "), vidlark::kTituloSemNome}};
         for (const auto& c : titulos) {
             SCOPED_TRACE(c.titulo.toStdString());
             // Copying and converting each build a file name from the title, so every title goes
             // through both.
             for (const char* format : {"Não Converter", "[Audio] MP3 192Kbps"}) {
                 const int32_t row = t.downloaded(QStringLiteral("x"), QString::fromUtf8(format), 20);
                 // The row is added under a plain title and the cell is overwritten afterwards, so
                 // the step meets the raw title and must clean it itself.
                 t.flex->setCellText(row, Titulo, c.titulo);
                 t.finish(row);
                 EXPECT_FALSE(t.failed(row));
                 EXPECT_EQ(t.cell(row, Titulo), c.nome);
                 // absolutePath() has no slash at its end while the folder has one, hence the
                 // added character. Equality shows that the file lies directly in the folder.
                 EXPECT_EQ(QFileInfo(t.cell(row, Arquivo)).absolutePath() + QLatin1Char('/'), t.folder);
                 // Only the start is compared: the extension follows, and a number may come before
                 // it, since two of the titles end up with the same name.
                 EXPECT_TRUE(QFileInfo(t.cell(row, Arquivo)).fileName().startsWith(c.nome)) << t.cell(row, Arquivo).toStdString();
             }
         }
         // The folder ends in a slash, so dir() gives the folder itself and the two dots step to
         // its parent, where the first title would have put its file.
         EXPECT_FALSE(QFile::exists(QFileInfo(t.folder).dir().absolutePath() + QStringLiteral("/../fora.flv")));
         EXPECT_TRUE(t.host->boxes.empty());
     }},
    {"the session ends during the copy: the copy stops, the row is left as it was",
     [](Finishing& t) {
         const int32_t row = t.downloaded(QStringLiteral("Grande"), QStringLiteral("Não Converter"), 20);
         // The hook runs inside the copy, so the session ends while the step is waiting for the
         // copier.
         t.copier->during = [&t] { vidlark::EncerrarSessao(*t.core); };
         t.finish(row);
         EXPECT_TRUE(t.copier->cancelada);
         EXPECT_FALSE(QFile::exists(t.folder + QStringLiteral("Grande.flv")));
         // Neither failed nor finished: with the row unchanged and its download kept, the work can
         // be done again later.
         EXPECT_FALSE(t.failed(row));
         EXPECT_EQ(t.cell(row, Status), QStringLiteral("87%"));
         EXPECT_TRUE(t.cell(row, Arquivo).isEmpty());
         EXPECT_TRUE(QFile::exists(t.arquivo)) << "the download stays for the next start";
     }},
    {"the row removed during the copy: the step ends quietly",
     [](Finishing& t) {
         t.downloaded(QStringLiteral("Primeira"), QStringLiteral("Não Converter"), 20);
         const int32_t row = t.downloaded(QStringLiteral("Segunda"), QStringLiteral("Não Converter"), 20);
         // Removes the very row being finished. Its index, 1, is then past the end of the list,
         // and the row left at 0 must not receive the result.
         t.copier->during = [&t] { t.flex->RemoveRow(1); };
         t.finish(row);
         ASSERT_EQ(t.flex->ListCount(), 1);
         EXPECT_TRUE(t.cell(0, Arquivo).isEmpty()) << "another row got nothing";
         EXPECT_EQ(t.cell(0, Status), QStringLiteral("87%"));
         EXPECT_TRUE(t.host->boxes.empty());
         // Key 0 stands for no row. The step has to clear its key even when the row it named is
         // gone.
         EXPECT_EQ(t.core->ChaveLinhaFinalizando(), 0);
     }},
};

// A suite of its own for the table, so that Finishing stays free of parameters and can still be
// used by the plain test below.
class FinishRuns : public Finishing, public ::testing::WithParamInterface<FinishCase> {};

// "Baixar" while a download is being finished names what the step is
// doing: converting, copying the file into the row's folder, or showing
// its box.
TEST_F(Finishing, BaixarDuringTheFinishingNamesWhatItWaitsFor)
{
    struct Phase {
        const char* format;
        int64_t bytes; // 0: the download failed, and the step shows its box
        const char* message;
    };
    const Phase phases[] = {
        {"[Audio] MP3 192Kbps", 20, "O Vidlark está convertendo o arquivo."},
        {"Não Converter", 20, "O Vidlark está copiando o arquivo baixado para a pasta de destino."},
        {"Não Converter", 0, "O Vidlark está finalizando o download."},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.message);
        const int32_t row = downloaded(QStringLiteral("Clipe"), QString::fromUtf8(p.format), p.bytes);
        // The boxes of the round before would otherwise be counted among this round's refusals.
        host->boxes.clear();
        bool asked = false;
        const auto baixar = [&] {
            // The refusal is itself a box, so it calls onBox again. The flag is set before
            // BaixarArquivos runs, which makes that nested call return at once instead of
            // recursing.
            if (!std::exchange(asked, true))
                core->BaixarArquivos();
        };
        // One hook covers whichever of converting or copying the round reaches. The failed
        // download reaches neither, so its request is made from the box.
        converter->during = copier->during = baixar;
        host->onBox = [&](const Box&) { baixar(); };
        finish(row);
        // The hooks refer to variables of this round, so they are cleared before those go out of
        // scope.
        host->onBox = nullptr;
        converter->during = copier->during = nullptr;
        ASSERT_TRUE(asked);
        // In the third round the failure's own box is there too. The filter keeps just the answer
        // to the request.
        const QStringList refusals = host->prompts().filter(QStringLiteral("Por favor aguarde"));
        ASSERT_EQ(refusals.size(), 1) << host->prompts().join(u'\n').toStdString();
        EXPECT_TRUE(refusals[0].contains(QString::fromUtf8(p.message))) << refusals[0].toStdString();
    }
    EXPECT_TRUE(download->downloads.isEmpty());
}

// These checks hold for every case, the failing and interrupted ones included, so a new table
// entry gets them without repeating them.
TEST_P(FinishRuns, Run)
{
    GetParam().run(*this);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(core->ChaveLinhaAtual, 0) << "the queue's state is reset after every row";
}

INSTANTIATE_TEST_SUITE_P(Cases, FinishRuns, ::testing::ValuesIn(kFinishCases), [](const ::testing::TestParamInfo<FinishCase>& info) {
    std::string name;
    // Test names may not hold spaces or punctuation: "minimised to the tray: a balloon" becomes
    // minimisedtothetrayaballoon. The cast is needed because isalnum is undefined for negative
    // char values.
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
});

} // namespace
} // namespace mainwindowtest
