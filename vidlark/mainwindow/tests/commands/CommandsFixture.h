#pragma once
// The main window itself on the headless display, loaded from its form
// file, with recording stand-ins for the engines, the plug-in, the
// short-address window and the page fetches (MainWindowFixture.h): the
// commands are driven as a user drives them (the grid's mouse and keys, the
// menus answered by caption, the dialogs and boxes answered in advance) and
// checked by what the window shows, writes, opens and records.

#include <functional>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vidlark/mainwindow/tests/MainWindowFixture.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PopupMenuList.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WorkStack.h"
#include "testing/GuiApp.h"
#include "testing/LoopWait.h"
#include "testing/MessageBoxTexts.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/ModShutDown.h"
#include "vidlark/mainwindow/RowIdentity.h"
#include "vidlark/mainwindow/ToolWindows.h"

// Texts as text in the failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace commandstest {

using namespace vidlark::coluna;
using mainwindowtest::FakeConverter;
using mainwindowtest::FakeCopier;
using mainwindowtest::FakeDownload;
using mainwindowtest::FakePlugin;

class CommandsTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        // The clipboard wants a Qt application.
        testing_support::guiApplication();
        CoreTest::SetUp();
        plat::clearRecordedDesktopOpens();
        plat::HeadlessTray::reset();
        vidlark::limparPedidosDesligamento();
        plat::forms::clearPopupMenuListRequests();
        m_previousUnanswered = plat::setUnansweredModalHandler([this](const plat::ModalRequest& r) { unanswered << r.text; });
        folder = home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
        QDir().mkpath(folder);
        services.download = download;
        services.converter = converter;
        services.copier = copier;
        services.plugin = plugin;
        services.urlCompactadaCarregada = [this] { return shortAddressOpen; };
        services.exibirUrlCompactada = [this](const QString& url) { shortAddresses << url; };
        services.programFolder = home.path();
        services.obterPagina = [this](const QString& url) {
            pagesFetched << url;
            return QString();
        };
        services.obterTitulo = [this](const QString&) {
            if (duringTitle)
                duringTitle();
            return QStringLiteral("Título da página");
        };
        form = std::make_unique<vidlark::FrmPrincipal>(QStringLiteral("S"), services);
        form->Abrir(QString());
        ASSERT_TRUE(form->isLoaded());
        core = form->core();
        grid = form->GridDownloads();
        commands = form->comandos();
        ASSERT_TRUE(grid && commands);
        plat::clearModalRequests();
    }
    void TearDown() override
    {
        for (const std::shared_ptr<ReadWatch>& w : m_readWatches)
            w->done = true;
        download->baixando = false;
        converter->convertendo = false;
        plugin->busy = false;
        if (form && form->isLoaded())
            form->Unload();
        // A run of the queue that a test started may still wait on its own
        // stack (for a pass of the loop, a box's timer); with the window
        // gone it ends at its next turn. Dropped with the window layer, its
        // stack would leave what it holds (the core among it) unfreed.
        EXPECT_TRUE(testing_support::runLoopUntil([] { return plat::WaitingWorks() == 0; }))
            << plat::WaitingWorks() << " work(s) still waiting after the window closed";
        form.reset();
        for (const QString& name : {vidlark::janela::ConversorAudioVideo, vidlark::janela::ConversorAudio, vidlark::janela::GravadorCDDVD,
                                    vidlark::janela::HistoricoDownloads}) {
            vidlark::ToolWindows::remover(name);
            vidlark::ToolWindows::registrarDesligamento(name, {});
        }
        plat::setUnansweredModalHandler(m_previousUnanswered);
        CoreTest::TearDown();
    }

public:
    // A row as the add dialog leaves it, at that status, naming that file.
    int32_t addRow(const QString& url, const QString& title, const QString& status = QStringLiteral("0%"), const QString& file = QString())
    {
        form->AddLink(url, title, QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"), QString(), false);
        const int32_t row = grid->ListCount() - 1;
        grid->setCellText(row, Status, status);
        grid->setCellText(row, Arquivo, file);
        return row;
    }
    // Runs `work` once from the message loop of a list's read, as soon as
    // the row titled `after` is the list's last (the read's next row not in
    // yet): the read lets the loop run after every row.
    void duringTheRead(const QString& after, std::function<void()> work)
    {
        core->FatiaLeituraMs = 0;
        m_readWatches.push_back(std::make_shared<ReadWatch>(ReadWatch{after, std::move(work)}));
        watch(m_readWatches.back());
    }
    // A file of that name holding `bytes`.
    static QString writeFile(const QString& path, const QByteArray& bytes = QByteArray("conteúdo"))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // A file's text (empty when it cannot be read).
    static QString readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A file of that name holding `bytes`, recorded as one the program
    // finished for the row (as the queue's finishing step records it).
    QString finishedFile(int32_t row, const QString& path, const QByteArray& bytes = QByteArray("conteúdo"))
    {
        writeFile(path, bytes);
        EXPECT_TRUE(vidlark::FinishedFiles::record(path, vidlark::DonoDaLinha(*core, row, true))) << path.toStdString();
        return path;
    }
    // A finished row whose file (Clipe.mp3, 4,096 bytes) the program
    // recorded as its own: the row a copy or move acts on.
    int32_t addFinishedClip()
    {
        const QString file = folder + QStringLiteral("Clipe.mp3");
        const int32_t row = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Clipe"), QStringLiteral("100%"), file);
        finishedFile(row, file, QByteArray(4096, 'm'));
        return row;
    }
    // The folder a copy or move goes to, made.
    QString targetFolder() const
    {
        const QString target = home.filePath(QStringLiteral("Destino")) + QLatin1Char('/');
        QDir().mkpath(target);
        return target;
    }
    // The list's context menu on the row, the entry chosen by its caption
    // ("" dismisses it), through the grid's right button.
    void menu(int32_t row, const QString& entry)
    {
        grid->setRow(row);
        plat::forms::queuePopupMenuAnswer(entry);
        int16_t button = 2, shift = 0;
        float x = 10, y = 10;
        grid->MouseDown.raise(button, shift, x, y);
        plat::DoEvents();
    }
    // The boxes shown since the last clear (their texts without markup).
    QStringList boxes() const { return testing_support::messageBoxTexts(); }
    bool shown(const QString& part) const
    {
        for (const QString& b : boxes())
            if (b.contains(part))
                return true;
        return false;
    }
    static void answer(int code) { plat::queueModalAnswer(plat::ModalAnswer::messageBox(code)); }
    // A step of a table of cases: the records cleared, the arrangement made,
    // the box it should show answered in advance.
    static void startCase(const std::function<void()>& arrange, const char* message)
    {
        plat::clearModalRequests();
        plat::clearRecordedDesktopOpens();
        arrange();
        if (*message)
            answer(1);
    }
    // The one box holding `message` was shown, or none when it is empty.
    void expectBox(const char* message) const
    {
        const QStringList shown = boxes();
        if (!*message) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
            return;
        }
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(message))) << shown[0].toStdString();
    }
    // What went to the desktop: xdg-open's target, or "ShowItems <path>".
    static QStringList opened()
    {
        QStringList out;
        for (const QStringList& open : plat::recordedDesktopOpens())
            out << (open.value(0) == QLatin1String("xdg-open") ? open.value(1) : QStringLiteral("ShowItems ") + open.value(1));
        return out;
    }

    testing_support::ScopedEnv forms{"VIDLARK_FORMS_FOLDER", QStringLiteral(MAINWINDOW_FORMS)};
    testing_support::ScopedEnv online{"VIDLARK_ONLINE_TEST_URL", QStringLiteral("http://127.0.0.1:9/")};
    std::shared_ptr<FakePlugin> plugin = std::make_shared<FakePlugin>();
    std::shared_ptr<FakeDownload> download = std::make_shared<FakeDownload>();
    std::shared_ptr<FakeConverter> converter = std::make_shared<FakeConverter>();
    std::shared_ptr<FakeCopier> copier = std::make_shared<FakeCopier>();
    vidlark::MainWindowServices services;
    bool shortAddressOpen = false;
    QStringList shortAddresses;
    QStringList pagesFetched;
    std::function<void()> duringTitle; // runs inside each title fetch (as the loop runs there)
    QStringList unanswered;
    QString folder;
    std::unique_ptr<vidlark::FrmPrincipal> form;
    std::shared_ptr<vidlark::MainWindowCore> core;
    vellumark::USFlexGrid* grid = nullptr;
    vidlark::MainWindowCommands* commands = nullptr;

private:
    struct ReadWatch {
        QString after;
        std::function<void()> work;
        bool done = false;
    };
    // Looks at the list at every pass of the loop until the watch is done.
    void watch(const std::shared_ptr<ReadWatch>& w)
    {
        plat::PostTask([this, w] {
            if (w->done)
                return;
            const int32_t last = grid->ListCount() - 1;
            if (last < 0 || grid->CellText(last, Titulo) != w->after)
                return watch(w);
            w->done = true;
            w->work();
        });
    }

    plat::UnansweredModalHandler m_previousUnanswered;
    std::vector<std::shared_ptr<ReadWatch>> m_readWatches;
};

} // namespace commandstest
