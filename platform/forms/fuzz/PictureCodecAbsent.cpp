// The form runtime's picture-file codec as the fuzz builds see it: no Qt
// Gui there, so no PNG decoding or encoding. The picture loader under test
// does not use it.
#include "platform/forms/PictureCodec.h"

namespace plat::forms {

std::optional<plat::Surface> decodePictureFile(const QByteArray&) { return std::nullopt; }

QByteArray encodePng(const plat::Surface&) { return {}; }

} // namespace plat::forms
