#pragma once
// The burner's nine project types and the rules that hang on them: the item
// of the project list (text, project number, conversion preset, colour),
// which types are DVD video, audio or the audio CD, and the file types
// each type takes.

#include <array>
#include <cstdint>

#include <QString>

namespace vidlark::burner {

struct ProjectType {
    int32_t number;     // ItemData
    const char* text;   // the item the user sees
    const char* preset; // ItemTag: the conversion preset
    bool dvd;
};

// In the order of the list.
const std::array<ProjectType, 9>& ProjectTypes();

// The preset of the audio-CD project, compared literally.
inline constexpr const char* AudioCdPreset = "[Audio] Wav for CD";
// Item colours (OLE 0x00BBGGRR): green for DVD, purple for the others.
inline constexpr int32_t DvdItemColour = 0x008000;
inline constexpr int32_t OtherItemColour = 0xC000C0;

bool isDvdProject(int32_t number);
bool isAudioProject(int32_t number);
bool isAudioCd(const QString& preset);

// Whether a file of that path may go into a project of that number (by its
// extension, any case; a path without "." never).
bool TipoArquivoSuportado(const QString& path, int32_t project);
// The open dialog's filter and title for a project of that number.
QString openFilter(int32_t project);
QString openTitle(int32_t project);

} // namespace vidlark::burner
