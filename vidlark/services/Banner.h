#pragma once
// The main window's web-page banner as the core drives it: the page to
// show, showing it with a referring address, and hiding it so that the
// banner's still picture shows. The banner control implements it; none of
// the three fails towards its caller.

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
