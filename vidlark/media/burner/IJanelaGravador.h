#pragma once
// What the burner's logic (GravadorCDDVD) tells its window, so that the
// logic holds no control of its own: what the lists (projects, targets,
// speeds) show, the options' ticks and enabled state, the burn button's
// look, the status line, the progress bar with the taskbar button, a row's
// failure and converted file, and the window itself. FrmGravadorCDDVD
// serves it from its controls, as the converter windows serve their batch
// (IJanelaConversor).
//
// The logic reads nothing of the window's state back: the window hands
// what the user chose to its handlers (the selected project type, target
// and speed, the list's files when rows come or go) and a burn as its
// request (PedidoGravacao). Options go by name (OpcaoGravador); rows and
// list items count from 0. The window keeps its dialogs and the file
// list's commands: the logic only asks for the image file's.

#include <cstdint>
#include <span>

#include <QString>
#include <QStringList>

#include "vidlark/media/burner/PedidoGravacao.h"

namespace vidlark::burner {

struct ProjectType;

// The lists and boxes whose enabled state the logic switches.
enum class ControleGravador {
    Projeto,    // txtProjeto
    Destino,    // txtDispositivo
    Velocidade, // txtVelocidadeEscrita
    NomeDisco,  // UTexto(0)
};

class IJanelaGravador {
public:
    virtual ~IJanelaGravador() = default;

    // ---- the window ----
    // The form's name, for the error handler.
    virtual QString Nome() const = 0;
    // The window's handle: the owner of the file dialogs.
    virtual uint64_t Janela() const = 0;
    virtual void Centralizar() = 0;
    virtual void Descarregar() = 0;
    // The status line, centred under its frame.
    virtual void Status(const QString& texto) = 0;
    // The progress bar and the taskbar button's state (ENUM_TASKBAR).
    virtual void setProgressoMaximo(int32_t valor) = 0;
    virtual void setProgresso(int32_t valor) = 0;
    virtual void setTaskbar(int32_t estado) = 0;
    // The burn button as "Gravar" (idle) or "Cancelar" (busy).
    virtual void BotaoGravar(bool ocupado) = 0;
    // The clock that hands over to the shut-down check after a burn.
    virtual void setTimerDescarregar(bool ativo) = 0;
    virtual void setHabilitado(ControleGravador controle, bool habilitado) = 0;

    // ---- the project types (txtProjeto) ----
    // The types listed with the first one selected.
    virtual void ListarProjetos(std::span<const ProjectType> tipos) = 0;

    // ---- the targets (txtDispositivo) and the speeds (txtVelocidadeEscrita) ----
    // Selecting an item raises the list's Change, as the user's choice does.
    virtual void ListarDestinos(const QStringList& itens) = 0;
    virtual void setDestino(int32_t item) = 0;
    virtual void ListarVelocidades(const QStringList& itens) = 0;
    virtual void setVelocidade(int32_t item) = 0;

    // ---- the options ----
    virtual void setOpcao(OpcaoGravador opcao, bool marcada) = 0;
    virtual void setOpcaoHabilitada(OpcaoGravador opcao, bool habilitada) = 0;
    // The image file is asked for: the window shows its save dialog.
    virtual void EscolherArquivoImagem() = 0;

    // ---- the file list (GridArquivos) ----
    // The file the burner converted for a row (the row tag; empty: none).
    virtual void setMarca(int32_t linha, const QString& valor) = 0;
    // A failed row: its path struck through, in red.
    virtual void setFalha(int32_t linha, bool falha) = 0;
    // The row being converted.
    virtual void setLinhaAtual(int32_t linha) = 0;
    // Painting off for a bulk change / on again.
    virtual void CongelarLista() = 0;
    virtual void LiberarLista() = 0;
};

} // namespace vidlark::burner
