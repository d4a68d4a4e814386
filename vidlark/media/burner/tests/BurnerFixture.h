#pragma once
// The burner window on the headless display with stand-ins for its engines
// and the main window, the message boxes answered by the test, a manual
// clock and a private home; files to burn made in a temporary folder.

#include <memory>

#include <QDeadlineTimer>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/disc/tests/DiscTestSupport.h"
#include "platform/win/DropFiles.h"
#include "platform/win/MessageLoop.h"
#include "platform/runtime/PartialFiles.h"
#include "platform/win/Window.h"
#include "testing/LoopWait.h"
#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/media/burner/BurnerProjects.h"
#include "vidlark/media/burner/FrmGravadorCDDVD.h"
#include "vidlark/media/burner/GravadorCDDVD.h"
#include "vidlark/media/burner/tests/BurnerFakes.h"

namespace burner_test {

class BurnerFixture : public testing_support::WindowLayerFixture {
protected:
    // The stand-ins' tests stop the clock; tests with the real engine,
    // whose timer follows the write, keep it running.
    explicit BurnerFixture(bool manualClock = true) : WindowLayerFixture({true, true, manualClock}) {}

    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_home = std::make_unique<testing_support::TempHome>();
        ASSERT_TRUE(m_files.isValid());
        freshStandIns();
        authoring = std::make_shared<FakeAuthoring>();
    }

    // New stand-ins for the next window (a window takes its engines along).
    void freshStandIns()
    {
        m_engine = std::make_unique<FakeEngine>();
        engine = m_engine.get();
        m_converter = std::make_unique<FakeConverter>();
        converter = m_converter.get();
    }

    void TearDown() override
    {
        form.reset();
        QLocale::setDefault(QLocale::c());
        // The next test has a home of its own: the databases of this one
        // close, and the record of partial files a start hooked in lets go.
        plat::setPartialFileJournal({});
        vidlark::FecharConexoes();
        WindowLayerFixture::TearDown();
    }

    // Loads the window; the stand-ins are set up by then.
    void open() { openWith(standInServices()); }
    vidlark::burner::BurnerServices standInServices()
    {
        vidlark::burner::BurnerServices services;
        services.engine = [this] { return std::unique_ptr<plat::disc::DiscEngine>(std::move(m_engine)); };
        services.converter = [this](const plat::forms::Form&) { return std::unique_ptr<vidlark::IMotorConversao>(std::move(m_converter)); };
        services.authoring = authoring;
        services.host = &host;
        services.messageBox = [this](const QString& p, int32_t b, int32_t w) { return boxes(p, b, w); };
        services.programFolder = QStringLiteral(VIDLARK_PROGRAM_FOLDER);
        services.watchDevices = false;
        return services;
    }
    void openWith(const vidlark::burner::BurnerServices& services)
    {
        form = std::make_unique<vidlark::burner::FrmGravadorCDDVD>(services);
        ASSERT_TRUE(form->Load()) << form->loadError().description.toStdString();
        form->Show();
        g = form->gravador();
        ASSERT_NE(g, nullptr);
    }

    template <typename T>
    T* control(const char* name, int index = -1) const
    {
        return form->control<T>(QString::fromLatin1(name), index);
    }
    vellumark::USComboBox& projects() const { return *control<vellumark::USComboBox>("txtProjeto"); }
    vellumark::USComboBox& targets() const { return *control<vellumark::USComboBox>("txtDispositivo"); }
    vellumark::USComboBox& speeds() const { return *control<vellumark::USComboBox>("txtVelocidadeEscrita"); }
    vellumark::USFlexGrid& grid() const { return *control<vellumark::USFlexGrid>("GridArquivos"); }
    vellumark::USCheckBox& option(int i) const { return *control<vellumark::USCheckBox>("USCheck", i); }
    vellumark::USButton& button(int i) const { return *control<vellumark::USButton>("USBtn", i); }
    vellumark::USTextBox& text(int i) const { return *control<vellumark::USTextBox>("UTexto", i); }
    QString status() const { return control<vellumark::USLabel>("lblLog")->Caption(); }

    // A file of a few bytes in the test's folder.
    QString folder() const { return m_files.path(); }
    QString source(const QString& name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(name.toUtf8().repeated(100));
        return path;
    }
    // Files dropped on the list, as the desktop drops them.
    void drop(const QStringList& paths)
    {
        plat::RECT r{};
        ASSERT_TRUE(plat::GetWindowRect(grid().hWnd(), &r));
        ASSERT_TRUE(plat::DeliverFileDrop(plat::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, paths));
        plat::DoEvents();
    }
    // Pumps until the window is idle again and the engine has nothing left to say.
    bool settle()
    {
        return testing_support::runLoopUntil([this] { return !g->Ocupado() && !g->CriandoProjeto() && !g->Apagando() && !engineScriptRunning(); });
    }
    bool engineScriptRunning() const { return engine && g->engine() == engine && engine->script.running(); }
    FakeEngine& fake() const { return *static_cast<FakeEngine*>(g->engine()); }
    bool idleLook() const
    {
        return button(0).Caption() == QStringLiteral("&Gravar") && projects().Enabled() && targets().Enabled() && speeds().Enabled() && !g->Ocupado()
            && !g->CriandoProjeto() && !g->Apagando();
    }

    std::unique_ptr<vidlark::burner::FrmGravadorCDDVD> form;
    vidlark::burner::GravadorCDDVD* g = nullptr;
    FakeEngine* engine = nullptr;
    FakeConverter* converter = nullptr;
    std::shared_ptr<FakeAuthoring> authoring;
    FakeHost host;
    MessageBoxes boxes;

private:
    std::unique_ptr<testing_support::TempHome> m_home;
    QTemporaryDir m_files;
    std::unique_ptr<FakeEngine> m_engine;
    std::unique_ptr<FakeConverter> m_converter;
};

} // namespace burner_test
