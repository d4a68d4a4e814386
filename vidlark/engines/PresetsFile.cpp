/*
 * Reads the file within a size limit, parses it into a DOM and walks the tree twice: by tag name
 * for the presets, then by position under the root for the labels. The two lists need not match in
 * length or index, since the first walk finds `library` elements at any depth and the second takes
 * whatever elements stand directly under the root.
 */
#include "vidlark/engines/PresetsFile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>

namespace vidlark {

namespace {

// Far beyond any presets file; a bigger one is not read into memory.
constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// A missing child gives a null element, whose text is empty, so absent and blank read alike.
QString childText(const QDomElement& element, const QString& name)
{
    return element.firstChildElement(name).text().trimmed();
}

} // namespace

std::optional<PresetsDocument> LerArquivoPresets(const QString& path, QString* error)
{
    auto fail = [&](const QString& text) -> std::optional<PresetsDocument> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > kMaxFileBytes)
        return fail(QStringLiteral("arquivo grande demais"));
    // Asks for one byte over the limit, so a file that grew after the size check is still refused:
    // 8388608 bytes pass, 8388609 do not.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return fail(QStringLiteral("arquivo grande demais"));

    // The DOM reader loads no external entity or document type.
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, false, &message, &line, &column))
        return fail(QStringLiteral("%1 (linha %2, coluna %3)").arg(message).arg(line).arg(column));

    PresetsDocument result;
    const QDomNodeList libraries = document.elementsByTagName(QStringLiteral("library"));
    result.presets.reserve(static_cast<size_t>(libraries.size()));
    for (int i = 0; i < libraries.size(); ++i) {
        const QDomElement library = libraries.at(i).toElement();
        Preset preset;
        preset.label = childText(library, QStringLiteral("label"));
        preset.conversor = childText(library, QStringLiteral("conversor"));
        preset.params = childText(library, QStringLiteral("params"));
        preset.extension = childText(library, QStringLiteral("extension"));
        preset.category = childText(library, QStringLiteral("category"));
        result.presets.push_back(std::move(preset));
    }

    for (QDomElement entry = document.documentElement().firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        std::vector<QDomElement> children;
        for (QDomElement child = entry.firstChildElement(); !child.isNull() && children.size() < 4;
             child = child.nextSiblingElement())
            children.push_back(child);
        // The empty entry holds the place, so index i stays the i-th element under the root.
        // Children label, conversor, params, category in that order give "[Audio] MP3 192Kbps".
        if (children.size() < 4)
            result.labelsByPosition << QString();
        else
            result.labelsByPosition << QLatin1Char('[') + children[3].text().trimmed() + QStringLiteral("] ")
                                           + children[0].text().trimmed();
    }
    return result;
}

} // namespace vidlark
