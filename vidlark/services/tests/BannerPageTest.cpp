// What the banner reads of a page: its first picture and the link around
// it, with comments and the elements that hold text passed over and only
// http and https addresses taken, resolved against the page's base.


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
        // The content of a title or a text area is text, whatever it holds.
        {"<title>Oferta <img src=/t.png></title><img src=/real.png>", "http://ads.test/real.png", ""},
        {"<TEXTAREA rows=2><a href=/x><img src=/t.png></a></textarea ><img src=r.png>", "http://ads.test/banners/r.png", ""},
        {"<SCRIPT>document.write('<img src=/s.png>')</Script><img src=/after.png>", "http://ads.test/after.png", ""},
        // A ">" inside a quoted value belongs to the value.
        {"<a href=\"/go?de=1>2\"><img alt='a > b' src=\"/q.png\"></a>", "http://ads.test/q.png", "http://ads.test/go?de=1%3E2"},
        // The first base with an address resolves what follows it.
        {"<base href=\"http://cdn.test/b/\"><a href=go><img src=x.png></a>", "http://cdn.test/b/x.png", "http://cdn.test/b/go"},
        {"<base target=_top><base href=/outra/><base href=http://two.test/><img src=y.png>", "http://ads.test/outra/y.png", ""},
        // Only http and https results count, whatever the base.
        {"<base href=\"ftp://f.test/\"><img src=w.png><img src=https://ok.test/w.png>", "https://ok.test/w.png", ""},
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
