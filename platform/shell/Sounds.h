#pragma once
// Sounds: a WAV file, played without waiting, and the system sounds of the
// message-box icons, both through libcanberra with the freedesktop sound
// theme. Where there is no audio device nothing is heard and nothing fails.
//
// Every request is recorded, in order, so tests can see what would have been
// heard. On the headless display (the tests' display) requests are only
// recorded: a test run on a desktop makes no noise.

#include <vector>

#include <QString>

namespace plat {

// The icon part of a message-box style, with the runtime's numbers.
enum class MessageBoxIcon : int {
    None = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

enum class SoundKind {
    File,  // `name` is the path of the file
    Event, // `name` is the sound-theme event id ("dialog-warning")
};

struct SoundRequest {
    SoundKind kind = SoundKind::File;
    QString name;

    bool operator==(const SoundRequest&) const = default;
};

// Starts playing the file and returns at once; a sound of this kind still
// playing is cut off, as the system's simple sound call does. False when the
// file does not exist (nothing is recorded then); true otherwise, whether or
// not a device plays it.
bool playSoundFile(const QString& path);

// The theme's event id for an icon: "dialog-error", "dialog-question",
// "dialog-warning", "dialog-information", and "bell" for a box without icon.
QString messageBoxSoundId(MessageBoxIcon icon);
// Plays the system sound of that icon.
void playMessageBoxSound(MessageBoxIcon icon);

std::vector<SoundRequest> recordedSoundRequests();
void clearRecordedSoundRequests();

} // namespace plat
