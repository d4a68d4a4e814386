/*
 * Fetches the start-up reply over HTTP, judges its shape and keeps it enciphered for the rest of
 * the day. RequisicaoServidor drives the path: it builds the address, tries the kept reply first,
 * and otherwise asks through PedirServico and stores what comes back. FormaRespostaInicio judges
 * both the deciphered kept reply and a new one, so the two are held to one rule. Two settings keys
 * carry the reply from one run to the next. Banner texts are handled apart from them.
 */
#include "vidlark/core/WebService.h"

#include <QDate>

#include "platform/forms/App.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Options.h"
#include "platform/shell/ProgramSettings.h"
#include "vellumark/foundation/Now.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_AJAX.h"
#include "vidlark/core/IBanner.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/core/TextHelpers.h"

namespace vidlark {

namespace {

const QString kApplication = QStringLiteral("Vidlark");
const QString kSection = QStringLiteral("WebServer");
const QString kResponseCode = QStringLiteral("ResponseCode");
const QString kLastUpdate = QStringLiteral("LastUpdate");
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
constexpr int16_t kWaitSeconds = 15;
constexpr QChar kSeparadorPartes = QChar(0x00B7); // "·"
// The enciphered form of a reply within the bound is never longer than this.
constexpr qsizetype kLongestKeptReply = 8 * kMaiorRespostaServidor;

QString cipherKey()
{
    return plat::option(QStringLiteral("VIDLARK_WEBSERVICE_REPLY_KEY"), QString());
}

QDate today()
{
    return vellumark::Now().date();
}

// The kept reply, when it is today's.
QString keptReplyOfToday()
{
    const QString lastUpdate = plat::GetSetting(kApplication, kSection, kLastUpdate);
    if (lastUpdate.isEmpty())
        return {};
    const QDate kept = QDate::fromString(lastUpdate, kDateFormat);
    // Any other day counts as stale, a later one too, so a clock set back does not keep an old
    // reply alive.
    if (!kept.isValid() || kept.daysTo(today()) != 0)
        return {};
    return plat::GetSetting(kApplication, kSection, kResponseCode);
}

} // namespace

QString enderecoServico(const QString& opcao)
{
    QString host = plat::option(opcao, QString()).trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty())
        return {};
    return host.contains(QStringLiteral("://")) ? host : QStringLiteral("https://") + host;
}

QString enderecoServicoWeb()
{
    return enderecoServico(QStringLiteral("VIDLARK_WEBSERVICE_HOST"));
}

QString enderecoRequisicaoServidor(int rnd)
{
    const QString base = enderecoServicoWeb();
    if (base.isEmpty())
        return {};
    const auto& app = plat::forms::App();
    // The three numbers are run together, with the revision padded to two digits: 3, 1 and 7 give
    // "3107", and 3, 1 and 12 give "3112".
    const QString version =
        QStringLiteral("%1%2%3").arg(app.Major()).arg(app.Minor()).arg(app.Revision(), 2, 10, QLatin1Char('0'));
    // Values are percent-encoded: an e-mail holding "&" or "+" must not
    // rewrite the query.
    auto value = [](const QString& text) { return plat::HttpClient::urlEncode(text); };
    return base + QStringLiteral("/app/?id=") + value(leadingNumberText(CarregarPropriedade(ajustes::Id)))
        + QStringLiteral("&email=") + value(CarregarPropriedade(ajustes::Email))
        + QStringLiteral("&instalacao=") + value(IdentificadorInstalacao())
        + QStringLiteral("&versao=") + value(version)
        + QStringLiteral("&mediainfo=") + value(VersaoMediaInfo())
        + QStringLiteral("&objecthttp=") + value(VersaoPlugin())
        + QStringLiteral("&bxk=") + (FlagBXK() ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral("&act=loginservidor&rnd=") + QString::number(rnd);
}

std::optional<QString> PedirServico(const QString& endereco, int16_t esperaSegundos,
                                    const std::function<bool(const QString&)>& forma, qsizetype maiorResposta)
{
    return plat::guard(std::optional<QString>(), [&]() -> std::optional<QString> {
        if (endereco.isEmpty())
            return std::nullopt;
        vellumark::VL_AJAX ajax;
        // Both limits are set before the request, because they bound the wait and the size of that
        // very transfer.
        ajax.setAjaxReadyStateWait(esperaSegundos);
        ajax.setAjaxMaxResponseBytes(maiorResposta);
        // Fails on an answer of any status but 2xx, and on a longer one.
        if (!ajax.AjaxGET(endereco, QString()))
            return std::nullopt;
        const QString reply = ajax.AjaxResponseURLDecoded();
        // An empty `forma` accepts any text that is not empty.
        if (reply.isEmpty() || (forma && !forma(reply)))
            return std::nullopt;
        return reply;
    });
}

bool FormaRespostaInicio(const QString& resposta)
{
    if (resposta.isEmpty() || (resposta[0] != QLatin1Char('S') && resposta[0] != QLatin1Char('N')))
        return false;
    // The separator requirement keeps out ordinary text that happens to begin with a flag letter:
    // "S" and "S·abc" pass, while "Sorry" does not.
    return resposta.size() == 1 || resposta.contains(kSeparadorPartes);
}

QString RequisicaoServidor()
{
    return plat::guard(QString(), [&]() -> QString {
        const QString address = enderecoRequisicaoServidor(NumeroAleatorio());
        // Without a service nothing is asked, not even whether the
        // computer is on line.
        if (address.isEmpty())
            return {};
        vellumark::VL vl;

        // The length is checked before deciphering, so an oversized text costs no cipher work.
        // Whenever the kept reply is not used, control falls through to a new request.
        const QString kept = keptReplyOfToday();
        if (kept.size() > kLongestKeptReply) {
            LimparRespostaServidor(); // kept before replies were bounded
        } else if (!kept.isEmpty() && vl.VL_InternetOnline()) {
            const QString reply = vl.VL_Decriptografar(kept, cipherKey());
            if (FormaRespostaInicio(reply))
                return reply;
            LimparRespostaServidor(); // an error page kept before replies were judged
        }

        // A reply refused is neither kept nor read, and the kept one stays.
        const std::optional<QString> reply = PedirServico(address, kWaitSeconds, FormaRespostaInicio);
        if (!reply)
            return {};
        // The connection is checked again after the answer; when it is reported down, the new
        // reply is dropped and the kept one forgotten as well.
        if (!vl.VL_InternetOnline()) {
            LimparRespostaServidor();
            return {};
        }
        // A script error page can arrive with a 2xx status and still pass the shape test, so it is
        // turned away by its text before anything is stored.
        if (reply->contains(QStringLiteral("Active Server Pages error")))
            return {};
        // The reply is saved before its date, because the date is what makes it valid for today.
        // Were the date written first and the second save to fail, an older reply would pass as
        // today's.
        plat::SaveSetting(kApplication, kSection, kResponseCode, vl.VL_Criptografar(*reply, cipherKey()));
        plat::SaveSetting(kApplication, kSection, kLastUpdate, today().toString(kDateFormat));
        return *reply;
    });
}

void LimparRespostaServidor()
{
    plat::guard(false, [&] {
        plat::SaveSetting(kApplication, kSection, kResponseCode, QString());
        // An empty date is enough for keptReplyOfToday to find nothing.
        plat::SaveSetting(kApplication, kSection, kLastUpdate, QString());
        return true;
    });
}

void CarregarBanner(IBanner& Banner, const QString& Texto)
{
    try {
        if (Texto.isEmpty()) {
            Banner.Desativar();
            return;
        }
        // For "a|b|c" the banner gets "a" as its address and is activated with "b"; later fields
        // are ignored here.
        const QStringList fields = Texto.split(QLatin1Char('|'));
        if (fields.size() < 2)
            return;
        Banner.setUrl(fields[0]);
        Banner.Ativar(fields[1]);
    } catch (...) {
        // A banner that fails halfway is hidden rather than left half set, and a failure while
        // hiding it is swallowed too, so no exception reaches the caller.
        try {
            Banner.Desativar();
        } catch (...) {
        }
    }
}

} // namespace vidlark
