#pragma once
// The main video site on a loopback server, as the preview program meets it:
// the embedded-player page of one video, the site's video-info service
// listing that video's one stream, and the stream itself on the same
// server. Every host reaches the server (the connect-to option); the stream
// link names the server's own address, which the player uses as it is.

#include <string>

#include <QString>
#include <QUrl>

#include "testing/HttpFixture.h"

namespace glimratest {

inline std::string percentEncoded(const std::string& text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

struct VideoSite {
    testing_support::HttpFixture web;

    // The address the main program hands the preview program.
    static QString pageAddress() { return QStringLiteral("http://www.youtube.com/v/abcdefghijk"); }
    // The value of VIDLARK_CONNECT_TO that sends every host to the server.
    QString connectTo() const { return QStringLiteral("::") + QString::fromStdString(web.hostPort()); }
    // The stream's address as the info service lists it.
    std::string streamAddress() const { return web.url("/videoplayback?id=clip&itag=18"); }

    // The info service's answer that lists the stream.
    std::string infoListingTheStream(const std::string& type = "video/mp4") const
    {
        const std::string entry = "url=" + percentEncoded(streamAddress()) + "&quality=medium&type=" + percentEncoded(type)
            + "&itag=18";
        return "status=ok&url_encoded_fmt_stream_map=" + percentEncoded(entry);
    }
    // The stream serves `file` as `type`.
    void streamServes(const std::string& file, const std::string& type = "video/mp4")
    {
        web.on("/videoplayback", {.contentType = type, .bodyFile = file});
    }
    // The info service lists the stream; the stream serves `file` as `type`.
    void servesStream(const std::string& file, const std::string& type = "video/mp4")
    {
        web.on("/get_video_info", {.body = infoListingTheStream(type)}, "www.youtube.com");
        streamServes(file, type);
    }
    // The info service knows no stream of the video.
    void listsNoStream() { web.on("/get_video_info", {.body = "status=fail&reason=none"}, "www.youtube.com"); }

    // GET requests the stream got (header checks are HEAD requests).
    std::size_t streamReads() const
    {
        std::size_t n = 0;
        for (const auto& r : web.requestsFor("/videoplayback"))
            n += r.method == "GET" ? 1 : 0;
        return n;
    }
};

} // namespace glimratest
