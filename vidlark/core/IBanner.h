#pragma once
// A banner as the start-up reply's banner texts drive it (CarregarBanner):
// the page to show, showing it with a referring address, and hiding it so
// that the banner's still picture shows. None of the three fails towards
// its caller. The main window's banner control implements it.

#include <QString>

namespace vidlark {

class IBanner {
public:
    virtual ~IBanner() = default;

    virtual void setUrl(const QString& url) = 0;
    // Shows the page when Url is not blank (sending the referring address
    // when it is not empty); hides it otherwise.
    virtual void Ativar(const QString& referer) = 0;
    virtual void Desativar() = 0;
};

} // namespace vidlark
