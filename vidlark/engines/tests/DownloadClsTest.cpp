// The download engine against a loopback server playing the media host.
#include "vidlark/engines/DownloadCls.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/forms/ControlRegistry.h"
#include "platform/win/Timers.h"
#include "testing/FileSizeWatch.h"
#include "testing/HttpFixture.h"
#include "testing/ScopedEnv.h"
#include "testing/Waits.h"
#include "vidlark/core/tests/CoreFixture.h"

using testing_support::HttpFixture;
using testing_support::HttpReply;
using vidlark::DownloadCls;

namespace {

// Runs a DownloadCls through PegarTamanhoDownload and Baixar against scripted HTTP replies, then
// compares what the engine announced, what it left on disk and which requests reached the server.
// SetUp connects handlers to the engine's three events and turns every call into a string in one
// shared list, so order and count are checked along with the wording. Tests that use the engine
// several times clear that list between runs. The handlers run inside the engine's own call, which
// lets some tests cancel, re-enter or destroy it halfway through a transfer.
const QString kAttempt1 = QStringLiteral("Obtendo informações do arquivo, por favor aguarde...");
const QString kAttempt2 = QStringLiteral("Obtendo informações do arquivo (2ª tentativa), por favor aguarde...");
const QString kAttempt3 = QStringLiteral("Obtendo informações do arquivo (3ª tentativa), por favor aguarde...");
// Compared together with its percentage: 100 goes with this text, while a running transfer is held
// at 99 or less even when all the stated bytes are in (see ProgressText).
const QString kDone = QStringLiteral("<b>Parabéns</b>, o download foi concluído com sucesso.");
const QString kCancelled = QStringLiteral("<b>Atenção</b>: O download foi cancelado pelo usuário.");
const QString kNoSize = QStringLiteral("<b>Atenção</b>: O servidor não retornou o tamanho do arquivo.");

class DownloadClsTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_locale = QLocale();
        // The expected texts contain numbers in Brazilian form, such as "1,50 Mb" with a decimal
        // comma. The default locale is process-wide, so the previous one is kept in m_locale and
        // put back in TearDown; otherwise later tests would format numbers this way too.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        engine = std::make_unique<DownloadCls>();
        // Events become "P<percent> <text>", "E<code> <text>" and "C". A start report is thus "P0
        // " plus kAttempt1, and a cancel is "E-1 " plus kCancelled. Tests that connect more
        // handlers to the same event add to this one and do not replace it.
        engine->Progresso.connect([this](int16_t percent, const QString& text) {
            events << QStringLiteral("P%1 %2").arg(percent).arg(text);
        });
        engine->Erros.connect([this](const QString& text, int32_t code) { events << QStringLiteral("E%1 %2").arg(code).arg(text); });
        engine->Concluido.connect([this] { events << QStringLiteral("C"); });
    }
    void TearDown() override
    {
        // The engine goes while the event list its handlers write to still exists. Left to the
        // destructor, the list would go first, since members are destroyed in reverse order of
        // declaration. After a test that destroyed the engine itself this does nothing.
        engine.reset();
        QLocale::setDefault(m_locale);
        CoreTest::TearDown();
    }
    QString url(const std::string& path) const { return QString::fromStdString(site.url(path)); }
    QString target() const { return home.filePath(QStringLiteral("baixado.flv")); }
    // Gives bytes with a visible order, so that a lost, repeated or swapped stretch shows up in a
    // comparison. The values step by 31 from 7 and wrap at 256: index 0 gives 7, 1 gives 38, 8
    // gives 255 and 9 gives 30. As 31 is odd, the pattern repeats only after 256 bytes; a loss of
    // exactly that many shows in the length instead.
    static QByteArray media(int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 31 + 7);
        return bytes;
    }
    // A file that cannot be opened reads as empty, just like a file of no bytes. Tests that expect
    // no file therefore ask for its existence and do not rely on this.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The progress reports of the transfer itself, and the other events.
    QStringList otherEvents() const
    {
        // How many transfer reports arrive depends on timing, so they are left out here to let the
        // remaining events be compared as an exact list. The texts of the transfer are recognised
        // by "Baixando: ", which none of the fixed texts above contains.
        QStringList found;
        for (const QString& e : events)
            if (!e.contains(QStringLiteral("Baixando: ")))
                found << e;
        return found;
    }
    QStringList transferReports() const
    {
        QStringList found;
        for (const QString& e : events)
            if (e.startsWith(u'P') && e.contains(QStringLiteral("Baixando: ")))
                found << e;
        return found;
    }

    HttpFixture site;
    std::unique_ptr<DownloadCls> engine;
    QStringList events;

private:
    QLocale m_locale;
};

} // namespace

// Checks that an unsuccessful status gives size 0 and exactly one error event, carrying the status
// as its code when the table has a text for it and 99 otherwise. The second call, with true as its
// last argument, must return the same 0 without any event.
TEST_F(DownloadClsTest, SizeRequestStatusTable)
{
    struct Row {
        int status;
        const char* text; // null: the "no size" text with 99
    };
    const Row rows[] = {
        {204, "O servidor processou a solicitação com sucesso, mas não está retornando nenhum conteúdo."},
        {205, "O servidor processou a solicitação com sucesso, mas não está retornando nenhum conteúdo."},
        {400, "O servidor não entendeu a sintaxe da solicitação."},
        {401, "A solicitação requer autenticação."},
        {403, "O servidor recusou a solicitação."},
        {404, "O servidor não encontrou a página solicitada."},
        {405, "O método especificado na solicitação não é permitido."},
        {406, "A página solicitada não pode responder com as características de conteúdo solicitadas."},
        {407, "Autenticação de proxy necessária."},
        {408, "O servidor atingiu o tempo limite ao aguardar a solicitação."},
        {409, "O servidor encontrou um conflito ao completar a solicitação."},
        {410, "O recurso solicitado foi removido permanentemente."},
        {411, "O servidor não aceita a solicitação sem um campo de cabeçalho."},
        {412, "Falha na pré-condição."},
        {413, "Entidade de solicitação muito grande."},
        {414, "O URI solicitado é muito longo."},
        {415, "Tipo de mídia incompatível."},
        {416, "Faixa solicitada insatisfatória."},
        {417, "Falha na expectativa."},
        {500, "Erro interno do servidor."},
        {501, "O servidor não tem o recurso necessário para completar a solicitação."},
        {502, "O servidor estava operando como gateway ou proxy e recebeu uma resposta inválida do servidor superior."},
        {503, "O servidor está indisponível no momento (por sobrecarga ou inatividade para manutenção)."},
        {504, "O servidor estava operando como gateway ou proxy e não recebeu uma solicitação do servidor superior a tempo."},
        {505, "O servidor não é compatível com a versão do protocolo HTTP usada na solicitação."},
        {201, nullptr},
        {402, nullptr},
        {306, nullptr},
        {308, nullptr},
        {418, nullptr},
        {507, nullptr},
    };
    for (const Row& row : rows) {
        const std::string path = "/s" + std::to_string(row.status);
        // A usable length is sent with every status, so the 0 expected below can only come from
        // the status. For example, 201 with a length of 1000 still ends as code 99 and the "no
        // size" text.
        site.on(path, {.status = row.status, .headers = {{"Content-Length", "1000"}}});
        events.clear();
        EXPECT_EQ(engine->PegarTamanhoDownload(url(path)), 0) << row.status;
        const QString expected = row.text ? QStringLiteral("E%1 <b>Atenção</b>: %2").arg(row.status).arg(QString::fromUtf8(row.text))
                                          : QStringLiteral("E99 ") + kNoSize;
        EXPECT_EQ(events, QStringList{expected}) << row.status;

        events.clear();
        EXPECT_EQ(engine->PegarTamanhoDownload(url(path), true), 0) << row.status;
        EXPECT_TRUE(events.isEmpty()) << row.status;
    }
}

TEST_F(DownloadClsTest, SizesFromTheHeaderRequest)
{
    site.on("/ok", {.headers = {{"Content-Length", "1000"}}, .body = std::string(1000, 'x')});
    site.on("/partial", {.status = 206, .headers = {{"Content-Length", "1000"}}, .body = std::string(1000, 'x')});
    site.on("/moved", {.status = 302, .headers = {{"Location", "/ok"}}});
    // Two hops from the file: "/twice" leads to "/moved", which leads to "/ok". The size request
    // stops after the first hop, so the length of 1000 behind it is not found and the result is 0.
    site.on("/twice", {.status = 301, .headers = {{"Location", "/moved"}}});
    // 3 GiB is 3221225472 bytes, more than a signed 32-bit number holds (2147483647), so a size
    // narrowed anywhere on its way would come back wrong.
    site.on("/huge", {.announcedLength = 3ull * 1024 * 1024 * 1024});
    site.on("/chunked", {.body = std::string(5000, 'x'), .chunked = true});
    site.on("/empty", {});

    EXPECT_EQ(engine->PegarTamanhoDownload(url("/ok")), 1000);
    EXPECT_EQ(engine->PegarTamanhoDownload(url("/partial")), 1000);
    // One redirect is followed by the size request, a relative Location too.
    EXPECT_EQ(engine->PegarTamanhoDownload(url("/moved")), 1000);
    EXPECT_EQ(engine->PegarTamanhoDownload(url("/twice")), 0);
    EXPECT_EQ(engine->PegarTamanhoDownload(url("/huge")), 3ll * 1024 * 1024 * 1024);
    EXPECT_EQ(engine->PegarTamanhoDownload(url("/chunked")), 0);
    EXPECT_EQ(engine->PegarTamanhoDownload(url("/empty")), 0);
    // A size that could not be learned from these replies is silent here: the method returns 0 and
    // raises nothing. It is Baixar that turns a missing size into an error when the download fails
    // for it, as AnErrorStatusEndsAfterOneAttempt shows.
    EXPECT_TRUE(events.isEmpty());
    // No server at all: 0, no event.
    EXPECT_EQ(engine->PegarTamanhoDownload(QStringLiteral("http://127.0.0.1:1/x.flv")), 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(site.requestsFor("/moved").at(0).method, "HEAD");
}

TEST_F(DownloadClsTest, TheSizeRequestKeepsTheLoopGoingWithinItsTimeLimit)
{
    // Servers that keep the request waiting: one until the loop of the
    // client has run, one until the test lets it go (or its time is nearly
    // spent). The
    // flags are shared: the server's thread may still look at them after
    // the test has returned.
    const auto released = std::make_shared<std::atomic<bool>>(false);
    const auto ran = std::make_shared<std::atomic<int>>(0);
    // Builds a server handler that holds its reply back, then states 1000 bytes. The inner
    // function copies the shared pointers and the flag, so it depends on nothing local to the
    // test.
    auto waiting = [&](bool untilTheLoopRan) {
        return [released, ran, untilTheLoopRan](const testing_support::HttpRecord&) {
            testing_support::pollUntil([&] { return *released || (untilTheLoopRan && *ran > 0); }, testing_support::testDeadline(), 5);
            return HttpReply{.headers = {{"Content-Length", "1000"}}};
        };
    };
    site.onRequest("/slow", waiting(true));
    site.onRequest("/stuck", waiting(false));
    struct Case {
        const char* path;
        int limitMs;
        int64_t size;
    };
    // "/slow" answers once the posted task has run, which can happen in time only if the engine
    // keeps the message loop going while it waits; its size then arrives. "/stuck" does not answer
    // for that reason, so its 500 ms limit must end the request with 0.
    for (const Case& c : {Case{"/slow", testing_support::patientMs(), 1000}, Case{"/stuck", 500, 0}}) {
        SCOPED_TRACE(c.path);
        engine->setTempoLimiteTamanhoMs(c.limitMs);
        *ran = 0;
        // Posted before the blocking call, so the task can run only from inside it. The counter is
        // set back for each case, which makes the 1 expected afterwards belong to that request
        // alone.
        plat::PostTask([ran] { ++*ran; });
        // A cancel outside a transfer stops no size request.
        engine->Cancelar();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(engine->PegarTamanhoDownload(url(c.path)), c.size);
        // The stuck request ends by its own limit, not the server's.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(*ran, 1) << "the loop ran while the server kept the request waiting";
    }
    *released = true;
}

// Covers the two limits a transfer can hit when a maximum is set: the length the server stated and
// the maximum itself. In both cases the download must fail with code 98, make no second attempt
// and leave neither the target nor a hidden partial file.
TEST_F(DownloadClsTest, ABoundedDownloadStopsAtTheStatedSizeOrTheBoundAndLeavesNoFile)
{
    constexpr int64_t kBound = 1 << 20;
    const std::string piece = media(64 * 1024).toStdString();
    // A header request that states 100 000 bytes, a transfer without end.
    site.onRequest("/lies.bin", [piece](const testing_support::HttpRecord& r) {
        return r.method == "HEAD" ? HttpReply{.announcedLength = 100'000} : HttpReply{.body = piece, .endless = true};
    });
    site.on("/endless.bin", {.body = piece, .endless = true});
    site.on("/large.bin", {.body = std::string(kBound + 1, 'x')});
    site.on("/fits.bin", {.body = std::string(kBound, 'x')});
    const QString pastStated = QStringLiteral("O servidor enviou mais do que o tamanho informado");
    const QString pastBound = QStringLiteral("O arquivo é maior do que o permitido");
    struct Case {
        const char* path;
        bool done;
        bool transferred; // a GET reached the server
        QString text;     // of the failure
    };
    // "/large.bin" is one byte over the bound and says so in its headers, so it is refused before
    // any GET. "/endless.bin" can only be caught while its bytes arrive. "/fits.bin" is exactly
    // 1048576 bytes and succeeds, so the bound itself is allowed.
    const Case cases[] = {
        {"/lies.bin", false, true, pastStated},
        {"/endless.bin", false, true, pastBound},
        {"/large.bin", false, false, pastBound},
        {"/fits.bin", true, true, QString()},
    };
    engine->setTamanhoMaximo(kBound);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        events.clear();
        EXPECT_EQ(engine->Baixar(url(c.path), target()), c.done);
        EXPECT_EQ(QFileInfo(target()).exists(), c.done);
        if (c.done) {
            EXPECT_EQ(QFileInfo(target()).size(), kBound);
            QFile::remove(target());
        } else {
            ASSERT_FALSE(events.isEmpty());
            EXPECT_TRUE(events.last().startsWith(QStringLiteral("E98 <b>Atenção</b>: ") + c.text)) << events.last().toStdString();
            EXPECT_EQ(events.count(QStringLiteral("P0 ") + kAttempt2), 0) << "no second attempt";
        }
        // Counts GET requests apart from the HEAD that asks for the size, to tell a download
        // refused on its stated size from one stopped during the transfer.
        int gets = 0;
        for (const auto& r : site.requestsFor(c.path))
            gets += r.method == "GET";
        EXPECT_EQ(gets > 0, c.transferred);
        // Nothing of a partial file stays beside the target.
        EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Downloads of the queue (no bound of their own): a server that states a
// length and then sends far more, in a body without a length or under a
// larger one, and a server that states none and sends until the disk's
// reserve is reached. Each transfer stops at the first attempt, fails
// through Erros, and leaves no file; what was written never passed the
// stated length, or the room above the reserve. The disk is one of the
// test's own, whose free space only the transfers' writes take; the real
// one is asked once, for a reserve no disk has.
TEST_F(DownloadClsTest, ATransferStopsAtTheStatedLengthOrAtTheDisksReserve)
{
    constexpr int64_t kStated = 1 << 20;
    const std::string longBody(32 << 20, 'm');
    // The test disk's room above the reserve; the body, read from a file
    // with a hole, is far larger.
    constexpr int64_t kReserve = 64 << 20;
    constexpr int64_t kRoom = 8 << 20;
    constexpr int64_t kNoDiskHas = int64_t(1) << 60;
    // Free space on this disk shrinks as the file grows. With nothing written it is 64 + 8 = 72
    // MiB; at 8 MiB written it is down to the 64 MiB reserve. The transfer must therefore stop
    // with at most kRoom on disk, whatever the real disk holds.
    const auto testDisk = [](const QString& file) { return std::optional<int64_t>(kReserve + kRoom - QFileInfo(file).size()); };
    const QString hole = home.filePath(QStringLiteral("hole.bin"));
    {
        QFile f(hole);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(int64_t(64) << 20));
    }
    site.onRequest("/more.bin", [&](const testing_support::HttpRecord& r) {
        return r.method == "HEAD" ? HttpReply{.announcedLength = kStated} : HttpReply{.body = longBody, .chunked = true};
    });
    // Here the GET states its true length of 32 MiB while the HEAD said 1 MiB. The earlier,
    // smaller figure must be the one that limits the transfer, since the user was shown that size.
    site.onRequest("/longer.bin", [&](const testing_support::HttpRecord& r) {
        return r.method == "HEAD" ? HttpReply{.announcedLength = kStated} : HttpReply{.body = longBody};
    });
    site.on("/unstated.bin", {.bodyFile = hole.toStdString(), .chunked = true, .chunkSize = 256 * 1024});
    // A folder of their own: the watch sees only what the transfers write.
    const QString folder = home.filePath(QStringLiteral("transfers"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* path;
        int32_t code;
        const char* text;
        int64_t most; // bytes on disk at most
        int64_t reserve;
        bool realDisk;
    };
    const char* const pastStated = "O servidor enviou mais do que o tamanho informado (<b>1,00 Mb</b>)";
    const char* const noSpace = "Não há espaço suficiente no disco de <b>";
    // The third column of numbers is the most that may ever have been on disk. For the last case
    // it is 0: with a reserve of 2^60 bytes the real disk has no room from the start, so not a
    // single byte may be written.
    const Case cases[] = {
        {"/more.bin", DownloadCls::CodigoGrandeDemais, pastStated, kStated, kReserve, false},
        {"/longer.bin", DownloadCls::CodigoGrandeDemais, pastStated, kStated, kReserve, false},
        {"/unstated.bin", DownloadCls::CodigoSemEspaco, noSpace, kRoom, kReserve, false},
        {"/unstated.bin", DownloadCls::CodigoSemEspaco, noSpace, 0, kNoDiskHas, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.realDisk ? "the real disk" : c.path);
        events.clear();
        const testing_support::ScopedEnv reserve("VIDLARK_FREE_SPACE_RESERVE", QString::number(c.reserve));
        // The engine is shared by all the cases and keeps the reader it was given, so it is set
        // every time; an empty one brings back the question to the real disk.
        engine->setFreeSpaceReader(c.realDisk ? DownloadCls::FreeSpaceReader() : testDisk);
        // Must exist before Baixar starts. A failed transfer removes its file, so the size it
        // reached can be seen only by watching the folder during the run.
        testing_support::FileSizeWatch watch(folder);
        EXPECT_FALSE(engine->Baixar(url(c.path), folder + QStringLiteral("/baixado.flv")));
        EXPECT_LE(watch.largest(), c.most);
        ASSERT_FALSE(events.isEmpty());
        EXPECT_TRUE(events.last().startsWith(QStringLiteral("E%1 <b>Atenção</b>: %2").arg(c.code).arg(QString::fromUtf8(c.text))))
            << events.last().toStdString();
        EXPECT_EQ(events.count(QStringLiteral("P0 ") + kAttempt2), 0) << "no second attempt";
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(DownloadClsTest, ASuccessfulDownloadThroughARedirect)
{
    const QByteArray body = media(200000);
    site.on("/media.flv", {.contentType = "video/x-flv", .body = body.toStdString()});
    site.on("/watch", {.status = 302, .headers = {{"Location", site.url("/media.flv")}}});

    EXPECT_TRUE(engine->Baixar(url("/watch"), target()));
    EXPECT_EQ(contents(target()), body);
    // Fixes the order of a good run: the start report, the final text at 100 and then Concluido.
    // The redirect leaves no trace in the events.
    EXPECT_EQ(otherEvents(), (QStringList{QStringLiteral("P0 ") + kAttempt1, QStringLiteral("P100 ") + kDone, QStringLiteral("C")}));
    EXPECT_EQ(engine->Tamanho(), 200000);
    EXPECT_FALSE(engine->Baixando());
    EXPECT_FALSE(engine->Cancelado());
}

TEST_F(DownloadClsTest, UnknownSizesAreDownloadedWithTheByteCount)
{
    // Chunked, without Content-Length, slow enough for a progress report.
    const QByteArray body = media(60000);
    // Six pieces of 10000 bytes with 100 ms between them stretch the transfer to about half a
    // second, long enough for at least one report to be raised.
    site.on("/chunked.flv", {.body = body.toStdString(), .chunked = true, .chunkSize = 10000,
                             .pieceDelay = std::chrono::milliseconds(100)});
    EXPECT_TRUE(engine->Baixar(url("/chunked.flv"), target()));
    EXPECT_EQ(contents(target()), body);
    EXPECT_EQ(engine->Tamanho(), 0);
    const QStringList reports = transferReports();
    ASSERT_FALSE(reports.isEmpty());
    // Without a total there is nothing to take a percentage or a remaining time from, so the
    // report stays at 0 and ends with the speed.
    for (const QString& r : reports) {
        EXPECT_TRUE(r.startsWith(QStringLiteral("P0 Baixando: (<b>"))) << r.toStdString();
        EXPECT_TRUE(r.endsWith(QStringLiteral(" Kbps</b>"))) << r.toStdString();
    }
    EXPECT_EQ(events.last(), QStringLiteral("C"));

    // A chain of redirects the size request does not follow to its end.
    events.clear();
    // The size request gives up at "/b" and returns 0, yet the transfer follows both hops to the
    // file. An unknown size alone must not stop a download.
    site.on("/a", {.status = 302, .headers = {{"Location", "/b"}}});
    site.on("/b", {.status = 302, .headers = {{"Location", "/chunked.flv"}}});
    EXPECT_EQ(engine->PegarTamanhoDownload(url("/a")), 0);
    // The file of the first download has the same content. It is removed so that the comparison
    // below can pass only on what the second download wrote.
    QFile::remove(target());
    EXPECT_TRUE(engine->Baixar(url("/a"), target()));
    EXPECT_EQ(contents(target()), body);
}

TEST_F(DownloadClsTest, AnErrorStatusEndsAfterOneAttempt)
{
    EXPECT_FALSE(engine->Baixar(url("/gone.flv"), target()));
    EXPECT_EQ(events, (QStringList{QStringLiteral("P0 ") + kAttempt1,
                                   QStringLiteral("E404 <b>Atenção</b>: O servidor não encontrou a página solicitada.")}));
    // The single request is the one for the size: its 404 ends the download before any GET is sent
    // and without the two further attempts that a broken transfer gets.
    EXPECT_EQ(site.requestsFor("/gone.flv").size(), 1u);

    // A size of 0 without an error status is still reported, so the row fails.
    events.clear();
    site.on("/empty.flv", {});
    EXPECT_FALSE(engine->Baixar(url("/empty.flv"), target()));
    EXPECT_EQ(events, (QStringList{QStringLiteral("P0 ") + kAttempt1, QStringLiteral("E99 ") + kNoSize}));
    EXPECT_FALSE(QFile::exists(target()));
}

// An error page before the retry that brings the file is not reported as
// bytes of the download.
TEST_F(DownloadClsTest, AnErrorPageIsNoProgress)
{
    const QByteArray body = media(200000);
    const std::string errorPage = "<html><body>Erro interno</body></html>";
    std::atomic<int> gets = 0; // counted on the server's thread
    site.onRequest("/media.flv", [&](const testing_support::HttpRecord& r) {
        // The method is tested first, so the HEAD is not counted. The first GET gets the error
        // page and the next one the file.
        if (r.method == "GET" && gets++ == 0)
            return HttpReply{.status = 500, .body = errorPage};
        return HttpReply{.contentType = "video/x-flv", .body = body.toStdString()};
    });
    EXPECT_TRUE(engine->Baixar(url("/media.flv"), target()));
    EXPECT_EQ(contents(target()), body);
    EXPECT_EQ(gets, 2);
    // The page is 38 bytes long, so a report that counted it would contain "(<b>38 Bytes</b>".
    const QString errorBytes = QStringLiteral("(<b>%1 Bytes</b>").arg(errorPage.size());
    for (const QString& r : transferReports())
        EXPECT_FALSE(r.contains(errorBytes)) << r.toStdString();
}

// The body breaks off after 1000 of its 100000 bytes every time. All three attempts are announced,
// but the error comes once, after the last one, and no cut file remains at the target.
TEST_F(DownloadClsTest, ThreeFailedAttemptsThenTheFinalError)
{
    site.on("/broken.flv", {.body = media(100000).toStdString(), .dropAfter = 1000});
    EXPECT_FALSE(engine->Baixar(url("/broken.flv"), target()));
    EXPECT_EQ(otherEvents(), (QStringList{QStringLiteral("P0 ") + kAttempt1, QStringLiteral("P0 ") + kAttempt2,
                                 QStringLiteral("P0 ") + kAttempt3,
                                 QStringLiteral("E99 <b>Atenção</b>: O download não foi concluído.")}));
    // Each attempt: one size request and two transfer calls.
    int heads = 0;
    int gets = 0;
    // Requests are sorted into HEAD and everything else; three attempts with one size request and
    // two transfers each make 3 and 6.
    for (const auto& r : site.requestsFor("/broken.flv"))
        (r.method == "HEAD" ? heads : gets)++;
    EXPECT_EQ(heads, 3);
    EXPECT_EQ(gets, 6);
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(engine->Baixando());
}

TEST_F(DownloadClsTest, CancelFromAProgressHandlerOfA3GiBDownload)
{
    // The body would take 64 s to come (a piece of 16 KiB each half second).
    const std::uint64_t size = 3ull * 1024 * 1024 * 1024;
    site.on("/big.flv", {.body = media(2 << 20).toStdString(), .chunkSize = 16 * 1024,
                         .pieceDelay = std::chrono::milliseconds(500), .announcedLength = size});
    engine->Progresso.connect([this](int16_t, const QString& text) {
        if (text.startsWith(QStringLiteral("Baixando: ")))
            engine->Cancelar();
    });
    bool again = true;
    // Calls Baixar again from inside the running one, on every progress event. The flag starts as
    // true, so finding it false proves that the nested call happened and was turned down.
    engine->Progresso.connect([&](int16_t, const QString&) { again = engine->Baixar(url("/big.flv"), target()); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine->Baixar(url("/big.flv"), target()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the cancel waited for the body";
    EXPECT_FALSE(again); // busy: a second Baixar returns false at once

    EXPECT_EQ(engine->Tamanho(), static_cast<int64_t>(size));
    const QStringList reports = transferReports();
    // One report exactly: the cancel was given during it, and no other may follow. It reads 0
    // percent because one percent of 3 GiB is about 32 MiB, far more than has arrived by then.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("P0 Baixando: (<b>"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral(" / <b>3,00 Gb</b>) - <b>"))) << reports[0].toStdString();
    EXPECT_EQ(events.last(), QStringLiteral("E-1 ") + kCancelled);
    // The nested calls must be refused before they announce anything, so the start report appears
    // once although Baixar was entered several times.
    EXPECT_EQ(events.count(QStringLiteral("P0 ") + kAttempt1), 1);
    EXPECT_FALSE(events.contains(QStringLiteral("P0 ") + kAttempt2));
    EXPECT_TRUE(engine->Cancelado());
    EXPECT_FALSE(QFile::exists(target()));
}

// The cancel comes with the first report, before any request is sent. It must not be lost when the
// work goes on: the server sees no request at all and the run ends as cancelled.
TEST_F(DownloadClsTest, ACancelDuringTheStartReportIsKept)
{
    site.on("/media.flv", {.body = media(1000).toStdString()});
    engine->Progresso.connect([this](int16_t, const QString&) { engine->Cancelar(); });
    EXPECT_FALSE(engine->Baixar(url("/media.flv"), target()));
    EXPECT_EQ(events, (QStringList{QStringLiteral("P0 ") + kAttempt1, QStringLiteral("E-1 ") + kCancelled}));
    EXPECT_TRUE(site.requestsFor("/media.flv").empty());
    EXPECT_TRUE(engine->Cancelado());
}

TEST_F(DownloadClsTest, DestroyedFromItsOwnProgressEvent)
{
    // About 49 pieces of 4096 bytes, 20 ms apart, take close to a second, so a report is raised
    // while the transfer is still under way.
    site.on("/slow.flv", {.body = media(200000).toStdString(), .chunkSize = 4096,
                          .pieceDelay = std::chrono::milliseconds(20)});
    // The handler empties the owning pointer while Baixar is still on the stack, so the call has
    // to be made through a plain one. Baixar must then return false without touching the destroyed
    // object.
    DownloadCls* raw = engine.get();
    raw->Progresso.connect([this](int16_t, const QString& text) {
        if (text.startsWith(QStringLiteral("Baixando: ")))
            engine.reset();
    });
    EXPECT_FALSE(raw->Baixar(url("/slow.flv"), target()));
    EXPECT_EQ(engine, nullptr);
}

TEST_F(DownloadClsTest, ProgressText)
{
    // 1.5 MiB of 10 MiB after 4 seconds.
    const auto report = vidlark::MontarProgressoDownload(1572864, 10485760, 4.0);
    EXPECT_EQ(report.Porcentagem, 15);
    // Sizes are divided by 1024 and the speed by 1000: 1572864 bytes in 4 seconds are 393216 per
    // second, shown as 393,22. The 8912896 bytes left at that pace take 22.67 seconds, shown as
    // 23.
    EXPECT_EQ(report.Mensagem,
              QStringLiteral("Baixando: (<b>1,50 Mb</b> / <b>10,0 Mb</b>) - <b>393,22 Kbps</b> - <b>00:00:23</b>"));
    const auto unknown = vidlark::MontarProgressoDownload(1572864, 0, 4.0);
    EXPECT_EQ(unknown.Porcentagem, 0);
    EXPECT_EQ(unknown.Mensagem, QStringLiteral("Baixando: (<b>1,50 Mb</b>) - <b>393,22 Kbps</b>"));
    // With no time elapsed there is no speed to compute, and the text is empty.
    EXPECT_TRUE(vidlark::MontarProgressoDownload(100, 1000, 0).Mensagem.isEmpty());
    // All the stated bytes in, or more, is not yet a finished download.
    EXPECT_EQ(vidlark::MontarProgressoDownload(1000, 1000, 1.0).Porcentagem, 99);
    EXPECT_EQ(vidlark::MontarProgressoDownload(1010, 1000, 1.0).Porcentagem, 99);
}

TEST_F(DownloadClsTest, AnInvisibleControlOfFixedSize)
{
    auto made = plat::forms::ControlRegistry::global().create(QStringLiteral("Vidlark.DownloadCls"));
    ASSERT_NE(dynamic_cast<DownloadCls*>(made.get()), nullptr);
    // Asks for 5000 by 300 as well as a new place. The place is taken and the size stays at 1000
    // by 1000, so the point (10, 10) tested below lies inside the control and is still not hit.
    made->Move(120, 240, 5000, 300);
    EXPECT_EQ(made->Width(), 1000);
    EXPECT_EQ(made->Height(), 1000);
    EXPECT_EQ(made->Left(), 120);
    EXPECT_FALSE(made->hitTest(10, 10));
}
