#pragma once
// XTelaAssistenteAtualizacoes: the update assistant. It shows the update
// information and asks whether to download the new version's installer;
// only on a Yes it downloads it with its download engine into the user's
// download folder, with progress and a button that cancels, and never runs
// it: when the download is complete it says where the file is and shows the
// folder in the file manager. The download is bounded by the size the
// server states and by kMaiorInstalador; while it runs the file is a
// visible partial file beside the installer's name, removed on cancel,
// failure and the program's end. A failed download (or one that ends with
// no outcome at all) is told in a message and, unless the server said the
// file is not there (204, 404, 500), it was too large (for the bound or for
// the disk) or the address is no http or https one, the installer's address
// opens in the browser; a cancelled one says nothing. On the
// start-up road the main window opens afterwards either way; the window
// then unloads itself.

#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/Form.h"

namespace vidlark {

class IMainWindow;

// The largest installer the assistant downloads: many times the program's
// own, far below what would fill a disk.
constexpr int64_t kMaiorInstalador = 256 * 1024 * 1024;

class XTelaAssistenteAtualizacoes : public plat::forms::Form {
public:
    XTelaAssistenteAtualizacoes();
    ~XTelaAssistenteAtualizacoes() override;

    static XTelaAssistenteAtualizacoes& instance();

    // Shows the window without modality: the error-report road (the
    // program ends once the window closes, so no main window follows).
    void Exibir();
    // The start-up road: `principal`, the main window, opens once the
    // assistant is done (null: none).
    void ExibirNoInicio(std::shared_ptr<IMainWindow> principal);

    // True from the first activation until the window unloads.
    bool Carregado() const { return m_carregado; }
    // Where the installer goes (set when the window loads).
    QString ArquivoInstalador() const { return m_arquivoInstalador; }
    // The percentages the progress bar showed during the last download.
    const std::vector<int16_t>& progressoMostrado() const { return m_progresso; }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void USBtn_Click(int Index);
    // Asks whether to download; true on Yes.
    bool perguntar();
    void DownloadCls1_Progresso(int16_t Porcentagem, const QString& Mensagem);
    void DownloadCls1_Erros(const QString& Mensagem, int32_t Codigo);
    void DownloadCls1_Concluido();
    void baixar();
    void concluido();
    void falhou(const QString& Mensagem, int32_t Codigo);
    void abrirPrincipal();

    bool m_carregado = false;
    // The main window to open when done; null on the error-report road.
    std::shared_ptr<IMainWindow> m_principal;
    bool m_baixando = false;
    QString m_arquivoInstalador;
    enum class Desfecho { Nenhum, Concluido, Erro } m_desfecho = Desfecho::Nenhum;
    QString m_mensagemErro;
    int32_t m_codigoErro = 0;
    std::vector<int16_t> m_progresso;
};

// The installer's file for an address: the download folder, the product's
// name, "_", four random two-digit numbers joined by "." and the
// extension of the address's file name when it is an installer's or an
// archive's (.deb, .rpm, .AppImage, .tar.gz, .tgz, .tar.xz, .zip, written
// so whatever the address's case), else ".bin".
QString CaminhoInstalador(const QString& UrlInstalador);

} // namespace vidlark
