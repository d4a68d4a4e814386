#pragma once
// Image lists taken from the text form of a form or user-control file of
// the host's design environment: each common-controls image-list block
// becomes a new list keyed by its image size ("16x16", "16x16(1)" ...),
// its pictures read from the binary side file the text names, with their
// keys and tags. The text is Windows-1252.
//
// Outside data throughout: the side file is only ever the last path
// component of the name the text gives, beside the form file; key and tag
// lines count only for an image within the declared number; a record
// longer than the rest of the side file adds no image; the image size
// starts afresh in every block.

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

namespace vellumark {
class cImageList;
class cImageLists;
}

namespace vellumark::imagelists {

// The bytes of the side file of that bare name, or nothing when it cannot be read.
using SideFileReader = std::function<std::optional<QByteArray>(const QString& fileName)>;

// The last list made; null when none was.
std::shared_ptr<cImageList> importFormImageLists(cImageLists& lists, const QByteArray& formText, const SideFileReader& sideFile);

// The same from the file at `path`, its side file looked for beside it.
std::shared_ptr<cImageList> ImportFormImageList(cImageLists& lists, const QString& path);

} // namespace vellumark::imagelists
