// The commands on the selected row, chosen on the middle one of three rows,
// while the list changes under the step that lets the loop run (the list's
// menu, the command's question, its folder picker): a list read in that
// ends with the first row selected, the row above leaving the list (the
// row asked about moves up, another takes its place), or the row asked
// about leaving it. One table, a command per row: each acts on the row it
// asked about, found again by its key, and on none once that row left;
// the other rows and their files stay as they were.

#include <algorithm>

#include "CommandsFixture.h"
#include "platform/shell/Clipboard.h"

// Named apart: the tests of this folder are compiled together.
namespace commandstest::ontheirrow {
namespace {

enum class Step { Menu, Question, Picker };
enum class Change { ListReadIn, RowAboveLeft, RowLeft };
constexpr Change kChanges[] = {Change::ListReadIn, Change::RowAboveLeft, Change::RowLeft};

class CommandsOnTheirRow;

struct Command {
    const char* entry;         // the menu's caption
    std::vector<Step> steps;   // those of its steps that let the loop run
    bool finished = true;      // the row asked about is finished, its file recorded
    // It did its work on the row asked about.
    bool (*acted)(const CommandsOnTheirRow&);
};

struct Param {
    const Command* command;
    Step step;
    Change change;
};

class CommandsOnTheirRow : public CommandsTest, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // No run of the queue starts after a restart: its boxes would wait out their time.
        plugin->busy = true;
        aboveKey = addTitled("Acima", true);
        askedKey = addTitled("Pedida", GetParam().command->finished);
        otherKey = addTitled("Outra", true);
        asked = core->LocalizarLinha(askedKey).index();
        askedFile = fileOf("Pedida");
        askedFolder = folderOf("Pedida");
        target = targetFolder();
        readIn = writeFile(home.filePath(QStringLiteral("lida.Tb")),
                           "N\thttp://vimeo.com/9\tLida\t" + vidlark::kNaoConverter.toUtf8() + "\tvimeo.com\t0\t" + folder.toUtf8()
                               + "\t\t\tN\t\t\r\n");
        plat::clearModalRequests();
    }
    void TearDown() override
    {
        plugin->busy = false;
        CommandsTest::TearDown();
    }

public:
    QString folderOf(const char* title) const { return folder + QString::fromUtf8(title) + QLatin1Char('/'); }
    QString fileOf(const char* title) const { return folderOf(title) + QString::fromUtf8(title) + QStringLiteral(".mp3"); }
    static QString address(const char* title) { return QStringLiteral("http://vimeo.com/") + QString::fromUtf8(title); }
    // A row in a folder of its own; finished, its file (holding its title) recorded as its own.
    int32_t addTitled(const char* title, bool finished)
    {
        const int32_t row = addRow(address(title), QString::fromUtf8(title), finished ? QStringLiteral("100%") : QStringLiteral("0%"),
                                   finished ? fileOf(title) : QString());
        grid->setCellText(row, Pasta, folderOf(title));
        if (finished)
            finishedFile(row, fileOf(title), QByteArray(title));
        return grid->RowData(row);
    }
    // A row leaves the list as the list's commands take it out.
    void removeRow(int32_t key)
    {
        const int32_t row = core->LocalizarLinha(key).index();
        vidlark::FinishedFiles::forgetRows(vidlark::DonosDasLinhas(*core, {row}));
        core->grid().RemoveRow(row);
        removed << key;
    }
    // What happens while the step lets the loop run.
    void change()
    {
        changed = true;
        shownBeforeChange = boxes();
        switch (GetParam().change) {
        case Change::ListReadIn:
            // It ends with the first row selected.
            core->ImportarTb(readIn);
            break;
        case Change::RowAboveLeft:
            removeRow(aboveKey);
            grid->setRow(asked);
            break;
        case Change::RowLeft:
            removeRow(askedKey);
            grid->setRow(core->LocalizarLinha(otherKey).index());
            break;
        }
    }
    // The list's rows by key (title, status, folder, file).
    std::map<int32_t, QString> rows() const
    {
        std::map<int32_t, QString> out;
        for (int32_t row = 0; row < grid->ListCount(); ++row)
            out[grid->RowData(row)] = grid->CellText(row, Titulo) + u'|' + grid->CellText(row, Status) + u'|' + grid->CellText(row, Pasta)
                                      + u'|' + grid->CellText(row, Arquivo);
        return out;
    }
    // The cell of the row asked about; empty once it left the list.
    QString askedCell(int32_t column) const
    {
        const int32_t row = core->LocalizarLinha(askedKey).index();
        return row >= 0 ? grid->CellText(row, column) : QString();
    }
    // The command chosen as the user chooses it, the change under the step.
    void choose()
    {
        const Param& p = GetParam();
        const auto meanwhile = [this] { change(); };
        // Selecting the row paints the grid, which lets the loop run: the
        // change is posted once it is selected, and the menu's loop runs it.
        grid->setRow(asked);
        if (p.step == Step::Menu)
            plat::PostTask(meanwhile);
        if (p.step == Step::Picker) {
            plat::ModalAnswer picked = plat::ModalAnswer::folder(target);
            picked.whileShown = meanwhile;
            plat::queueModalAnswer(picked);
        } else if (std::ranges::count(p.command->steps, Step::Picker) > 0) {
            plat::queueModalAnswer(plat::ModalAnswer::folder(target));
        }
        plat::ModalAnswer yes = plat::ModalAnswer::messageBox(6);
        if (p.step == Step::Question)
            yes.whileShown = meanwhile;
        plat::queueModalAnswer(yes); // its question, or its report
        plat::forms::queuePopupMenuAnswer(QString::fromUtf8(p.command->entry));
        int16_t button = 2, shift = 0;
        float x = 10, y = 10;
        grid->MouseDown.raise(button, shift, x, y);
        plat::clearModalAnswers();
    }

    int32_t aboveKey = 0, askedKey = 0, otherKey = 0, asked = -1;
    QString askedFile, askedFolder, target, readIn;
    QList<int32_t> removed;
    bool changed = false;
    QStringList shownBeforeChange;
};

bool removedFromTheList(const CommandsOnTheirRow& t)
{
    return t.askedCell(Titulo).isEmpty() && QFileInfo::exists(t.askedFile);
}

bool restarted(const CommandsOnTheirRow& t)
{
    return t.askedCell(Status) == QStringLiteral("0%") && !QFileInfo::exists(t.askedFile);
}

bool copied(const CommandsOnTheirRow& t)
{
    return CommandsTest::readFile(t.target + QStringLiteral("Pedida.mp3")) == QStringLiteral("Pedida") && QFileInfo::exists(t.askedFile);
}

bool moved(const CommandsOnTheirRow& t)
{
    const QString there = t.target + QStringLiteral("Pedida.mp3");
    return t.askedCell(Arquivo) == there && CommandsTest::readFile(there) == QStringLiteral("Pedida") && !QFileInfo::exists(t.askedFile);
}

bool folderChanged(const CommandsOnTheirRow& t)
{
    return t.askedCell(Pasta) == t.target;
}

bool fileOpened(const CommandsOnTheirRow& t)
{
    return CommandsTest::opened() == QStringList{t.askedFile};
}

bool folderShown(const CommandsOnTheirRow& t)
{
    return CommandsTest::opened() == QStringList{QStringLiteral("ShowItems ") + t.askedFile};
}

bool folderTold(const CommandsOnTheirRow& t)
{
    return t.shown(t.askedFolder);
}

bool addressCopied(const CommandsOnTheirRow&)
{
    return plat::clipboardText() == CommandsOnTheirRow::address("Pedida");
}

bool addressOpened(const CommandsOnTheirRow&)
{
    return CommandsTest::opened() == QStringList{CommandsOnTheirRow::address("Pedida")};
}

bool addressShortened(const CommandsOnTheirRow& t)
{
    return t.shortAddresses == QStringList{CommandsOnTheirRow::address("Pedida")};
}

bool addressShared(const CommandsOnTheirRow&)
{
    const QStringList opens = CommandsTest::opened();
    return opens.size() == 1 && opens[0].contains(QStringLiteral("vimeo.com%2FPedida"));
}

const Command kCommands[] = {
    {"Remover download", {Step::Menu, Step::Question}, true, removedFromTheList},
    {"Reiniciar o download do arquivo selecionado", {Step::Menu, Step::Question}, true, restarted},
    {"Copiar para pasta...", {Step::Menu, Step::Picker}, true, copied},
    {"Mover para pasta...", {Step::Menu, Step::Picker}, true, moved},
    {"Alterar local do arquivo", {Step::Menu, Step::Picker}, false, folderChanged},
    {"Abrir/Executar", {Step::Menu}, true, fileOpened},
    {"Abrir local do arquivo", {Step::Menu}, true, folderShown},
    {"Exibir local do arquivo", {Step::Menu}, true, folderTold},
    {"Copiar link para o clipboard", {Step::Menu}, true, addressCopied},
    {"Abrir link no navegador", {Step::Menu}, true, addressOpened},
    {"Url Compactada", {Step::Menu}, true, addressShortened},
    {"Compartilhe no Facebook", {Step::Menu}, true, addressShared},
};

std::vector<Param> allCases()
{
    std::vector<Param> out;
    for (const Command& c : kCommands)
        for (const Step s : c.steps)
            for (const Change ch : kChanges)
                out.push_back({&c, s, ch});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Param>& info)
{
    static const char* const steps[] = {"Menu", "Question", "Picker"};
    static const char* const changes[] = {"ListReadIn", "RowAboveLeft", "RowLeft"};
    std::string name;
    for (const char* p = info.param.command->entry; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name + "_Under" + steps[static_cast<int>(info.param.step)] + "_" + changes[static_cast<int>(info.param.change)];
}

TEST_P(CommandsOnTheirRow, ActsOnTheRowItAskedAbout)
{
    const Command& c = *GetParam().command;
    const bool left = GetParam().change == Change::RowLeft;
    const std::map<int32_t, QString> before = rows();
    plat::clearClipboard();
    plat::clearRecordedDesktopOpens();
    choose();
    ASSERT_TRUE(changed) << "the step never let the loop run";

    if (left) {
        // Nothing of the row that left is touched, nor anything said or
        // opened once it left.
        EXPECT_EQ(readFile(askedFile), c.finished ? QStringLiteral("Pedida") : QString());
        EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(opened().isEmpty()) << opened().join(u' ').toStdString();
        EXPECT_TRUE(plat::clipboardText().isEmpty());
        EXPECT_TRUE(shortAddresses.isEmpty());
        EXPECT_EQ(boxes(), shownBeforeChange);
    } else {
        EXPECT_TRUE(c.acted(*this)) << "boxes: " << boxes().join(u'\n').toStdString() << " | opened: " << opened().join(u' ').toStdString();
    }
    // The other rows, and their files, as they were.
    const std::map<int32_t, QString> after = rows();
    for (const auto& [key, row] : before) {
        if (key == askedKey || removed.contains(key))
            continue;
        const auto now = after.find(key);
        ASSERT_NE(now, after.end()) << row.toStdString();
        EXPECT_EQ(now->second, row);
    }
    EXPECT_EQ(readFile(fileOf("Acima")), QStringLiteral("Acima"));
    EXPECT_EQ(readFile(fileOf("Outra")), QStringLiteral("Outra"));
}

INSTANTIATE_TEST_SUITE_P(Table, CommandsOnTheirRow, ::testing::ValuesIn(allCases()), caseName);

} // namespace
} // namespace commandstest::ontheirrow
