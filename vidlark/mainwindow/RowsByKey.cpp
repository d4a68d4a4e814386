/*
 * Carries out reads and writes on a list row named by its key, finding its index afresh for each.
 * Reads go through now(), which tries the remembered index before searching, and give an empty
 * value when the row went. Setters go through write(), which reports false in that case. In debug
 * builds RowNow also checks that an index is used before the message loop runs again.
 */
#include "vidlark/mainwindow/RowsByKey.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/MessageLoop.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/LinhaDeDownload.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

RowNow RowNow::found(int32_t index, const char* file, int line)
{
    RowNow row;
    row.m_index = index < 0 ? -1 : index;
#ifndef NDEBUG
    // One is added so that 0 stays free for a RowNow found nowhere. Found at count 7, it stores 8;
    // a use at count 7 passes, while one at count 8 compares 8 with 9 and aborts.
    row.m_loopRuns = plat::MessageLoopRuns() + 1;
    row.m_foundFile = file;
    row.m_foundLine = line;
#else
    (void)file;
    (void)line;
#endif
    return row;
}

int32_t RowNow::index(const char* file, int line) const
{
#ifndef NDEBUG
    if (m_loopRuns != 0 && m_loopRuns != plat::MessageLoopRuns() + 1) {
        std::fprintf(stderr,
                     "A row's index was used after the message loop ran since it was found: found at %s:%d, used at %s:%d. "
                     "Find the row again by its key.\n",
                     m_foundFile, m_foundLine, file, line);
        std::fflush(stderr);
        std::abort();
    }
#else
    (void)file;
    (void)line;
#endif
    return m_index;
}

RowByKey RowByKey::selected(MainWindowCore& core)
{
    const IDownloadGrid& g = core.grid();
    const int32_t row = g.Row();
    // Key 0 stands for no current row, and now() answers it without a search.
    return RowByKey(core, row >= 0 && row < g.ListCount() ? g.RowData(row) : 0);
}

RowNow RowByKey::now(const char* file, int line) const
{
    // The attached test comes before the grid is touched.
    if (m_key == 0 || !m_core->attached())
        return RowNow::found(-1, file, line);
    const IDownloadGrid& g = m_core->grid();
    // The hint is trusted while its row still holds the key. If a row above is removed and the key
    // moves from 5 to 4, row 5 no longer matches, the search gives 4 and that becomes the hint. A
    // failed search leaves -1, so the next call searches again.
    if (m_hint < 0 || m_hint >= g.ListCount() || g.RowData(m_hint) != m_key)
        m_hint = m_core->LocalizarLinha(m_key).index();
    return RowNow::found(m_hint, file, line);
}

bool RowByKey::there() const
{
    return now().exists();
}

QString RowByKey::text(int32_t column) const
{
    const RowNow row = now();
    return row.exists() ? m_core->grid().CellText(row.index(), column) : QString();
}

QString RowByKey::address() const
{
    const RowNow row = now();
    return row.exists() ? m_core->grid().RowTag(row.index()) : QString();
}

QString RowByKey::link() const
{
    const RowNow row = now();
    return row.exists() ? m_core->grid().CellTag(row.index(), coluna::Titulo) : QString();
}

LinhaDeDownload RowByKey::value() const
{
    const RowNow row = now();
    return row.exists() ? LinhaDeDownload::daGrade(m_core->grid(), row.index()) : LinhaDeDownload();
}

FileOwner RowByKey::owner(bool create) const
{
    const RowNow row = now();
    return row.exists() ? DonoDaLinha(*m_core, row.index(), create) : FileOwner();
}

IDownloadGrid& RowByKey::grid() const
{
    return m_core->grid();
}

bool RowByKey::setText(int32_t column, const QString& text) const
{
    return write([&](IDownloadGrid& g, int32_t row) { g.setCellText(row, column, text); });
}

bool RowByKey::setLink(const QString& link) const
{
    return write([&](IDownloadGrid& g, int32_t row) { g.setCellTag(row, coluna::Titulo, link); });
}

bool RowByKey::select() const
{
    return write([](IDownloadGrid& g, int32_t row) { g.setRow(row); });
}

bool RowByKey::centre() const
{
    // A cell takes its column's look when it is made: most need nothing here.
    bool there = true;
    // Each column finds the row again, because setting the first alignment may run the loop. A
    // cell already centred still counts as success.
    for (const int32_t col : {coluna::Titulo, coluna::Formato})
        there = there && write([col](IDownloadGrid& g, int32_t row) {
                    if (g.CellAlignment(row, col) != kAlinhamentoCentro)
                        g.setCellAlignment(row, col, kAlinhamentoCentro);
                });
    return there;
}

bool RowByKey::look(int32_t colour, bool struck) const
{
    return write([colour](IDownloadGrid& g, int32_t row) { g.setRowForeColor(row, colour); })
           && write([struck](IDownloadGrid& g, int32_t row) { g.setRowFontStrikethrough(row, struck); });
}

bool RowByKey::markFailed() const
{
    // The guard lives until the return, so it spans the whole chain. The chain stops at the first
    // write that finds the row gone, and earlier writes are not undone.
    PinturaSuspensa pintura(m_core->grid());
    return look(colours::Red, true) && setLink(QString()) && setText(coluna::Erro, QStringLiteral("S"));
}

bool RowByKey::markFinished() const
{
    PinturaSuspensa pintura(m_core->grid());
    return look(colours::Black, false) && setText(coluna::Erro, QString()) && setText(coluna::Status, QStringLiteral("100%"));
}

bool RowByKey::markAtWork() const
{
    PinturaSuspensa pintura(m_core->grid());
    return look(colours::Black, false) && setText(coluna::Erro, QString());
}

bool RowByKey::strikeOut() const
{
    PinturaSuspensa pintura(m_core->grid());
    return look(colours::Red, true) && setLink(QString());
}

bool RowByKey::restart() const
{
    return setText(coluna::Status, QStringLiteral("0%")) && setText(coluna::Erro, QString()) && look(colours::Black, false)
           && setLink(QString());
}

} // namespace vidlark
