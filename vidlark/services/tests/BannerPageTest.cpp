// What the banner reads of a page: its first picture and the link around
// it, with scripts, styles and comments passed over and only http and https
// addresses taken, resolved against the page's address.

#include <chrono>

#include <gtest/gtest.h>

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
    // Each page is its piece repeated to 4 MiB, between a head and a tail.
    struct Shape {
        const char* name;
        const char* head;
        const char* piece;
        const char* tail;
        const char* image;
    };
    const Shape shapes[] = {
        {"unclosed script tags", "", "<script", "", ""},
        {"an unclosed script element", "<script>", "<a href=x><img src=/x.png>", "", ""},
        {"near endings of a script", "<script>", "</scrip </script x", "", ""},
        {"unclosed comments", "", "<!--", "", ""},
        {"unclosed tags", "", "<a ", "", ""},
        {"bare brackets", "", "<", "", ""},
        {"many tags, the picture last", "", "<a href=/l><b>x</b></a>", "<img src=/end.png>", "http://ads.test/end.png"},
        {"pictures of other schemes", "", "<img src=\"javascript:x\">", "", ""},
        {"pictures without a host", "", "<img src=http:///>", "<img src=/late.png>", ""},
        {"one tag of many attributes", "<img", " a=b c='d' e=\"f\"", " src=/many.png>", "http://ads.test/many.png"},
        {"an unclosed quote", "<img src=\"", "x", ">", ""},
    };
    constexpr qsizetype kPage = 4 * 1024 * 1024;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const QString piece = QString::fromUtf8(shape.piece);
        const QString tail = QString::fromUtf8(shape.tail);
        QString page = QString::fromUtf8(shape.head);
        page.reserve(kPage);
        while (page.size() + piece.size() + tail.size() <= kPage)
            page += piece;
        page += tail;
        const auto start = std::chrono::steady_clock::now();
        const auto found = PrimeiraImagem(page, QStringLiteral("http://ads.test/page.html"));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(found.image, QString::fromUtf8(shape.image));
        // Well under a second even in the sanitizer build; a pass that
        // starts again at each "<" takes minutes.
        EXPECT_LT(elapsed, std::chrono::seconds(1));
    }
}
