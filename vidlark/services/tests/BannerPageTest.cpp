// What the banner reads of a page: its first picture and the link around
// it, with scripts, styles and comments passed over and only http and https
// addresses taken, resolved against the page's address.


#include <gtest/gtest.h>

#include "testing/HostilePages.h"
#include "vidlark/services/BannerPage.h"

using vidlark::PrimeiraImagem;

TEST(BannerPage, TheFirstPictureAndItsLink)
{
    const QString page = QStringLiteral("http://ads.test/banners/page.html");
    struct Case {
        const char* html;
        const char* image;
        const char* link;
    };
    const Case cases[] = {
        {"<img src=\"/a.png\">", "http://ads.test/a.png", ""},
        {"<a href='promo?x=1&amp;y=2'><IMG SRC=b.gif></a>", "http://ads.test/banners/b.gif", "http://ads.test/banners/promo?x=1&y=2"},
        {"<a href=\"/one\">text</a><img src=\"c.png\">", "http://ads.test/banners/c.png", ""},
        {"<script>var s='<img src=\"/x.png\">';</script><style>img{}</style><!-- <img src=/y.png> --><img src=/z.png>",
         "http://ads.test/z.png", ""},
        {"<noscript><img src=/n.png></noscript><img src=https://cdn.test/d.png>", "https://cdn.test/d.png", ""},
        {"<img src=\"javascript:alert(1)\"><img src=\"data:image/png;base64,AAAA\"><img src=\"ftp://f.test/e.png\"><img src=//g.test/f.png>",
         "http://g.test/f.png", ""},
        {"<a href=\"javascript:go()\"><img src=/h.png></a>", "http://ads.test/h.png", ""},
        {"<img alt=\"no source\"><p>no picture</p>", "", ""},
        {"<script>never closed <img src=/i.png>", "", ""},
        {"<img src=\"", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        const auto found = PrimeiraImagem(QString::fromUtf8(c.html), page);
        EXPECT_EQ(found.image, QString::fromUtf8(c.image));
        EXPECT_EQ(found.link, QString::fromUtf8(c.link));
    }
}

TEST(BannerPage, HostilePagesOfFourMegabytesAreReadInOnePass)
{
    for (const testing_support::HostilePage& shape : testing_support::kHostilePages) {
        SCOPED_TRACE(shape.name);
        // Its time is the benchmark's to measure (bench_banner_page); a
        // pass that starts again at each "<" would take hours here and end
        // the test at its time limit.
        const QString page = testing_support::hostilePage(shape);
        const auto found = PrimeiraImagem(page, QStringLiteral("http://ads.test/page.html"));
        EXPECT_EQ(found.image, QString::fromUtf8(shape.image));
    }
}
