// CSV export to the user's desktop, and filling the grid from a record set.

#include <QDir>
#include <QSaveFile>

#include "platform/data/Recordset.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Windows1252.h"
#include "platform/shell/Folders.h"
#include "platform/shell/MessageBox.h"
#include "vellumark/Version.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace vellumark {

namespace {

constexpr int vbCritical = 16;
constexpr int vbInformation = 64;

void exportError(int number, const QString& description)
{
    plat::MessageBoxOptions box;
    box.prompt = QStringLiteral("Error# %1\r\n%2").arg(number).arg(description);
    box.style = vbCritical;
    box.title = QStringLiteral("Erro ao exportar o grid");
    plat::showMessageBox(box);
}

// A name that stays inside the folder it is joined to.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// A plain number (a sign, digits and separators): a spreadsheet reads it as
// the number it is, never as a formula.
bool isPlainNumber(const QString& value)
{
    qsizetype i = 0;
    if (i < value.size() && (value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('+')))
        ++i;
    if (i >= value.size() || value.at(i).unicode() < '0' || value.at(i).unicode() > '9')
        return false;
    for (; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (!(c >= '0' && c <= '9') && c != '.' && c != ',')
            return false;
    }
    return true;
}

// A field as RFC 4180 writes it: quoted, with its quotes doubled, when it
// holds a comma, a quote or a line break; else as it is. A text that a
// spreadsheet would run as a formula (it starts with =, +, -, @, TAB or CR)
// is led by an apostrophe, as spreadsheets' own exports do.
QString csvField(const QString& text)
{
    QString value = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formulaStarts.contains(value.at(0)) && !isPlainNumber(value))
        value.prepend(QLatin1Char('\''));
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r')) &&
        !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString USFlexGrid::GetDesktopPath()
{
    return plat::desktopFolder();
}

void USFlexGrid::ExportGridToCsv(const QString& strGridName, bool vbVisibleColsOnly, bool vbVisibleRowsOnly, bool vbBooleanAsText)
{
    if (m_lastRow < 0) {
        plat::MessageBoxOptions box;
        box.prompt = QStringLiteral("No grid rows to export.");
        box.style = vbInformation;
        box.title = QString::fromLatin1(libraryName());
        plat::showMessageBox(box);
        return;
    }
    if (!isPlainFileName(strGridName)) {
        exportError(52, QStringLiteral("Bad file name or number: \"%1\" is not a plain file name").arg(strGridName));
        return;
    }
    const QString desktop = GetDesktopPath();
    if (desktop.isEmpty() || !QDir(desktop).exists()) {
        exportError(76, QStringLiteral("Path not found: there is no desktop folder"));
        return;
    }

    std::vector<int32_t> columns;
    for (size_t p = 0; p < m_columnOrder.size() && LastColIndex() >= 0; ++p) {
        const int32_t c = m_columnOrder[p];
        if (c >= 0 && c <= LastColIndex() && (!vbVisibleColsOnly || m_columns[static_cast<size_t>(c)].visible))
            columns.push_back(c);
    }
    QString text;
    if (!m_caption.isEmpty())
        text += csvField(m_caption) + QStringLiteral("\r\n");
    for (const int32_t c : columns)
        text += csvField(m_columns[static_cast<size_t>(c)].caption) + QLatin1Char(',');
    text += QStringLiteral("\r\n");
    for (int32_t r = 0; r <= m_lastRow; ++r) {
        const GridRow* row = storedRow(r);
        if (!row || (vbVisibleRowsOnly && !row->visible))
            continue;
        for (const int32_t c : columns) {
            QString value = textAt(r, c);
            if (vbVisibleColsOnly && !vbBooleanAsText && m_columns[static_cast<size_t>(c)].dataType == GRID_DATA_TYPE::TypeBoolean) {
                const auto b = plat::CBool(value);
                if (!b) {
                    exportError(13, QStringLiteral("Type mismatch"));
                    return;
                }
                value = *b ? QStringLiteral("-1") : QStringLiteral("0");
            }
            text += csvField(value) + QLatin1Char(',');
        }
        text += QStringLiteral("\r\n");
    }
    if (m_totalLineShow) {
        for (const int32_t c : columns) {
            const GridTotalLineColumn& t = m_totalLine[static_cast<size_t>(c)];
            QString value = t.caption;
            if (m_columns[static_cast<size_t>(c)].dataType == GRID_DATA_TYPE::TypeNumeric) {
                double n = TotalColumns(c);
                if (t.average)
                    n /= (m_lastRow + 1);
                value = t.caption.isEmpty() ? plat::CStr(n) : t.caption + QLatin1Char(' ') + plat::CStr(n);
            }
            text += csvField(value) + QLatin1Char(',');
        }
    }

    // Windows-1252 when every character fits; else UTF-8 behind its byte-order mark.
    const QByteArray bytes = plat::fitsWindows1252(text) ? plat::toWindows1252(text) : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const QString path = desktop + QLatin1Char('/') + strGridName + QStringLiteral(".csv");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        exportError(75, QStringLiteral("Path/File access error: %1").arg(file.errorString()));
}

void USFlexGrid::FillGridFromQuery(plat::data::Recordset& ActiveRecordset, bool AddColumns, bool AddedColumnWidthAutoSize, bool FitColumnWidth)
{
    if (AddColumns)
        ClearAll();
    else
        Clear();
    plat::data::Recordset& rs = ActiveRecordset;
    if (rs.bof() && rs.eof())
        return;
    const qint64 bookmark = rs.absolutePosition();
    if (AddColumns) {
        for (int f = 0; f < rs.fieldCount(); ++f) {
            AddColumn(rs.fieldName(f));
            if (AddedColumnWidthAutoSize)
                AutoSizeColumn(LastColIndex());
        }
    }
    // Each value in its own cell: no TAB joins them, so a TAB inside a value
    // stays in its cell and a value that gives no text leaves its cell empty.
    while (!rs.eof()) {
        QStringList values;
        CellTexts texts;
        for (int f = 0; f < rs.fieldCount(); ++f)
            values << ValueText(rs.value(f));
        for (const QString& value : values)
            texts.append(value);
        addRow(texts, -1, false, false, false, true, 0);
        if (!rs.moveNext() && !rs.eof())
            break;
    }
    // Back to where the set stood.
    if (bookmark == plat::data::Recordset::PositionEof)
        rs.moveTo(rs.recordCount() + 1);
    else
        rs.moveTo(bookmark);
    if (FitColumnWidth)
        ColumnsForceFit();
}

} // namespace vellumark
