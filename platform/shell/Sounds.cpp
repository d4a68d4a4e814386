#include "Sounds.h"

#include <mutex>

#include <canberra.h>

#include <QFile>
#include <QFileInfo>

#include "platform/display/DisplayKind.h"

namespace plat {

namespace {

// One id for every file sound, so that the next one cuts off the last.
constexpr uint32_t kFileSoundId = 1;
constexpr uint32_t kEventSoundId = 2;

std::mutex g_mutex;
ca_context* g_context = nullptr;
bool g_contextTried = false;
std::vector<SoundRequest> g_requests_Sounds;

// With g_mutex held. Null when libcanberra cannot even make a context; the
// driver is opened lazily by the first play, and a play that finds no device
// simply fails inside libcanberra.
ca_context* context()
{
    if (!g_contextTried) {
        g_contextTried = true;
        if (ca_context_create(&g_context) != CA_SUCCESS) {
            g_context = nullptr;
        } else {
            ca_context_change_props(g_context, CA_PROP_APPLICATION_NAME, "Vidlark", CA_PROP_APPLICATION_ID,
                                    "vidlark", nullptr);
        }
    }
    return g_context;
}

} // namespace

bool playSoundFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    std::lock_guard lock(g_mutex);
    g_requests_Sounds.push_back({SoundKind::File, path});
    if (currentDisplayKind() != DisplayKind::Qt)
        return true;
    if (ca_context* c = context()) {
        ca_context_cancel(c, kFileSoundId);
        // The result is not a failure of ours: no device, no sound.
        ca_context_play(c, kFileSoundId, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr);
    }
    return true;
}

QString messageBoxSoundId(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Critical:
        return QStringLiteral("dialog-error");
    case MessageBoxIcon::Question:
        return QStringLiteral("dialog-question");
    case MessageBoxIcon::Exclamation:
        return QStringLiteral("dialog-warning");
    case MessageBoxIcon::Information:
        return QStringLiteral("dialog-information");
    case MessageBoxIcon::None:
        break;
    }
    return QStringLiteral("bell");
}

void playMessageBoxSound(MessageBoxIcon icon)
{
    const QString id = messageBoxSoundId(icon);
    const QByteArray bytes = id.toUtf8();
    std::lock_guard lock(g_mutex);
    g_requests_Sounds.push_back({SoundKind::Event, id});
    if (currentDisplayKind() != DisplayKind::Qt)
        return;
    if (ca_context* c = context())
        ca_context_play(c, kEventSoundId, CA_PROP_EVENT_ID, bytes.constData(), CA_PROP_EVENT_DESCRIPTION,
                        "message box", nullptr);
}

std::vector<SoundRequest> recordedSoundRequests()
{
    std::lock_guard lock(g_mutex);
    return g_requests_Sounds;
}

void clearRecordedSoundRequests()
{
    std::lock_guard lock(g_mutex);
    g_requests_Sounds.clear();
}

} // namespace plat
