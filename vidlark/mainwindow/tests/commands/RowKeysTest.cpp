// The keys by which the commands find a row again after the loop ran: no
// two rows of a long list share one, however the rows came (read, added),
// so "Mover para pasta..." of one row changes that row alone.

#include <unordered_map>

#include "CommandsFixture.h"

namespace commandstest {
namespace {

class RowKeys : public CommandsTest {};

TEST_F(RowKeys, NoTwoRowsOfALongListShareAKeyAndAMoveChangesOneRow)
{
    constexpr int kRows = 20000;
    QByteArray bytes;
    for (int i = 0; i < kRows; ++i)
        bytes += "N\thttp://vimeo.com/" + QByteArray::number(i) + "\tV" + QByteArray::number(i) + "\tN\xC3\xA3o Converter\tvimeo.com\t0\t"
                 + folder.toUtf8() + "\t\t\tN\t\t\r\n";
    const QString list = writeFile(home.filePath(QStringLiteral("longa.Tb")), bytes);
    ASSERT_TRUE(core->ImportarTb(list));
    addRow(QStringLiteral("http://vimeo.com/solta"), QStringLiteral("Solta"));
    ASSERT_TRUE(core->ImportarTb(list));
    ASSERT_EQ(grid->ListCount(), 2 * kRows + 1);

    // A row that shares its key with a row above it, else the last one.
    std::unordered_map<int32_t, int32_t> firstWithKey;
    int32_t moved = grid->ListCount() - 1, shared = 0;
    for (int32_t row = 0; row < grid->ListCount(); ++row)
        if (!firstWithKey.emplace(grid->RowData(row), row).second) {
            ++shared;
            moved = row;
        }
    EXPECT_EQ(shared, 0) << "rows whose key a row above holds";

    const QString source = folder + QStringLiteral("Clipe.mp3");
    grid->setCellText(moved, Status, QStringLiteral("100%"));
    grid->setCellText(moved, Arquivo, source);
    finishedFile(moved, source);
    QStringList before;
    for (int32_t row = 0; row < grid->ListCount(); ++row)
        before << grid->CellText(row, Pasta) + u'|' + grid->CellText(row, Arquivo);
    const QString target = home.filePath(QStringLiteral("Destino")) + QLatin1Char('/');
    QDir().mkpath(target);
    plat::queueModalAnswer(plat::ModalAnswer::folder(target));
    answer(1);
    menu(moved, QStringLiteral("Mover para pasta..."));
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("Clipe.mp3")));
    int changed = 0;
    for (int32_t row = 0; row < grid->ListCount(); ++row)
        if (row != moved && grid->CellText(row, Pasta) + u'|' + grid->CellText(row, Arquivo) != before[row])
            ++changed;
    EXPECT_EQ(changed, 0) << "rows changed besides the one moved";
    EXPECT_EQ(grid->CellText(moved, Arquivo), target + QStringLiteral("Clipe.mp3"));
}

} // namespace
} // namespace commandstest
