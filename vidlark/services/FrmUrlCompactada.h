#pragma once
// FrmUrlCompactada ("Url compactada"): short numeric ids for video-page
// addresses, kept by the maker's web service. The upper half resolves an
// id to its address ("Verificar") and hands that address to the
// add-download dialog; the lower half checks that the link resolver
// supports an address and asks the service for an id ("Criar url"). Tips
// and message boxes tell the outcome. The window refuses to close while a
// request of its own runs.

#include <functional>
#include <memory>

#include <QString>

#include "platform/forms/Form.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vidlark/services/ServiceReplies.h"

namespace linkwell {
class IPlugin;
} // namespace linkwell

namespace vidlark {

class IAddDownloadDialog;

class FrmUrlCompactada : public plat::forms::Form {
public:
    // `adicionar` is the add-download dialog the found address goes to
    // (null: none); it outlives the window.
    explicit FrmUrlCompactada(IAddDownloadDialog* adicionar);
    ~FrmUrlCompactada() override;

    // True from the window's load until it unloads.
    bool Carregado() const { return m_carregado; }
    // Puts the address into the address box and shows the window; its next
    // activation asks for the address's id at once. A window already open
    // is brought forward as it stands (what the user has in it stays).
    void ExibirComUrl(const QString& Url);

    // A request of the window is under way.
    bool Ocupado() const { return m_ocupado; }

    // The tip the window shows (for tests: the balloon itself is a window
    // of the layer); empty when none is shown.
    struct Dica {
        QString controle;
        QString titulo;
        QString texto;
        int tipo = 0;
    };
    const Dica& ultimaDica() const { return m_ultimaDica; }

    // How the window makes its link resolver: the program's plug-in unless
    // set (tests give a stand-in). Null when none can be made.
    using PluginFactory = std::function<std::shared_ptr<linkwell::IPlugin>()>;
    static void setPluginFactory(PluginFactory factory);
    // The wait of the requests, in seconds (15 unless set).
    void setEsperaSegundos(int16_t segundos) { m_esperaSegundos = segundos; }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void USBtn_Click(int Index);
    void verificar();
    void criar();
    void adicionar();
    void colar();
    // The reply of a request to the short-address service, cut at "|";
    // false when the request failed or the reply was none of the service's
    // (another status, another shape).
    bool pedir(const QString& consulta, RespostaUrlCompactada& resposta);
    void dica(const QString& controle, int tipo, const QString& titulo, const QString& texto);
    void apagarDica();
    void mensagem(const QString& prompt);

    IAddDownloadDialog* m_adicionar;
    bool m_carregado = false;
    bool m_criarAoAtivar = false;
    bool m_ocupado = false;
    int16_t m_esperaSegundos = 15;
    Dica m_ultimaDica;
    vellumark::VL_TOOLTIP m_tip;
};

} // namespace vidlark
