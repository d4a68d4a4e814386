// The main video site's rule: the video identifier, the video-info
// service's stream map, and the choice of the stream by the caller's wishes.
#include "linkwell/Plugin.h"

#include <array>

#include <QRegularExpression>

#include "linkwell/SiteTable.h"
#include "linkwell/VideoId.h"

namespace linkwell {

namespace {

constexpr int kMaxRetries = 20;
constexpr int kSlots = 1000;
// Streams tried from one video-info answer: the answer chooses the
// addresses we send header requests to, so it does not choose how many.
// The site lists a few dozen at most.
constexpr int kMaxStreamsPerAnswer = 64;

const std::vector<int>& hdOrder()
{
    static const std::vector<int> order{37, 46, 22, 45, 35, 18, 44, 38, 34, 43, 6, 5};
    return order;
}

// g++ 12 at -O3 takes the copy of the HD order into the vector for a copy
// out of bounds, inside its own header (stl_algobase.h's memmove): a false
// warning of that compiler's, known for inserts into a vector that may be
// empty. Only here, and only for g++ 12.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
std::vector<int> orderAfterWalk(bool want3d, bool wantHd)
{
    std::vector<int> order;
    if (want3d)
        order = {84, 102, 85, 82, 101, 100, 83};
    else if (!wantHd)
        order = {18, 35, 34};
    order.insert(order.end(), hdOrder().begin(), hdOrder().end());
    return order;
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif

// The format number in front of "|": its leading digits.
int formatNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,4})(?!\\d)"));
    const auto match = digits.match(text);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toInt();
}

} // namespace

QString Plugin::FindVideoId(const QString& Url)
{
    return FindMainSiteVideoId(Url, [this](const QString& page) { return GetPage(page); });
}

QString Plugin::GetVideoInfoLink(const QString& Url)
{
    const QString id = FindVideoId(Url);
    const bool want3d = Url.contains(u"&3d=true");
    const bool wantHd = Url.contains(u"&fmt=");
    const int atOnce = want3d ? 84 : wantHd ? 37 : 18;
    const QString infoUrl = endpoint(Endpoint::MainVideoSite)
        + QStringLiteral("/get_video_info?splay=1&ps=trueview-instream&video_id=") + id
        + QStringLiteral("&asv=3&adformat=1_2_1&eurl=&el=&hl=pt_BR");

    std::array<QString, kSlots> streams; // by format number
    auto best = [&] {
        for (const int format : orderAfterWalk(want3d, wantHd))
            if (!streams[static_cast<size_t>(format)].isEmpty())
                return streams[static_cast<size_t>(format)];
        return QString();
    };

    const QString mapMarker = QStringLiteral("url_encoded_fmt_stream_map=");
    for (int retries = 0;; ++retries) {
        if (m_cancelled)
            return {};
        const QString answer = GetPage(infoUrl);
        const qsizetype at = answer.lastIndexOf(mapMarker);
        const QString map = at < 0 ? QString() : answer.mid(at + mapMarker.size());
        bool again = false;
        int tried = 0;
        for (const QString& piece : map.split(QStringLiteral("url%3D"))) {
            if (m_cancelled)
                return {};
            QString entry = UrlDecode(piece);
            entry.replace(QStringLiteral("sig="), QStringLiteral("signature="));
            entry = UrlDecode(entry);
            if (entry.contains(u"videoplayback?")) {
                if (tried++ == kMaxStreamsPerAnswer)
                    break;
                const QString stream = ParseStreamMap(entry);
                if (m_cancelled)
                    return {};
                if (stream.isEmpty()) {
                    // A dead stream: ask the service again. Once the retries
                    // are spent, the streams already tested still count.
                    if (retries >= kMaxRetries)
                        return best();
                    again = true;
                    break;
                }
                const qsizetype bar = stream.indexOf(u'|');
                const int format = formatNumber(stream.left(bar));
                if (format >= 0 && format < kSlots)
                    streams[static_cast<size_t>(format)] = stream.mid(bar + 1);
            }
            if (!streams[static_cast<size_t>(atOnce)].isEmpty())
                return streams[static_cast<size_t>(atOnce)];
            pump();
        }
        if (!again)
            return best();
    }
}

QString Plugin::ParseStreamMap(const QString& Entry) const
{
    const QStringList parts = Entry.split(u'?');
    const QString base = parts.value(0);
    const QString query = parts.value(1);

    QString firstFormat;
    QString secondFormat;
    QStringList others;
    if (!query.isEmpty()) {
        for (const QString& parameter : query.split(u'&')) {
            const QString lower = parameter.toLower();
            if (lower.contains(u"itag=")) {
                if (firstFormat.isEmpty())
                    firstFormat = parameter;
                else
                    secondFormat = parameter;
            } else if (!lower.contains(u"type=") && !lower.contains(u"fallback_host=")) {
                others << parameter;
            }
        }
    }

    QString result;
    for (const QString& format : {firstFormat, secondFormat}) {
        if (m_cancelled)
            break;
        const QString candidate = base + u'?' + format + u'&' + others.join(u'&');
        const auto response = freshClient()->head(candidate);
        if (response && response->statusCode() == 200) {
            QString number = format;
            number.remove(QStringLiteral("itag="), Qt::CaseInsensitive);
            result = number + u'|' + candidate;
        }
        pump();
    }
    return result;
}

} // namespace linkwell
