#pragma once
// The start-up request to the maker's web service and the reply kept for
// the day, and the banners of the reply.
//
// The service's address comes from the option VIDLARK_WEBSERVICE_HOST: a
// host name ("https://" is put in front) or an address with its own scheme.
// Without it no request is sent (as when offline). The kept reply lives in
// the program settings store (application "Vidlark", section "WebServer",
// keys "ResponseCode", enciphered, and "LastUpdate", "DD/MM/YYYY"); its
// cipher key is the option VIDLARK_WEBSERVICE_REPLY_KEY (empty by default).

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

namespace vidlark {

class IBanner;

// The largest start-up reply taken, in bytes: its update announcement and
// three banners need a small fraction of it.
constexpr qsizetype kMaiorRespostaServidor = 64 * 1024;

// One request to the maker's services, the one judge of what is a reply:
// the text (HTML character references decoded) when the service answered
// within `esperaSegundos` with a 2xx status and a text of at most
// `maiorResposta` bytes that `forma` takes for the shape its reader
// expects. None on any other outcome (an error page, another status, a
// text of another shape), which every caller treats as a service that
// could not be reached.
std::optional<QString> PedirServico(const QString& endereco, int16_t esperaSegundos,
                                    const std::function<bool(const QString&)>& forma,
                                    qsizetype maiorResposta = kMaiorRespostaServidor);

// The shape of a start-up reply: the service's flag ("S" or "N") first,
// alone or followed by the reply's parts (cut at "·").
bool FormaRespostaInicio(const QString& resposta);

// The reply of the service (HTML character references decoded), the reply
// kept today when the connection is up, or an empty text on any failure (a
// reply PedirServico refuses is one). Without a service configured nothing
// is sent and nothing asked.
QString RequisicaoServidor();
// Forgets the kept reply.
void LimparRespostaServidor();
// Shows the page of a banner text ("address|referrer|..."), or hides the
// banner for an empty text; a text without "|" changes nothing.
void CarregarBanner(IBanner& Banner, const QString& Texto);

// The address of the start-up request (without its random value, for
// tests: `rnd` is passed in); empty when no service is configured.
QString enderecoRequisicaoServidor(int rnd);

// The base address of a service whose host an option names: "https://" +
// the host, or the option's value as it stands when it names its own
// scheme, without a trailing "/"; empty when the option is not set.
QString enderecoServico(const QString& opcao);
// The maker's web service (VIDLARK_WEBSERVICE_HOST).
QString enderecoServicoWeb();

} // namespace vidlark
