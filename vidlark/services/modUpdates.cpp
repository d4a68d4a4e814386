/*
 * Holds what the program knows of an available update and runs the version check that fills it in.
 * The getters and setters are thin doors to one shared record, so a value set at start-up and one
 * set by the check overwrite each other. The check runs in a fixed order: connection, address,
 * request, reading of the reply, comparison. It writes to the record only after the comparison has
 * found a newer version, so a check that ends early leaves the earlier texts as they were.
 */
#include "vidlark/services/modUpdates.h"

#include <QRandomGenerator>

#include "platform/forms/App.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Errors.h"
#include "vellumark/foundation/Now.h"
#include "vellumark/util/VL_AJAX.h"
#include "vellumark/util/VL_REGISTRY.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/WebService.h"

namespace vidlark {

namespace {

struct UpdateInformation {
    QString parametros;
    QString data;
    QString url;
    QString versaoWeb;
    QString versaoInstalada;
};

// The record is built on the first call, so it is ready however early another part asks. The
// reference lets getters and setters work on the same object.
UpdateInformation& information()
{
    static UpdateInformation values;
    return values;
}

constexpr int16_t kCheckWaitSeconds = 10;

const QString kUninstallKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{F75367EA-D807-42AC-9EF2-B51F2026F50D}_is1");

// Setting 12 when it holds a date of eight characters; else today's date,
// written there first.
QString installDate()
{
    const QString kept = CarregarPropriedade(ajustes::DataInstalacao);
    // The length is the whole test: eight characters are returned as they stand, and an empty
    // setting is replaced.
    if (kept.size() == 8)
        return kept;
    // This pattern gives eight characters, 5 March 2024 becoming "20240305", so the next call
    // finds the stored text and the date stays fixed from then on.
    const QString today = vellumark::Now().date().toString(QStringLiteral("yyyyMMdd"));
    SalvarPropriedade(ajustes::DataInstalacao, today);
    return today;
}

} // namespace

QString ParametrosInstalador() { return information().parametros; }
void setParametrosInstalador(const QString& valor) { information().parametros = valor; }
QString DataAtualizacao() { return information().data; }
void setDataAtualizacao(const QString& valor) { information().data = valor; }
QString UrlInstalador() { return information().url; }
void setUrlInstalador(const QString& valor) { information().url = valor; }
QString VersaoWeb() { return information().versaoWeb; }
void setVersaoWeb(const QString& valor) { information().versaoWeb = valor; }
QString VersaoInstalada() { return information().versaoInstalada; }
void setVersaoInstalada(const QString& valor) { information().versaoInstalada = valor; }

Versao VersaoPrograma()
{
    const auto& app = plat::forms::App();
    return {app.Major(), app.Minor(), app.Revision()};
}

QString DataInstalacao()
{
    return plat::guard(QString(), [&] {
        vellumark::VL_REGISTRY registry;
        return registry.ReadString(kUninstallKey, QStringLiteral("InstallDate"), QString());
    });
}

QString enderecoVerificacao(const QString& AppId, const QString& InstallCode, const QString& DateInstall,
                            const QString& DateUpdate, int rnd)
{
    const QString base = enderecoServico(QStringLiteral("VIDLARK_UPDATE_HOST"));
    if (base.isEmpty())
        return {};
    // Each value percent-encoded: none can add or change a key of the query.
    auto value = [](const QString& text) { return plat::HttpClient::urlEncode(text); };
    return base + QStringLiteral("/checkversion.asp?AppId=") + value(AppId) + QStringLiteral("&InstallCode=")
        + value(InstallCode) + QStringLiteral("&DateInstall=") + value(DateInstall) + QStringLiteral("&DateUpdate=")
        + value(DateUpdate) + QStringLiteral("&Version=") + value(TextoVersao(VersaoPrograma()))
        + QStringLiteral("&Verifier=True&Rnd=") + QString::number(rnd);
}

bool VerificarAtualizacao(const QString& AppId, const QString& InstallCode)
{
    return plat::guard(false, [&] {
        if (!vellumark::VL_AJAX().AjaxInternetOnLine())
            return false;
        // The date kept in the settings goes out as DateInstall and the installer's registry date
        // as DateUpdate. Working out the arguments may store today's date in the settings, even
        // when no service is configured. The last number lies between 0 and 99999.
        const QString address = enderecoVerificacao(AppId, InstallCode, installDate(), DataInstalacao(),
                                                    static_cast<int>(QRandomGenerator::global()->bounded(100000)));
        // An error page or a reply of another shape is a failed request.
        const std::optional<QString> text = PedirServico(address, kCheckWaitSeconds, FormaRespostaVersao);
        if (!text)
            return false;
        const RespostaVersao reply = LerRespostaVersao(*text);
        const Versao running = VersaoPrograma();
        // An equal version is no update: running 5.1.4 against an offered 5.1.4 ends here, while
        // 5.2.0 goes on.
        if (!reply.versao || running >= *reply.versao)
            return false;
        setVersaoWeb(TextoVersao(*reply.versao));
        // A field the reply lacks leaves the text set earlier in place; it is not emptied.
        if (reply.data)
            setDataAtualizacao(*reply.data);
        if (reply.url)
            setUrlInstalador(*reply.url);
        setVersaoInstalada(TextoVersao(running));
        return true;
    });
}

} // namespace vidlark
