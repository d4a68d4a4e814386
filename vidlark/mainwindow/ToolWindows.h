#pragma once
// The windows of other parts of the program that the main window opens
// (add several, supported sites, the converters, the burner, the history,
// about) and asks about when it closes, by their form names. The program's
// start-up registers them all before the main window shows
// (ProgramMainWindow: RegistrarDialogos, RegistrarJanelasMidia); a name
// with none registered (a main window run without them, as in its tests)
// makes the ribbon's button say that the function is not available.

#include <functional>
#include <vector>

#include <QString>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

struct ToolWindow {
    // True while the window is loaded (asking does not load it).
    std::function<bool()> Carregado;
    // True while it converts or burns.
    std::function<bool()> Ocupado;
    // Shows the program's one instance modeless, owned by `owner`.
    std::function<void(plat::forms::Form* owner)> Mostrar;
    // Before the window opens: whether the tools it needs are there, and
    // putting them there (the burner's authoring tools); empty: none needed.
    std::function<bool()> FerramentasInstaladas;
    std::function<bool()> InstalarFerramentas;
};

namespace janela {
inline const QString AdicionarVarios = QStringLiteral("FrmAdicionarVariosArquivos");
inline const QString SitesSuportados = QStringLiteral("FrmSitesSuportados");
inline const QString ConversorAudioVideo = QStringLiteral("FrmConversorAudioVideo");
inline const QString ConversorAudio = QStringLiteral("FrmConversorAudio");
inline const QString GravadorCDDVD = QStringLiteral("FrmGravadorCDDVD");
inline const QString HistoricoDownloads = QStringLiteral("FrmHistoricoDownloads");
inline const QString Sobre = QStringLiteral("FrmSobre");
} // namespace janela

class ToolWindows {
public:
    // Registers (or replaces) the window of that name; true.
    static bool registrar(const QString& nome, ToolWindow janela);
    static void remover(const QString& nome);
    // Null when no window of that name is registered.
    static const ToolWindow* janela(const QString& nome);
    // The window is registered and loaded.
    static bool carregado(const QString& nome);

    // The windows with a shut-down option of their own (the converters and
    // the burner): how it is ticked, and ticking it (false when the window
    // has none registered).
    static void registrarDesligamento(const QString& nome, std::function<void()> marcar);
    static bool marcarDesligamento(const QString& nome);
};

} // namespace vidlark
