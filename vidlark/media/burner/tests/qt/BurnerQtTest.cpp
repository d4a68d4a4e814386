// The burner window on the qt display under Xvfb, with a DVD project being
// written (its engines are stand-ins): the screenshot goes to BURNER_SHOTS;
// its question before a burn, which holds the window off; its keys: Esc
// on the open project list, Alt+S shared by two buttons; and the question
// about the image's name chosen in Qt's save dialog.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/forms/Form.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Window.h"
#include "testing/DesktopTools.h"
#include "testing/QtScreen.h"
#include "testing/TempHome.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/media/burner/FrmGravadorCDDVD.h"
#include "vidlark/media/burner/GravadorCDDVD.h"
#include "vidlark/media/burner/tests/BurnerFakes.h"

using namespace burner_test;

namespace {

// The burner window with a DVD recorder of the stand-in engine and three
// files in its list, shown. The message boxes are the program's own
// unless `boxes` answers them.
struct BurnerOnScreen {
    explicit BurnerOnScreen(MessageBoxes* boxes)
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        made = std::make_unique<FakeEngine>();
        engine = made.get();
        FakeDevice& drive = engine->addDevice(QStringLiteral("/dev/sr0"));
        drive.model = QStringLiteral("HL-DT-ST DVDRAM GH24NSD1");
        drive.speeds = {1385 * 16, 1385 * 8, 1385 * 4};
        drive.media = {MediaType::DvdR, true, false, true, false, MediaStatus::Blank, QStringLiteral("DVD-R")};
        services.engine = [this] { return std::unique_ptr<DiscEngine>(std::move(made)); };
        services.converter = [](const plat::forms::Form&) { return std::make_unique<FakeConverter>(); };
        services.authoring = std::make_shared<FakeAuthoring>();
        if (boxes)
            services.messageBox = [boxes](const QString& p, int32_t b, int32_t w) { return (*boxes)(p, b, w); };
        services.programFolder = QStringLiteral(VIDLARK_PROGRAM_FOLDER);
        services.watchDevices = false;
        form = std::make_unique<vidlark::burner::FrmGravadorCDDVD>(services);
    }

    // Loads and shows the window and drops three files on its list.
    bool open()
    {
        if (!form->Load())
            return false;
        form->Show();
        form->control<vellumark::USComboBox>(QStringLiteral("txtProjeto"))->setListIndex(3);
        auto* grid = form->control<vellumark::USFlexGrid>(QStringLiteral("GridArquivos"));
        QStringList paths;
        for (const char* name : {"Férias na praia.mp4", "Aniversário da vovó.mp4", "Formatura 2013.mp4"}) {
            const QString path = files.filePath(QString::fromUtf8(name));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(QByteArray(700000, 'x'));
            paths << path;
        }
        plat::RECT r{};
        plat::GetWindowRect(grid->hWnd(), &r);
        return plat::DeliverFileDrop(plat::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, paths)
            && testing_support::settleQt([&] { return grid->ListCount() == 3; });
    }

    // open(), then waits until the window shows on that screen.
    bool openOn(testing_support::QtScreen& screen)
    {
        return open() && testing_support::settleQt([&] { return screen.window(form->hWnd()) && screen.window(form->hWnd())->isExposed(); });
    }

    testing_support::TempHome home;
    QTemporaryDir files;
    std::unique_ptr<FakeEngine> made; // until the window takes it
    FakeEngine* engine = nullptr;
    vidlark::burner::BurnerServices services;
    std::unique_ptr<vidlark::burner::FrmGravadorCDDVD> form;
};

// The message boxes shown now.
std::vector<plat::forms::Form*> openBoxes()
{
    std::vector<plat::forms::Form*> open;
    for (plat::forms::Form* f : plat::forms::Forms())
        if (f->Name().startsWith(QStringLiteral("frmMsg")) && f->Visible())
            open.push_back(f);
    return open;
}

// The middle of a window on the screen.
plat::POINT centreOf(uint64_t window)
{
    plat::RECT r{};
    plat::GetWindowRect(static_cast<plat::HWND>(window), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The burner window shown on the screen with its three files, its message
// boxes the program's own; unloaded at the end.
class BurnerShownQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
        ASSERT_TRUE(burner.openOn(screen));
    }
    void TearDown() override { form.Unload(); }

    testing_support::QtScreen screen{"vidlark_media_burner_qt_tests"};
    BurnerOnScreen burner{nullptr};
    vidlark::burner::FrmGravadorCDDVD& form = *burner.form;
};

} // namespace

TEST(BurnerQt, AProjectBeingWritten)
{
    testing_support::QtScreen screen("vidlark_media_burner_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    MessageBoxes boxes;
    BurnerOnScreen burner(&boxes);
    ASSERT_TRUE(burner.open());
    vidlark::burner::FrmGravadorCDDVD& form = *burner.form;
    FakeEngine* fake = burner.engine;
    auto* g = form.gravador();
    ASSERT_NE(g, nullptr);

    // The window keeps the size of its design: the window manager is told so.
    plat::QtSurfaceWindow* shown = screen.window(form.hWnd());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(testing_support::settleQt([&] { return shown->isExposed(); }));
    const testing_support::SizeHints hints = testing_support::sizeHints(shown->winId());
    EXPECT_EQ(hints.minimum, shown->size());
    EXPECT_EQ(hints.maximum, shown->size());

    // The screenshot while the engine reports the write at half way.
    QImage shot;
    QString status;
    fake->data.outcome.onStage = [&](int32_t stage) {
        if (stage != BurnStage::Writing || !shot.isNull())
            return;
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        status = form.control<vellumark::USLabel>(QStringLiteral("lblLog"))->Caption();
        // Once the screen shows the bar at half way: its start filled, its last quarter not.
        shot = testing_support::grabWindowWhen(window, [](const QImage& image) { return image.pixel(100, 632) != image.pixel(430, 632); });
    };
    form.USBtn_Click(0);
    ASSERT_TRUE(testing_support::settleQt([&] { return !shot.isNull() && !g->Ocupado() && !fake->script.running(); }));

    EXPECT_EQ(status, QStringLiteral("Gravando disco... Faixa# <b>01</b>"));
    EXPECT_EQ(shot.width(), 807);
    EXPECT_EQ(shot.height(), 660);
    const QDir shots(QStringLiteral(BURNER_SHOTS));
    shot.save(shots.filePath(QStringLiteral("burner-writing.png")));
    testing_support::keepScreenshot(shot, QStringLiteral("burner-writing.png"));
    form.Unload();
}

// The question before a burn holds the window off: a click on the greyed
// "Gravar" under it and Enter answer the question (its default "Sim"), and
// only one burn runs.
TEST_F(BurnerShownQt, TheQuestionBeforeABurnHoldsTheWindowOff)
{
    const plat::POINT onGravar = centreOf(form.control<vellumark::USButton>(QStringLiteral("USBtn"), 0)->hWnd());

    size_t mostOpen = 0;
    plat::HWND question = 0;
    QDeadlineTimer giveUp;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::vector<plat::forms::Form*> open = openBoxes();
        mostOpen = std::max(mostOpen, open.size());
        if (open.empty())
            return;
        if (question) {
            // Any other box (a second question, the burn's end) goes, answered
            // with nothing; so does the question once the keys had their time.
            for (plat::forms::Form* box : open)
                if (box->hWnd() != question || giveUp.hasExpired())
                    box->Unload();
            return;
        }
        plat::QtSurfaceWindow* box = screen.window(open.front()->hWnd());
        if (!box || !box->isExposed())
            return;
        question = open.front()->hWnd();
        giveUp = testing_support::testDeadline();
        EXPECT_EQ(testing_support::transientFor(box->winId()), screen.window(form.hWnd())->winId()) << "the question is not transient for the burner";
        ASSERT_TRUE(testing_support::clickAt(onGravar));
        ASSERT_TRUE(testing_support::pressKeys({QStringLiteral("Return")}));
    });
    watch.start(20);
    ASSERT_TRUE(testing_support::clickAt(onGravar));
    const QStringList& burns = burner.engine->data.written;
    const bool done = testing_support::settleQt([&] { return question && !burns.isEmpty() && !burner.engine->script.running() && !form.gravador()->Ocupado(); });
    watch.stop();
    while (!openBoxes().empty())
        openBoxes().front()->Unload();
    EXPECT_TRUE(done) << "Enter did not answer the question";
    EXPECT_EQ(mostOpen, 1u) << "a second question opened over the first";
    EXPECT_EQ(burns.size(), 1) << "one burn";
}

// The project list opened by a click and closed with Esc leaves the focus on
// its box: the next keys do not reach the disc's name.
TEST_F(BurnerShownQt, EscClosesTheProjectListAndKeepsTheFocusThere)
{
    auto* projeto = form.control<vellumark::USComboBox>(QStringLiteral("txtProjeto"));
    auto* nome = form.control<vellumark::USTextBox>(QStringLiteral("UTexto"), 0);
    ASSERT_TRUE(projeto && nome);
    const QString name = nome->Text();
    const int32_t chosen = projeto->ListIndex();

    ASSERT_TRUE(testing_support::clickAt(centreOf(projeto->hWnd())));
    ASSERT_TRUE(testing_support::settleQt([&] { return projeto->isListOpen(); })) << "no list";
    ASSERT_TRUE(testing_support::pressKeys({QStringLiteral("Escape")}));
    ASSERT_TRUE(testing_support::settleQt([&] { return !projeto->isListOpen(); })) << "Esc did not close the list";
    // The focus would leave with the list's close, in the same pass.
    testing_support::settleQt([] { return false; }, 300);
    EXPECT_EQ(form.ActiveControl(), projeto) << "the focus left the list's box";
    ASSERT_TRUE(testing_support::runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("xy")}));
    // The keys are at the X server once the tool returns: they would have
    // reached the box by now. A slow machine can only hide the fault.
    testing_support::settleQt([] { return false; }, 300);
    EXPECT_EQ(nome->Text(), name) << "the keys overwrote the disc's name";
    EXPECT_EQ(projeto->ListIndex(), chosen);
}

// "&Sair" and "&Selecionar tudo" share Alt+S: it moves the focus from one
// to the other, ticks no row and closes nothing.
TEST_F(BurnerShownQt, AltSMovesTheFocusBetweenTheTwoButtons)
{
    auto* grid = form.control<vellumark::USFlexGrid>(QStringLiteral("GridArquivos"));
    ASSERT_TRUE(testing_support::clickAt(centreOf(grid->hWnd())));
    ASSERT_TRUE(testing_support::settleQt([&] { return form.ActiveControl() == grid; }));
    const int32_t ticked = grid->CheckedCount();

    const plat::forms::Control* next[] = {form.control(QStringLiteral("USBtn"), 5), form.control(QStringLiteral("USBtn"), 1),
                                          form.control(QStringLiteral("USBtn"), 5)};
    for (const plat::forms::Control* button : next) {
        ASSERT_TRUE(testing_support::pressKeys({QStringLiteral("alt+s")}));
        EXPECT_TRUE(testing_support::settleQt([&] { return form.ActiveControl() == button; })) << "the focus is not on " << button->Name().toStdString();
        ASSERT_TRUE(form.isLoaded()) << "Alt+S closed the window";
        EXPECT_EQ(grid->CheckedCount(), ticked) << "Alt+S ticked the rows";
    }
}

// The image file's name is asked about by the burner with the ".iso" it
// adds: "disco" chosen in Qt's save dialog where "disco.iso" holds a file
// of the user's brings the question, and "Não" keeps the file and the name
// shown before.
TEST(BurnerQt, TheImageNameIsAskedAboutWithItsExtension)
{
    // Qt's own dialogs need a widget application.
    testing_support::QtScreen screen("vidlark_media_burner_qt_tests", [](int& argc, char** argv) -> std::unique_ptr<QGuiApplication> {
        return std::make_unique<QApplication>(argc, argv);
    });
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    MessageBoxes boxes;
    boxes.answers = {7};
    BurnerOnScreen burner(&boxes);
    ASSERT_TRUE(burner.open());
    vidlark::burner::FrmGravadorCDDVD& form = *burner.form;
    auto* shown = form.control<vellumark::USTextBox>(QStringLiteral("UTexto"), 1);
    ASSERT_NE(shown, nullptr);
    const QString image = burner.files.filePath(QStringLiteral("disco.iso"));
    QFile mine(image);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("meu");
    mine.close();

    // Qt's dialog runs on the program's loop: the name is typed and
    // accepted there, as the Save button does.
    bool chosen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (chosen || !dialog || !dialog->isVisible())
            return;
        chosen = true;
        dialog->setDirectory(burner.files.path());
        dialog->selectFile(QStringLiteral("disco"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    watch.start(20);
    form.USBtn_Click(2);
    watch.stop();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("<b>Atenção</b>: O arquivo <b>") + image + QStringLiteral("</b> já existe. Deseja substituí-lo?")});
    EXPECT_EQ(shown->Text(), QString());
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("meu"));
    form.Unload();
}
