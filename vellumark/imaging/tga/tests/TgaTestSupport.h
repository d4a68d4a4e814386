#pragma once
// ImageMagick's decoding of a TGA file for the TGA tests.

#include <optional>

#include "testing/ImageTools.h"

namespace tga_test {

// ImageMagick keeps a TGA's stored row order and applies the origin the file
// names only on request; grey files come out as colour too.
inline std::optional<testing_support::ToolImage> magickDecodeOriented(const QString& path)
{
    const auto out = testing_support::runImageTool(QStringLiteral("convert"),
                                                   {path, QStringLiteral("-auto-orient"), QStringLiteral("-alpha"), QStringLiteral("on"),
                                                    QStringLiteral("-type"), QStringLiteral("TrueColorAlpha"), QStringLiteral("-depth"),
                                                    QStringLiteral("8"), QStringLiteral("pam:-")});
    return out ? testing_support::parseNetpbm(*out) : std::nullopt;
}

} // namespace tga_test
