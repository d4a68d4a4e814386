#pragma once
// VL: the library's public utility object. Some sixty unrelated helpers the
// programs would otherwise each write again: files, folders and drives, INI
// files, dates and times, Brazilian tax numbers, amounts in words, random
// numbers, byte sizes, MD5 and CRC-32, the text cipher, processes and
// windows, OCR and document conversion, and the two themed message boxes.
//
// The class holds no fields: any number of instances behave alike. No member
// throws; a member that fails returns empty text, False or 0 (VL_LerOCR
// returns the failure's description).

#include "vellumark/foundation/modMain.h"

#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <functional>

#include <QDate>
#include <QString>
#include <QVariant>

namespace vellumark {

// A window of the platform layer, as the window members take it (0: none).
using VLWindowHandle = plat::HWND;

// Recognition languages of VL_LerOCR.
enum class ENUM_MI_LANGUAGE : int32_t {
    LANG_CHINESE_SIMPLIFIED = 2052,
    LANG_CHINESE_TRADITIONAL = 1028,
    LANG_CZECH = 5,
    LANG_DANISH = 6,
    LANG_DUTCH = 19,
    LANG_ENGLISH = 9,
    LANG_FINNISH = 11,
    LANG_FRENCH = 12,
    LANG_GERMAN = 7,
    LANG_GREEK = 8,
    LANG_HUNGARIAN = 14,
    LANG_ITALIAN = 16,
    LANG_JAPANESE = 17,
    LANG_KOREAN = 18,
    LANG_NORWEGIAN = 20,
    LANG_POLISH = 21,
    LANG_PORTUGUESE = 22,
    LANG_RUSSIAN = 25,
    LANG_SPANISH = 10,
    LANG_SWEDISH = 29,
    LANG_SYSDEFAULT = 2048,
    LANG_TURKISH = 31,
};

// The 24 optional styling arguments of the message boxes, with their
// defaults. Colours are 0x00BBGGRR.
struct USMsgBoxOptions {
    int32_t Buttons = 0;
    QString Title;
    int32_t Theme = 2;
    int32_t BtnForeColor = 0;
    int32_t BtnBorderColor = 11316396;
    int32_t BtnBorderColorDown = 15048022;
    int32_t BtnBorderColorOver = 15381630;
    int32_t BtnGradientColors = 0;
    int32_t BtnGradientColor1 = 16514043;
    int32_t BtnGradientColor2 = 15527148;
    int32_t BtnGradientColor3 = 15527148;
    int32_t BtnGradientColor4 = 15527148;
    int32_t MsgGradientColor1 = 16382457;
    int32_t MsgGradientColor2 = 16382457;
    // Font of the prompt, the buttons and the caption bar; none: the design's.
    plat::forms::FontRef FontStyle;
    // Icon of the window and its caption bar; none: no icon.
    plat::forms::PictureRef Icon;
    int32_t BackColor = 16382457;
    int32_t TranslucentLevel = 0;
    bool FadeIn = false;
    bool FadeOut = false;
    bool UseGradient = false;
    bool EscToClose = true;
    int32_t WaitTimes = 0;
    bool PlaySound = true;
    // The call returns at once (with 0) and the box stays up until a button
    // or its WaitTimes closes it: a note that must not hold the caller's
    // work, as a modal box's own loop would.
    bool Modeless = false;
    // The window that asks: the box belongs to it and stays above it. 0:
    // the active window, or the window a box that is active belongs to (a
    // box never belongs to another box, which could take it along when it
    // closes).
    VLWindowHandle Owner = 0;
    // Whether the question still stands (empty: it always does), asked as
    // the loop runs while a waited-for box is up: once it returns false, the
    // work the box asks about has ended and the box closes by itself with
    // 0, as its WaitTimes would close it.
    std::function<bool()> Relevant;
};

class VL {
public:
    // Message boxes: the result is the code of the button pressed (1 OK to
    // 7 No), 0 on failure.
    int32_t USMsgBox(const QString& Prompt, const USMsgBoxOptions& options = {});
    // The prompt is the library's HTML caption markup.
    int32_t USMsgBoxEx(const QString& Prompt, const USMsgBoxOptions& options = {});

    // Office members.
    QString VL_LerOCR(const QString& Arquivo, ENUM_MI_LANGUAGE Linguagem = ENUM_MI_LANGUAGE::LANG_SYSDEFAULT);
    bool VL_ArquivoParaHTML(const QString& Arquivo, const QString& ArquivoHTML);

    int16_t VL_CalcularIdade(const QDate& Nascimento);
    QString VL_ValorExtenso(double Valor, const QString& MoedaSingular, const QString& MoedaPlural,
                            const QString& DecimalSingular, const QString& DecimalPlural);
    QString VL_ZeroEsquerda(const QString& Texto, int16_t QuantidadeZeros);
    void VL_TocarWAV(const QString& Arquivo);
    bool VL_ValidarURL(const QString& Url);
    QString VL_Criptografar(const QString& Texto, const QString& Chave = QString());
    QString VL_Decriptografar(const QString& Texto, const QString& Chave = QString());
    bool VL_ValidarData(const QString& Texto, ENUM_DATE_FORMAT Formato);
    bool VL_ValidarHora(const QString& Texto, const QString& Delimitador = QStringLiteral(":"));
    QString VL_FormatarData(const QString& Texto, const QString& Formato);
    QString VL_FormatarDataEx(const QString& Texto, const QString& Formato = QStringLiteral("DD/MM/YYYY"));
    QString VL_HoraAtual();
    QString VL_DataAtual();
    QString VL_DataHoraAtual();
    void VL_FormularioSempreVisivel(VLWindowHandle hWnd, bool SempreVisivel);
    void VL_FinalizarProcesso(const QString& NomeProcesso);
    // Formulario: the window the picker belongs to (0 for none). The chosen
    // folder as text, empty text when cancelled, an empty variant when the
    // picker could not be shown.
    QVariant VL_SelecionarPasta(VLWindowHandle Formulario = 0, const QString& Titulo = QString(),
                                const QString& DiretorioInicial = QString(), bool CriarPasta = true);
    bool VL_AplicativoSendoExecutado(const QString& NomeProcesso);
    QString VL_ArquivoExtensao(const QString& Arquivo);
    QString VL_ArquivoCaminho(const QString& Arquivo);
    bool VL_Windos64Bits();
    bool VL_AbrirUrl(const QString& Url);
    bool VL_AbrirArquivo(const QString& Arquivo);
    void VL_AbrirPasta(const QString& Caminho);
    bool VL_ArquivoExiste(const QString& CaminhoArquivo, bool SomenteDiretorio = false);
    bool VL_DiretorioExiste(const QString& Caminho);
    bool VL_DriveExiste(const QString& Drive);
    QString VL_RemoverAcentos(const QString& Texto);
    void VL_IniciarCommonControls();
    bool VL_CriarDiretorio(const QString& Caminho);
    bool VL_ValidarCPFCNPJ(const QString& Texto);
    QString VL_RetornarNumeros(const QString& Texto);
    bool VL_ValidarNomeArquivo(const QString& Texto);
    QString VL_PegaConteudoTexto(const QString& Texto, const QString& TextoIN, const QString& TextoOUT);
    double VL_DiscoEspacoLivre(const QString& strDrive);
    int32_t VL_NumeroAleatorio();
    QString VL_DiretorioWindows();
    QString VL_DiretorioTemporario();
    QString VL_DiretorioUsuario();
    QString VL_CRC32(const QString& Texto);
    QString VL_MD5(const QString& Texto);
    QString VL_NomeDia(const QDate& DataInformada, bool Abreviado = false);
    bool VL_CompararArquivos(const QString& Arquivo1, const QString& Arquivo2);
    QString VL_INILer(const QString& Arquivo, const QString& NomeAplicacao, const QString& Chave);
    bool VL_INIGravar(const QString& Arquivo, const QString& NomeAplicacao, const QString& Chave,
                      const QString& Valor);
    QString VL_SerialHD();
    bool VL_AnoBissexto(int16_t Ano);
    bool VL_ApagarArquivo(const QString& Arquivo);
    bool VL_InternetOnline();
    bool VL_WindowsAdministrador();
    int32_t VL_QuantidadeDiasNoMes(int16_t Mes, int16_t Ano = 0);
    QString VL_GerarNumeroAleatorio(const QString& Delimitador = QStringLiteral("."), int16_t Casas = 4,
                                    int16_t FormatoCasas = 99);
    QString VL_TraduzirDescricaoErro(int32_t NumeroErro);
    void VL_FormularioPiscar(VLWindowHandle hWnd, bool Piscar);
    void VL_FormularioNaBarraTarefas(VLWindowHandle hWnd);
    QString VL_ArquivoCRC32(const QString& Arquivo);
    QString VL_FormatarBytes(double Valor);

    // Outside text (a path, a title) placed into the caption markup of a
    // message box or label so that it shows as written: a zero-width space
    // follows every "<", so no tag can form.
    static QString MarkupLiteral(const QString& Texto);
    // A file name as this system keeps it (UTF-8 bytes on disk): True
    // unless it holds a line feed, a carriage return or one of
    // " * / : < > ? \ |, or is longer than 250 characters; a character of
    // any script is allowed. VL_ValidarNomeArquivo adds the code page's
    // rule for its own callers.
    static bool NomeArquivoPermitido(const QString& Texto);

private:
    static QString FormatCrcHex(uint32_t value);
    static QString FormatUnitValue(double value);
    static QString TextUpToNull(const QString& text);
    static QString AddTrailingBackslash(const QString& path);
};

} // namespace vellumark
