#pragma once
// The main program's download engine: a non-visual control
// ("Vidlark.DownloadCls", invisible at run time, always 1000 x 1000 twips)
// whose members also work without a form.
//
// Given the direct address of a media file, Baixar asks the server for the
// size with a header request and transfers the file to Destino, starting
// again when a transfer breaks off (kAttempts times in all, counted in
// DownloadCls.cpp), honouring Cancelar, and reports through Progresso,
// Erros and Concluido (Portuguese texts with <b> emphasis). The message
// loop keeps running during a transfer and during a size request, so the
// host's handlers, clicks and Cancelar run inside Baixar and
// PegarTamanhoDownload; a size request has a time limit of its own (30
// seconds).
//
// Sizes are 64-bit. A server that names no size (a 200 answer without
// Content-Length, or a size request ending on a further redirect) still gets
// its file downloaded, with the byte count in the progress text and 0 as its
// percentage. A transfer writes to a temporary file beside Destino that
// takes its name only when the whole body is in, and is removed when the
// transfer fails.
//
// A transfer never writes past the length its server stated (in the size
// request or in the answer itself), nor past TamanhoMaximo when it stated
// none, and stops before the free space of Destino's disk falls under the
// reserve of the HTTP client (HttpClient::kFreeSpaceReserve). Either stop
// fails the download at once, with no further attempt, and Erros says why.
// Only http and https addresses are downloaded; any other is refused before
// a request, with Erros saying so.
//
// The control may be destroyed from one of its own events or from a message
// pumped during Baixar: the transfer then stops and Baixar returns false.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QString>

#include "platform/forms/Control.h"
#include "platform/forms/Event.h"

namespace plat {
class HttpClient;
} // namespace plat

namespace vidlark {

// The percentage and text of one progress report while `bytes` of
// `tamanho` (0: unknown) have arrived after `segundos` seconds. The
// percentage stays under 100 whatever arrived: only a finished download
// reports 100.
struct ProgressoDownload {
    int16_t Porcentagem = 0;
    QString Mensagem;
};
ProgressoDownload MontarProgressoDownload(int64_t bytes, int64_t tamanho, double segundos);

// The warning of a server that names no size, error 99; the queue gives it
// too when a cached link's size request finds none.
QString TextoSemTamanho();

class DownloadCls : public plat::forms::Control {
public:
    static constexpr const char* ClassName = "Vidlark.DownloadCls";
    // The engine's own codes of Erros (the others are HTTP statuses).
    static constexpr int32_t CodigoCancelado = -1;
    static constexpr int32_t CodigoEnderecoInvalido = 96;
    static constexpr int32_t CodigoSemEspaco = 97;
    static constexpr int32_t CodigoGrandeDemais = 98;
    static constexpr int32_t CodigoSemTamanho = 99;

    DownloadCls();
    ~DownloadCls() override;

    int64_t Tamanho() const { return m_tamanho; }
    void setTamanho(int64_t value) { m_tamanho = value; }
    bool Baixando() const { return m_baixando; }
    // True once a cancel was requested and no transfer runs any more.
    bool Cancelado() const { return m_cancelado && !m_baixando; }
    void setCancelado(bool value) { m_cancelado = value; }

    // The size the server gives for Url; 0 when it gives none. Unless
    // IgnorarErro, an error status raises Erros with its text and code.
    int64_t PegarTamanhoDownload(const QString& Url, bool IgnorarErro = false);
    // Downloads Url into the file Destino; true on success. False at once,
    // with no event, while a transfer runs.
    bool Baixar(const QString& Url, const QString& Destino);
    // The running transfer stops at its next abort check.
    void Cancelar() { m_cancelado = true; }

    // The largest file Baixar takes, in bytes (0, the default: no bound but
    // the stated length). A size the server states beyond it is refused
    // before the transfer, and a transfer without a stated length is stopped
    // once it passes it; Erros then says so with CodigoGrandeDemais, and
    // nothing of the file stays.
    void setTamanhoMaximo(int64_t bytes) { m_tamanhoMaximo = bytes; }
    // The time limit of a size request, in milliseconds (30 seconds unless set).
    void setTempoLimiteTamanhoMs(int milliseconds) { m_tempoLimiteTamanhoMs = milliseconds; }
    // How the free space of Destino's disk is read while a transfer writes
    // (the file system's own figure unless set): given the file being
    // written, the bytes still free; none when the disk tells nothing.
    using FreeSpaceReader = std::function<std::optional<int64_t>(const QString& file)>;
    void setFreeSpaceReader(FreeSpaceReader reader) { m_freeSpace = std::move(reader); }

    plat::forms::Event<const QString&, int32_t> Erros;         // Mensagem, Codigo
    plat::forms::Event<int16_t, const QString&> Progresso;     // Porcentagem, Mensagem
    plat::forms::Event<> Concluido;

    bool hitTest(int, int) const override { return false; }

protected:
    void geometryChanged() override;

private:
    // How an attempt of Baixar ends: the file is in, another attempt is
    // due, or the download stops (Erros said why, or the control went).
    enum class Attempt { Done, Again, Stopped };
    Attempt attempt(int number, const QString& url, const QString& destino);
    // The transfer of an attempt, bounded to `bound` bytes (0: no bound).
    Attempt transfer(const QString& url, const QString& destino, int64_t bound);
    // Erros for a transfer the client stopped at its bound or at the disk's
    // reserve; false when it stopped for another reason.
    bool reportStop(const QString& destino, int64_t bound);

    struct SizeAnswer {
        int64_t size = 0;
        bool downloadable = false; // a size, or a server that names none
        bool reported = false;     // Erros was raised
    };
    SizeAnswer sizeRequest(const QString& url, bool ignoreErrors);
    // The client of a transfer, bounded to `maxBytes` (0: no bound).
    std::unique_ptr<plat::HttpClient> transferClient(int64_t maxBytes);
    void onReceiveRate(int64_t byteCount);

    int64_t m_tamanho = 0;
    int64_t m_tamanhoMaximo = 0;
    int m_tempoLimiteTamanhoMs = 30'000;
    FreeSpaceReader m_freeSpace;
    bool m_cancelado = false;
    bool m_baixando = false;
    double m_horaInicio = 0;
    int64_t m_ultimoSegundo = 0;
    // The answer under way is a 2xx one: only its body is progress.
    bool m_bodyCounts = false;
    std::unique_ptr<plat::HttpClient> m_objHTTP;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vidlark
