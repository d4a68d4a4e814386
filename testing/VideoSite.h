#pragma once
// A supported video site for the tests of the download road (header only):
// a local server plays the link-extraction service, whose answer for any
// page of the site names one media file, and the media host serving that
// file (slowly when a delay per piece is given). Every host name is routed
// to the server, and the plug-in asks the service there, while the object
// lives.
//
//     testing_support::VideoSite site(clip);
//     plugin->GetDownloadLink(testing_support::VideoSite::page(1)); // site.mediaLink()

#include <chrono>
#include <functional>
#include <string>

#include <QString>

#include "testing/HttpFixture.h"
#include "testing/ScopedEnv.h"

namespace testing_support {

class VideoSite {
public:
    // `heldAt`: the media file's transfer waits before a piece while it says so.
    explicit VideoSite(const QString& mediaFile, std::chrono::milliseconds pieceDelay = std::chrono::milliseconds(0),
                       std::function<bool(std::size_t offset)> heldAt = {})
        : m_connectTo("VIDLARK_CONNECT_TO", QStringLiteral("::") + QString::fromStdString(web.hostPort())),
          m_services("VIDLARK_LINK_SERVICES", QStringLiteral("extractor=http://extractor.test"))
    {
        web.on("/get/", {.body = "<a href=\"http://media.test/videos/clip.flv\">Download</a>"}, "extractor.test");
        web.on("/videos/clip.flv",
               {.contentType = "video/x-flv", .bodyFile = mediaFile.toStdString(), .pieceDelay = pieceDelay, .heldAt = std::move(heldAt)},
               "media.test");
    }

    // A page address of the site.
    static QString page(int n) { return QStringLiteral("http://www.facebook.com/video.php?v=%1").arg(n); }
    static QString mediaLink() { return QStringLiteral("http://media.test/videos/clip.flv"); }

    HttpFixture web;

private:
    ScopedEnv m_connectTo;
    ScopedEnv m_services;
};

} // namespace testing_support
