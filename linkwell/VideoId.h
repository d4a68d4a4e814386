#pragma once
// The main video site's identifier of a page address, shared by the
// plug-in's resolver and the main program's title lookup.

#include <functional>

#include <QString>

namespace linkwell {

// The identifier of a watch, player, embed, channel or short-link address of
// the main video site; empty for other addresses. A channel address ("/user/")
// without "?v=" names its video only in its page, which `fetchPage` fetches.
QString FindMainSiteVideoId(const QString& url, const std::function<QString(const QString&)>& fetchPage);

} // namespace linkwell
