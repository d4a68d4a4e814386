#pragma once
// The main window's commands reached from the grid, the list's context
// menu, the tips line, the file panel, the tray icon and the caption bar:
// one object the window owns, whose members are the window's handlers by
// their names, one concern per file: ListMenu.cpp (the context menu and
// its commands on a row), GridEditing.cpp (editing titles and presets in
// place, the grid's keys and mouse), Drops.cpp (addresses dropped on the
// grid), Tips.cpp (the tips line), FilePanel.cpp (the folder label and the
// three options below the list) and Tray.cpp (the tray icon and the
// window's state). The list-wide work is in CopyMove, ListCleanup and
// PreviewShare, over the window's logic alone.
//
// Everything runs on the user-interface thread; message boxes, dialogs and
// menus let the loop run, so each handler finds its row again and stops
// once the window has gone.

#include <cstdint>
#include <memory>

#include <QString>

#include "vidlark/mainwindow/MainWindowServices.h"

namespace plat::forms {
class DataObject;
} // namespace plat::forms

namespace vidlark {

class FrmPrincipal;
class MainWindowCore;

class MainWindowCommands {
public:
    MainWindowCommands(FrmPrincipal& form, MainWindowServices services);

    const MainWindowServices& services() const { return m_services; }

    // ---- The list's context menu (ListMenu.cpp) ----
    // Shows the menu for the current row and carries the choice out.
    void ShowMenuPop();
    // Carries out the entry chosen (its row in CommandTable.h), after
    // checking again that it may run now; anything else does nothing. A
    // command on a row acts on the row of that key (0: the menu was opened
    // on no row), selected again wherever it went, and on none once it
    // left the list; without a key, on the row selected now.
    void ExecutarComandoMenu(int32_t entrada);
    void ExecutarComandoMenu(int32_t entrada, int32_t chaveLinha);
    // The entries' commands on the selected row and on the list file.
    void Preview();
    void GerenciadorExterno();
    void AbrirArquivo();
    void AbrirLocal();
    void CopiarLink();
    void AbrirLink();
    void ImportarLista();
    void ExportarLista();
    void UrlCompactada();

    // ---- Editing in the grid (GridEditing.cpp) ----
    void GridDownloads_BeforeEdit(int32_t Row, int32_t Col, bool& Cancel);
    void GridDownloads_AfterEdit(int32_t Row, int32_t Col, QString& vNewValue, bool& Cancel);
    void GridDownloads_Click();
    void GridDownloads_KeyDown(int16_t& KeyCode, int16_t& Shift);
    void GridDownloads_MouseDown(int16_t Button);
    void GridDownloads_SelectionChanged();
    void GridDownloads_SortComplete();
    void txtTitulo_ButtonClick();
    void txtTitulo_KeyPress(int16_t& KeyAscii);
    // The window's key preview: Enter, Esc or Tab in an open editor ends
    // the edit (the value stored, the editor hidden) before the keys move
    // the focus. True when the key was used.
    bool EditorTecla(int16_t KeyCode);

    // ---- Drops on the grid (Drops.cpp) ----
    void GridDownloads_OLEDragDrop(plat::forms::DataObject& Data);

    // ---- The tips line (Tips.cpp) ----
    void TimerDicas_Timer();
    void lblDicas_Click();

    // ---- The file panel (FilePanel.cpp) ----
    void lblLocal_Click();
    void lblLocal_MouseEnter();
    void lblLocal_MouseExit();
    void lblOpcao_Click(int16_t Index);
    void lblOpcao_MouseEnter(int16_t Index);
    void lblOpcao_MouseExit(int16_t Index);
    // Asks for a new destination folder of the current row (not yet
    // downloaded); `mensagemBaixado` refuses a row whose file exists.
    void AlterarLocal(const QString& mensagemBaixado);

    // ---- The tray icon and the window's state (Tray.cpp) ----
    void chkMinimizar_Click();
    void Form_Resize();
    void USSysTrayEx_DblClick(int16_t Button);
    void USSysTrayEx_BalloonClicked();
    void USSysTrayEx_MouseUp(int16_t Button);
    void USForm1_MouseUp(int16_t Button);
    // Normal state again, shown (the tray icon goes).
    void RestaurarJanela();

    // The current tip (c_codigo 0: none yet).
    struct Dica {
        int32_t c_codigo = 0;
        QString c_texto;
        QString c_link;
        QString c_link_tipo;
        int32_t c_icone = 0;
    };

private:
    std::shared_ptr<MainWindowCore> core() const;
    // The window's logic while it is there (null once it went).
    bool presente() const;
    void mensagem(const QString& texto, int32_t botoes);
    // The file the chosen row downloaded; empty, once the user is told it
    // was not downloaded, when no such file is there.
    QString arquivoBaixadoDaLinha();
    // The tray's "Encerrar" is greyed while work the close waits for is
    // under way; a window the close waits for is told by the close itself.
    bool ocupadoParaEncerrar() const;
    void mostrarDica(const Dica& dica);

    FrmPrincipal& m_form;
    MainWindowServices m_services;
    Dica m_dicaAtual;
};

} // namespace vidlark
