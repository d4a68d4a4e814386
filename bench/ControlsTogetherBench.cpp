// Resize steps of a window holding every control family of the library
// (the window of the controls-together screen test) between 1600 x 900 and
// 1920 x 1080: the form sized, its Resize handler moving and sizing the
// controls, and every control repainted and the window's surface composed,
// on the qt display (offscreen platform); beside the same window made of Qt
// Widgets (menu bar, tool bar, tree, table, line edits, combo, buttons,
// progress bar, tabs, group box with radio buttons, list, scroll bar,
// calendar, status bar) resized and repainted into its backing store.
// The pair checks once, before its timings, that both windows lay out the
// same way: see resizesAgree.
#include <cmath>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "bench/DrawingCheck.h"
#include "bench/PairCheck.h"
#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "vellumark/tests/ControlsTogetherWindow.h"

namespace {

const QSize kSizes[2] = {QSize(1600, 900), QSize(1920, 1080)};

QApplication& app()
{
    return bench_support::widgetsApplication();
}

void pump()
{
    for (int i = 0; i < 3; ++i) {
        plat::DoEvents();
        QCoreApplication::processEvents();
    }
}

// Where a window's stretching parts are after a resize (window pixels), and
// the window as it shows them.
struct Placed {
    QSize window;
    QRect grid, tree, calendar, status;
    QImage picture;
};

struct OurWindow {
    std::unique_ptr<together::Window> form;
    OurWindow()
    {
        app();
        plat::installDisplay(plat::DisplayKind::Qt);
        // The Qt display's windows go at exit while Qt still stands: a
        // handler registered now runs before Qt's own clean-up.
        std::atexit([] { plat::installDisplay(plat::DisplayKind::Headless); });
        form = std::make_unique<together::Window>();
        form->Show();
        pump();
    }
    void resize(QSize s)
    {
        form->Move(0, 0, s.width() * 15, s.height() * 15);
        pump();
    }
    QSize size() const
    {
        const plat::Surface* s = plat::GetWindowSurface(form->hWnd());
        return s ? QSize(s->width(), s->height()) : QSize();
    }
    QRect place(const char* name) const
    {
        const auto* c = form->get<plat::forms::Control>(name);
        // Twips to the nearest pixel, edge by edge (a bottom-aligned bar's
        // top is no whole pixel).
        const auto px = [](int32_t twips) { return int(std::lround(twips / 15.0)); };
        return c ? QRect(QPoint(px(c->Left()), px(c->Top())), QPoint(px(c->Left() + c->Width()) - 1, px(c->Top() + c->Height()) - 1)) : QRect();
    }
    Placed placed() const
    {
        Placed p{size(), place("grdDownloads"), place("tvwPastas"), place("calAgenda"), place("USStatusBar1"), {}};
        if (const plat::Surface* s = plat::GetWindowSurface(form->hWnd()))
            p.picture = QImage(reinterpret_cast<const uchar*>(s->bits()), s->width(), s->height(), QImage::Format_RGB32).copy();
        return p;
    }
};

struct QtWindow {
    QMainWindow window;
    QTreeWidget* tree = nullptr;
    QTableWidget* table = nullptr;
    QCalendarWidget* calendar = nullptr;
    QtWindow()
    {
        app();
        window.setWindowTitle(QStringLiteral("Downloads"));
        auto* file = window.menuBar()->addMenu(QStringLiteral("&Arquivo"));
        file->addAction(QStringLiteral("&Sair"));
        window.menuBar()->addMenu(QStringLiteral("Aj&uda"))->addAction(QStringLiteral("&Sobre"));
        QToolBar* tools = window.addToolBar(QStringLiteral("tools"));
        for (const char* t : {"Novo", "Abrir", "Salvar", "Colar link"})
            tools->addAction(QString::fromLatin1(t));
        window.statusBar()->showMessage(QStringLiteral("Pronto"));

        auto* central = new QWidget;
        auto* outer = new QVBoxLayout(central);
        auto* body = new QHBoxLayout;
        tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        for (const char* t : {"Fila", "Baixando", "Concluídos", "Com erro", "Convertidos"})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(t)}));
        tree->setFixedWidth(180);
        table = new QTableWidget(20, 5);
        table->setHorizontalHeaderLabels({QStringLiteral("Título"), QStringLiteral("Formato"), QStringLiteral("Site"), QStringLiteral("Tamanho"),
                                          QStringLiteral("Progresso")});
        for (int r = 0; r < 20; ++r) {
            const QStringList cells{QStringLiteral("Download %1").arg(r + 1), QStringLiteral("MP4"), QStringLiteral("videos.example"),
                                    QStringLiteral("%1 MB").arg(10 + r * 7), QStringLiteral("%1%").arg(r * 5)};
            for (int c = 0; c < 5; ++c)
                table->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        table->verticalHeader()->hide();
        body->addWidget(tree);
        body->addWidget(table, 1);
        outer->addLayout(body, 1);

        auto* row1 = new QHBoxLayout;
        row1->addWidget(new QLineEdit);
        row1->addStretch(1);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("MP4 720p"), QStringLiteral("MP4 1080p"), QStringLiteral("MP3 128 kbps")});
        row1->addWidget(combo);
        row1->addWidget(new QPushButton(QStringLiteral("&Baixar")));
        row1->addWidget(new QPushButton(QStringLiteral("&Cancelar")));
        row1->addWidget(new QLabel(QStringLiteral("Pasta de destino")));
        outer->addLayout(row1);
        auto* row2 = new QHBoxLayout;
        row2->addWidget(new QLineEdit);
        auto* progress = new QProgressBar;
        progress->setValue(40);
        row2->addWidget(progress, 1);
        row2->addWidget(new QCheckBox(QStringLiteral("Desligar ao terminar")));
        outer->addLayout(row2);
        auto* row3 = new QHBoxLayout;
        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("Detalhes"));
        tabs->addTab(new QWidget, QStringLiteral("Registro"));
        row3->addWidget(tabs, 1);
        auto* group = new QGroupBox(QStringLiteral("Qualidade"));
        auto* options = new QVBoxLayout(group);
        options->addWidget(new QRadioButton(QStringLiteral("Alta")));
        options->addWidget(new QRadioButton(QStringLiteral("Baixa")));
        row3->addWidget(group);
        auto* list = new QListWidget;
        list->addItems({QStringLiteral("Primeiro"), QStringLiteral("Segundo"), QStringLiteral("Terceiro")});
        row3->addWidget(list);
        row3->addWidget(new QScrollBar(Qt::Horizontal));
        calendar = new QCalendarWidget;
        row3->addWidget(calendar);
        outer->addLayout(row3);
        window.setCentralWidget(central);
        window.resize(kSizes[0]);
        window.show();
        QCoreApplication::processEvents();
    }
    QSize size() const { return window.size(); }
    QRect place(const QWidget* w) const { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }
    Placed placed()
    {
        return {size(), place(table), place(tree), place(calendar), place(window.statusBar()), window.grab().toImage().convertToFormat(QImage::Format_RGB32)};
    }
    void resize(QSize s)
    {
        window.resize(s);
        QCoreApplication::sendPostedEvents(); // the layouts
        window.repaint();
    }
};

// Never destroyed: at exit Qt's own state goes before any static of ours.
OurWindow& ourWindow()
{
    static OurWindow& w = *new OurWindow;
    return w;
}

QtWindow& qtWindow()
{
    app(); // before the window's widgets are made
    static QtWindow& w = *new QtWindow;
    return w;
}

std::string describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// One side's layout at both sizes: each window takes the size asked, the
// status bar spans its bottom, and the grid, the calendar and the status
// bar hold ink at the larger size. What the step from the smaller to the
// larger size did to the stretching parts, as a text to hold beside the
// other side's.
std::string stepOf(const char* side, const Placed& small, const Placed& large, std::string& error)
{
    const std::string who = std::string(side) + ": ";
    for (const Placed* p : {&small, &large}) {
        const QSize asked = p == &small ? kSizes[0] : kSizes[1];
        if (p->window != asked)
            error = who + "the window is " + std::to_string(p->window.width()) + " x " + std::to_string(p->window.height());
        else if (p->status.left() != 0 || p->status.width() != asked.width() || p->status.bottom() != asked.height() - 1)
            error = who + "the status bar is at " + describe(p->status);
        if (!error.empty())
            return {};
    }
    for (const QRect* box : {&large.grid, &large.calendar, &large.status}) {
        const QRect in = box->intersected(large.picture.rect());
        if (in.isEmpty() || !bench::hasInk(large.picture, in)) {
            error = who + "nothing is shown at " + describe(*box);
            return {};
        }
    }
    const auto grown = [](const QRect& a, const QRect& b) {
        return "grew " + std::to_string(b.width() - a.width()) + " x " + std::to_string(b.height() - a.height());
    };
    const auto moved = [](const QRect& a, const QRect& b) { return "moved " + std::to_string(b.x() - a.x()) + ", " + std::to_string(b.y() - a.y()); };
    return "grid " + grown(small.grid, large.grid) + ", " + moved(small.grid, large.grid) + "; tree " + grown(small.tree, large.tree) + ", "
           + moved(small.tree, large.tree) + "; calendar " + grown(small.calendar, large.calendar) + ", " + moved(small.calendar, large.calendar);
}

// Both windows resized to each size once (ending at the smaller, where the
// timed steps start from): the same sizes taken and the same change from
// one size to the other — the grid and the tree take all the height, the
// grid all the width, the calendar keeps to the bottom right corner — and
// ink where they are. Places and pixels are not compared: the toolkits
// have their own margins, bars and themes.
bool resizesAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ResizeStep", []() -> std::string {
        OurWindow& ours = ourWindow();
        QtWindow& theirs = qtWindow();
        ours.resize(kSizes[1]);
        theirs.resize(kSizes[1]);
        const Placed ourLarge = ours.placed(), theirLarge = theirs.placed();
        ours.resize(kSizes[0]);
        theirs.resize(kSizes[0]);
        const Placed ourSmall = ours.placed(), theirSmall = theirs.placed();
        std::string error;
        const std::string a = stepOf("ours", ourSmall, ourLarge, error);
        if (!error.empty())
            return error;
        const std::string b = stepOf("the peer", theirSmall, theirLarge, error);
        if (!error.empty())
            return error;
        return a == b ? std::string() : "ours: " + a + "; the peer: " + b;
    });
}

template <typename W>
void resizeSteps(benchmark::State& state, W& w)
{
    int i = 0;
    for (auto _ : state)
        w.resize(kSizes[++i % 2]);
    state.SetItemsProcessed(state.iterations());
    // Both windows end at the size of the last step.
    if (w.size() != kSizes[i % 2])
        state.SkipWithError("the window did not take the size asked");
}

void ResizeStep_Ours(benchmark::State& state)
{
    if (!resizesAgree(state))
        return;
    resizeSteps(state, ourWindow());
}
BENCHMARK(ResizeStep_Ours)->Unit(benchmark::kMillisecond);

void ResizeStep_QtWidgets(benchmark::State& state)
{
    if (!resizesAgree(state))
        return;
    resizeSteps(state, qtWindow());
}
BENCHMARK(ResizeStep_QtWidgets)->Unit(benchmark::kMillisecond);

} // namespace
