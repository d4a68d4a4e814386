#pragma once
// Pages the main program fetches itself (outside the plug-in): a page as
// text, and the title of a video page. Every failure ends in an empty text.

#include <QString>

namespace vidlark {

// The page's text: two attempts for a page that answers only blanks; a
// redirected page is fetched again at its final address (twice at most).
QString ObterPagina(const QString& Url);
// The page's text by a bodiless POST (two attempts), the message loop
// running meanwhile.
QString ObterPaginaXMLHTTP(const QString& Url);
// The page's <title>, made usable as a file name. Addresses of the main
// video site are looked up at its watch page for the same video.
QString ObterTituloVideo(const QString& Url);

} // namespace vidlark
