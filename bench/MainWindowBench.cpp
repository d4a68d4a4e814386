// The main window beside what a user would otherwise write or run.
//
// The list: a 10,000-row list file imported into the window's grid, the
// list exported, 1,000 progress events each finding its row by key and
// writing its status, and "Limpar downloads concluídos" removing the 5,000
// finished rows, beside a std::vector of rows with a hash map from key to
// row doing the same work on the same bytes (painting off on our side: the
// peer paints nothing).
//
// The window: from process start to the first paint of the main window
// (100 rows), and one full repaint at 1920 x 1080, beside a Qt Widgets main
// window with the same rows in a QTableView. Both start as processes of
// this program ("--child=ours" / "--child=qt") on the offscreen platform.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>

#include <benchmark/benchmark.h>

#include "bench/DrawingCheck.h"
#include "bench/MainWindowStandIns.h"
#include "bench/PairCheck.h"
#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vellumark/controls/ribbon/USRibbon.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/ListCleanup.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace {

constexpr int kRows = 10000;
constexpr int kEvents = 1000;
constexpr int kWindowRows = 100;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A list file of `rows` rows, as a user's list holds them.
QByteArray listBytes(int rows)
{
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("N\thttp://www.vimeo.com/%1\tVídeo número %1\t[Audio] MP3 192Kbps\t0\t%2\t/home/u/Vídeos/\t\t\tN\t\thttp://media.test/%1.flv\r\n")
                    .arg(i)
                    .arg(i % 101);
    return text.toUtf8();
}

QString listFile(int rows)
{
    const QString path = folder().filePath(QStringLiteral("lista-%1.Tb").arg(rows));
    if (!QFile::exists(path))
        vidlark::GravarListaTb(path, listBytes(rows));
    return path;
}

// ---- Our side: the window's logic over the real grid ----

QApplication& app()
{
    qputenv("VIDLARK_FORMS_FOLDER", MAINWINDOW_FORMS);
    return bench_support::widgetsApplication();
}

struct ListScene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::USFlexGrid* flex = nullptr;
    std::shared_ptr<vidlark::MainWindowCore> core;

    ListScene()
    {
        app();
        plat::installDisplay(plat::DisplayKind::Headless);
        form = bench::listGridForm(QStringLiteral(MAINWINDOW_FORMS "/FrmPrincipal.json"));
        flex = form->control<vellumark::USFlexGrid>(QStringLiteral("GridDownloads"));
        core = vidlark::MainWindowCore::create({std::make_shared<vidlark::FlexDownloadGrid>(flex), std::make_shared<bench::QuietHost>(),
                                                std::make_shared<bench::IdleDownload>(), std::make_shared<bench::KnownPresets>(), std::make_shared<bench::NoCopies>(),
                                                folder().path(), folder().filePath(QStringLiteral("ListaPessoal.Tb")), folder().path()});
    }
    void clear()
    {
        flex->Clear();
    }
};

// Never destroyed: the window layer and Qt go first at exit.
ListScene& listScene()
{
    static ListScene* s = new ListScene;
    return *s;
}

// ---- The peer: a vector of rows and a hash map from key to row ----

struct Row {
    bool checked = false;
    QString url;
    QString cells[9];
    QString link;
    int32_t key = 0;
    bool failed = false;
};

struct VectorList {
    std::vector<Row> rows;
    std::unordered_map<int32_t, size_t> byKey;

    void import(const QByteArray& bytes)
    {
        const QString text = QString::fromUtf8(bytes);
        for (const QStringView line : QStringView(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QList<QStringView> f = line.split(QLatin1Char('\t'));
            if (f.size() < 11)
                continue;
            Row r;
            r.url = f[1].toString();
            for (int c = 0; c < 9; ++c)
                r.cells[c] = f[2 + c].toString();
            if (r.cells[2] == QLatin1String("0"))
                r.cells[2] = vidlark::ServidorUrl(r.url, true);
            r.cells[3] = r.cells[5].isEmpty() ? QStringLiteral("0%") : r.cells[3] + QLatin1Char('%');
            if (f.size() > 11)
                r.link = f[11].toString();
            r.key = vidlark::NumeroAleatorio();
            r.failed = r.cells[6] == QLatin1String("S");
            byKey.emplace(r.key, rows.size());
            rows.push_back(std::move(r));
        }
    }
    QByteArray exportBytes() const
    {
        QString text;
        for (const Row& r : rows) {
            QStringList f{r.checked ? QStringLiteral("S") : QStringLiteral("N"), r.url};
            for (int c = 0; c < 9; ++c)
                f << (c == 3 ? QString::number(static_cast<int>(vidlark::ValorStatus(r.cells[c]))) : r.cells[c]);
            text += vidlark::AparaBrancos(f.join(QLatin1Char('\t'))) + QLatin1Char('\t') + r.link + QStringLiteral("\r\n");
        }
        return text.toUtf8();
    }
};

// ---- List benchmarks ----
//
// Each pair checks once, before its timings, that both sides end with the
// same list: the same number of rows and, row by row in order, the same
// tick, address, nine cells and media link (the keys are random on both
// sides and not compared); the export pair compares the files' bytes.

QString rowText(bool checked, const QString& url, const QStringList& cells, const QString& link)
{
    return (checked ? QStringLiteral("S\t") : QStringLiteral("N\t")) + url + QLatin1Char('\t') + cells.join(QLatin1Char('\t')) + QLatin1Char('\t') + link;
}

// Empty when the grid and the vector hold the same rows in the same order.
std::string sameRows(const vidlark::IDownloadGrid& grid, const VectorList& list)
{
    if (grid.ListCount() != static_cast<int32_t>(list.rows.size()))
        return "ours holds " + std::to_string(grid.ListCount()) + " rows, the vector " + std::to_string(list.rows.size());
    if (grid.Cols() != 9)
        return "ours has " + std::to_string(grid.Cols()) + " columns, the vector 9";
    for (int32_t row = 0; row < grid.ListCount(); ++row) {
        QStringList ours, theirs;
        const Row& r = list.rows[static_cast<size_t>(row)];
        for (int c = 0; c < 9; ++c) {
            ours << grid.CellText(row, c);
            theirs << r.cells[c];
        }
        const QString a = rowText(grid.RowChecked(row), grid.RowTag(row), ours, grid.CellTag(row, vidlark::coluna::Titulo));
        const QString b = rowText(r.checked, r.url, theirs, r.link);
        if (a != b)
            return "row " + std::to_string(row) + ": \"" + a.toStdString() + "\" against \"" + b.toStdString() + "\"";
    }
    return {};
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

VectorList vectorFromFile(const QString& path)
{
    VectorList list;
    list.import(fileBytes(path));
    return list;
}

bool importsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ListImport", [] {
        ListScene& s = listScene();
        s.clear();
        s.core->ImportarTb(listFile(kRows));
        return sameRows(s.core->grid(), vectorFromFile(listFile(kRows)));
    });
}

void ListImport_Ours(benchmark::State& state)
{
    if (!importsAgree(state))
        return;
    ListScene& s = listScene();
    const QString path = listFile(kRows);
    for (auto _ : state) {
        s.clear();
        s.core->ImportarTb(path);
    }
    if (s.flex->ListCount() != kRows || s.flex->CellText(kRows - 1, 2) != QStringLiteral("vimeo.com"))
        state.SkipWithError("the list was not read whole");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ListImport_Ours)->Unit(benchmark::kMillisecond);

void ListImport_Vector(benchmark::State& state)
{
    if (!importsAgree(state))
        return;
    const QString path = listFile(kRows);
    VectorList list;
    for (auto _ : state) {
        list = VectorList();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        list.import(f.readAll());
    }
    if (static_cast<int>(list.rows.size()) != kRows || list.rows.back().cells[2] != QStringLiteral("vimeo.com"))
        state.SkipWithError("the list was not read whole");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ListImport_Vector)->Unit(benchmark::kMillisecond);

// Both write the imported list: the same bytes, a line a row.
bool exportsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ListExport", []() -> std::string {
        ListScene& s = listScene();
        s.clear();
        s.core->ImportarTb(listFile(kRows));
        const QString ours = folder().filePath(QStringLiteral("ours-check.Tb"));
        const QString theirs = folder().filePath(QStringLiteral("vector-check.Tb"));
        s.core->ExportarTb(ours);
        vidlark::GravarListaTb(theirs, vectorFromFile(listFile(kRows)).exportBytes());
        const QByteArray a = fileBytes(ours), b = fileBytes(theirs);
        if (a.count("\r\n") != kRows)
            return "ours wrote " + std::to_string(a.count("\r\n")) + " rows";
        if (a != b)
            return "the files differ (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes)";
        return {};
    });
}

void ListExport_Ours(benchmark::State& state)
{
    if (!exportsAgree(state))
        return;
    ListScene& s = listScene();
    s.clear();
    s.core->ImportarTb(listFile(kRows));
    const QString out = folder().filePath(QStringLiteral("ours.Tb"));
    for (auto _ : state)
        s.core->ExportarTb(out);
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    if (f.readAll().count("\r\n") != kRows)
        state.SkipWithError("the list was not written whole");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ListExport_Ours)->Unit(benchmark::kMillisecond);

void ListExport_Vector(benchmark::State& state)
{
    if (!exportsAgree(state))
        return;
    QFile in(listFile(kRows));
    in.open(QIODevice::ReadOnly);
    VectorList list;
    list.import(in.readAll());
    const QString out = folder().filePath(QStringLiteral("vector.Tb"));
    for (auto _ : state)
        vidlark::GravarListaTb(out, list.exportBytes());
    if (fileBytes(out).count("\r\n") != kRows)
        state.SkipWithError("the list was not written whole");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ListExport_Vector)->Unit(benchmark::kMillisecond);

// The keys of the events: rows spread over the list.
std::vector<int> eventRows()
{
    std::vector<int> rows;
    for (int i = 0; i < kEvents; ++i)
        rows.push_back((i * 7919) % kRows);
    return rows;
}

// One round of events at `percent` on our side: each finds its row by key
// and writes the status when it changed.
inline void progressOurs(vidlark::MainWindowCore& core, const std::vector<int32_t>& keys, int16_t percent)
{
    for (const int32_t key : keys) {
        const vidlark::RowByKey row(core, key);
        if (vidlark::ValorStatus(row.text(vidlark::coluna::Status)) != percent)
            row.setText(vidlark::coluna::Status, QString::number(percent) + QLatin1Char('%'));
    }
}

inline void progressVector(VectorList& list, const std::vector<int32_t>& keys, int16_t percent)
{
    for (const int32_t key : keys) {
        Row& r = list.rows[list.byKey.at(key)];
        if (vidlark::ValorStatus(r.cells[3]) != percent)
            r.cells[3] = QString::number(percent) + QLatin1Char('%');
    }
}

// The lists as the benchmarks start them: imported, ours without painting,
// and the keys of the events' rows.
std::vector<int32_t> startProgressOurs(ListScene& s)
{
    s.clear();
    s.core->ImportarTb(listFile(kRows));
    s.flex->setRedraw(false);
    std::vector<int32_t> keys;
    for (int row : eventRows())
        keys.push_back(s.flex->RowData(row));
    return keys;
}

std::vector<int32_t> startProgressVector(VectorList& list)
{
    list = vectorFromFile(listFile(kRows));
    std::vector<int32_t> keys;
    for (int row : eventRows())
        keys.push_back(list.rows[static_cast<size_t>(row)].key);
    return keys;
}

// Three rounds of events on each side, the last one at 37 % over rows that
// had other figures: every row the same on both, and the row each event's
// key finds at 37 %. The keys are random, and a few of 10,000 meet: the
// vector takes ours so that both find the same rows.
bool progressAgrees(benchmark::State& state)
{
    return bench::requireAgreement(state, "ProgressEvents", []() -> std::string {
        ListScene& s = listScene();
        const std::vector<int32_t> keys = startProgressOurs(s);
        VectorList list;
        startProgressVector(list);
        list.byKey.clear();
        for (size_t i = 0; i < list.rows.size(); ++i) {
            list.rows[i].key = s.flex->RowData(static_cast<int32_t>(i));
            list.byKey.emplace(list.rows[i].key, i);
        }
        for (const int16_t percent : {int16_t(12), int16_t(100), int16_t(37)}) {
            progressOurs(*s.core, keys, percent);
            progressVector(list, keys, percent);
        }
        for (const int32_t key : keys) {
            const int32_t row = s.core->LocalizarLinha(key).index();
            if (s.flex->CellText(row, vidlark::coluna::Status) != QStringLiteral("37%"))
                return "ours left row " + std::to_string(row) + " at " + s.flex->CellText(row, vidlark::coluna::Status).toStdString();
            if (list.rows[list.byKey.at(key)].cells[3] != QStringLiteral("37%"))
                return "the vector left row " + std::to_string(list.byKey.at(key)) + " at " + list.rows[list.byKey.at(key)].cells[3].toStdString();
        }
        return sameRows(s.core->grid(), list);
    });
}

void ProgressEvents_Ours(benchmark::State& state)
{
    if (!progressAgrees(state))
        return;
    ListScene& s = listScene();
    const std::vector<int32_t> keys = startProgressOurs(s);
    int16_t percent = 0;
    for (auto _ : state) {
        percent = static_cast<int16_t>((percent + 1) % 100);
        progressOurs(*s.core, keys, percent);
    }
    if (s.flex->CellText(eventRows().back(), vidlark::coluna::Status) != QString::number(percent) + QLatin1Char('%'))
        state.SkipWithError("the events missed their rows");
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(ProgressEvents_Ours)->Unit(benchmark::kMicrosecond);

void ProgressEvents_Vector(benchmark::State& state)
{
    if (!progressAgrees(state))
        return;
    VectorList list;
    const std::vector<int32_t> keys = startProgressVector(list);
    int16_t percent = 0;
    for (auto _ : state) {
        percent = static_cast<int16_t>((percent + 1) % 100);
        progressVector(list, keys, percent);
    }
    if (list.rows[static_cast<size_t>(eventRows().back())].cells[3] != QString::number(percent) + QLatin1Char('%'))
        state.SkipWithError("the events missed their rows");
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(ProgressEvents_Vector)->Unit(benchmark::kMicrosecond);

// Every other row finished ("100%"), the others at the status the file gave.
bool finished(int row)
{
    return row % 2 == 1;
}

// The lists as the removal finds them.
void startClearOurs(ListScene& s, const QString& path)
{
    s.clear();
    s.core->ImportarTb(path);
    // The removal, not the repaint that follows it: the peer paints nothing.
    s.flex->setRedraw(false);
    for (int row = 0; row < kRows; ++row)
        if (finished(row))
            s.flex->setCellText(row, vidlark::coluna::Status, QStringLiteral("100%"));
}

void startClearVector(VectorList& list, const QByteArray& bytes)
{
    list = VectorList();
    list.import(bytes);
    for (int row = 0; row < kRows; ++row)
        if (finished(row))
            list.rows[static_cast<size_t>(row)].cells[3] = QStringLiteral("100%");
}

inline void clearVector(VectorList& list, int32_t inProcess)
{
    std::erase_if(list.rows, [&](const Row& r) { return r.key != inProcess && vidlark::ValorStatus(r.cells[3]) == 100; });
    list.byKey.clear();
    for (size_t i = 0; i < list.rows.size(); ++i)
        list.byKey.emplace(list.rows[i].key, i);
}

// The rows left: half of them, the same in the same order.
bool clearsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ClearFinished", []() -> std::string {
        ListScene& s = listScene();
        startClearOurs(s, listFile(kRows));
        vidlark::LimparDownloadsConcluidos(*s.core);
        VectorList list;
        startClearVector(list, fileBytes(listFile(kRows)));
        clearVector(list, 0);
        if (s.flex->ListCount() != kRows / 2)
            return "ours left " + std::to_string(s.flex->ListCount()) + " rows";
        return sameRows(s.core->grid(), list);
    });
}

void ClearFinished_Ours(benchmark::State& state)
{
    if (!clearsAgree(state))
        return;
    ListScene& s = listScene();
    const QString path = listFile(kRows);
    for (auto _ : state) {
        state.PauseTiming();
        startClearOurs(s, path);
        state.ResumeTiming();
        vidlark::LimparDownloadsConcluidos(*s.core);
    }
    if (s.flex->ListCount() != kRows / 2 || s.flex->CellText(1, vidlark::coluna::Titulo) != QStringLiteral("Vídeo número 2"))
        state.SkipWithError("the finished rows were not removed");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ClearFinished_Ours)->Unit(benchmark::kMillisecond)->Iterations(10);

void ClearFinished_Vector(benchmark::State& state)
{
    if (!clearsAgree(state))
        return;
    const QByteArray bytes = fileBytes(listFile(kRows));
    VectorList list;
    for (auto _ : state) {
        state.PauseTiming();
        startClearVector(list, bytes);
        const int32_t inProcess = 0; // the queue's row: none
        state.ResumeTiming();
        clearVector(list, inProcess);
    }
    if (static_cast<int>(list.rows.size()) != kRows / 2)
        state.SkipWithError("the finished rows were not removed");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ClearFinished_Vector)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- The window: start and repaint ----
//
// Each pair checks once, before its timings, that both windows show the
// same: the same window size, the same rows (count, and the title, format,
// site and status of each in order), and ink in the button band (our
// ribbon, the peer's tool bar) and among the rows; the repaint pair also
// checks that each side painted every pixel of its window. Pixels are not
// compared: the two toolkits draw their own frames, fonts and themes.

// The same rows in the Qt Widgets window, showing what ours shows of them:
// the site read from the address when the file has none, and the status of
// a row without a downloaded file at 0 %.
void fillModel(QStandardItemModel& model, int rows)
{
    const vidlark::ListaTbLeitura read = vidlark::LerListaTb(listBytes(rows));
    model.setRowCount(static_cast<int>(read.linhas.size()));
    model.setColumnCount(4);
    model.setHorizontalHeaderLabels({QStringLiteral("Título (Duplo-clique para editar)"), QStringLiteral("Formato (Duplo-clique para editar)"),
                                     QStringLiteral("Servidor"), QStringLiteral("Status")});
    for (int r = 0; r < static_cast<int>(read.linhas.size()); ++r) {
        const QStringList& f = read.linhas[static_cast<size_t>(r)].campos;
        const QString cells[4] = {f[2], f[3], f[4] == QLatin1String("0") ? vidlark::ServidorUrl(f[1], true) : f[4],
                                  f[7].isEmpty() ? QStringLiteral("0%") : f[5] + QLatin1Char('%')};
        for (int c = 0; c < 4; ++c)
            model.setItem(r, c, new QStandardItem(cells[c]));
    }
}

struct QtWindow {
    QStandardItemModel model;
    QMainWindow window;
    QToolBar* bar = nullptr;
    QTableView* view = new QTableView;
    explicit QtWindow(int rows)
    {
        fillModel(model, rows);
        bar = window.addToolBar(QStringLiteral("Principal"));
        for (const char* b : {"Adicionar", "Adicionar Vários", "Remover", "Baixar", "Cancelar", "Opções", "Sites Suportados",
                              "Conversor Áudio/Vídeo", "Conversor Áudio", "Gravador CD/DVD", "Histórico Downloads", "Sobre"})
            bar->addAction(QString::fromUtf8(b));
        view->setModel(&model);
        window.setCentralWidget(view);
        window.resize(954, 660);
    }
};

// What a window shows, one line a fact, for comparing the two sides.
QStringList shownLines(QSize size, const std::vector<QStringList>& rows, const QImage& picture, const QRect& bar, const QRect& grid)
{
    QStringList lines{QStringLiteral("window %1 x %2").arg(size.width()).arg(size.height()), QStringLiteral("rows %1").arg(rows.size())};
    for (size_t r = 0; r < rows.size(); ++r)
        lines << QStringLiteral("row %1: ").arg(r) + rows[r].join(QLatin1Char('|'));
    // Ink below the grid's header row: the rows' texts.
    const auto ink = [&picture](const QRect& box) {
        const QRect in = box.intersected(picture.rect());
        return !in.isEmpty() && bench::hasInk(picture, in) ? QStringLiteral("yes") : QStringLiteral("no");
    };
    lines << QStringLiteral("buttons painted: ") + ink(bar) << QStringLiteral("rows painted: ") + ink(grid.adjusted(0, 30, 0, 0));
    return lines;
}

// A control's place in its top-level window.
QRect placeInWindow(const plat::forms::Control* control)
{
    if (!control)
        return {};
    const plat::PaintTarget t = plat::GetWindowPaintTarget(control->hWnd());
    return t.surface ? QRect(int(t.origin.x), int(t.origin.y), control->Width() / 15, control->Height() / 15) : QRect();
}

QImage surfacePicture(const plat::Surface* s)
{
    return s ? QImage(reinterpret_cast<const uchar*>(s->bits()), s->width(), s->height(), QImage::Format_RGB32).copy() : QImage();
}

QStringList shownByOurs(vidlark::FrmPrincipal& form)
{
    const QImage picture = surfacePicture(plat::GetWindowSurface(form.hWnd()));
    std::vector<QStringList> rows;
    const vellumark::USFlexGrid* grid = form.GridDownloads();
    for (int32_t r = 0; grid && r < grid->ListCount(); ++r)
        rows.push_back({grid->CellText(r, 0), grid->CellText(r, 1), grid->CellText(r, 2), grid->CellText(r, 3)});
    return shownLines(picture.size(), rows, picture, placeInWindow(form.USRibbonEx()), placeInWindow(grid));
}

QStringList shownByQt(QtWindow& w, const QImage& picture)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < w.model.rowCount(); ++r)
        rows.push_back({w.model.item(r, 0)->text(), w.model.item(r, 1)->text(), w.model.item(r, 2)->text(), w.model.item(r, 3)->text()});
    return shownLines(w.window.size(), rows, picture, w.bar->geometry(), QRect(w.view->mapTo(&w.window, QPoint(0, 0)), w.view->size()));
}

// Empty when both sides show the same; else the first line that differs.
std::string sameShown(const QStringList& ours, const QStringList& theirs)
{
    for (qsizetype i = 0; i < std::max(ours.size(), theirs.size()); ++i) {
        const QString a = i < ours.size() ? ours[i] : QStringLiteral("(nothing)");
        const QString b = i < theirs.size() ? theirs[i] : QStringLiteral("(nothing)");
        if (a != b)
            return "ours shows \"" + a.toStdString() + "\", the peer \"" + b.toStdString() + "\"";
    }
    for (const char* painted : {"buttons painted: yes", "rows painted: yes"})
        if (!ours.contains(QString::fromLatin1(painted)))
            return std::string("neither side shows \"") + painted + "\"";
    return {};
}

// A child process: shows the window, prints "painted" once its first frame
// is drawn, and waits to be ended; with `report`, it then prints what the
// window shows and "end", and ends.
int runChild(const QString& which, bool report)
{
    QElapsedTimer clock;
    clock.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench-child";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    std::unique_ptr<QtWindow> qt;
    std::unique_ptr<vidlark::FrmPrincipal> ours;
    if (which == QLatin1String("qt")) {
        qt = std::make_unique<QtWindow>(kWindowRows);
        qt->window.show();
        while (!qt->window.windowHandle() || !qt->window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qt->window.repaint();
    } else {
        auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
        ours = std::make_unique<vidlark::FrmPrincipal>(QStringLiteral("S"));
        ours->Abrir(QString());
        while (!display || !display->qtWindow(ours->hWnd()) || !display->qtWindow(ours->hWnd())->isExposed())
            plat::DoEvents();
        plat::UpdateWindow(ours->hWnd());
        plat::DoEvents();
    }
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    if (report) {
        const QStringList lines = qt ? shownByQt(*qt, qt->window.grab().toImage().convertToFormat(QImage::Format_RGB32)) : shownByOurs(*ours);
        for (const QString& line : lines)
            std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::_Exit(0); // the windows need no orderly end: the process goes
    }
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

// The environment of a started window: the default list of the user's home
// (opened without a notice) and the qt display.
QProcessEnvironment childEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIDLARK_HOME"), home.path());
    env.insert(QStringLiteral("VIDLARK_DISPLAY"), QStringLiteral("qt"));
    return env;
}

QTemporaryDir& startHome()
{
    static QTemporaryDir* home = [] {
        auto* dir = new QTemporaryDir;
        QFile::copy(listFile(kWindowRows), dir->filePath(QStringLiteral("ListaPessoal.Tb")));
        return dir;
    }();
    return *home;
}

// What a started window shows, as its child process reports it.
QStringList startedShows(const char* which)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(startHome()));
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + QString::fromLatin1(which), QStringLiteral("--report")});
    QStringList lines;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        if (!child.canReadLine() && (child.state() == QProcess::NotRunning || !child.waitForReadyRead(1000)))
            if (child.state() == QProcess::NotRunning && !child.canReadLine())
                break;
        if (!child.canReadLine())
            continue;
        const QString line = QString::fromUtf8(child.readLine()).trimmed();
        if (line == QLatin1String("end"))
            break;
        if (line != QLatin1String("painted"))
            lines << line;
    }
    child.kill(); // the child this check started, by its process
    child.waitForFinished();
    return lines;
}

bool startsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "MainWindowStart", [] { return sameShown(startedShows("ours"), startedShows("qt")); });
}

void startToFirstPaint(benchmark::State& state, const char* which)
{
    const QTemporaryDir& home = startHome();
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(childEnvironment(home));
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + QString::fromLatin1(which)});
        while (!child.canReadLine() && child.state() != QProcess::NotRunning)
            child.waitForReadyRead(10000);
        const qint64 ms = clock.elapsed();
        const QByteArray line = child.readLine();
        child.kill(); // the child this benchmark started, by its process
        child.waitForFinished();
        if (line.trimmed() != "painted") {
            state.SkipWithError("the window did not paint");
            return;
        }
        state.SetIterationTime(static_cast<double>(ms) / 1000.0);
    }
}

void MainWindowStart_Ours(benchmark::State& state)
{
    app();
    if (!startsAgree(state))
        return;
    startToFirstPaint(state, "ours");
}
BENCHMARK(MainWindowStart_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void MainWindowStart_QtWidgets(benchmark::State& state)
{
    app();
    if (!startsAgree(state))
        return;
    startToFirstPaint(state, "qt");
}
BENCHMARK(MainWindowStart_QtWidgets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

struct WindowScene {
    std::optional<QTemporaryDir> home;
    std::unique_ptr<vidlark::FrmPrincipal> form;
    WindowScene()
    {
        app();
        auto display = std::dynamic_pointer_cast<plat::HeadlessDisplay>(plat::installDisplay(plat::DisplayKind::Headless));
        if (display) {
            display->setScreenSize(kScreenWidth, kScreenHeight);
            display->setWorkArea({0, 0, kScreenWidth, kScreenHeight});
        }
        home.emplace();
        qputenv("VIDLARK_HOME", home->path().toUtf8());
        QFile::copy(listFile(kWindowRows), home->filePath(QStringLiteral("ListaPessoal.Tb")));
        form = std::make_unique<vidlark::FrmPrincipal>(QStringLiteral("S"));
        form->Abrir(QString());
        // The whole screen: a maximised window.
        form->setWindowState(2);
        plat::DoEvents();
    }
};

// Never destroyed, as the list's.
WindowScene& windowScene()
{
    static WindowScene* scene = new WindowScene;
    return *scene;
}

QtWindow& qtWindow()
{
    app();
    static QtWindow& w = *new QtWindow(kWindowRows);
    return w;
}

void repaintOurs(plat::HWND hwnd)
{
    plat::RedrawWindow(hwnd, nullptr, nullptr, plat::RDW_INVALIDATE | plat::RDW_ERASE | plat::RDW_ALLCHILDREN | plat::RDW_UPDATENOW);
}

void repaintQt(QtWindow& w, QImage& target)
{
    QPainter p(&target);
    w.window.render(&p);
}

// A colour neither side paints: the pixels still holding it were not painted.
constexpr uint32_t kUnpainted = 0xFFFE01FD;

int64_t unpainted(const QImage& picture)
{
    int64_t n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            n += (row[x] | 0xFF000000u) == kUnpainted;
    }
    return n;
}

// One repaint each over a window filled with kUnpainted: every pixel painted,
// and the same shown.
bool repaintsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "MainWindowRepaint", []() -> std::string {
        WindowScene& s = windowScene();
        plat::Surface* shown = plat::GetWindowSurface(s.form->hWnd());
        if (!shown)
            return "ours has no window";
        shown->fill(kUnpainted);
        repaintOurs(s.form->hWnd());
        QtWindow& w = qtWindow();
        w.window.resize(kScreenWidth, kScreenHeight);
        QImage target(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
        target.fill(kUnpainted);
        repaintQt(w, target);
        const QImage theirs = target.convertToFormat(QImage::Format_RGB32);
        if (const int64_t n = unpainted(surfacePicture(shown)); n > 0)
            return "ours left " + std::to_string(n) + " pixels unpainted";
        if (const int64_t n = unpainted(theirs); n > 0)
            return "the peer left " + std::to_string(n) + " pixels unpainted";
        return sameShown(shownByOurs(*s.form), shownByQt(w, theirs));
    });
}

void MainWindowRepaint_Ours(benchmark::State& state)
{
    if (!repaintsAgree(state))
        return;
    WindowScene& s = windowScene();
    const plat::HWND hwnd = s.form->hWnd();
    const plat::Surface* shown = plat::GetWindowSurface(hwnd);
    if (!shown || shown->width() < kScreenWidth - 100) {
        state.SkipWithError("the window is not full screen");
        return;
    }
    for (auto _ : state) {
        repaintOurs(hwnd);
        benchmark::DoNotOptimize(plat::GetWindowSurface(hwnd)->pixel(10, 10));
    }
    state.counters["width"] = shown->width();
    state.counters["height"] = shown->height();
}
BENCHMARK(MainWindowRepaint_Ours)->Unit(benchmark::kMillisecond);

void MainWindowRepaint_QtWidgets(benchmark::State& state)
{
    if (!repaintsAgree(state))
        return;
    QtWindow& w = qtWindow();
    w.window.resize(kScreenWidth, kScreenHeight);
    QImage target(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        repaintQt(w, target);
}
BENCHMARK(MainWindowRepaint_QtWidgets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]).startsWith(QStringLiteral("--child=")))
            return runChild(QString::fromLocal8Bit(argv[i]).mid(8), i + 1 < argc && QByteArray(argv[i + 1]) == "--report");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
