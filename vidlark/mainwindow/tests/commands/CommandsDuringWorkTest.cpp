// The list's commands chosen while other work is under way: one table, a
// command per row and a kind of work per column, each cell saying whether
// the command runs, is refused with the busy message (the list and the
// files as they were), or is greyed in the menu. Whatever happens, the row
// at work and the selected row's finished file are kept.

#include <QRegularExpression>

#include "CommandsFixture.h"
#include "platform/forms/DataObject.h"
#include "testing/LoopWait.h"
#include "vidlark/mainwindow/ListMenu.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"

// Named apart: the tests of this folder are compiled together.
namespace commandstest::duringwork {
namespace {

// The work under way when the command is chosen.
// In a list read in (the list menu's import) the command is chosen between
// two of its rows; a second copy's list handed over during such a read waits
// for it, and the command is chosen between two of the handed list's rows.
enum class Work { Download, Conversion, FinishingCopy, TitleFetch, ListRead, HandOver };
constexpr Work kWorks[] = {Work::Download, Work::Conversion, Work::FinishingCopy, Work::TitleFetch, Work::ListRead, Work::HandOver};

// Silent: offered, chosen, and nothing happened nor was said.
enum class Outcome { Runs, Refused, Greyed, Silent };
void PrintTo(Outcome o, std::ostream* out)
{
    static const char* const names[] = {"Runs", "Refused", "Greyed", "Silent"};
    *out << names[static_cast<int>(o)];
}

struct Command {
    const char* name;
    int32_t entry; // the list menu's entry; 0: the ribbon's "Baixar"
    bool dropsFile; // it deletes the selected row's file when it runs (the user asked so)
};

// The busy messages, as the boxes show them (without markup).
const char* const kLendo = "O Vidlark está lendo a lista de downloads. Por favor aguarde.";
const char* const kCopiando = "O Vidlark está copiando/movendo um arquivo baixado. Por favor aguarde.";
const char* const kConvertendo = "O Vidlark está convertendo o arquivo. Por favor aguarde.";
const char* const kCopiandoParaPasta = "O Vidlark está copiando o arquivo baixado para a pasta de destino. Por favor aguarde.";
const char* const kIniciado = "O download já foi iniciado. Por favor aguarde.";
const char* const kLimpeza = "Você não pôde limpar os downloads concluídos agora.";

struct Cell {
    Outcome outcome;
    const char* message = ""; // a busy box it shows (a refusal's, or the queue's once it ran)
};
constexpr Cell runs{Outcome::Runs};
constexpr Cell greyed{Outcome::Greyed};
constexpr Cell refused(const char* message)
{
    return {Outcome::Refused, message};
}
// It runs; then the queue it starts again is refused with that message.
constexpr Cell runsThen(const char* message)
{
    return {Outcome::Runs, message};
}

struct Row {
    Command command;
    Cell download, conversion, finishingCopy, titleFetch, listRead, handOver;
};

const Row kTable[] = {
    // command; then the cells: download, conversion, finishing copy, title fetch, list read, hand-over
    {{"Remover download", 4, false}, runs, runs, runs, runs, runs, runs},
    {{"Limpar downloads concluídos", 5, false}, runs, greyed, runs, runs, greyed, greyed},
    {{"Reiniciar todos os downloads", 7, true}, greyed, greyed, greyed, runs, greyed, greyed},
    {{"Reiniciar o download do arquivo selecionado", 8, true}, runsThen(kIniciado), runsThen(kConvertendo), refused(kCopiando), runs,
     runsThen(kLendo), runsThen(kLendo)},
    {{"Copiar para pasta...", 15, false}, runs, runs, refused(kCopiando), runs, runs, runs},
    {{"Mover para pasta...", 16, false}, runs, runs, refused(kCopiando), runs, runs, runs},
    {{"Importar lista", 21, false}, greyed, greyed, runs, runs, greyed, greyed},
    {{"Excluir lista de downloads", 25, false}, greyed, greyed, greyed, runs, greyed, greyed},
    {{"Baixar", 0, false}, refused(kIniciado), refused(kConvertendo), refused(kCopiandoParaPasta), runs, refused(kLendo), refused(kLendo)},
};

const Cell& expectedCell(const Row& r, Work w)
{
    switch (w) {
    case Work::Download:
        return r.download;
    case Work::Conversion:
        return r.conversion;
    case Work::FinishingCopy:
        return r.finishingCopy;
    case Work::TitleFetch:
        return r.titleFetch;
    case Work::ListRead:
        return r.listRead;
    case Work::HandOver:
        break;
    }
    return r.handOver;
}

struct Param {
    const Row* row;
    Work work;
};
void PrintTo(const Param& p, std::ostream* out)
{
    *out << p.row->command.name;
}

std::vector<Param> allCells()
{
    std::vector<Param> out;
    for (const Row& r : kTable)
        for (const Work w : kWorks)
            out.push_back({&r, w});
    return out;
}

std::string cellName(const ::testing::TestParamInfo<Param>& info)
{
    static const char* const works[] = {"Download", "Conversion", "FinishingCopy", "TitleFetch", "ListRead", "HandOver"};
    const int32_t entry = info.param.row->command.entry;
    return (entry ? "Entry" + std::to_string(entry) : std::string("Baixar")) + "_During" + works[static_cast<int>(info.param.work)];
}

class CommandsDuringWork : public CommandsTest, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        selected = addFinishedClip();
        source = grid->CellText(selected, Arquivo);
        selectedKey = grid->RowData(selected);
        atWork = addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Baixado"));
        atWorkKey = grid->RowData(atWork);
        target = targetFolder();
        list = writeFile(home.filePath(QStringLiteral("lista.Tb")), rowAsWritten("9", "Lida", vidlark::kNaoConverter));
        // Two rows each: the command comes between them.
        const QString preset = QStringLiteral("[Audio] MP3 192Kbps");
        read = writeFile(home.filePath(QStringLiteral("lida.Tb")),
                         rowAsWritten("10", "Lida 1", vidlark::kNaoConverter) + rowAsWritten("11", "Lida 2", preset));
        handed = writeFile(home.filePath(QStringLiteral("entregue.Tb")),
                           rowAsWritten("12", "Entregue 1", vidlark::kNaoConverter) + rowAsWritten("13", "Entregue 2", preset));
    }

public:
    // A list file's row as the list writes it.
    QByteArray rowAsWritten(const char* id, const char* title, const QString& preset) const
    {
        return QByteArray("N\thttp://vimeo.com/") + id + '\t' + title + '\t' + preset.toUtf8() + "\tvimeo.com\t0\t" + folder.toUtf8()
               + "\t\t\tN\t\t\r\n";
    }
    const Cell& expected() const { return expectedCell(*GetParam().row, GetParam().work); }
    // The command chosen as the user chooses it, its dialogs answered.
    void choose()
    {
        const Command& c = GetParam().row->command;
        const int32_t row = core->LocalizarLinha(selectedKey).index();
        ASSERT_GE(row, 0);
        grid->setRow(row);
        offered = c.entry == 0 || vidlark::EntradaHabilitada(vidlark::EstadoMenu(*core), c.entry);
        plat::clearModalRequests();
        if (c.entry == 15 || c.entry == 16)
            plat::queueModalAnswer(plat::ModalAnswer::folder(target));
        if (c.entry == 21)
            plat::queueModalAnswer(plat::ModalAnswer::openFiles({list}));
        answer(6); // its question, or its report
        // A run of the queue it starts (only a title fetch lets one start)
        // reports each row it cannot resolve: those boxes are answered too,
        // or each would wait out its own time.
        if (GetParam().work == Work::TitleFetch)
            for (int i = 0; i < 4; ++i)
                answer(1);
        const QStringList before = snapshot();
        if (c.entry == 0)
            core->BaixarArquivos();
        else
            menu(row, QString::fromUtf8(c.name));
        plat::clearModalAnswers();
        changed = snapshot() != before;
        shownInside = boxes();
        chosen = true;
    }
    // The list's rows (a failed one struck through) and the files in the two folders.
    QStringList snapshot() const
    {
        QStringList out;
        for (int32_t row = 0; row < grid->ListCount(); ++row)
            out << QString::number(grid->RowData(row)) + u'|' + grid->CellText(row, Status) + u'|' + grid->CellText(row, Arquivo)
                       + (grid->CellFontStrikethrough(row, Titulo) ? QStringLiteral("|falhou") : QString());
        for (const QString& dir : {folder, target})
            for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
                out << f.filePath() + u'|' + QString::number(f.size());
        return out;
    }
    // The work under way, the command chosen inside it (once: a copy or a
    // read the command starts runs the same hook).
    void runInsideTheWork()
    {
        const std::function<void()> once = [this] {
            if (!chosen)
                choose();
        };
        const QString work = writeFile(core->ArquivoTemporario(grid->RowTag(atWork)), QByteArray(20, 'w'));
        download->tamanho = 20;
        switch (GetParam().work) {
        case Work::Download:
            core->ChaveLinhaAtual = atWorkKey;
            download->baixando = true;
            choose();
            download->baixando = false;
            break;
        case Work::Conversion:
            grid->setCellText(atWork, Formato, QStringLiteral("[Audio] MP3 192Kbps"));
            converter->during = once;
            core->ProcessarDownloadConcluido(atWork, work);
            break;
        case Work::FinishingCopy:
            grid->setCellText(atWork, Formato, QStringLiteral("Não Converter"));
            copier->during = once;
            core->ProcessarDownloadConcluido(atWork, work);
            break;
        case Work::TitleFetch: {
            // A link dropped on the list: its title is fetched before the row is added.
            duringTitle = once;
            plat::forms::DataObject data;
            data.SetData(QStringLiteral("http://vimeo.com/5"));
            commands->GridDownloads_OLEDragDrop(data);
            break;
        }
        case Work::ListRead:
            duringTheRead(QStringLiteral("Lida 1"), once);
            plat::queueModalAnswer(plat::ModalAnswer::openFiles({read}));
            commands->ImportarLista();
            cameIn = {QStringLiteral("Lida 1"), QStringLiteral("Lida 2")};
            break;
        case Work::HandOver: {
            duringTheRead(QStringLiteral("Lida 1"), [this] { vidlark::ImportarListaDeOutraCopia(*core, handed); });
            duringTheRead(QStringLiteral("Entregue 1"), once);
            core->ImportarTb(read);
            testing_support::runLoopUntil([this] { return chosen; });
            cameIn = {QStringLiteral("Lida 1"), QStringLiteral("Lida 2"), QStringLiteral("Entregue 1"), QStringLiteral("Entregue 2")};
            break;
        }
        }
        duringTitle = nullptr;
        converter->during = nullptr;
        copier->during = nullptr;
    }

    QString source, target, list, read, handed;
    QStringList cameIn; // the titles of the rows a list read brings
    int32_t selected = -1, selectedKey = 0, atWork = -1, atWorkKey = 0;
    bool offered = false, chosen = false, changed = false;
    QStringList shownInside;
};

TEST_P(CommandsDuringWork, RunsIsRefusedOrIsGreyed)
{
    const Command& c = GetParam().row->command;
    const Cell& cell = expected();
    runInsideTheWork();
    ASSERT_TRUE(chosen) << "the work never let the loop run";
    const QString busy = QStringList(shownInside).filter(QRegularExpression(QStringLiteral("Por favor aguarde|não pôde limpar"))).join(u'\n');
    const Outcome seen = !offered  ? Outcome::Greyed
                         : changed ? Outcome::Runs
                         : busy.isEmpty() ? Outcome::Silent
                                          : Outcome::Refused;
    EXPECT_EQ(seen, cell.outcome) << c.name << " | boxes: " << shownInside.join(u'\n').toStdString();
    if (*cell.message)
        EXPECT_TRUE(busy.contains(QString::fromUtf8(cell.message))) << busy.toStdString();
    else
        EXPECT_TRUE(busy.isEmpty()) << busy.toStdString();

    // Nothing of the work under way is lost: its row is there (unless the
    // command removed it from the list), and a finished one names its whole file.
    const int32_t atWorkNow = core->LocalizarLinha(atWorkKey).index();
    if (atWorkNow >= 0 && grid->CellText(atWorkNow, Status) == QStringLiteral("100%")) {
        const QString file = grid->CellText(atWorkNow, Arquivo);
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
    // The selected row's file is where its row says, or where it was when
    // the row left the list; only its restart deletes it.
    if (!c.dropsFile || seen != Outcome::Runs) {
        const int32_t selectedNow = core->LocalizarLinha(selectedKey).index();
        const QString file = selectedNow >= 0 ? grid->CellText(selectedNow, Arquivo) : source;
        EXPECT_EQ(QFileInfo(file).size(), 4096) << file.toStdString();
    }
    // A list read in comes in whole.
    QStringList titles;
    for (int32_t row = 0; row < grid->ListCount(); ++row)
        titles << grid->CellText(row, Titulo);
    for (const QString& title : cameIn)
        EXPECT_EQ(titles.count(title), 1) << title.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, CommandsDuringWork, ::testing::ValuesIn(allCells()), cellName);

// A menu opened before the work began, its entry chosen once a download or
// a conversion is under way (the menu's pick or the command's question let
// the loop run): the command waits, and says what it waits for.
TEST_F(CommandsTest, ACommandOfAMenuOpenedBeforeTheWorkSaysWhatItWaitsFor)
{
    const QString file = folder + QStringLiteral("Clipe.mp3");
    const int32_t row = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Clipe"), QStringLiteral("100%"), file);
    finishedFile(row, file);
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Outro"));
    struct Case {
        int32_t entry;
        bool converting;
        const char* message;
    };
    const Case cases[] = {
        {7, false, kIniciado}, {7, true, kConvertendo},   // Reiniciar todos os downloads
        {21, false, kIniciado}, {21, true, kConvertendo}, // Importar lista
        {25, false, kIniciado}, {25, true, kLimpeza},     // Excluir lista de downloads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SCOPED_TRACE(c.converting);
        download->baixando = !c.converting;
        converter->convertendo = c.converting;
        plat::clearModalRequests();
        answer(6);
        grid->setRow(row);
        commands->ExecutarComandoMenu(c.entry);
        plat::clearModalAnswers();
        EXPECT_TRUE(shown(QString::fromUtf8(c.message))) << boxes().join(u'\n').toStdString();
        EXPECT_EQ(grid->ListCount(), 2);
        EXPECT_EQ(grid->CellText(row, Status), QStringLiteral("100%"));
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    download->baixando = converter->convertendo = false;
}

// "Exportar lista" while a list file is read in: greyed; chosen from a
// menu opened before the read, or its dialog answered once a read is under
// way (onto the very file being read, too), it writes nothing and says
// what it waits for. The list read comes in whole, its file as it was.
TEST_F(CommandsTest, AnExportDuringAListReadWaitsAndSaysSo)
{
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Antes"));
    // Two rows: the export comes between them.
    const QByteArray rows = "N\thttp://vimeo.com/2\tLida 1\t" + vidlark::kNaoConverter.toUtf8() + "\tvimeo.com\t0\t" + folder.toUtf8()
                            + "\t\t\tN\t\t\r\nN\thttp://vimeo.com/3\tLida 2\t[Audio] MP3 192Kbps\tvimeo.com\t0\t" + folder.toUtf8()
                            + "\t\t\tN\t\t\r\n";
    const QString read = writeFile(home.filePath(QStringLiteral("lida.Tb")), rows);
    const QString exported = home.filePath(QStringLiteral("exportada.Tb"));
    struct Case {
        const char* name;
        bool fromTheMenu;
        QString target;
    };
    const Case cases[] = {{"from a menu opened before the read", true, exported},
                          {"its dialog answered during the read", false, exported},
                          {"onto the file being read", false, read}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setRow(0);
        bool greyed = false, chosen = false;
        QStringList dialogs, shownInside;
        duringTheRead(QStringLiteral("Lida 1"), [&] {
            chosen = true;
            greyed = !vidlark::EntradaHabilitada(vidlark::EstadoMenu(*core), 22);
            plat::clearModalRequests();
            plat::queueModalAnswer(plat::ModalAnswer::saveFile(c.target));
            if (c.fromTheMenu)
                commands->ExecutarComandoMenu(22);
            else
                commands->ExportarLista();
            plat::clearModalAnswers();
            for (const plat::ModalRequest& r : plat::modalRequests())
                if (r.kind == plat::ModalKind::SaveFile)
                    dialogs << r.title;
            shownInside = boxes();
        });
        ASSERT_TRUE(core->ImportarTb(read));
        core->GravarPendentesAgora();
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(greyed);
        EXPECT_EQ(dialogs.size(), c.fromTheMenu ? 0 : 1);
        ASSERT_EQ(shownInside.size(), 1) << shownInside.join(u'\n').toStdString();
        EXPECT_TRUE(shownInside[0].contains(QString::fromUtf8(kLendo))) << shownInside[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(exported));
        EXPECT_EQ(readFile(read), QString::fromUtf8(rows));
        while (grid->ListCount() > 1)
            grid->RemoveRow(1);
    }
}

} // namespace
} // namespace commandstest::duringwork
