#pragma once
// The media windows' tests: a fresh window layer on the headless display
// with the Qt application, a private home (settings, work folders), the
// modal answers and desktop opens cleared, and a recording main window
// registered for the converters' summary and shut-down hand-off. A box or
// dialog that finds no answer fails the test.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include <QDir>
#include <QString>

#include "platform/shell/DesktopOpen.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "testing/MediaClips.h"
#include "testing/MessageBoxTexts.h"
#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/media/IMediaHost.h"

// Test failures print texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace mediatest {

// Message-box answers.
constexpr int Yes = 6;
constexpr int No = 7;

// The main window as the converters see it: it records the hand-offs and
// the balloons, and reports the window state and tray option it is given.
class RecordingMediaHost final : public vidlark::IMediaHost {
public:
    struct Balloon {
        QString title;
        QString message;
        int32_t style = 0;
        int32_t timeout = 0;
    };

    void VerificarDesligamento() override { ++handOffs; }
    bool NaBandeja() const override { return inTray; }
    void BalloonTipShow(const QString& Title, const QString& Message, int32_t Style, int32_t TimeOut) override
    {
        balloons.push_back({Title, Message, Style, TimeOut});
    }
    plat::forms::Form* Formulario() override { return nullptr; }

    int handOffs = 0;
    bool inTray = false;
    std::vector<Balloon> balloons;
};

class MediaFixture : public testing_support::WindowLayerFixture {
protected:
    MediaFixture() : WindowLayerFixture({.qtApplication = true}) {}

    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        home = std::make_unique<testing_support::TempHome>();
        plat::clearModalAnswers();
        plat::clearModalRequests();
        plat::clearRecordedDesktopOpens();
        m_previousHandler = plat::setUnansweredModalHandler(
            [](const plat::ModalRequest& r) { ADD_FAILURE() << "unanswered box or dialog: " << r.text.toStdString(); });
    }

    void TearDown() override
    {
        plat::setUnansweredModalHandler(m_previousHandler);
        plat::DoEvents();
        // The next test has a home of its own: this one's databases close.
        vidlark::FecharConexoes();
        WindowLayerFixture::TearDown();
        home.reset();
    }

    // A clip of one second, 160 x 120, with a picture and a tone, in the
    // home folder (or `folder`).
    QString clip(const QString& name, const QString& folder = QString())
    {
        const QString where = folder.isEmpty() ? home->path() : folder;
        QDir().mkpath(where);
        const QString path = testing_support::makeClip(where, testing_support::ClipKind::Mp4, name, {.seconds = 1, .width = 160, .height = 120});
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }

    // The texts of the message boxes shown so far.
    static QStringList boxTexts() { return testing_support::messageBoxTexts(); }

    static void answer(int result) { plat::queueModalAnswer(plat::ModalAnswer::messageBox(result)); }

    std::unique_ptr<testing_support::TempHome> home;
    RecordingMediaHost principal;

private:
    plat::UnansweredModalHandler m_previousHandler;
};

} // namespace mediatest
