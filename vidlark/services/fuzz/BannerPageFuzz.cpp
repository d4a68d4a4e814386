// libFuzzer target: a banner's page, read for its first picture and the
// link around it. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include "vidlark/services/BannerPage.h"

namespace {

bool usableAddress(const QString& address)
{
    return address.isEmpty() || address.startsWith(QStringLiteral("http://")) || address.startsWith(QStringLiteral("https://"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const vidlark::BannerPageImage found = vidlark::PrimeiraImagem(page, QStringLiteral("http://ads.test/banners/page.html"));
    // Only http and https addresses come out, and a link only with a picture.
    if (!usableAddress(found.image) || !usableAddress(found.link) || (found.image.isEmpty() && !found.link.isEmpty()))
        __builtin_trap();
    return 0;
}
