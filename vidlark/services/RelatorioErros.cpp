#include "vidlark/services/RelatorioErros.h"

#include <sys/utsname.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/runtime/Errors.h"
#include "platform/shell/ProgramSettings.h"
#include "vidlark/core/FileListHelpers.h"

namespace vidlark {

namespace {

const QString kReportCrLf = QStringLiteral("\r\n");

// The value of KEY=value in an os-release text (quotes removed).
QString osReleaseValue(const QString& text, const QString& key)
{
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(key + QLatin1Char('=')))
            continue;
        QString value = line.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

QString BlocoSistemaOperacional(const QString& osRelease, const QString& kernelRelease)
{
    QString platform = osReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    if (platform.isEmpty())
        platform = osReleaseValue(osRelease, QStringLiteral("NAME"));
    if (platform.isEmpty())
        platform = QStringLiteral("Linux");
    return kReportCrLf + QStringLiteral("Informações do Sistema Operacional:") + kReportCrLf + QStringLiteral("Plataforma: ")
        + platform + kReportCrLf + QStringLiteral("Versão: ") + osReleaseValue(osRelease, QStringLiteral("VERSION_ID"))
        + kReportCrLf + QStringLiteral("Revisão: ") + kernelRelease;
}

QString BlocoSistemaOperacional()
{
    QString osRelease;
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            osRelease = QString::fromUtf8(file.read(64 * 1024));
            break;
        }
    }
    utsname names{};
    const QString kernel = ::uname(&names) == 0 ? QString::fromLocal8Bit(names.release) : QString();
    return BlocoSistemaOperacional(osRelease, kernel);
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
