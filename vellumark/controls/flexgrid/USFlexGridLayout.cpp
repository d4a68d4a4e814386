// Column layout persistence: widths and display order saved to and loaded
// from text files or the per-user settings store (under the library's name,
// one section a grid). Files are written whole or not at all; a loaded
// order is applied only when it names every column once.

#include <algorithm>

#include <QFile>
#include <QSaveFile>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/RegularFile.h"
#include "platform/shell/ProgramSettings.h"
#include "vellumark/Version.h"
#include "vellumark/controls/flexgrid/GridLayoutFile.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace vellumark {

namespace {

// Layout files hold a line a column: far below this.
constexpr qint64 MaxLayoutFileBytes = 4 * 1024 * 1024;

// A width read from outside, held to a range a Single holds (the column
// setter then holds it to the widths a column may have).
float columnWidthOf(double twips)
{
    // Clamping comes before the cast because converting a double beyond the range of a float is
    // undefined.
    return static_cast<float>(std::clamp(twips, -1e9, 1e9));
}

QString application()
{
    return QString::fromLatin1(libraryName());
}

void report(QString* ErrDescription, const QString& text)
{
    if (ErrDescription)
        *ErrDescription = text;
}

// Gives back an empty text on success. QSaveFile writes to a temporary file and puts it in place
// on commit, so a short write or a failed commit leaves an existing file as it was.
QString saveFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return {};
}

// The file's lines, or an error text.
GridLayoutFileRead loadFile(const QString& path)
{
    GridLayoutFileRead read;
    const auto bytes = plat::readRegularFile(path, MaxLayoutFileBytes);
    if (!bytes) {
        // A failed read carries no reason, so a second look at the path decides between an
        // unreadable and a missing file.
        read.error = QFile::exists(path) ? QStringLiteral("Cannot read %1").arg(path) : QStringLiteral("File not found: %1").arg(path);
        return read;
    }
    return readGridLayoutFile(*bytes);
}

} // namespace

// Lines are keyed by column number rather than display position, so the widths still fit after
// columns have been moved.
void USFlexGrid::SaveColumnWidthsToFile(const QString& FileName, QString* ErrDescription)
{
    std::vector<std::pair<int32_t, QString>> lines;
    for (int32_t c = 0; c < static_cast<int32_t>(m_columnOrder.size()); ++c)
        lines.emplace_back(c, gridWidthText(ColWidth(c)));
    report(ErrDescription, saveFile(FileName, gridLayoutFile(lines)));
}

void USFlexGrid::LoadColumnWidthsFromFile(const QString& FileName, QString* ErrDescription)
{
    const GridLayoutFileRead read = loadFile(FileName);
    // The widths read before a faulty line stay applied.
    for (const auto& [column, width] : read.lines)
        setColWidth(column, columnWidthOf(width));
    // An error can be reported even though some widths were applied. Success reports an empty
    // text, which clears an older message of the caller.
    report(ErrDescription, read.error);
}

// Keeps one value a column under W0, W1 and so on. It stops at the first failure, and the values
// stored before that remain.
void USFlexGrid::SaveColumnWidthsToRegistry(const QString& UniqueGridName, QString* ErrDescription)
{
    for (int32_t c = 0; c < static_cast<int32_t>(m_columnOrder.size()); ++c) {
        if (!plat::SaveSetting(application(), UniqueGridName, QStringLiteral("W%1").arg(c), gridWidthText(ColWidth(c)))) {
            report(ErrDescription, QStringLiteral("Cannot keep the widths of \"%1\"").arg(UniqueGridName));
            return;
        }
    }
    report(ErrDescription, {});
}

void USFlexGrid::LoadColumnWidthsFromRegistry(const QString& UniqueGridName, QString* ErrDescription)
{
    (void)ErrDescription; // left as the caller gave it
    for (int32_t c = 0; c <= LastColIndex(); ++c) {
        // The present width serves as the default, so a column with no stored value keeps its
        // width.
        const QString text = plat::GetSetting(application(), UniqueGridName, QStringLiteral("W%1").arg(c), gridWidthText(ColWidth(c)));
        setColWidth(c, columnWidthOf(TextToNumber(text)));
    }
}

// Each line holds a display position and the number of the column shown there, the same form
// LoadColumnOrderFromFile reads.
void USFlexGrid::SaveColumnOrderToFile(const QString& FileName, QString* ErrDescription)
{
    std::vector<std::pair<int32_t, QString>> lines;
    for (size_t p = 0; p < m_columnOrder.size(); ++p)
        lines.emplace_back(static_cast<int32_t>(p), QString::number(m_columnOrder[p]));
    report(ErrDescription, saveFile(FileName, gridLayoutFile(lines)));
}

void USFlexGrid::LoadColumnOrderFromFile(const QString& FileName, QString* ErrDescription)
{
    const GridLayoutFileRead read = loadFile(FileName);
    QString error = read.error;
    // The lines are applied to a copy, so a faulty file leaves m_columnOrder untouched. Positions
    // the file does not name keep their present column.
    std::vector<int32_t> order = m_columnOrder;
    for (const auto& [position, column] : read.lines) {
        if (!error.isEmpty())
            break;
        const auto index = plat::roundToInt32(column);
        // The position is checked before it is used as an index, and a column value that does not
        // convert to an integer is refused as well.
        if (position < 0 || static_cast<size_t>(position) >= order.size() || !index) {
            error = QStringLiteral("Position %1 is outside the %2 columns").arg(position).arg(order.size());
            break;
        }
        order[static_cast<size_t>(position)] = *index;
    }
    // Catches duplicates, also those from a partial file: with the order 0 1 2, a single line
    // putting column 2 at position 0 gives 2 1 2 and is refused. Without columns there is nothing
    // to check.
    if (error.isEmpty() && LastColIndex() >= 0 && !isColumnPermutation(order))
        error = QStringLiteral("The order does not name each of the %1 columns once").arg(LastColIndex() + 1);
    if (error.isEmpty())
        m_columnOrder = order;
    RequestRedraw();
    ColumnOrderChanged.raise(0, 0);
    report(ErrDescription, error);
}

void USFlexGrid::SaveColumnOrderToRegistry(const QString& UniqueGridName, QString* ErrDescription)
{
    // Count holds the last column index, one less than the number of columns: 5 columns are stored
    // as 4. The loader compares it with LastColIndex() and adds 1 for its message.
    bool ok = plat::SaveSetting(application(), UniqueGridName, QStringLiteral("Count"), QString::number(LastColIndex()));
    for (size_t p = 0; ok && p < m_columnOrder.size(); ++p)
        ok = plat::SaveSetting(application(), UniqueGridName, QString::number(p), QString::number(m_columnOrder[p]));
    report(ErrDescription, ok ? QString() : QStringLiteral("Cannot keep the column order of \"%1\"").arg(UniqueGridName));
}

// Applies the stored order whole or not at all. A count that differs from the grid's, or an order
// that is no permutation, leaves the present order, draws nothing and raises no event.
void USFlexGrid::LoadColumnOrderFromRegistry(const QString& UniqueGridName, QString* ErrDescription)
{
    const auto count = plat::roundToInt32(TextToNumber(plat::GetSetting(application(), UniqueGridName, QStringLiteral("Count"))));
    if (!count || *count != LastColIndex()) {
        report(ErrDescription, QStringLiteral("The order kept for \"%1\" is for %2 columns; the grid has %3")
                                   .arg(UniqueGridName)
                                   .arg(count ? *count + 1 : 0)
                                   .arg(LastColIndex() + 1));
        return;
    }
    std::vector<int32_t> order = m_columnOrder;
    for (size_t p = 0; p < order.size(); ++p) {
        const QString text = plat::GetSetting(application(), UniqueGridName, QString::number(p), QString::number(p));
        // A missing position falls back to its own number, while a value that does not convert
        // becomes -1, which names no column and so fails the check below.
        order[p] = plat::roundToInt32(TextToNumber(text)).value_or(-1);
    }
    if (LastColIndex() >= 0 && !isColumnPermutation(order)) {
        report(ErrDescription, QStringLiteral("The order kept for \"%1\" does not name each column once").arg(UniqueGridName));
        return;
    }
    m_columnOrder = order;
    RequestRedraw();
    // A whole new order has no single source and target, so both arguments are 0; a swap or a drag
    // passes the two positions.
    ColumnOrderChanged.raise(0, 0);
    report(ErrDescription, {});
}

// Puts the columns back in number order, so that position 0 shows column 0 and so on. A single
// column has nothing to restore, and no event is raised for it.
void USFlexGrid::RestoreColumnOrder()
{
    if (LastColIndex() == 0)
        return;
    for (size_t p = 0; p < m_columnOrder.size(); ++p)
        m_columnOrder[p] = LastColIndex() < 0 ? 0 : static_cast<int32_t>(p);
    RowColSet(-1, m_lastChosenCol);
    RequestRedraw();
    ColumnOrderChanged.raise(0, 0);
}

} // namespace vellumark
