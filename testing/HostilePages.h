#pragma once
// Pages of 4 MiB in the shapes that make a naive reader of markup slow
// (tags, scripts, comments and quotes left open, many tags, pictures that
// are no address), for the banner page's test and benchmark: each is its
// head, its piece repeated, and its tail, with the picture a banner should
// find in it.

#include <QString>

namespace testing_support {

struct HostilePage {
    const char* name;
    const char* head;
    const char* piece;
    const char* tail;
    const char* image; // the picture's address against http://ads.test/page.html
    // libxml2's HTML parser reads it in reasonable time and finds the same.
    bool parserAgrees;
};

inline constexpr HostilePage kHostilePages[] = {
    {"UnclosedScriptTags", "", "<script", "", "", true},
    {"UnclosedScriptElement", "<script>", "<a href=x><img src=/x.png>", "", "", true},
    {"NearScriptEndings", "<script>", "</scrip </script x", "", "", true},
    {"UnclosedComments", "", "<!--", "", "", true},
    {"UnclosedTags", "", "<a ", "", "", true},
    {"BareBrackets", "", "<", "", "", true},
    {"ManyTagsPictureLast", "", "<a href=/l><b>x</b></a>", "<img src=/end.png>", "http://ads.test/end.png", true},
    {"PicturesOfOtherSchemes", "", "<img src=\"javascript:x\">", "", "", true},
    {"QuotedBrackets", "", "<a title=\"a>b\" href='/l>'>x</a>", "<img src=/end.png>", "http://ads.test/end.png", true},
    // A banner's picture comes early: past a few hundred unusable ones the
    // page is given up (a parser reads on and finds the last).
    {"PicturesWithoutAHost", "", "<img src=http:///>", "<img src=/late.png>", "", false},
    // The parser compares each attribute with all before it.
    {"OneTagOfManyAttributes", "<img", " a=b c='d' e=\"f\"", " src=/many.png>", "http://ads.test/many.png", false},
    {"AnUnclosedQuote", "<img src=\"", "x", ">", "", false},
};

inline QString hostilePage(const HostilePage& shape, qsizetype size = 4 * 1024 * 1024)
{
    const QString piece = QString::fromUtf8(shape.piece);
    const QString tail = QString::fromUtf8(shape.tail);
    QString page = QString::fromUtf8(shape.head);
    page.reserve(size);
    while (page.size() + piece.size() + tail.size() <= size)
        page += piece;
    return page + tail;
}

} // namespace testing_support
