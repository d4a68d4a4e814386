// Resize steps of a window holding every control family of the library
// (the window of the controls-together screen test) between 1600 x 900 and
// 1920 x 1080: the form sized, its Resize handler moving and sizing the
// controls, and every control repainted and the window's surface composed,
// on the qt display (offscreen platform); beside the same window made of Qt
// Widgets (menu bar, tool bar, tree, table, line edits, combo, buttons,
// progress bar, tabs, group box with radio buttons, list, scroll bar,
// calendar, status bar) resized and repainted into its backing store.
#include <cstdlib>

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
};

struct QtWindow {
    QMainWindow window;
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
        auto* tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        for (const char* t : {"Fila", "Baixando", "Concluídos", "Com erro", "Convertidos"})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(t)}));
        tree->setFixedWidth(180);
        auto* table = new QTableWidget(20, 5);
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
        row3->addWidget(new QCalendarWidget);
        outer->addLayout(row3);
        window.setCentralWidget(central);
        window.resize(kSizes[0]);
        window.show();
        QCoreApplication::processEvents();
    }
    QSize size() const { return window.size(); }
    void resize(QSize s)
    {
        window.resize(s);
        QCoreApplication::sendPostedEvents(); // the layouts
        window.repaint();
    }
};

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

void BM_ResizeStep_Ours(benchmark::State& state)
{
    // Never destroyed: at exit Qt's own state goes before any static of ours.
    static OurWindow& w = *new OurWindow;
    resizeSteps(state, w);
}
BENCHMARK(BM_ResizeStep_Ours)->Unit(benchmark::kMillisecond);

void BM_ResizeStep_QtWidgets(benchmark::State& state)
{
    app(); // before the window's widgets are made
    static QtWindow& w = *new QtWindow;
    resizeSteps(state, w);
}
BENCHMARK(BM_ResizeStep_QtWidgets)->Unit(benchmark::kMillisecond);

} // namespace
