#pragma once
// Data projects as ISO 9660 images on libisofs: the image of a project
// tree, its size, and the stream of its bytes for a file or a drive. Names
// go on the disc three times: ISO 9660 level 3, Joliet and Rock Ridge (with
// plain permissions and no owner). Every time stamp of the volume is the
// one the caller gives, so writing the same image twice gives the same bytes.

#include <ctime>
#include <memory>

#include <QString>

#include "platform/disc/ProjectTree.h"
#include "platform/runtime/Errors.h"

struct burn_source;
struct Iso_Image;

namespace plat::disc {

// Shared ownership of a libisofs image.
using IsoImagePtr = std::shared_ptr<Iso_Image>;

Result<IsoImagePtr> buildIsoImage(const ProjectTree& tree);
// The stream of the image's bytes with that label and stamp (null on
// failure, with the reason in `error`). The caller frees it with
// burn_source_free, after calling its cancel when it stops early.
burn_source* isoImageStream(const IsoImagePtr& image, const QString& label, std::time_t stamp, QString* error);
// The image's size in bytes; -1 when it cannot be told.
int64_t isoImageBytes(const IsoImagePtr& image, const QString& label, std::time_t stamp);

} // namespace plat::disc
