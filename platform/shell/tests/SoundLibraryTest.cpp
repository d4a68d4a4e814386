// Its own executable: it replaces libcanberra's play call with a recorder,
// to see what the layer hands to libcanberra.
#include "platform/shell/Sounds.h"

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

#include <canberra.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SoundFixture.h"

namespace {

struct Play {
    uint32_t id;
    std::map<std::string, std::string> properties;
};
std::vector<Play> g_plays;
std::vector<uint32_t> g_cancels;

} // namespace

// Linked in place of libcanberra's own: the layer's calls land here.
extern "C" int ca_context_play(ca_context*, uint32_t id, ...)
{
    Play play{id, {}};
    va_list args;
    va_start(args, id);
    while (const char* key = va_arg(args, const char*)) {
        const char* value = va_arg(args, const char*);
        play.properties[key] = value ? value : "";
    }
    va_end(args);
    g_plays.push_back(play);
    return CA_SUCCESS;
}

extern "C" int ca_context_cancel(ca_context*, uint32_t id)
{
    g_cancels.push_back(id);
    return CA_SUCCESS;
}

TEST(SoundLibrary, LibcanberraIsCalledWithEachRequest)
{
    QTemporaryDir dir;
    const QString wav = writeShortWav(dir.filePath(QStringLiteral("aviso.wav")));
    // What an earlier run of the test in this process heard is not this one's.
    g_plays.clear();
    g_cancels.clear();
    plat::clearRecordedSoundRequests();

    // The headless display only records.
    qputenv("VIDLARK_DISPLAY", "headless");
    ASSERT_TRUE(plat::playSoundFile(wav));
    plat::playMessageBoxSound(plat::MessageBoxIcon::Information);
    EXPECT_TRUE(g_plays.empty());
    EXPECT_EQ(plat::recordedSoundRequests().size(), 2u);

    qputenv("VIDLARK_DISPLAY", "qt");

    ASSERT_TRUE(plat::playSoundFile(wav));
    plat::playMessageBoxSound(plat::MessageBoxIcon::Critical);
    ASSERT_TRUE(plat::playSoundFile(wav));

    ASSERT_EQ(g_plays.size(), 3u);
    EXPECT_EQ(g_plays[0].properties[CA_PROP_MEDIA_FILENAME], wav.toStdString());
    EXPECT_EQ(g_plays[1].properties[CA_PROP_EVENT_ID], "dialog-error");
    EXPECT_EQ(g_plays[2].properties[CA_PROP_MEDIA_FILENAME], wav.toStdString());
    // A file sound cuts off the file sound before it, not the icon sound.
    EXPECT_EQ(g_plays[0].id, g_plays[2].id);
    EXPECT_NE(g_plays[0].id, g_plays[1].id);
    EXPECT_EQ(g_cancels, (std::vector<uint32_t>{g_plays[0].id, g_plays[0].id}));
}
