#pragma once
// What the banner takes from an HTML page, in place of a web engine: the
// first picture of the page and the link that picture sits in. Comments,
// and elements whose content is text (scripts, styles, titles, text areas
// and the like), are passed over; no script ever runs. Addresses are
// resolved against the page's base (its first <base href>, else its own
// address); only http and https addresses are taken.

#include <QString>

namespace vidlark {

struct BannerPageImage {
    QString image; // empty when the page holds no usable picture
    QString link;  // the address of the link around it, empty when none
};

BannerPageImage PrimeiraImagem(const QString& html, const QString& pageUrl);

} // namespace vidlark
