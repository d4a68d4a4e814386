#pragma once
// The add-download dialog's logic, headless: the checks of a confirmation
// in their order, the address a YouTube page is added under, the row handed
// to the main window and the history row. FrmAdicionarArquivo is the window
// over it; IAddDialogView is what the logic asks of that window.

#include <cstdint>
#include <functional>

#include <QString>

namespace vidlark {

// The add dialogs open now (program-wide, 16-bit): the pending start of the
// queue waits while any is open.
int16_t JanelasAdicionarAbertas();
// One more open / one fewer (an overflow or underflow leaves it as it is).
void JanelaAdicionarAberta();
void JanelaAdicionarFechada();

// The values of the dialog's fields when a button is pressed.
struct CamposAdicionar {
    QString url;     // txtUrl as typed
    QString titulo;  // txtTitulo as typed
    QString local;   // txtLocal as it stands
    // The preset chosen: its index in txtFormato (-1 none) and its text.
    int32_t indiceFormato = -1;
    QString formato;
    bool hd = false;             // USCheck(0)
    bool tresD = false;          // USCheck(1)
    bool manterOriginal = false; // USCheck(2)
    bool historico = false;      // USCheck(3)
};

class IAddDialogView {
public:
    enum class Campo { Url, Titulo, Local, Formato };
    virtual ~IAddDialogView() = default;
    // A balloon tip on the field (title "Ops!!!" unless given; icon 2
    // warning, 3 error).
    virtual void Dica(Campo campo, const QString& texto, int32_t icone, const QString& titulo = QStringLiteral("Ops!!!")) = 0;
    // A message box in the program's standard style: the button's code.
    virtual int32_t Mensagem(const QString& prompt, int32_t buttons, int32_t waitMs = 0) = 0;
    // A plain-text box (no markup), for the history's failure.
    virtual void MensagemSimples(const QString& prompt, int32_t buttons) = 0;
};

// The main window's AddLink.
using AddLinkFunction = std::function<void(const QString& Url, const QString& Titulo, const QString& Formato, const QString& Local,
                                           const QString& Copia, const QString& Codigo, bool Iniciar)>;

struct AddDialogPorts {
    // Linkwell's IsServerSupported, on a plug-in made for the question.
    std::function<bool(const QString& url)> servidorSuportado;
    // A page's text (for channel addresses whose page names the video).
    std::function<QString(const QString& url)> obterPagina;
    AddLinkFunction addLink;
};

// The main video site's page of an address (watch, player, embed, channel
// or short link) as its watch address with the quality options in its
// query; any other address as it is.
QString NormalizarEnderecoVideo(const QString& endereco, bool hd, bool tresD,
                                const std::function<QString(const QString&)>& obterPagina);
bool EnderecoDoSitePrincipal(const QString& endereco);
bool EnderecoAnimatunes(const QString& endereco);

// A key typed into a title that no file name may hold (" * / : < > ? \ |),
// or one that would end the line (TAB, LF, CR): swallowed.
bool TeclaProibidaNoTitulo(int16_t KeyAscii);

// Runs the confirmation of button 0 ("Confirmar e baixar", the queue starts)
// or 1 ("Confirmar"): true when the row was added (the dialog closes).
bool ConfirmarInclusao(const CamposAdicionar& campos, int32_t botao, IAddDialogView& view, const AddDialogPorts& ports);

// Writes the history row of an added address; the error's description, or
// empty on success (also when the database is not open: nothing written).
QString GravarHistorico(const QString& endereco, const QString& titulo);

} // namespace vidlark
