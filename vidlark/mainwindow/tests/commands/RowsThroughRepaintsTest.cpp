// Every write to the grid lets the loop run, and so does the end of every
// stretch with painting off: a row's index is good only until the next one.
// Each command or step that writes a row runs on the middle row of three
// long, non-Latin titles while the list changes inside the k-th run of the
// loop from its start, for every k up to the first that comes after the
// step: the row above, the row itself or the row below leaves the list, a
// row is added, or the list is sorted. Each acts on its own row, or on none
// once it left; no file of another row is deleted, recorded for another
// row or named by one, and the rows it does not act on stay as they were.

#include <cctype>
#include <map>
#include <tuple>

#include "CommandsFixture.h"
#include "vidlark/mainwindow/ListCleanup.h"
#include "vidlark/mainwindow/CopyMove.h"

// Named apart: the tests of this folder are compiled together.
namespace commandstest::throughrepaints {
namespace {

enum class Change { AboveLeaves, ItselfLeaves, BelowLeaves, RowAdded, Sorted };
constexpr Change kChanges[] = {Change::AboveLeaves, Change::ItselfLeaves, Change::BelowLeaves, Change::RowAdded, Change::Sorted};

const char* nameOf(Change c)
{
    switch (c) {
    case Change::AboveLeaves: return "the row above leaves";
    case Change::ItselfLeaves: return "the row itself leaves";
    case Change::BelowLeaves: return "the row below leaves";
    case Change::RowAdded: return "a row is added";
    case Change::Sorted: return "the list is sorted";
    }
    return "";
}

// The three rows' titles, in the list's order (a sort by title turns it).
const QString kTitles[] = {
    QStringLiteral("1 Aula de programação — Привет мир 東京の夜 🎉 primeira parte do curso"),
    QStringLiteral("2 Entrevista com a orquestra — Ελληνικά 音楽祭 ação e emoção, segunda parte"),
    QStringLiteral("3 Documentário — Москва ночью 北京 à noite, terceira parte e última"),
};

class RowsThroughRepaints;

// What a row was before the step, as the file keeps it.
struct Snapshot {
    QString status, folder, file, error;
    bool operator==(const Snapshot&) const = default;
    friend void PrintTo(const Snapshot& s, std::ostream* out)
    {
        *out << '{' << s.status.toStdString() << ", " << s.folder.toStdString() << ", " << s.file.toStdString() << ", "
             << s.error.toStdString() << '}';
    }
};

struct Step {
    const char* name;
    // Readies B (the list's three rows made) and what the step will ask.
    void (*arrange)(RowsThroughRepaints&);
    void (*run)(RowsThroughRepaints&);
    // The step acts on the other rows too (they are not checked as bystanders).
    bool onEveryRow;
    // Checks what it did, B still in the list.
    void (*checkActed)(RowsThroughRepaints&);
};

class RowsThroughRepaints : public CommandsTest, public ::testing::WithParamInterface<std::tuple<const Step*, Change>> {
public:
    void TearDown() override
    {
        plugin->busy = false;
        CommandsTest::TearDown();
    }

    // The row with that key now; -1 when it left.
    int32_t rowOf(int32_t key) const
    {
        for (int32_t row = 0; row < grid->ListCount(); ++row)
            if (grid->RowData(row) == key)
                return row;
        return -1;
    }
    Snapshot snapshot(int32_t key) const
    {
        const int32_t row = rowOf(key);
        return {grid->CellText(row, Status), grid->CellText(row, Pasta), grid->CellText(row, Arquivo), grid->CellText(row, Erro)};
    }
    vidlark::FileOwner ownerOf(int32_t key) const
    {
        const int32_t row = rowOf(key);
        return row < 0 ? vidlark::FileOwner{} : vidlark::DonoDaLinha(*core, row);
    }

    // A fresh list of three rows, each with an identity; A and C finished,
    // their files recorded; B as the step wants it.
    void freshList()
    {
        for (int32_t row = 0; row < grid->ListCount(); ++row)
            vidlark::FinishedFiles::forgetRows({vidlark::DonoDaLinha(*core, row)});
        grid->Clear();
        grid->setRedraw(true);
        for (const QString& f : {folder, target}) {
            QDir(f).removeRecursively();
            QDir().mkpath(f);
        }
        plat::clearModalAnswers();
        plat::clearModalRequests();
        core->ChaveLinhaAtual = 0;
        keys.clear();
        for (int i = 0; i < 3; ++i) {
            const int32_t row = addRow(QStringLiteral("http://vimeo.com/") + QString::number(i + 1), kTitles[i]);
            keys.push_back(grid->RowData(row));
            vidlark::DonoDaLinha(*core, row, true);
        }
        for (const int i : {0, 2})
            finish(keys[static_cast<size_t>(i)]);
        added = 0;
        work.clear();
        result.clear();
    }
    // The row finished: "100%", its file (its title, ".mp3") recorded as its own.
    QString finish(int32_t key)
    {
        const int32_t row = rowOf(key);
        const QString file = folder + grid->CellText(row, Titulo) + QStringLiteral(".mp3");
        grid->setCellText(rowOf(key), Status, QStringLiteral("100%"));
        grid->setCellText(rowOf(key), Arquivo, file);
        finishedFile(rowOf(key), file, grid->CellText(rowOf(key), Titulo).toUtf8());
        return file;
    }
    // The row failed, as the queue marks it.
    void fail(int32_t key)
    {
        grid->setRowForeColor(rowOf(key), 255);
        grid->setRowFontStrikethrough(rowOf(key), true);
        grid->setCellText(rowOf(key), Erro, QStringLiteral("S"));
    }
    void select(int32_t key) { grid->setRow(rowOf(key)); }
    // B's downloaded work file: larger than a file read without running the
    // loop, so that the finishing's record of its copy runs the loop while
    // it reads the copy's bytes.
    QString workFile()
    {
        return writeFile(core->ArquivoTemporario(grid->RowTag(rowOf(b()))), QByteArray(vidlark::kReadHere + 1, 'w'));
    }

    int32_t a() const { return keys[0]; }
    int32_t b() const { return keys[1]; }
    int32_t c() const { return keys[2]; }

    // The change, inside the k-th run of the loop from now (a task posted
    // in a run waits for the next one).
    struct Armed {
        bool live = true;
        bool fired = false;
    };
    void postInRun(const std::shared_ptr<Armed>& armed, int k, Change change)
    {
        plat::PostTask([this, armed, k, change] {
            if (!armed->live)
                return;
            if (k > 1) {
                postInRun(armed, k - 1, change);
                return;
            }
            armed->fired = true;
            make(change);
        });
    }
    void make(Change change)
    {
        const auto leave = [this](int32_t row) {
            if (row < 0)
                return;
            // As the list's removals do: the row's files are the user's from
            // now on, and a run under way looks at the list again.
            vidlark::FinishedFiles::forgetRows({vidlark::DonoDaLinha(*core, row)});
            grid->RemoveRow(row);
            core->ListaAlterada = true;
        };
        const int32_t at = rowOf(b());
        switch (change) {
        case Change::AboveLeaves: leave(at > 0 ? at - 1 : -1); break;
        case Change::ItselfLeaves: leave(at); break;
        case Change::BelowLeaves: leave(at >= 0 && at + 1 < grid->ListCount() ? at + 1 : -1); break;
        case Change::RowAdded:
            form->AddLink(QStringLiteral("http://vimeo.com/9"), QStringLiteral("0 Nova — 新しい"), QStringLiteral("[Audio] MP3 192Kbps"), folder,
                          QStringLiteral("N"), QString(), false);
            added = grid->RowData(grid->ListCount() - 1);
            break;
        case Change::Sorted: grid->Sort(0, 1); break;
        }
    }

    QString listFile() const { return home.filePath(QStringLiteral("lida.Tb")); }

    std::vector<int32_t> keys;
    int32_t added = 0;
    QString target = targetFolder();
    // B's work file, or the list file read in.
    QString work;
    // B's result: the file the step made or moved for it.
    QString result;
};

// The rows as they stood, and their files' texts, before the step.
struct Before {
    std::map<int32_t, Snapshot> rows;
    std::map<int32_t, vidlark::FileOwner> owners;
    std::map<QString, QString> files;
};

TEST_P(RowsThroughRepaints, EachActsOnItsOwnRowOrOnNone)
{
    const Step& step = *std::get<0>(GetParam());
    const Change change = std::get<1>(GetParam());
    for (int k = 1;; ++k) {
        SCOPED_TRACE(std::string(step.name) + ", " + nameOf(change) + " in run " + std::to_string(k) + " of the loop");
        freshList();
        step.arrange(*this);
        Before before;
        for (const int32_t key : keys) {
            before.rows[key] = snapshot(key);
            before.owners[key] = ownerOf(key);
            if (const QString file = grid->CellText(rowOf(key), Arquivo); !file.isEmpty())
                before.files[file] = readFile(file);
        }

        const auto armed = std::make_shared<Armed>();
        postInRun(armed, k, change);
        step.run(*this);
        armed->live = false;
        plat::DoEvents();

        const bool bThere = rowOf(b()) >= 0;
        // The rows the step does not act on, still in the list, as they were,
        // their files in place.
        for (const int32_t key : {a(), c()}) {
            if (rowOf(key) < 0 || step.onEveryRow)
                continue;
            EXPECT_EQ(snapshot(key), before.rows[key]) << "row " << (key == a() ? "A" : "C") << " changed";
            const QString file = before.rows[key].file;
            EXPECT_EQ(readFile(file), before.files[file]) << file.toStdString() << " of another row was touched";
            EXPECT_TRUE(vidlark::FinishedFiles::holds(file, ownerOf(key))) << "another row's file lost its record";
        }
        if (added != 0 && rowOf(added) >= 0 && !step.onEveryRow) {
            EXPECT_TRUE(grid->CellText(rowOf(added), Arquivo).isEmpty()) << "the added row names a file";
        }
        // B's result is B's alone: no other row has it recorded or named,
        // and a B that left has it recorded for nobody.
        if (!result.isEmpty()) {
            for (const int32_t key : {a(), c(), added})
                if (key != 0 && rowOf(key) >= 0) {
                    EXPECT_FALSE(vidlark::FinishedFiles::holds(result, ownerOf(key))) << "B's file recorded for another row";
                    EXPECT_NE(grid->CellText(rowOf(key), Arquivo), result) << "another row names B's file";
                }
            if (!bThere) {
                EXPECT_FALSE(vidlark::FinishedFiles::holds(result, before.owners[b()])) << "a file recorded for a row that left";
            }
        }
        if (bThere)
            step.checkActed(*this);
        if (HasFailure() || !armed->fired)
            break;
        ASSERT_LT(k, 500) << "the step never ends";
    }
}

// ---- The steps

constexpr int32_t kSim = 6;

void nothing(RowsThroughRepaints&) {}

void inProgress(RowsThroughRepaints& t)
{
    t.grid->setCellText(t.rowOf(t.b()), Status, QStringLiteral("50%"));
}

void finishedAndSelected(RowsThroughRepaints& t)
{
    t.finish(t.b());
    t.select(t.b());
}

void toConvert(RowsThroughRepaints& t)
{
    inProgress(t);
    t.work = t.workFile();
    t.result = t.folder + kTitles[1] + QStringLiteral(".mp3");
}

void toCopy(RowsThroughRepaints& t)
{
    inProgress(t);
    t.grid->setCellText(t.rowOf(t.b()), Formato, vidlark::kNaoConverter);
    t.work = t.workFile();
    t.result = t.folder + kTitles[1] + QStringLiteral(".flv");
}

void finishing(RowsThroughRepaints& t)
{
    t.core->ProcessarDownloadConcluido(t.rowOf(t.b()), t.work);
}

void finishedWithItsResult(RowsThroughRepaints& t)
{
    const int32_t row = t.rowOf(t.b());
    EXPECT_EQ(t.grid->CellText(row, Status), QStringLiteral("100%"));
    EXPECT_EQ(t.grid->CellText(row, Arquivo), t.result);
    EXPECT_TRUE(vidlark::FinishedFiles::holds(t.result, t.ownerOf(t.b()))) << "B's file not recorded for B";
}

void toRestart(RowsThroughRepaints& t)
{
    // No run of the queue starts after it: the row keeps its restart.
    t.plugin->busy = true;
    finishedAndSelected(t);
    t.answer(kSim);
}

void restartedWithoutItsFile(RowsThroughRepaints& t)
{
    EXPECT_EQ(t.grid->CellText(t.rowOf(t.b()), Status), QStringLiteral("0%"));
    EXPECT_FALSE(QFileInfo::exists(t.folder + kTitles[1] + QStringLiteral(".mp3"))) << "B's own file stayed";
}

void toRemove(RowsThroughRepaints& t)
{
    t.select(t.b());
    t.answer(kSim);
}

void toClearFinished(RowsThroughRepaints& t)
{
    inProgress(t);
    t.answer(kSim);
}

void toDeleteFailed(RowsThroughRepaints& t)
{
    t.fail(t.a());
    t.fail(t.c());
    t.answer(kSim);
}

// The others went; their files stay, the user's.
void theOthersWent(RowsThroughRepaints& t)
{
    EXPECT_LT(t.rowOf(t.a()), 0);
    EXPECT_LT(t.rowOf(t.c()), 0);
    for (const int i : {0, 2})
        EXPECT_TRUE(QFileInfo::exists(t.folder + kTitles[i] + QStringLiteral(".mp3")));
}

void toCopyOrMove(RowsThroughRepaints& t)
{
    finishedAndSelected(t);
    plat::queueModalAnswer(plat::ModalAnswer::folder(t.target));
    t.answer(1); // the report
    t.result = t.target + kTitles[1] + QStringLiteral(".mp3");
}

void copied(RowsThroughRepaints& t)
{
    EXPECT_EQ(t.readFile(t.result), kTitles[1]);
    EXPECT_EQ(t.grid->CellText(t.rowOf(t.b()), Arquivo), t.folder + kTitles[1] + QStringLiteral(".mp3"))
        << "a copy leaves the row as it was";
}

void moved(RowsThroughRepaints& t)
{
    const int32_t row = t.rowOf(t.b());
    EXPECT_EQ(t.readFile(t.result), kTitles[1]);
    EXPECT_EQ(t.grid->CellText(row, Arquivo), t.result);
    EXPECT_EQ(t.grid->CellText(row, Pasta), t.target);
    EXPECT_TRUE(vidlark::FinishedFiles::holds(t.result, t.ownerOf(t.b())));
}

void toChangeFolder(RowsThroughRepaints& t)
{
    t.select(t.b());
    plat::queueModalAnswer(plat::ModalAnswer::folder(t.target));
}

void folderChanged(RowsThroughRepaints& t)
{
    EXPECT_EQ(t.grid->CellText(t.rowOf(t.b()), Pasta), t.target);
}

void engineEvents(RowsThroughRepaints& t)
{
    t.core->ChaveLinhaAtual = t.b();
    t.core->DownFile_Progresso(37, QStringLiteral("Baixando"));
    t.answer(1);
    t.core->DownFile_Erros(QStringLiteral("Falhou."), 5);
    t.core->ChaveLinhaAtual = 0;
}

void failedAt37(RowsThroughRepaints& t)
{
    const int32_t row = t.rowOf(t.b());
    EXPECT_EQ(t.grid->CellText(row, Status), QStringLiteral("37%"));
    EXPECT_EQ(t.grid->CellText(row, Erro), QStringLiteral("S"));
}

void toRun(RowsThroughRepaints& t)
{
    const QString media = QStringLiteral("http://media.test/b.flv");
    t.plugin->links[QStringLiteral("http://vimeo.com/2")] = {media};
    t.download->sizes[media] = 64;
    t.result = t.folder + kTitles[1] + QStringLiteral(".mp3");
    // The end of the run, and the errors of a row added without a link:
    // boxes that would otherwise stay up until their own time passed.
    for (int box = 0; box < 4; ++box)
        t.answer(1);
}

void toImport(RowsThroughRepaints& t)
{
    t.work = t.writeFile(t.listFile(), "N\thttp://vimeo.com/7\tLida — 読み込み\t" + vidlark::kNaoConverter.toUtf8() + "\tvimeo.com\t0\t"
                                           + t.folder.toUtf8() + "\t\t\tN\t\t\r\n");
}

void readIn(RowsThroughRepaints& t)
{
    int32_t read = -1;
    for (int32_t row = 0; row < t.grid->ListCount(); ++row)
        if (t.grid->RowTag(row) == QLatin1String("http://vimeo.com/7"))
            read = row;
    ASSERT_GE(read, 0) << "the row read in is missing";
    EXPECT_EQ(t.grid->CellText(read, Titulo), QStringLiteral("Lida — 読み込み"));
    EXPECT_EQ(t.grid->CellText(read, Pasta), t.folder);
    EXPECT_TRUE(t.grid->CellText(read, Arquivo).isEmpty());
}

const Step kSteps[] = {
    {"finishing with a conversion", toConvert, finishing, false, finishedWithItsResult},
    {"finishing without one", toCopy, finishing, false, finishedWithItsResult},
    {"the single-row restart", toRestart, [](RowsThroughRepaints& t) { vidlark::ReiniciarDownloadSelecionado(*t.core); }, false,
     restartedWithoutItsFile},
    {"a removal", toRemove, [](RowsThroughRepaints& t) { t.core->RemoverUrl(); }, false,
     [](RowsThroughRepaints&) { ADD_FAILURE() << "B was not removed"; }},
    {"clearing the finished rows", toClearFinished, [](RowsThroughRepaints& t) { vidlark::LimparDownloadsConcluidos(*t.core); }, true,
     theOthersWent},
    {"deleting the failed rows", toDeleteFailed, [](RowsThroughRepaints& t) { vidlark::ExcluirUrlsInvalidas(*t.core); }, true,
     theOthersWent},
    {"a copy", toCopyOrMove, [](RowsThroughRepaints& t) { vidlark::CopiarMover(*t.core, 0); }, false, copied},
    {"a move", toCopyOrMove, [](RowsThroughRepaints& t) { vidlark::CopiarMover(*t.core, 1); }, false, moved},
    {"a change of folder", toChangeFolder, [](RowsThroughRepaints& t) { t.commands->AlterarLocal(QStringLiteral("baixado")); }, false,
     folderChanged},
    {"the download engine's progress and error", nothing, engineEvents, false, failedAt37},
    {"a run of the queue", toRun, [](RowsThroughRepaints& t) { t.core->BaixarArquivos(); }, false, finishedWithItsResult},
    {"a list read in", toImport, [](RowsThroughRepaints& t) { t.core->ImportarTb(t.work); }, false, readIn},
};

// Each step with each change is a case of its own: a run of the queue is
// long under the sanitizers, and the cases spread over the shards.
INSTANTIATE_TEST_SUITE_P(Steps, RowsThroughRepaints,
                         ::testing::Combine(::testing::ValuesIn([] {
                                                std::vector<const Step*> all;
                                                for (const Step& s : kSteps)
                                                    all.push_back(&s);
                                                return all;
                                            }()),
                                            ::testing::ValuesIn(kChanges)),
                         [](const ::testing::TestParamInfo<std::tuple<const Step*, Change>>& info) {
                             std::string name;
                             const std::string words = std::string(std::get<0>(info.param)->name) + " when "
                                                       + nameOf(std::get<1>(info.param));
                             for (const char ch : words)
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

} // namespace
} // namespace commandstest::throughrepaints
