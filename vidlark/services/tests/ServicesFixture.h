#pragma once
// Set-up shared by the services' tests: a private home, the headless
// display with a fresh window layer and the Qt application, the form files
// from the source folder, the program's version 5.1.4, recording stand-ins
// for the main window and the add dialog (for the windows to be handed), a
// recorder in place of the
// error handler, and everything the windows keep program-wide back to its
// start afterwards.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "linkwell/LinkwellPlugin.h"
#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "testing/LoopWait.h"
#include "testing/MessageBoxTexts.h"
#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/services/FrmSplash.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/modErros.h"
#include "vidlark/services/modUpdates.h"

namespace servicestest {

using testing_support::ScopedEnv;

class RecordingMainWindow : public vidlark::IMainWindow {
public:
    void Show() override { ++shown; }
    bool SaveListFile() override
    {
        ++saved;
        return true;
    }
    int shown = 0;
    int saved = 0;
};

class RecordingAddDialog : public vidlark::IAddDownloadDialog {
public:
    bool Carregado() const override { return open; }
    void ExibirComUrl(const QString& Url, plat::forms::Form* owner) override
    {
        addresses << Url;
        owners.push_back(owner);
    }
    bool open = false;
    QStringList addresses;
    std::vector<plat::forms::Form*> owners;
};

// A link resolver that knows one site.
class OneSitePlugin : public linkwell::IPlugin {
public:
    bool IsServerSupported(const QString& Url) override { return Url.contains(QStringLiteral("youtube.com")); }
    void SuppertedServers(QStringList&) override {}
    void PornoSuppertedServers(QStringList&) override {}
    QString GetDownloadLink(const QString&) override { return {}; }
    QString Version() const override { return QStringLiteral("1"); }
    bool IsBusy() const override { return false; }
    QString Server() const override { return {}; }
    void CancelSearch() override {}
    void setHTTPLoadingHandler(std::function<void(const QString&)>) override {}
};

class ServicesTest : public testing_support::WindowLayerFixture {
protected:
    explicit ServicesTest(testing_support::WindowLayerNeeds needs = {.qtApplication = true})
        : WindowLayerFixture(needs)
    {
    }

    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::forms::App().setVersion(5, 1, 4);
        plat::clearModalAnswers();
        plat::clearModalRequests();
        plat::clearRecordedDesktopOpens();
        m_previousHandler = vidlark::setErrorHandler(
            [this](const QString& m, const QString& p, int32_t n, const QString& d, int32_t) {
                errors << (m + QLatin1Char('|') + p + QLatin1Char('|') + QString::number(n) + QLatin1Char('|') + d);
            });
    }

    void TearDown() override
    {
        for (plat::forms::Form* form : plat::forms::Forms())
            form->Unload(plat::forms::vbAppWindows);
        plat::DoEvents();
        vidlark::setErrorHandler(m_previousHandler);
        vidlark::reiniciarRelatorioErros();
        vidlark::setRespostaLoginServidor(QString());
        for (auto setter : {&vidlark::setParametrosInstalador, &vidlark::setDataAtualizacao, &vidlark::setUrlInstalador,
                            &vidlark::setVersaoWeb, &vidlark::setVersaoInstalada})
            setter(QString());
        plat::forms::App().setVersion(1, 0, 0);
        WindowLayerFixture::TearDown();
    }

    // The texts of the message boxes shown so far.
    static QStringList messages() { return testing_support::messageBoxTexts(); }

    testing_support::TempHome home;
    ScopedEnv forms{"VIDLARK_FORMS_FOLDER", QStringLiteral(SERVICES_FORMS)};
    std::shared_ptr<RecordingMainWindow> mainWindow = std::make_shared<RecordingMainWindow>();
    std::shared_ptr<RecordingAddDialog> addDialog = std::make_shared<RecordingAddDialog>();
    // "module|procedure|number|description" of each error handed on.
    QStringList errors;

private:
    vidlark::ErrorHandler m_previousHandler;
};

} // namespace servicestest
