/*
 * Builds the text blocks added to an error report, keeps the user's contact address in the program
 * settings, and writes a report with its picture to disk. The text builders join their pieces with
 * CRLF and hold no state. Saving runs in two stages, report first and picture second, and the
 * result carries the two outcomes apart, so a lost picture does not count against a saved report.
 */
#include "vidlark/services/RelatorioErros.h"

#include <cerrno>
#include <optional>

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/runtime/Errors.h"
#include "platform/runtime/PartialFiles.h"
#include "platform/shell/ProgramSettings.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/SistemaOperacional.h"

namespace vidlark {

namespace {

const QString kReportCrLf = QStringLiteral("\r\n");

// Puts a copy of the picture at `alvo`, or at the first free name of its
// copies, the name fitted to a folder entry: written whole under a hidden
// name first, so a full disk leaves nothing half-written. The name taken;
// empty, with the file-error number in `erro`, when there is none.
QString copiarImagem(const QString& captura, const QString& alvo, int& erro)
{
    QFile origem(captura);
    if (!origem.open(QIODevice::ReadOnly)) {
        erro = NumeroErroArquivo(errno, captura);
        return {};
    }
    // readAll returns whatever bytes it got, so a read that broke off shows only in error();
    // without that test a cut picture would pass as a whole one.
    const QByteArray bytes = origem.readAll();
    if (origem.error() != QFileDevice::NoError) {
        erro = NumeroErroArquivo(EIO, captura);
        return {};
    }
    plat::MadePartialFile feito = plat::makePartialFile(QFile::encodeName(alvo), plat::PartialName::Hidden);
    if (feito.fd < 0) {
        erro = NumeroErroArquivo(feito.error, alvo);
        return {};
    }
    std::optional<int> falha = writeAll(feito.fd, bytes.constData(), bytes.size());
    // Closing can report a late write failure, so it counts as well, but an earlier write error
    // keeps its own number. The file gets its visible name only when both went well.
    if (::close(feito.fd) != 0 && !falha)
        falha = errno;
    const QString colocada = falha ? QString() : feito.file.keepAtFreeName(alvo);
    if (colocada.isEmpty())
        erro = NumeroErroArquivo(falha.value_or(errno), alvo);
    return colocada;
}

} // namespace

QString BlocoSistemaOperacional(const QString& osRelease, const QString& kernelRelease)
{
    QString platform = ValorOsRelease(osRelease, QStringLiteral("PRETTY_NAME"));
    if (platform.isEmpty())
        platform = ValorOsRelease(osRelease, QStringLiteral("NAME"));
    if (platform.isEmpty())
        platform = QStringLiteral("Linux");
    // Starts with a line end, so the block can follow text whose last line is still open. Unlike
    // the name, the version has no substitute here.
    return kReportCrLf + QStringLiteral("Informações do Sistema Operacional:") + kReportCrLf + QStringLiteral("Plataforma: ")
        + platform + kReportCrLf + QStringLiteral("Versão: ") + ValorOsRelease(osRelease, QStringLiteral("VERSION_ID"))
        + kReportCrLf + QStringLiteral("Revisão: ") + kernelRelease;
}

QString BlocoSistemaOperacional()
{
    return BlocoSistemaOperacional(TextoOsRelease(), VersaoKernel());
}

QString CorpoRelatorio(const QString& relatorio, const QString& email)
{
    return relatorio + kReportCrLf + kReportCrLf + QStringLiteral("E-mail do usuário: ") + email;
}

QString EmailContato()
{
    return plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("Principal"), QStringLiteral("E-mail"));
}

void setEmailContato(const QString& email)
{
    plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("Principal"), QStringLiteral("E-mail"), email);
}

RelatorioSalvo SalvarRelatorio(const QString& caminho, const QString& relatorio, const QString& captura)
{
    RelatorioSalvo salvo;
    plat::guard(false, [&] {
        QSaveFile file(caminho);
        if (!file.open(QIODevice::WriteOnly) || file.write(relatorio.toUtf8()) < 0 || !file.commit())
            return false;
        // Set before the picture is tried, so a copy that fails still leaves the report marked as
        // saved.
        salvo.salvo = true;
        if (!captura.isEmpty() && QFileInfo(captura).isFile()) {
            const QFileInfo target(caminho);
            // Only the last suffix is dropped: a report at /tmp/erro.v2.txt aims its picture at
            // /tmp/erro.v2.jpg.
            salvo.imagem = copiarImagem(captura, target.absolutePath() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(".jpg"),
                                        salvo.erroImagem);
        }
        return true;
    });
    return salvo;
}

} // namespace vidlark
