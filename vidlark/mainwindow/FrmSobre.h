#pragma once
// FrmSobre: the about window (FrmSobre.json): the program's version, the
// versions of the media library and of the link-resolver plug-in, the
// operating system's name, version and build, the account the program is
// registered to, and a link to the maker's site. It changes nothing.

#include "vidlark/mainwindow/Dialogo.h"

namespace vellumark {
class USLabel;
} // namespace vellumark

namespace vidlark {

class FrmSobre : public Dialogo {
public:
    FrmSobre();
    ~FrmSobre() override;

    // A value label by name ("lblVersaoApp", "lblPlataforma", ...), or
    // lblReg(index) with an index.
    vellumark::USLabel* rotulo(const QString& nome, int32_t index = -1) const;

protected:
    void connectEvents() override;
    void Form_Load() override;

private:
    void mostrar(const QString& nome, const QString& texto, int32_t index = -1);
};

} // namespace vidlark
