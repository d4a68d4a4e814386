#pragma once
// What the error-report window adds to the report and how it mails it:
// the operating-system block (lines 10 to 14), the subject and body of the
// mail, the contact address the user gave, and saving the report and its
// picture to files when no mail account is configured.

#include <QString>

namespace vidlark {

// Lines 10 to 14 of the report, for the texts of /etc/os-release and the
// kernel's release: "Plataforma: " the system's name (PRETTY_NAME, else
// NAME, else "Linux"), "Versão: " its VERSION_ID, "Revisão: " the kernel's
// release (no line end after it).
QString BlocoSistemaOperacional(const QString& osRelease, const QString& kernelRelease);
// The same for this machine.
QString BlocoSistemaOperacional();

// The mail's body: the report, an empty line and the contact address.
QString CorpoRelatorio(const QString& relatorio, const QString& email);

// The contact address kept for the next report ("Principal"/"E-mail" of
// the program's named settings).
QString EmailContato();
void setEmailContato(const QString& email);

// What became of a report saved to files.
struct RelatorioSalvo {
    // The report's file was written.
    bool salvo = false;
    // Where its picture went; empty when there was none or it failed.
    QString imagem;
    // The file-error number of a picture that could not be saved (0: none).
    int erroImagem = 0;
};

// Writes the report (UTF-8, as it stands) to `caminho` and, when there is
// one, copies the picture beside it under the same name with ".jpg": a
// name cut to fit a folder entry as the program's other made names are,
// with "(n)" added when that name is taken. Nothing there is replaced, and
// a picture that fails halfway leaves nothing behind.
RelatorioSalvo SalvarRelatorio(const QString& caminho, const QString& relatorio, const QString& captura);

} // namespace vidlark
