#include "platform/shell/Sounds.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "SoundFixture.h"

using namespace plat;

// Real libcanberra here (the qt display plays what it records): the test
// machines have no audio device, and that must not turn into a failure.
TEST(Sounds, RequestsAreRecordedWithOrWithoutADevice)
{
    DisplayScope qt("qt");
    QTemporaryDir dir;
    const QString wav = writeShortWav(dir.filePath(QStringLiteral("101.wav")));
    clearRecordedSoundRequests();

    EXPECT_TRUE(playSoundFile(wav));
    EXPECT_FALSE(playSoundFile(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(playSoundFile(dir.path())); // a folder is no sound
    playMessageBoxSound(MessageBoxIcon::Exclamation);
    EXPECT_TRUE(playSoundFile(wav)); // cuts off the first

    const std::vector<SoundRequest> expected = {
        {SoundKind::File, wav},
        {SoundKind::Event, QStringLiteral("dialog-warning")},
        {SoundKind::File, wav},
    };
    EXPECT_EQ(recordedSoundRequests(), expected);
    clearRecordedSoundRequests();
    EXPECT_TRUE(recordedSoundRequests().empty());
}

TEST(Sounds, EachIconHasItsThemeSound)
{
    EXPECT_EQ(messageBoxSoundId(MessageBoxIcon::Critical), QStringLiteral("dialog-error"));
    EXPECT_EQ(messageBoxSoundId(MessageBoxIcon::Question), QStringLiteral("dialog-question"));
    EXPECT_EQ(messageBoxSoundId(MessageBoxIcon::Exclamation), QStringLiteral("dialog-warning"));
    EXPECT_EQ(messageBoxSoundId(MessageBoxIcon::Information), QStringLiteral("dialog-information"));
    EXPECT_EQ(messageBoxSoundId(MessageBoxIcon::None), QStringLiteral("bell"));
    // The freedesktop theme has the sounds of the three commonest icons.
    for (const char* id : {"dialog-error", "dialog-warning", "dialog-information", "bell"})
        EXPECT_TRUE(QFile::exists(QStringLiteral("/usr/share/sounds/freedesktop/stereo/%1.oga").arg(QLatin1String(id)))) << id;
}
