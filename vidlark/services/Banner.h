#pragma once
// The main window's advertising banner.
//
// Banner ("Vidlark.Banner") is the control, which the core drives as an
// IBanner: a white panel (Picture2) inside a one-pixel frame of the
// background colour. There is no web engine: the page is fetched with the
// program's HTTP client (the referring address as a request header; one
// holding a line break is refused and nothing is fetched), and a reply that
// is a picture, or the first picture of an HTML reply, is drawn scaled into
// the panel. No script of a page runs. A click on a page opens the link of
// its picture (or the page's address) in the user's browser; a click on the
// hidden panel opens UrlPadrao. Fetching does not block its caller: Ativar
// returns at once and the page shows when it has come. A page or picture of
// more than 2 MiB is refused whole; a picture (PNG, GIF, JPEG or BMP) whose
// header states more pixels than sixteen times the panel's is refused
// before it is decoded. Pages are read and pictures decoded on a thread of
// their own while the loop goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QString>

#include "platform/forms/UserControl.h"
#include "vidlark/core/IBanner.h"

namespace plat::forms {
class PictureBox;
} // namespace plat::forms

namespace vidlark {

class Banner : public plat::forms::UserControl, public IBanner {
public:
    static constexpr const char* ClassName = "Vidlark.Banner";
    static constexpr plat::forms::OleColor kCorBorda = 14404026; // RGB 186, 201, 219

    Banner();
    ~Banner() override;

    // ---- IBanner ----
    void setUrl(const QString& url) override;
    void Ativar(const QString& referer) override;
    void Desativar() override;

    QString Url() const { return m_url; }
    QString UrlPadrao() const { return m_urlPadrao; }
    void setUrlPadrao(const QString& url);
    bool ShowBorder() const { return m_showBorder; }
    void setShowBorder(bool show);
    plat::forms::OleColor BorderColor() const { return BackColor(); }
    void setBorderColor(plat::forms::OleColor colour);
    // Loads the picture file into the panel when the file exists.
    void CarregarSelo(const QString& Caminho);
    // Fetches the page shown again.
    void RefreshUrl();
    // Shows the page shown before this one.
    void Voltar();

    // ---- For tests and the host ----
    plat::forms::PictureBox* panel() const { return m_panel; }
    // The page is placed in view (not hidden by Desativar).
    bool pageInView() const { return m_inView; }
    // A fetch is under way.
    bool navigating() const { return m_navigating; }
    // The address of the page shown and of the link its click opens (empty:
    // no page shown).
    QString pageAddress() const { return m_page.address; }
    QString pageLink() const { return m_page.link; }
    // What decodes a picture whose header passed, on a thread of its own
    // (decodeBannerPicture unless set): its bytes and the most pixels it
    // may have.
    using PictureDecoder = std::function<std::shared_ptr<const plat::Surface>(std::span<const uint8_t> bytes, std::int64_t maxPixels)>;
    void setPictureDecoder(PictureDecoder decoder) { m_decoder = std::move(decoder); }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;

private:
    struct Page {
        QString address;
        QString referer;
        QString link;
        std::shared_ptr<const plat::Surface> picture;
    };

    void AtualizarBorda();
    void Picture2_Click();
    // Starts fetching `address` (after the caller's handler has returned).
    void navigate(const QString& address, const QString& referer, bool keepHistory);
    void fetch(int navigation, const QString& address, const QString& referer, bool keepHistory);
    void redraw();
    // The most pixels a picture may have: fitted to the panel's size.
    std::int64_t largestPicture() const;
    // The picture of `bytes`, decoded apart; null when refused, undecodable
    // or stale.
    std::shared_ptr<const plat::Surface> pictureOf(const QByteArray& bytes, const std::function<bool()>& stale);

    plat::forms::PictureBox* m_panel = nullptr;
    QString m_url;
    QString m_urlPadrao;
    bool m_showBorder = true;
    bool m_inView = false;
    bool m_navigating = false;
    int m_navigation = 0;
    // The fetch's time limit.
    static constexpr int kFetchTimeoutMs = 15'000;
    Page m_page;
    std::vector<Page> m_history;
    plat::forms::PictureRef m_selo;
    PictureDecoder m_decoder;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vidlark
