#pragma once
// FrmSitesSuportados: the supported-sites dialog (FrmSitesSuportados.json).
// It lists the sites the link-resolver plug-in handles, the ordinary ones
// first, then the adult ones in red marked " - (Site adulto)". A double
// click opens the row's site in the browser; an adult site only after the
// user confirmed being over 18.

#include <functional>
#include <memory>

#include "vidlark/mainwindow/Dialogo.h"

namespace linkwell {
class IPlugin;
} // namespace linkwell

namespace vellumark {
class USFlexGrid;
} // namespace vellumark

namespace vidlark {

class FrmSitesSuportados : public Dialogo {
public:
    // Makes the plug-in that gives the lists (null: it could not be made).
    using CriarPlugin = std::function<std::shared_ptr<linkwell::IPlugin>()>;

    // By default a plug-in of the program folder's library, made for the
    // listing and let go once the list is filled.
    explicit FrmSitesSuportados(CriarPlugin criarPlugin = {});
    ~FrmSitesSuportados() override;

    vellumark::USFlexGrid* GridSites() const;

    // The double click on the grid's current row.
    void GridSites_DblClick();

protected:
    void connectEvents() override;
    void Form_Load() override;

private:
    void CarregarServicos();

    CriarPlugin m_criarPlugin;
};

} // namespace vidlark
