/*
 * Downloads one file for a host that follows it through the events Progresso, Erros and Concluido.
 * Baixar makes up to three attempts; each asks for the size with a header request, checks it
 * against the limit, then transfers the file. Handlers run inside these calls and may cancel the
 * download or destroy the control. The code therefore holds its own copy of the shared flag
 * m_alive and, after a raise or a request, checks it before touching a member again.
 */
#include "vidlark/engines/DownloadCls.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include <QFileInfo>
#include <QUrl>

#include "platform/forms/ControlRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"

namespace vidlark {

namespace {

// Runs when the program loads, so the registry can create the control from its class name.
const bool registeredDownloadCls = plat::forms::ControlRegistry::global().add(
    QString::fromLatin1(DownloadCls::ClassName), [] { return std::make_unique<DownloadCls>(); });

constexpr int32_t kSideTwips = 1000;
// Also the code raised when every attempt has broken off, not just for a missing size.
constexpr int32_t kNoSize = DownloadCls::CodigoSemTamanho;
constexpr int32_t kCancelled = DownloadCls::CodigoCancelado;

struct StatusText {
    int status;
    const char16_t* text;
};

// What the size request says for an error status of the server.
constexpr StatusText kStatusTexts[] = {
    {204, u"<b>Atenção</b>: O servidor processou a solicitação com sucesso, mas não está retornando nenhum conteúdo."},
    {205, u"<b>Atenção</b>: O servidor processou a solicitação com sucesso, mas não está retornando nenhum conteúdo."},
    {400, u"<b>Atenção</b>: O servidor não entendeu a sintaxe da solicitação."},
    {401, u"<b>Atenção</b>: A solicitação requer autenticação."},
    {403, u"<b>Atenção</b>: O servidor recusou a solicitação."},
    {404, u"<b>Atenção</b>: O servidor não encontrou a página solicitada."},
    {405, u"<b>Atenção</b>: O método especificado na solicitação não é permitido."},
    {406, u"<b>Atenção</b>: A página solicitada não pode responder com as características de conteúdo solicitadas."},
    {407, u"<b>Atenção</b>: Autenticação de proxy necessária."},
    {408, u"<b>Atenção</b>: O servidor atingiu o tempo limite ao aguardar a solicitação."},
    {409, u"<b>Atenção</b>: O servidor encontrou um conflito ao completar a solicitação."},
    {410, u"<b>Atenção</b>: O recurso solicitado foi removido permanentemente."},
    {411, u"<b>Atenção</b>: O servidor não aceita a solicitação sem um campo de cabeçalho."},
    {412, u"<b>Atenção</b>: Falha na pré-condição."},
    {413, u"<b>Atenção</b>: Entidade de solicitação muito grande."},
    {414, u"<b>Atenção</b>: O URI solicitado é muito longo."},
    {415, u"<b>Atenção</b>: Tipo de mídia incompatível."},
    {416, u"<b>Atenção</b>: Faixa solicitada insatisfatória."},
    {417, u"<b>Atenção</b>: Falha na expectativa."},
    {500, u"<b>Atenção</b>: Erro interno do servidor."},
    {501, u"<b>Atenção</b>: O servidor não tem o recurso necessário para completar a solicitação."},
    {502, u"<b>Atenção</b>: O servidor estava operando como gateway ou proxy e recebeu uma resposta inválida do servidor superior."},
    {503, u"<b>Atenção</b>: O servidor está indisponível no momento (por sobrecarga ou inatividade para manutenção)."},
    {504, u"<b>Atenção</b>: O servidor estava operando como gateway ou proxy e não recebeu uma solicitação do servidor superior a tempo."},
    {505, u"<b>Atenção</b>: O servidor não é compatível com a versão do protocolo HTTP usada na solicitação."},
};

// How many times Baixar starts on a download whose transfer breaks off.
// Each attempt's text is made from its number, so any count has its texts.
constexpr int kAttempts = 3;

// Counts from 0: the first attempt has the plain text, and number 1 reads "2ª tentativa".
QString attemptText(int number)
{
    if (number == 0)
        return QStringLiteral("Obtendo informações do arquivo, por favor aguarde...");
    return QStringLiteral("Obtendo informações do arquivo (%1ª tentativa), por favor aguarde...").arg(number + 1);
}

const QString kCancelledText = QStringLiteral("<b>Atenção</b>: O download foi cancelado pelo usuário.");

QString tooLargeText(int64_t limit)
{
    return QStringLiteral("<b>Atenção</b>: O arquivo é maior do que o permitido (<b>") + vellumark::VL().VL_FormatarBytes(double(limit))
           + QStringLiteral("</b>). O download foi interrompido.");
}

QString pastStatedText(int64_t stated)
{
    return QStringLiteral("<b>Atenção</b>: O servidor enviou mais do que o tamanho informado (<b>")
           + vellumark::VL().VL_FormatarBytes(double(stated)) + QStringLiteral("</b>). O download foi interrompido.");
}

// The messages are markup, so the path goes through MarkupLiteral, or characters such as "<" in it
// could be read as tags.
QString noSpaceText(const QString& destino)
{
    return QStringLiteral("<b>Atenção</b>: Não há espaço suficiente no disco de <b>")
           + vellumark::VL::MarkupLiteral(QFileInfo(destino).absolutePath())
           + QStringLiteral("</b> para continuar o download. O download foi interrompido.");
}

// A blank address gets its own text, since there is nothing to quote.
QString notDownloadAddressText(const QString& url)
{
    if (url.trimmed().isEmpty())
        return QStringLiteral("<b>Atenção</b>: Nenhum endereço foi informado para o download.");
    return QStringLiteral("<b>Atenção</b>: O endereço <b>") + vellumark::VL::MarkupLiteral(url.trimmed())
           + QStringLiteral("</b> não pode ser baixado: o Vidlark só baixa arquivos de endereços http e https.");
}

// Gives nothing for a status outside the table, and the caller then falls back to the general
// text. 204 and 205 are listed as errors although they are in the 2xx range: they bring no content
// to download.
std::optional<QString> statusText(int status)
{
    for (const StatusText& entry : kStatusTexts)
        if (entry.status == status)
            return QString::fromUtf16(entry.text);
    return std::nullopt;
}

// Seconds on a clock that only moves forward (midnight does not reset it).
double clockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The number a Content-Length field starts with (blanks skipped); none when
// the field is absent or does not start with a number.
std::optional<int64_t> contentLength(const plat::HttpResponse& response)
{
    const QString field = response.header(QStringLiteral("Content-Length")).trimmed();
    // A sign is not a digit, so "-5" counts as no length, while "0" is a length of zero.
    // takeLength treats the two differently.
    if (field.isEmpty() || !field[0].isDigit())
        return std::nullopt;
    return plat::roundToInt64(plat::Val(field));
}

bool isRedirect(int status)
{
    return (status >= 300 && status <= 305) || status == 307;
}

} // namespace

QString TextoSemTamanho()
{
    return QStringLiteral("<b>Atenção</b>: O servidor não retornou o tamanho do arquivo.");
}

// Builds the percentage and text of one progress report. For 500000 of 2000000 bytes after 4
// seconds, the rate is 125000 bytes a second, shown as 125; 1500000 / 125000 leaves 12 seconds, at
// 25 percent.
ProgressoDownload MontarProgressoDownload(int64_t bytes, int64_t tamanho, double segundos)
{
    ProgressoDownload report;
    // The empty message tells onReceiveRate that there is nothing to report, and no division by
    // zero seconds takes place.
    if (segundos <= 0 || bytes < 0)
        return report;
    vellumark::VL vl;
    const double bytesPerSecond = double(bytes) / segundos;
    const QString rate = vellumark::modMain::FormatValue(bytesPerSecond / 1000.0, QStringLiteral("###0.00"));
    // With the size unknown there is neither a percentage nor a remaining time, just the bytes and
    // the rate.
    if (tamanho <= 0) {
        report.Mensagem = QStringLiteral("Baixando: (<b>") + vl.VL_FormatarBytes(double(bytes)) + QStringLiteral("</b>) - <b>")
                          + rate + QStringLiteral(" Kbps</b>");
        return report;
    }
    const double left = double(tamanho - bytes);
    // Before the first byte the rate is 0; the number of bytes left then stands in for the time,
    // which avoids dividing by zero.
    const double remaining = bytesPerSecond > 0 ? left / bytesPerSecond : left;
    // 100 is the success report's: a transfer that reached the stated
    // length and then failed (more bytes, a broken end) reads as unfinished,
    // and the queue takes a row at 100 as done.
    const double percent = std::clamp(double(bytes) / double(tamanho) * 100.0, 0.0, 100.0);
    // 99.6 percent rounds to 100 and is held at 99.
    report.Porcentagem = std::min<int16_t>(plat::roundToInt16(percent).value_or(0), 99);
    report.Mensagem = QStringLiteral("Baixando: (<b>") + vl.VL_FormatarBytes(double(bytes)) + QStringLiteral("</b> / <b>")
                      + vl.VL_FormatarBytes(double(tamanho)) + QStringLiteral("</b>) - <b>") + rate
                      + QStringLiteral(" Kbps</b> - <b>") + FormatarTempo(remaining) + QStringLiteral("</b>");
    return report;
}

DownloadCls::DownloadCls()
{
    (void)registeredDownloadCls;
    Move(0, 0, kSideTwips, kSideTwips);
}

// Callbacks and running methods keep copies of the pointer to this flag, so they can still read it
// once the object is gone.
DownloadCls::~DownloadCls()
{
    *m_alive = false;
}

// Keeps the control at its fixed size wherever it is put. The test also ends the recursion: the
// Move inside leaves nothing to correct.
void DownloadCls::geometryChanged()
{
    if (Width() != kSideTwips || Height() != kSideTwips)
        Move(Left(), Top(), kSideTwips, kSideTwips);
}

// Asks for the headers alone. The answer says whether to go on, how large the file is (0 when
// unknown) and whether an error was already raised. An answer left at its defaults means no usable
// response, and attempt then raises the error.
DownloadCls::SizeAnswer DownloadCls::sizeRequest(const QString& url, bool ignoreErrors)
{
    SizeAnswer answer;
    // A client of its own, within a time limit of its own: the loop goes on
    // while a server keeps the request waiting, a cancel of the transfer
    // stops it, and so does the control's end (then nothing of it is
    // touched again).
    plat::HttpClient::Options options;
    options.requestTimeoutMs = m_tempoLimiteTamanhoMs;
    // Connecting may not take longer than the whole request is allowed.
    options.connectTimeoutMs = std::min(options.connectTimeoutMs, m_tempoLimiteTamanhoMs);
    plat::HttpClient client(options);
    client.setHeartbeatMs(10);
    const std::shared_ptr<bool> alive = m_alive;
    client.onAbortCheck = [this, alive](bool& abort) {
        // The flag is read first, because the other two belong to the object. The test of
        // m_baixando keeps a cancel left over from an earlier download from stopping a size
        // request made on its own.
        if (!*alive || (m_baixando && m_cancelado))
            abort = true;
    };
    const std::optional<plat::HttpResponse> first = client.head(url);
    if (!*alive || !first)
        return answer;

    // A positive length gives size and permission. A missing one is accepted if sizeOptional is
    // set, with size 0; a stated length of 0 is refused either way.
    auto takeLength = [&](const plat::HttpResponse& response, bool sizeOptional) {
        const std::optional<int64_t> length = contentLength(response);
        if (length && *length > 0) {
            answer.size = *length;
            answer.downloadable = true;
        } else if (!length && sizeOptional) {
            answer.downloadable = true; // the transfer learns the size as it goes
        }
    };
    auto report = [&](const QString& text, int32_t code) {
        if (ignoreErrors)
            return;
        // Set before the raise, and on a local: the handler may destroy the control, and nothing
        // of it is used afterwards.
        answer.reported = true;
        Erros.raise(text, code);
    };

    const int status = first->statusCode();
    if (status == 200 || status == 206) {
        takeLength(*first, true);
    } else if (isRedirect(status)) {
        const QString location = first->header(QStringLiteral("Location")).trimmed();
        if (location.isEmpty()) {
            // A redirect that names no target must at least state a length to count as
            // downloadable.
            takeLength(*first, false);
        } else {
            // One more header request; the transfer itself follows the whole chain.
            const QString next = QUrl(url).resolved(QUrl(location)).toString();
            const std::optional<plat::HttpResponse> second = client.head(next);
            if (!*alive)
                return answer;
            if (second) {
                const int again = second->statusCode();
                const bool furtherRedirect = again >= 300 && again <= 399
                                             && !second->header(QStringLiteral("Location")).trimmed().isEmpty();
                // The size stays 0 here, so the transfer runs under the general limit, if one is
                // set.
                if (furtherRedirect)
                    answer.downloadable = true;
                else
                    takeLength(*second, again == 200 || again == 206);
            }
        }
    } else if (const std::optional<QString> text = statusText(status)) {
        report(*text, status);
    } else {
        report(TextoSemTamanho(), kNoSize);
    }
    return answer;
}

// Gives 0 for an unknown size as well as for a failure. Unless IgnorarErro is set, an error status
// also raises Erros.
int64_t DownloadCls::PegarTamanhoDownload(const QString& Url, bool IgnorarErro)
{
    try {
        return sizeRequest(Url, IgnorarErro).size;
    } catch (...) {
        return 0;
    }
}

// Reports at most once per second of the clock, however often data arrives.
void DownloadCls::onReceiveRate(int64_t byteCount)
{
    const double now = clockSeconds();
    const int64_t second = plat::roundToInt64(now).value_or(0);
    if (m_ultimoSegundo >= second)
        return;
    // The average runs from m_horaInicio, set before the size request, so that wait and a second
    // try within the attempt lower the rate.
    const ProgressoDownload report = MontarProgressoDownload(byteCount, m_tamanho, now - m_horaInicio);
    // Stored before the raise: a handler that lets further data in gets no second report for the
    // same second, and no member is touched after it.
    m_ultimoSegundo = second;
    if (!report.Mensagem.isEmpty())
        Progresso.raise(report.Porcentagem, report.Mensagem);
}

// Makes the client for one attempt, bounded by size and by free space. Its callbacks carry the
// m_alive flag, since they can run after a handler has destroyed the control.
std::unique_ptr<plat::HttpClient> DownloadCls::transferClient(int64_t maxBytes)
{
    plat::HttpClient::Options options;
    options.maxFileBytes = maxBytes;
    options.freeSpace = m_freeSpace;
    auto client = std::make_unique<plat::HttpClient>(options);
    const std::shared_ptr<bool> alive = m_alive;
    client->onAbortCheck = [this, alive](bool& abort) {
        if (*alive && m_cancelado)
            abort = true;
    };
    // An error page before a retry is no part of the download.
    client->onProgressInfo = [this, alive](const QString& stage, const QString& value) {
        if (*alive && stage == QLatin1String("HttpStatusCode")) {
            const int status = value.toInt();
            m_bodyCounts = status >= 200 && status <= 299;
        }
    };
    client->onReceiveRate = [this, alive](int64_t byteCount, int64_t) {
        if (*alive && m_bodyCounts)
            onReceiveRate(byteCount);
    };
    return client;
}

bool DownloadCls::Baixar(const QString& Url, const QString& Destino)
{
    // A handler that calls Baixar during a download gets false, and the running transfer goes on
    // undisturbed.
    if (m_baixando)
        return false;
    const std::shared_ptr<bool> alive = m_alive;
    Attempt outcome = Attempt::Stopped;
    try {
        // Reset once, before the first report: a cancel asked for from a
        // handler of an attempt's start report is kept.
        m_cancelado = false;
        outcome = Attempt::Again;
        // Again is the one outcome that leads to another attempt; success, a cancel or a reported
        // error ends the loop.
        for (int number = 0; number < kAttempts && outcome == Attempt::Again; ++number)
            outcome = attempt(number, Url, Destino);
        if (outcome == Attempt::Again) {
            // The client exists here, because Again comes from transfer alone, which creates it
            // first.
            m_objHTTP->closeAllConnections();
            Erros.raise(QStringLiteral("<b>Atenção</b>: O download não foi concluído."), kNoSize);
        }
    } catch (...) {
        outcome = Attempt::Stopped;
    }
    // From here on members are used again, so a destroyed control must leave now, even if the file
    // was completed.
    if (!*alive)
        return false;
    m_objHTTP.reset();
    // Cleared last, so a handler of the final error still finds the control busy.
    m_baixando = false;
    return outcome == Attempt::Done;
}

// Runs one attempt from the start report to the transfer. Stopped means that Erros was raised or
// the control is gone, so Baixar adds no message of its own.
DownloadCls::Attempt DownloadCls::attempt(int number, const QString& url, const QString& destino)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_baixando = true;
    Progresso.raise(0, attemptText(number));
    if (!*alive)
        return Attempt::Stopped;
    // Catches a cancel asked for in a handler of the start report, before any request goes out.
    if (m_cancelado) {
        Erros.raise(kCancelledText, kCancelled);
        return Attempt::Stopped;
    }
    m_horaInicio = clockSeconds();
    // Checked before the size request, so a blank address or another scheme gets its own message
    // and causes no traffic.
    if (!plat::HttpClient::isFetchable(url)) {
        Erros.raise(notDownloadAddressText(url), CodigoEnderecoInvalido);
        return Attempt::Stopped;
    }

    const SizeAnswer size = sizeRequest(url, false);
    if (!*alive)
        return Attempt::Stopped;
    m_tamanho = size.size;
    if (!size.downloadable) {
        // The host marks the row failed on Erros: a stop here always raises one.
        if (!size.reported && m_cancelado)
            Erros.raise(kCancelledText, kCancelled);
        else if (!size.reported)
            Erros.raise(TextoSemTamanho(), kNoSize);
        return Attempt::Stopped;
    }
    // An unknown size is 0 and passes. The limit then applies during the transfer: with a limit of
    // 100 MB the bound is 100 MB, while a stated 40 MB makes it 40 MB.
    if (m_tamanhoMaximo > 0 && m_tamanho > m_tamanhoMaximo) {
        Erros.raise(tooLargeText(m_tamanhoMaximo), CodigoGrandeDemais);
        return Attempt::Stopped;
    }
    // Bounded by the size stated, else by the largest taken.
    return transfer(url, destino, m_tamanho > 0 ? m_tamanho : m_tamanhoMaximo);
}

// Turns a stop at the disk reserve or at the bound into its message, and gives false for other
// endings. Going past a stated size is worded differently from going past the limit; in the second
// case bound is the limit itself.
bool DownloadCls::reportStop(const QString& destino, int64_t bound)
{
    if (m_objHTTP->lastNoSpace())
        Erros.raise(noSpaceText(destino), CodigoSemEspaco);
    else if (m_objHTTP->lastTooLarge())
        Erros.raise(m_tamanho > 0 ? pastStatedText(m_tamanho) : tooLargeText(bound), CodigoGrandeDemais);
    else
        return false;
    return true;
}

DownloadCls::Attempt DownloadCls::transfer(const QString& url, const QString& destino, int64_t bound)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_objHTTP = transferClient(bound);
    m_objHTTP->setHeartbeatMs(10);
    // Nothing counts as progress until a 2xx status arrives.
    m_bodyCounts = false;
    bool done = m_objHTTP->downloadToFile(url, destino);
    // The client is a member too, so the flag must be read before asking it why it stopped.
    if (!*alive)
        return Attempt::Stopped;
    // A transfer that breaks off is taken up once more within the attempt;
    // one stopped at its bound or at the disk's reserve is not.
    if (!done && !m_objHTTP->lastTooLarge() && !m_objHTTP->lastNoSpace()) {
        // The status of the first try would otherwise let an error page of the second count as
        // progress. With two tries in each of three attempts, a file is requested at most six
        // times through downloadToFile.
        m_bodyCounts = false;
        done = m_objHTTP->downloadToFile(url, destino);
        if (!*alive)
            return Attempt::Stopped;
    }
    if (!done && reportStop(destino, bound))
        return Attempt::Stopped;
    // Looked at before m_cancelado: a cancel that arrives after the last byte still leaves a
    // finished download.
    if (done) {
        // The one report of 100, raised before Concluido; its handler may destroy the control,
        // hence the check between them.
        Progresso.raise(100, QStringLiteral("<b>Parabéns</b>, o download foi concluído com sucesso."));
        if (!*alive)
            return Attempt::Stopped;
        Concluido.raise();
        return Attempt::Done;
    }
    if (m_cancelado) {
        Erros.raise(kCancelledText, kCancelled);
        return Attempt::Stopped;
    }
    // Neither finished, bounded nor cancelled: the connection broke off twice, and Baixar may
    // start over.
    return Attempt::Again;
}

} // namespace vidlark
