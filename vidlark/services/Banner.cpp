/*
 * Shows the picture of a web page, fitted on white in a panel with a one-pixel border, or a seal
 * loaded from a file while the page is out of view. Ativar, RefreshUrl and Voltar go through
 * navigate, which posts fetch to the message loop; fetch builds a Page, stores it as the current
 * one and calls redraw. The loop goes on while replies are read and pictures decoded, so the
 * banner may be destroyed or sent elsewhere in the meantime. The shared m_alive flag and the
 * number in m_navigation tell a waiting fetch to give up before it touches members again.
 */
#include "vidlark/services/Banner.h"

#include <chrono>
#include <functional>
#include <future>
#include <optional>

#include <QFileInfo>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PropertyBag.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Errors.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/button/HandCursor.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/services/BannerPage.h"
#include "vidlark/services/BannerPicture.h"
#include "vidlark/services/BannerPictureHeader.h"

namespace vidlark {

namespace {

// Registered during static initialisation, so that the control can be created from its class name.
const bool registeredBanner = plat::forms::ControlRegistry::global().add(
    QString::fromLatin1(Banner::ClassName), [] { return std::make_unique<Banner>(); });

constexpr plat::forms::OleColor kWhite = 0xFFFFFF;
// A banner's page, or its picture, is never larger than this: a larger
// reply is refused whole.
constexpr std::int64_t kLargestBannerReply = 2 * 1024 * 1024;
// A picture may have up to this many times the pixels of the panel it is
// fitted into (four times its width and height), and never fewer than
// kSmallestPictureBound.
constexpr std::int64_t kPanelsInAPicture = 16;
// 65,536 pixels, which keeps a very small panel from refusing ordinary pictures.
constexpr std::int64_t kSmallestPictureBound = 256 * 256;

// `work` run on a thread of its own while the loop goes on; none once
// `stale` (the banner gone or sent elsewhere). The future then waits for
// the work, which the bounds of pages and pictures keep short.
template <class Work>
auto runApart(Work work, const std::function<bool()>& stale) -> std::optional<decltype(work())>
{
    // The thread owns `work`, so whatever it needs should be captured by value: the loop below can
    // destroy the banner while it runs.
    std::future<decltype(work())> running = std::async(std::launch::async, std::move(work));
    while (running.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        plat::DoEvents();
        // Asked straight after DoEvents, the only place here where the banner can change. A result
        // returned below therefore belongs to a navigation that is still current.
        if (stale())
            return std::nullopt;
    }
    // An exception thrown by the work is thrown again here, on the caller's thread.
    return running.get();
}

std::span<const uint8_t> bytesOf(const QByteArray& bytes)
{
    // A view, not a copy: it holds only while the byte array lives unchanged.
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// Premultiplied `over` on an opaque `under`.
uint32_t overWhite(uint32_t over)
{
    // The white that shows through is added to each channel. Half-transparent black, 0x80000000,
    // leaves a cover of 127 and becomes 0xFF7F7F7F. The cap at 255 below keeps a channel larger
    // than its alpha from spilling into the next one.
    const uint32_t cover = 255 - (over >> 24);
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16})
        out |= qMin(255u, ((over >> shift) & 0xFF) + cover) << shift;
    return out;
}

// `picture` scaled to fit into w x h (its proportions kept), centred on
// `target`, by area sampling.
void drawFitted(plat::Surface& target, const plat::Surface& picture)
{
    const int w = target.width(), h = target.height();
    if (picture.isNull() || w <= 0 || h <= 0)
        return;
    // The smaller ratio makes both sides fit. A 320x240 picture in a 468x60 panel has ratios
    // 1.4625 and 0.25, so it is drawn 80x60, with 194 pixels free on its left.
    const double scale = std::min(double(w) / picture.width(), double(h) / picture.height());
    // At least one pixel each way, so that a very thin picture does not vanish.
    const int dw = std::max(1, int(picture.width() * scale + 0.5));
    const int dh = std::max(1, int(picture.height() * scale + 0.5));
    const int left = (w - dw) / 2, top = (h - dh) / 2;
    for (int y = 0; y < dh; ++y) {
        // The source rows that target row y covers, the end excluded: 240 rows drawn on 60 give
        // rows 4 to 7 for y = 1. When enlarging, both ends may fall on the same row, so the end is
        // pushed one further and the row is repeated. The 64-bit product cannot overflow.
        const int sy0 = int(int64_t(y) * picture.height() / dh);
        const int sy1 = std::max(sy0 + 1, int(int64_t(y + 1) * picture.height() / dh));
        uint32_t* out = target.row(top + y);
        for (int x = 0; x < dw; ++x) {
            const int sx0 = int(int64_t(x) * picture.width() / dw);
            const int sx1 = std::max(sx0 + 1, int(int64_t(x + 1) * picture.width() / dw));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint32_t p = picture.pixel(sx, sy);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            // At least 1, because both ranges hold at least one pixel. Adding half of it before
            // dividing rounds to the nearest value.
            const uint64_t n = uint64_t(sy1 - sy0) * uint64_t(sx1 - sx0);
            uint32_t p = 0;
            for (int c = 0; c < 4; ++c)
                p |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
            out[left + x] = overWhite(p);
        }
    }
}

// A header value holding a line break would make header lines of its own.
bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

Banner::Banner()
{
    (void)registeredBanner;
}

// Posted tasks and running fetches hold their own share of this flag, so they can still read it
// once the banner is gone.
Banner::~Banner()
{
    *m_alive = false;
}

void Banner::UserControl_Initialize()
{
    // The control measures in pixels.
    setScaleMode(plat::forms::ScaleMode::Pixels);
    m_showBorder = true;
    // If the panel cannot be made, m_panel stays null, and resizing and drawing pass over it.
    m_panel = dynamic_cast<plat::forms::PictureBox*>(
        ControlsAdd(QStringLiteral("VB.PictureBox"), QStringLiteral("Picture2")));
    if (m_panel) {
        m_panel->setBorderStyle(0);
        m_panel->surface().setBackColor(kWhite);
        m_panel->setMouseIcon(vellumark::handCursor());
        m_panel->setMousePointer(pointers::Hand);
        m_panel->Click.connect([this] { Picture2_Click(); });
        m_panel->setVisible(true);
    }
}

void Banner::UserControl_InitProperties()
{
    AtualizarBorda();
}

void Banner::UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag)
{
    PropBag.ReadProperty(QStringLiteral("Url"), m_url, QString());
    PropBag.ReadProperty(QStringLiteral("UrlPadrao"), m_urlPadrao, QString());
    PropBag.ReadProperty(QStringLiteral("ShowBorder"), m_showBorder, true);
    setBackColor(PropBag.readColor(QStringLiteral("BorderColor"), kCorBorda));
    AtualizarBorda();
}

void Banner::UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const
{
    // Names and defaults match those in UserControl_ReadProperties; change them in both places
    // together.
    PropBag.WriteProperty(QStringLiteral("Url"), m_url, QString());
    PropBag.WriteProperty(QStringLiteral("UrlPadrao"), m_urlPadrao, QString());
    PropBag.WriteProperty(QStringLiteral("BorderColor"), BackColor(), kCorBorda);
    PropBag.WriteProperty(QStringLiteral("ShowBorder"), m_showBorder, true);
}

void Banner::UserControl_Resize()
{
    if (m_panel) {
        // One pixel is left free on each side, where the back colour shows as the border. Move
        // takes 15 units a pixel: a control 470 pixels wide gives a panel of 468, passed as 7020.
        const int w = std::max(0, int(ScaleWidth()) - 2), h = std::max(0, int(ScaleHeight()) - 2);
        m_panel->Move(15, 15, w * 15, h * 15);
    }
    // At run time a resize brings the page back into view.
    if (Ambient().UserMode)
        m_inView = true;
    else
        Desativar();
    redraw();
}

void Banner::UserControl_Show()
{
    if (!Ambient().UserMode)
        Desativar();
    AtualizarBorda();
}

void Banner::AtualizarBorda()
{
    // The border is only the back colour around the panel, so hiding it means painting it the
    // panel's white.
    setBackColor(m_showBorder ? kCorBorda : kWhite);
}

// Only stores the address; nothing is fetched until Ativar.
void Banner::setUrl(const QString& url)
{
    m_url = url;
    PropertyChanged(QStringLiteral("Url"));
}

void Banner::setUrlPadrao(const QString& url)
{
    m_urlPadrao = url;
    PropertyChanged(QStringLiteral("UrlPadrao"));
}

void Banner::setShowBorder(bool show)
{
    m_showBorder = show;
    PropertyChanged(QStringLiteral("ShowBorder"));
    AtualizarBorda();
}

void Banner::setBorderColor(plat::forms::OleColor colour)
{
    setBackColor(colour);
    PropertyChanged(QStringLiteral("BorderColor"));
}

void Banner::Ativar(const QString& referer)
{
    plat::guard(false, [&] {
        if (m_url.trimmed().isEmpty()) {
            Desativar();
            return false;
        }
        // The referer is sent as a header of the request, so it must stay on one line.
        if (holdsLineBreak(referer))
            return false; // refused: nothing is fetched
        // Only this route keeps the page being left in the history; refreshing and going back do
        // not add to it.
        navigate(m_url, referer, true);
        return true;
    });
}

void Banner::Desativar()
{
    // The page, the history and a fetch under way are kept; only what is shown and what a click
    // opens change.
    m_inView = false;
    redraw();
}

void Banner::RefreshUrl()
{
    if (!m_page.address.isEmpty())
        navigate(m_page.address, m_page.referer, false);
}

void Banner::Voltar()
{
    if (m_history.empty())
        return;
    // Copied before pop_back, which destroys the entry.
    const Page previous = m_history.back();
    m_history.pop_back();
    navigate(previous.address, previous.referer, false);
}

void Banner::CarregarSelo(const QString& Caminho)
{
    plat::guard(false, [&] {
        if (!vellumark::VL().VL_ArquivoExiste(Caminho, false))
            return false;
        const plat::forms::PictureRef picture = plat::forms::StdPicture::loadFile(Caminho);
        if (!picture || picture->pixels().isNull())
            return false; // not a picture: the seal stays
        m_selo = picture;
        redraw();
        return true;
    });
}

void Banner::Picture2_Click()
{
    plat::guard(false, [&] {
        vellumark::VL vl;
        // In view, a click opens the link found with the picture, or else the page's own address.
        // Out of view it opens UrlPadrao. Where the address is empty, nothing opens.
        if (m_inView && !m_page.address.isEmpty())
            return vl.VL_AbrirUrl(m_page.link.isEmpty() ? m_page.address : m_page.link);
        if (!m_inView && !m_urlPadrao.isEmpty())
            return vl.VL_AbrirUrl(m_urlPadrao);
        return false;
    });
}

void Banner::navigate(const QString& address, const QString& referer, bool keepHistory)
{
    // A new number makes every earlier navigation stale, whether it is still posted or already
    // fetching, so the last call wins.
    const int navigation = ++m_navigation;
    m_navigating = true;
    const std::shared_ptr<bool> alive = m_alive;
    // The fetch runs from the loop: the caller's handler goes on at once.
    plat::PostTask([this, alive, navigation, address, referer, keepHistory] {
        // The flag must be tested first: m_navigation is a member and may be read only while the
        // banner exists.
        if (*alive && navigation == m_navigation)
            fetch(navigation, address, referer, keepHistory);
    });
}

void Banner::fetch(int navigation, const QString& address, const QString& referer, bool keepHistory)
{
    const std::shared_ptr<bool> alive = m_alive;
    plat::HttpClient::Options options;
    options.requestTimeoutMs = kFetchTimeoutMs;
    options.connectTimeoutMs = std::min(kFetchTimeoutMs, options.connectTimeoutMs);
    options.maxTextBytes = kLargestBannerReply;
    plat::HttpClient client(options);
    // Reads the local copy of the flag before the member, for the same reason as in navigate.
    auto stale = [&] { return !*alive || navigation != m_navigation; };

    Page page{address, referer, QString(), nullptr};
    plat::HttpForm headers;
    headers.addHeader(QStringLiteral("Content-Type"), QStringLiteral("text/html"));
    if (!referer.isEmpty())
        headers.addHeader(QStringLiteral("Referer"), referer);
    const auto reply = client.sendBody(address, QByteArray(), headers, false);
    if (stale())
        return;
    // A failed request or another status skips this block but still ends as the current page,
    // without a picture: the panel turns white, while RefreshUrl can try the address again.
    if (reply && reply->statusCode() >= 200 && reply->statusCode() < 300) {
        // The bytes themselves decide whether the reply is a picture or a page, not its declared
        // type.
        if (readBannerPictureHeader(bytesOf(reply->body()))) {
            page.picture = pictureOf(reply->body(), stale);
        } else {
            // After a redirect, the address the page really came from is its base, and also the
            // referer for its picture.
            const QString base = client.finalRedirectUrl().isEmpty() ? address : client.finalRedirectUrl();
            const std::optional<BannerPageImage> found =
                runApart([answer = *reply, base] { return PrimeiraImagem(answer.bodyText(), base); }, stale);
            // No result means the navigation went stale, so no member may be touched. A page
            // without a picture does give a result, with an empty image.
            if (!found)
                return;
            page.link = found->link;
            if (!found->image.isEmpty()) {
                plat::HttpForm imageHeaders;
                imageHeaders.addHeader(QStringLiteral("Referer"), base);
                const auto image = client.sendBody(found->image, QByteArray(), imageHeaders, false);
                if (stale())
                    return;
                if (image && image->statusCode() >= 200 && image->statusCode() < 300)
                    page.picture = pictureOf(image->body(), stale);
            }
        }
        // pictureOf also gives null when it goes stale, so this must be asked again before the
        // members below are written.
        if (stale())
            return;
    }
    // Only the navigation that is still current gets here; a stale one leaves the flag to its
    // successor.
    m_navigating = false;
    // m_page is still the page being left. Before the first page its address is empty, and there
    // is nothing to keep.
    if (keepHistory && !m_page.address.isEmpty())
        m_history.push_back(m_page);
    m_page = page;
    redraw();
}

std::int64_t Banner::largestPicture() const
{
    // A 468x60 panel has 28,080 pixels and allows 449,280; a 118x30 one would allow only 56,640,
    // so the smallest bound applies. The 64-bit sides keep the product from overflowing.
    const std::int64_t w = std::max(0, int(ScaleWidth()) - 2), h = std::max(0, int(ScaleHeight()) - 2);
    return std::max(kSmallestPictureBound, kPanelsInAPicture * w * h);
}

std::shared_ptr<const plat::Surface> Banner::pictureOf(const QByteArray& bytes, const std::function<bool()>& stale)
{
    // Worked out before the thread starts, so that the decoder need not touch the control.
    const std::int64_t bound = largestPicture();
    const std::optional<BannerPictureHeader> header = readBannerPictureHeader(bytesOf(bytes));
    if (!header || header->pixels() > bound)
        return nullptr; // refused before anything is decoded
    const PictureDecoder decode = m_decoder ? m_decoder : PictureDecoder(decodeBannerPicture);
    // The thread gets its own copies of the decoder and the bytes. Going stale gives null, just
    // like a refused picture.
    return runApart([decode, bytes, bound] { return decode(bytesOf(bytes), bound); }, stale).value_or(nullptr);
}

void Banner::redraw()
{
    if (!m_panel)
        return;
    plat::guard(false, [&] {
        const int w = std::max(0, int(ScaleWidth()) - 2), h = std::max(0, int(ScaleHeight()) - 2);
        // Starts all white, which is what remains when there is neither picture nor seal.
        plat::Surface panel(w, h, 0xFFFFFFFFu);
        if (m_inView) {
            if (m_page.picture)
                drawFitted(panel, *m_page.picture);
        } else if (m_selo && !m_selo->pixels().isNull()) {
            // The seal keeps its own size, from the top left corner, and is cut at the panel's
            // edges rather than scaled.
            const plat::Surface& seal = m_selo->pixels();
            for (int y = 0; y < std::min(h, seal.height()); ++y)
                for (int x = 0; x < std::min(w, seal.width()); ++x)
                    panel.row(y)[x] = overWhite(seal.pixel(x, y));
        }
        m_panel->setPicture(plat::forms::StdPicture::fromSurface(std::move(panel)));
        return true;
    });
}

} // namespace vidlark
