#pragma once
// The conversion presets file (Config/mwrapper.xml): an XML document whose
// root holds one `library` element per preset, each with the child elements
// `label` (first), `conversor`, `params`, `category` (fourth) and
// `extension`. A preset's display label is "[" + category + "] " + label;
// the category "Audio" marks the audio presets. Element texts are taken
// with blanks around them removed.
//
//     <presets>
//       <library>
//         <label>MP3 192Kbps</label>
//         <conversor>ffmpeg</conversor>
//         <params>-vn -c:a libmp3lame -b:a 192k</params>
//         <category>Audio</category>
//         <extension>mp3</extension>
//       </library>
//     </presets>

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace vidlark {

struct Preset {
    QString label;
    QString conversor; // the converter program's file name
    QString params;    // its arguments between the input and the output
    QString extension; // of the converted file, without the dot
    QString category;

    QString displayLabel() const { return QLatin1Char('[') + category + QStringLiteral("] ") + label; }
};

struct PresetsDocument {
    // Every `library` element, in document order, its children found by name.
    std::vector<Preset> presets;
    // For each element inside the root, in order: "[" + the text of its
    // fourth child element + "] " + the text of its first (the quick check
    // by position that VerificaFormato makes); empty for an element with
    // fewer than four children.
    QStringList labelsByPosition;
};

// Reads the file; the error text (`error`, when given) when it is missing,
// larger than a presets file can be, or not well-formed XML.
std::optional<PresetsDocument> LerArquivoPresets(const QString& path, QString* error = nullptr);

} // namespace vidlark
