/*
 * Runs the window that mails or saves an error report. Form_Load appends the operating-system
 * block to the shared report text, and enviar later reads that text back as the body. USBtn_Click
 * sends index 0 to enviar, which mails through m_sender or, with no account configured, turns to
 * salvarEmArquivo; index 1 goes to encerrar. A finished send, a complete save and encerrar all end
 * in Unload, and Form_Unload then deletes the picture and asks about updates. The buttons' enabled
 * state doubles as the lock against a second click.
 */
#include "vidlark/services/FRelatorioErros.h"

#include "platform/runtime/Errors.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/textboxex/USTextBoxEx.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/services/HouseMessage.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/RelatorioErros.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"
#include "vidlark/services/modErros.h"
#include "vidlark/services/modUpdates.h"

namespace vidlark {

FRelatorioErros::FRelatorioErros() : Form(programFormFile(QStringLiteral("FRelatorioErros"))) {}

FRelatorioErros::~FRelatorioErros()
{
    // The unload has to start here, while this class still exists: a virtual call made from the
    // base destructor would no longer reach this Form_Unload, and its cleanup would be lost.
    if (isLoaded())
        Unload();
}

FRelatorioErros& FRelatorioErros::instance()
{
    return sharedWindow<FRelatorioErros>();
}

void FRelatorioErros::connectEvents()
{
    // Each lambda keeps its own copy of i, so both buttons share one handler and still tell it
    // which of them was pressed.
    for (int i = 0; i < 2; ++i)
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            button->Click.connect([this, i] { USBtn_Click(i); });
    if (auto* box = control<vellumark::USTextBoxEx>(QStringLiteral("txtEmail"))) {
        // The tip speaks of the address as it stood when "Enviar" was pressed, so an edit or a
        // click in the box takes it away.
        box->Change.connect([this] { m_tip.DestroyToolTip(); });
        box->MouseDown.connect([this](int16_t&, int16_t&, float&, float&) { m_tip.DestroyToolTip(); });
    }
}

void FRelatorioErros::Form_Load()
{
    m_carregado = true;
    auto* frame = control<vellumark::USForm>(QStringLiteral("USForm1"));
    // The steps are guarded one by one, so that a failing one costs only itself: a picture that
    // cannot be loaded still leaves a window that is centred and can send.
    plat::guard(false, [&] {
        if (frame)
            frame->setCaption(QStringLiteral("Vidlark - Relatório de erros"));
        if (auto* box = control<vellumark::USTextBoxEx>(QStringLiteral("txtEmail")))
            box->setText(EmailContato());
        return true;
    });
    plat::guard(false, [&] {
        // Written back to the shared text, not to a local copy, because enviar builds the body
        // from TextoRelatorioErros() again.
        setTextoRelatorioErros(TextoRelatorioErros() + BlocoSistemaOperacional());
        return true;
    });
    plat::guard(false, [&] {
        // The picture that goes with the report, for the user to see.
        if (auto* picture = control<vellumark::ZIDurirIdodi>(QStringLiteral("imgCaptura")); picture && !ArquivoCapturaTela().isEmpty())
            picture->LoadImage_FromFile(ArquivoCapturaTela());
        return true;
    });
    plat::guard(false, [&] {
        SalvarPropriedade(ajustes::DataUltimaConsultaWeb, QString());
        return true;
    });
    plat::guard(false, [&] {
        if (frame)
            frame->CenterOnScreenEx();
        return true;
    });
}

void FRelatorioErros::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    plat::guard(false, [&] {
        NavegacaoTeclado(*this, KeyCode);
        return true;
    });
}

void FRelatorioErros::habilitarBotoes(bool enabled)
{
    // Each path of enviar that leaves the window open must turn the buttons on again: while they
    // are off, USBtn_Click drops the clicks on "Encerrar" too.
    for (int i = 0; i < 2; ++i)
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            button->setEnabled(enabled);
}

void FRelatorioErros::USBtn_Click(int Index)
{
    plat::guard(false, [&] {
        auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), Index);
        // A click that comes while the buttons are off (a send under way) is dropped.
        if (!button || !button->Enabled())
            return false;
        if (Index == 0)
            enviar();
        else if (Index == 1)
            encerrar();
        return true;
    });
}

void FRelatorioErros::enviar()
{
    auto* box = control<vellumark::USTextBoxEx>(QStringLiteral("txtEmail"));
    if (!box)
        return;
    // A bad address ends the attempt before anything is stored or disabled, so the user can
    // correct it and press again.
    if (!box->IsValidEmail()) {
        m_tip.ShowToolTip(QStringLiteral("Atenção!"), QStringLiteral("Informe o e-mail para contato."), *box,
                          vellumark::TTIconWarning, false, 14811135, 0);
        return;
    }
    const QString email = box->TextTrim();
    // Stored before the outcome is known: after a failed send, too, the next load fills the box
    // from EmailContato().
    setEmailContato(email);
    habilitarBotoes(false);
    const QString body = CorpoRelatorio(TextoRelatorioErros(), email);
    const ContaRelatorio account = ContaRelatorio::lerOpcoes();
    if (!account.configurada()) {
        const bool done = salvarEmArquivo(body);
        // The window may have been unloaded while the boxes of salvarEmArquivo were open; it must
        // then be neither unloaded again nor have its buttons touched.
        if (!isLoaded())
            return;
        if (done) {
            Unload();
            return;
        }
        habilitarBotoes(true);
        return;
    }
    // The picture is passed as a path, so the file must last until the call returns. Form_Unload
    // deletes it, which is why Unload comes after the send.
    const bool sent = m_sender.SendEmail(CabecalhoRelatorio(), body, ArquivoCapturaTela(), account.servidor,
                                         account.senhaCriptografada, account.usuario);
    if (!isLoaded())
        return;
    if (sent) {
        Unload();
        return;
    }
    // The error description and the account name come from outside the program. TextoLiteral keeps
    // a "<" in them from being read as markup of the prompt.
    MensagemCasa(QStringLiteral("<b>Atenção</b>: Falha ao enviar o relatório de erros.<br><br>")
                     + TextoLiteral(m_sender.ErrorDescription())
                     + QStringLiteral("<br><br>Tente enviar o relatório novamente ou entre em contato com <u>")
                     + TextoLiteral(account.usuario) + QStringLiteral("</u>."),
                 caixas::Aviso);
    habilitarBotoes(true);
}

bool FRelatorioErros::salvarEmArquivo(const QString& relatorio)
{
    const int32_t answer = MensagemCasa(
        QStringLiteral("<b>Atenção</b>: O envio de relatórios não está configurado neste computador.<br><br>"
                       "Deseja salvar o relatório e a imagem das janelas em arquivos para enviá-los depois?"),
        caixas::Pergunta);
    if (answer != caixas::Sim)
        return false;
    vellumark::VL_COMMONDIALOGS dialog;
    dialog.setFilter(QStringLiteral("Relatório de erros (*.txt)|*.txt"));
    dialog.setDefaultEXT(QStringLiteral("txt"));
    dialog.setFileName(QStringLiteral("relatorio-de-erros.txt"));
    dialog.setFileFlags(2625538);
    dialog.DialogFile(2, QStringLiteral("Salvar relatório de erros"));
    // Giving up in the dialog writes nothing; enviar gets false, keeps the window open and turns
    // the buttons on again.
    if (dialog.Cancel() || dialog.FullPath().isEmpty())
        return false;
    const RelatorioSalvo salvo = SalvarRelatorio(dialog.FullPath(), relatorio, ArquivoCapturaTela());
    // The report's text is checked before the picture, because the message about the picture
    // states that the report was saved.
    if (!salvo.salvo) {
        MensagemCasa(QStringLiteral("<b>Atenção</b>: O relatório não pôde ser salvo em <u>") + TextoLiteral(dialog.FullPath())
                         + QStringLiteral("</u>."),
                     caixas::Aviso);
        return false;
    }
    // Only here does enviar get true and unload the window.
    if (salvo.erroImagem == 0)
        return true;
    // The picture goes when the window closes: the window stays, so that
    // the user may save it elsewhere or close without it knowingly.
    MensagemCasa(QStringLiteral("<b>Atenção</b>: O relatório foi salvo em <u>") + TextoLiteral(dialog.FullPath())
                     + QStringLiteral("</u>, mas a imagem das janelas não pôde ser salva ao lado dele.<br><br>")
                     + QString::number(salvo.erroImagem) + TextoErroArquivo(salvo.erroImagem)
                     + QStringLiteral("<br><br>Salve o relatório em outra pasta para guardar também a imagem, ou feche esta janela sem ela."),
                 caixas::Aviso);
    return false;
}

void FRelatorioErros::encerrar()
{
    // Closing sends nothing: the report leaves the machine only on "Enviar".
    habilitarBotoes(false);
    // Goes through Form_Unload like the other ways out, so closing without sending still deletes
    // the picture and makes the update check.
    Unload();
}


void FRelatorioErros::Form_Unload(int16_t&)
{
    plat::guard(false, [&] {
        m_tip.DestroyToolTip();
        return true;
    });
    plat::guard(false, [&] {
        ApagarCapturaTela();
        return true;
    });
    plat::guard(false, [&] {
        if (VerificarAtualizacao(QStringLiteral("018"), IdentificadorInstalacao())) {
            // Set before the assistant is shown, so that the parameters are already in place when
            // it opens.
            setParametrosInstalador(QStringLiteral("/VERYSILENT"));
            XTelaAssistenteAtualizacoes::instance().Exibir();
        }
        return true;
    });
    // Cleared last: Carregado() still answers true while the update check and the opening of the
    // assistant run.
    m_carregado = false;
}

} // namespace vidlark
