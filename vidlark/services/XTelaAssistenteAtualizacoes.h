#pragma once
// XTelaAssistenteAtualizacoes: the update assistant. It shows the update
// information, downloads the new version's installer with its download
// engine into the user's download folder, with progress, and never runs
// it: when the download is complete it says where the file is and shows the
// folder in the file manager. A failed download (or one that ends with no
// outcome at all) is told in a message and, unless the server said the file
// is not there (204, 404, 500), the installer's address opens in the
// browser. On the start-up road the main window opens afterwards either
// way; the window then unloads itself.

#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/Form.h"

namespace vidlark {

class XTelaAssistenteAtualizacoes : public plat::forms::Form {
public:
    XTelaAssistenteAtualizacoes();
    ~XTelaAssistenteAtualizacoes() override;

    static XTelaAssistenteAtualizacoes& instance();

    // Shows the window without modality: the error-report road (the
    // program ends once the window closes, so no main window follows).
    void Exibir();
    // The start-up road: the main window opens once the assistant is done.
    void ExibirNoInicio();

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
    void Form_Unload(int16_t& Cancel) override;

private:
    void DownloadCls1_Progresso(int16_t Porcentagem, const QString& Mensagem);
    void DownloadCls1_Erros(const QString& Mensagem, int32_t Codigo);
    void DownloadCls1_Concluido();
    void baixar();
    void concluido();
    void falhou(const QString& Mensagem, int32_t Codigo);
    void abrirPrincipal();

    bool m_carregado = false;
    bool m_abrirPrincipal = false;
    QString m_arquivoInstalador;
    enum class Desfecho { Nenhum, Concluido, Erro } m_desfecho = Desfecho::Nenhum;
    QString m_mensagemErro;
    int32_t m_codigoErro = 0;
    std::vector<int16_t> m_progresso;
};

// The installer's file for an address: the download folder, the product's
// name, "_", four random two-digit numbers joined by "." and the
// extension of the address's file name when it has a plain one.
QString CaminhoInstalador(const QString& UrlInstalador);

} // namespace vidlark
