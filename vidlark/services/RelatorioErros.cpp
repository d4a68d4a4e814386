#include "vidlark/services/RelatorioErros.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/runtime/Errors.h"
#include "platform/shell/ProgramSettings.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/SistemaOperacional.h"

namespace vidlark {

namespace {

const QString kReportCrLf = QStringLiteral("\r\n");

} // namespace

QString BlocoSistemaOperacional(const QString& osRelease, const QString& kernelRelease)
{
    QString platform = ValorOsRelease(osRelease, QStringLiteral("PRETTY_NAME"));
    if (platform.isEmpty())
        platform = ValorOsRelease(osRelease, QStringLiteral("NAME"));
    if (platform.isEmpty())
        platform = QStringLiteral("Linux");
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

bool SalvarRelatorio(const QString& caminho, const QString& relatorio, const QString& captura)
{
    return plat::guard(false, [&] {
        QSaveFile file(caminho);
        if (!file.open(QIODevice::WriteOnly) || file.write(relatorio.toUtf8()) < 0 || !file.commit())
            return false;
        if (!captura.isEmpty() && QFileInfo(captura).isFile()) {
            const QFileInfo target(caminho);
            // Beside the report; a file of that name already there stays.
            const QString picture = NomeArquivoUnico(target.absolutePath() + QLatin1Char('/') + target.completeBaseName()
                                                     + QStringLiteral(".jpg"));
            if (!picture.isEmpty())
                QFile::copy(captura, picture);
        }
        return true;
    });
}

} // namespace vidlark
