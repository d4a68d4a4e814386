// vidlark_services_artwork <folder>: draws the pictures of the services'
// windows into the folder of their form files and puts the bytes a form
// holds itself into its form file (the checked-in files are made so).

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/forms/PictureCodec.h"
#include "vidlark/services/artwork/ServicesArtwork.h"

namespace {

// QSaveFile writes to a temporary file and replaces the target at commit(). The chain stops at the
// first failure, so a short write never reaches commit() and the old file stays as it was.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Returns false, leaving the form file untouched, when it cannot be opened or has no control of
// that name. Text that is not valid JSON ends the same way, because it parses to an empty object
// without controls.
bool putBytes(const QDir& root, const vidlark::artwork::FormBytes& piece)
{
    const QString path = root.filePath(piece.form + QStringLiteral(".json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject form = QJsonDocument::fromJson(file.readAll()).object();
    // Closed before writeFile() replaces the same path; Windows may refuse to replace an open
    // file.
    file.close();
    QJsonArray controls = form.value(QStringLiteral("controls")).toArray();
    bool found = false;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QJsonObject control = controls[i].toObject();
        if (control.value(QStringLiteral("name")).toString() != piece.control)
            continue;
        // Qt's JSON containers hand out copies, so the change must be put back step by step:
        // properties into the control, the control into the array, the array into the form.
        QJsonObject properties = control.value(QStringLiteral("properties")).toObject();
        properties.insert(piece.property, QJsonObject{{QStringLiteral("bytes"), QString::fromLatin1(piece.bytes.toBase64())}});
        control.insert(QStringLiteral("properties"), properties);
        controls[i] = control;
        found = true;
    }
    if (!found)
        return false;
    form.insert(QStringLiteral("controls"), controls);
    return writeFile(path, QJsonDocument(form).toJson(QJsonDocument::Indented));
}

} // namespace

// Exits with 2 for wrong arguments and 1 at the first failure; whatever was written before that
// stays. The count covers picture files and form properties alike.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vidlark_services_artwork <folder of the form files>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    int written = 0;
    for (const auto& picture : vidlark::artwork::pictureFiles()) {
        if (!writeFile(root.filePath(picture.file), plat::forms::encodePng(picture.pixels))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(picture.file));
            return 1;
        }
        ++written;
    }
    for (const auto& piece : vidlark::artwork::formBytes()) {
        if (!putBytes(root, piece)) {
            std::fprintf(stderr, "cannot put %s.%s into %s.json\n", qPrintable(piece.control), qPrintable(piece.property),
                         qPrintable(piece.form));
            return 1;
        }
        ++written;
    }
    std::printf("%d pictures written to %s\n", written, qPrintable(root.path()));
    return 0;
}
