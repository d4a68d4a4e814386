// The batch run against a scripted engine and a recording window: the
// per-file pass, the questions after a failure, the join runs, the final
// check, the summary (box or tray balloon), the opened folder, the shut-down
// hand-off, and the busy mark between two runs.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vidlark/engines/IMotorConversao.h"
#include "vidlark/engines/tests/MotorConversaoInerte.h"
#include "vidlark/media/ConversaoLote.h"
#include "vidlark/media/IMediaHost.h"
#include "vidlark/media/tests/MediaFixture.h"

using vidlark::ConversaoLote;
using vidlark::EstadoLinha;
using mediatest::No;
using mediatest::Yes;

namespace {

using E = EstadoLinha;

// One Converter call as the engine was set for it.
struct EngineRun {
    // Filled in when Converter is called, from the inputs gathered so far; several inputs stand in
    // one string, separated by '|'.
    QString entrada;
    QString saida;
    bool desabilitarAudio = false;
    bool intermediario = false;
    bool juntar = false;
    bool transcrever = false;
    QString formato;
    QString configuracao;
    QStringList juncao;
};

// A scripted outcome for each Converter call, in order (missing: success).
struct Outcome {
    // The defaults make an empty {} in a test's list a successful run, so a script spells out just
    // the runs that go wrong.
    bool ok = true;
    bool cancelled = false;
    QString error;
};

// Stands in for the converter without reading any source file. The setters gather one run's
// settings in m_run, Converter copies them to runs and plays the next scripted outcome, and Limpar
// clears the settings for the next run.
class ScriptedEngine final : public vidlark::testing_engines::MotorConversaoInerte {
public:
    explicit ScriptedEngine(QString folder) : m_folder(std::move(folder)) {}

    // Clears the settings and the last result, but leaves runs, outcomes and cancels alone, so the
    // record of a whole batch survives the clearing between files.
    void Limpar() override
    {
        // The hook comes before the clearing, so a test can use it to look at, or click in, the
        // moment between two runs.
        if (onLimpar)
            onLimpar();
        m_run = EngineRun{};
        m_entrada.clear();
        m_convertido.clear();
        m_cancelado = false;
        m_erro.clear();
    }
    void setArquivoConfiguracao(const QString& v) override { m_run.configuracao = v; }
    void setFormato(const QString& v) override { m_run.formato = v; }
    QString ArquivoEntrada() const override { return m_entrada; }
    // Adds to the input instead of replacing it: "a.mpg" and then "b.mpg" give "a.mpg|b.mpg".
    // Without a Limpar between two files the second run would also carry the first file's path.
    void setArquivoEntrada(const QString& v) override { m_entrada = m_entrada.isEmpty() ? v : m_entrada + QLatin1Char('|') + v; }
    void setArquivoSaida(const QString& v) override { m_run.saida = v; }
    void setArquivosJuncao(const QStringList& v) override { m_run.juncao = v; }
    void setDesabilitarAudio(bool v) override { m_run.desabilitarAudio = v; }
    void setCriarArquivoIntermediario(bool v) override { m_run.intermediario = v; }
    void setJuntarArquivos(bool v) override { m_run.juntar = v; }
    void setTranscrever(bool v) override { m_run.transcrever = v; }
    // Records the run and takes its outcome before the during hook, then sets the result after it.
    // A hook that calls back into the batch therefore sees Convertendo() true and its own run
    // already in runs, and cannot change how that run ends.
    bool Converter(const QString&) override
    {
        m_run.entrada = m_entrada;
        runs.push_back(m_run);
        // A copy, because the front element is removed from the queue next.
        const Outcome outcome = outcomes.empty() ? Outcome{} : outcomes.front();
        if (!outcomes.empty())
            outcomes.pop_front();
        m_convertendo = true;
        // The run is already stored, so the index passed is size minus one: 0 for the first file,
        // matching runs[0].
        if (during)
            during(static_cast<int>(runs.size()) - 1);
        m_convertendo = false;
        m_cancelado = outcome.cancelled;
        m_erro = outcome.error;
        // Join and intermediate runs write numbered work files beside the destination folder: the
        // fourth run makes work4.mpg. Other runs write to the requested output name with ".mp3"
        // added, so ".../um" becomes ".../um.mp3".
        const QString name = m_run.juntar || m_run.intermediario ? QStringLiteral("%1/work%2.mpg").arg(m_folder).arg(runs.size())
                                                                 : m_run.saida + QStringLiteral(".mp3");
        // Set for a failed run too, but the file itself is written just on success, so a failed
        // run reports a name that it did not create.
        m_convertido = name;
        if (outcome.ok) {
            QFile f(name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        return outcome.ok;
    }
    QString ArquivoConvertido() const override { return m_convertido; }
    bool Cancelado() const override { return m_cancelado; }
    QString UltimaMensagemErro() const override { return m_erro; }
    // Counts the request and nothing more. A test that wants the run to end as cancelled must also
    // script an Outcome with cancelled set.
    void Cancelar() override { ++cancels; }
    bool Convertendo() const override { return m_convertendo; }

    // One entry for each Converter call, failed ones included; tests that run several batches
    // clear it themselves.
    std::vector<EngineRun> runs;
    std::deque<Outcome> outcomes;
    // Called inside each Converter while the engine converts (run index).
    std::function<void(int)> during;
    std::function<void()> onLimpar;
    int cancels = 0;

private:
    QString m_folder;
    EngineRun m_run;
    QString m_entrada;
    QString m_convertido;
    bool m_cancelado = false;
    bool m_convertendo = false;
    QString m_erro;
};

struct Row {
    QString arquivo;
    QString marca;
    E estado = E::Aguardando;
};

// Holds message boxes and tray balloons alike. For a balloon, text is the message, '|' and the
// title, and buttons holds the balloon's style number.
struct Box {
    QString text;
    int32_t buttons;
    int32_t wait;
};

// Plays the converter window: the tests fill in its rows and options, the batch writes marks,
// states and texts back, and each question takes the next entry from answers.
class RecordingWindow final : public vidlark::IJanelaConversor {
public:
    bool Ativa() const override { return ativa; }
    int32_t Linhas() const override { return static_cast<int32_t>(rows.size()); }
    QString Arquivo(int32_t l) const override { return rows.at(size_t(l)).arquivo; }
    QString Marca(int32_t l) const override { return rows.at(size_t(l)).marca; }
    void setMarca(int32_t l, const QString& v) override { rows.at(size_t(l)).marca = v; }
    void setEstado(int32_t l, EstadoLinha e) override { rows.at(size_t(l)).estado = e; }
    void setLinhaAtual(int32_t l) override { current = l; }
    // The request the window's convert button would hand over.
    vidlark::PedidoConversao pedido() const
    {
        // The last field stays empty unless temAudio is set, which keeps "no audio option" apart
        // from "audio option switched off".
        return {destino, QStringLiteral("[Audio] MP3 192Kbps"), juntar, temAudio ? std::optional<bool>(removerAudio) : std::nullopt};
    }
    bool Desligar() const override { return desligar; }
    void ModoConversao(bool c) override
    {
        // Entering conversion mode clears the mark and state of each row but keeps its path, so a
        // second batch in the same test starts with all rows at Aguardando.
        modes.push_back(c);
        if (c)
            for (Row& r : rows)
                r = {r.arquivo, {}, E::Aguardando};
    }
    void Status(const QString& t) override { status.push_back(t); }
    void Progresso(int16_t p) override { progress.push_back(p); }
    // Takes one answer per box, plain notices included, so answers must be queued in the order the
    // boxes appear. With none left it returns 1.
    int32_t Mensagem(const QString& t, int32_t b, int32_t w, const std::function<bool()>&) override
    {
        boxes.push_back({t, b, w});
        if (answers.empty())
            return 1;
        const int32_t a = answers.front();
        answers.pop_front();
        return a;
    }
    void AbrirPasta(const QString& p) override { opened.push_back(p); }
    // Also turns Ativa() false, as the window is gone from here on.
    void Descarregar() override
    {
        ++unloads;
        ativa = false;
    }

    std::vector<E> states() const
    {
        std::vector<E> s;
        for (const Row& r : rows)
            s.push_back(r.estado);
        return s;
    }

    bool ativa = true;
    std::vector<Row> rows;
    QString destino;
    bool juntar = false;
    bool temAudio = false;
    bool removerAudio = false;
    bool desligar = false;
    int32_t current = -1;
    std::vector<bool> modes;
    QStringList status;
    std::vector<int16_t> progress;
    std::vector<Box> boxes;
    std::deque<int32_t> answers;
    QStringList opened;
    int unloads = 0;
};

// Plays the main window behind the batch: it counts shut-down hand-offs and keeps the balloons
// shown while inTray is set.
class MainWindow final : public vidlark::IMediaHost {
public:
    void VerificarDesligamento() override
    {
        ++handOffs;
        if (onHandOff)
            onHandOff();
    }
    bool NaBandeja() const override { return inTray; }
    void BalloonTipShow(const QString& t, const QString& m, int32_t s, int32_t w) override { balloons.push_back({m + "|" + t, s, w}); }
    plat::forms::Form* Formulario() override { return nullptr; }

    int handOffs = 0;
    bool inTray = false;
    std::vector<Box> balloons;
    std::function<void()> onHandOff;
};

// A batch wired to the scripted engine and the recording windows, with three rows waiting and the
// first question already answered with yes.
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends in a slash because the expected output names are built by plain joining: destino +
        // "um".
        window.destino = dir.path() + QStringLiteral("/saída/");
        // The folder must exist, since the engine really creates its result files there. The
        // source files are never created, as the engine does not open them.
        QDir().mkpath(window.destino);
        for (const char* name : {"um.mp4", "dois.avi", "tres.flv"})
            window.rows.push_back({dir.path() + QStringLiteral("/src/") + QLatin1String(name), {}, E::Aguardando});
        // Confirming the batch is the first question.
        window.answers.push_back(Yes);
    }

    QStringList boxTexts() const
    {
        QStringList t;
        for (const Box& b : window.boxes)
            t << b.text;
        return t;
    }

    // The order of these members matters: engine is built from dir.path(), and batch is given the
    // window, the engine and the address of main, so it comes last and is destroyed first.
    QTemporaryDir dir;
    RecordingWindow window;
    ScriptedEngine engine{dir.path()};
    MainWindow main;
    ConversaoLote batch{window, engine, QStringLiteral("/opt/vidlark"), &main};
};

TEST_F(BatchTest, ThreeFilesEachIntoTheDestinationUnderItsOwnName)
{
    bool busyBetweenRuns = false;
    // Before the first run runs is empty and nothing is noted. On later calls the engine is idle
    // while the batch must still report itself busy.
    engine.onLimpar = [&] {
        if (!engine.runs.empty())
            busyBetweenRuns = batch.EmAndamento() && !engine.Convertendo();
    };
    batch.Comando(window.pedido());

    ASSERT_EQ(engine.runs.size(), 3u);
    EXPECT_EQ(engine.runs[0].saida, window.destino + QStringLiteral("um"));
    EXPECT_EQ(engine.runs[1].entrada, window.rows[1].arquivo);
    EXPECT_EQ(engine.runs[2].formato, QStringLiteral("[Audio] MP3 192Kbps"));
    EXPECT_EQ(engine.runs[2].configuracao, QStringLiteral("/opt/vidlark/Config/mwrapper.xml"));
    EXPECT_FALSE(engine.runs[0].intermediario);
    EXPECT_EQ(window.states(), (std::vector<E>{E::Concluido, E::Concluido, E::Concluido}));
    EXPECT_EQ(window.rows[2].marca, window.destino + QStringLiteral("tres.mp3"));
    EXPECT_TRUE(busyBetweenRuns);
    EXPECT_FALSE(batch.EmAndamento());
    EXPECT_EQ(window.modes, (std::vector<bool>{true, false}));
    // The confirmation and the summary; no other box appears when all the files succeed.
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[1].text, QStringLiteral("A conversão dos arquivos foi efetuada com sucesso."));
    EXPECT_EQ(window.boxes[1].buttons, 64);
    EXPECT_EQ(window.boxes[1].wait, 25000);
    EXPECT_EQ(window.opened, QStringList{window.destino});
}

// After an error the user sees the reason and then the question, so those cases queue two answers:
// 1 for the error box, then the choice. A cancelled run shows no reason, even though its outcome
// carries a text.
TEST_F(BatchTest, AFailedFileAsksWhetherToGoOnUnlessItIsTheLast)
{
    const struct {
        const char* name;
        std::vector<Outcome> outcomes;
        std::vector<int32_t> answers; // after the confirmation
        std::vector<E> states;
        int falhas;
        bool errorBox;
        bool asked;
    } cases[] = {
        {"error, go on", {{}, {false, false, "Formato desconhecido."}}, {1, No}, {E::Concluido, E::Falha, E::Concluido}, 1, true, true},
        {"error, stop", {{}, {false, false, "Formato desconhecido."}}, {1, Yes}, {E::Concluido, E::Falha, E::Falha}, 2, true, true},
        {"cancelled, stop", {{}, {false, true, "ignored"}}, {Yes}, {E::Concluido, E::Falha, E::Falha}, 2, false, true},
        {"last row fails", {{}, {}, {false, false, ""}}, {}, {E::Concluido, E::Concluido, E::Falha}, 1, false, false},
    };
    // The same batch object serves all the cases, so Falhas() must start again at each Comando:
    // the counts 1, 2, 2, 1 would not hold if they added up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.boxes.clear();
        window.opened.clear();
        // Replaces the queue, so an answer left by SetUp or by the case before cannot shift the
        // ones that follow.
        window.answers = {Yes};
        window.answers.insert(window.answers.end(), c.answers.begin(), c.answers.end());
        engine.runs.clear();
        // Runs beyond the end of this list succeed, so "error, go on" needs no entry for its third
        // file.
        engine.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        batch.Comando(window.pedido());

        EXPECT_EQ(window.states(), c.states);
        EXPECT_EQ(batch.Falhas(), c.falhas);
        const QStringList texts = boxTexts();
        EXPECT_EQ(texts.contains(QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>Formato desconhecido.")), c.errorBox);
        EXPECT_EQ(texts.contains(QStringLiteral("<b>Atenção</b>: Deseja cancelar a conversão dos demais arquivos da lista?")), c.asked);
        EXPECT_EQ(texts.last(), QStringLiteral("<b>Atenção</b>: <b>%1</b> erros foram encontrados durante o processo de conversão dos arquivos.")
                                    .arg(c.falhas));
        EXPECT_EQ(window.boxes.back().buttons, 48);
        // The first row succeeded: its folder opens.
        EXPECT_EQ(window.opened.size(), 1u);
    }
}

// Three rows take five runs: one intermediate file per row, one run that joins them, and one that
// converts the joined file to the requested format.
TEST_F(BatchTest, JoinMakesOneResultNamedAfterTheFirstRow)
{
    window.juntar = true;
    window.temAudio = true;
    window.removerAudio = true;
    batch.Comando(window.pedido());

    ASSERT_EQ(engine.runs.size(), 5u);
    QStringList sources;
    for (const Row& r : window.rows)
        sources << r.arquivo;
    for (int i = 0; i < 3; ++i) {
        // The sound is dropped while the intermediate files are made and again in the last run,
        // but the join run itself is not told to drop it.
        EXPECT_TRUE(engine.runs[size_t(i)].intermediario && engine.runs[size_t(i)].desabilitarAudio);
        // Each intermediate file knows the whole join, to be made alike.
        EXPECT_EQ(engine.runs[size_t(i)].juncao, sources);
    }
    const EngineRun& join = engine.runs[3];
    EXPECT_TRUE(join.juntar);
    EXPECT_FALSE(join.desabilitarAudio);
    // The join run receives all three intermediate files as its input.
    EXPECT_EQ(join.entrada.split(QLatin1Char('|')).size(), 3);
    const EngineRun& last = engine.runs[4];
    EXPECT_TRUE(last.transcrever && last.desabilitarAudio);
    // The join was the fourth run, so its result, work4.mpg, is what the last run reads.
    EXPECT_EQ(last.entrada, dir.path() + QStringLiteral("/work4.mpg"));
    EXPECT_EQ(last.saida, window.destino + QStringLiteral("um"));
    EXPECT_EQ(window.states(), (std::vector<E>{E::Concluido, E::Concluido, E::Concluido}));
    // The rows share a single result, so each one is marked with the same file.
    for (const Row& r : window.rows)
        EXPECT_EQ(r.marca, window.destino + QStringLiteral("um.mp3"));
    EXPECT_EQ(batch.Falhas(), 0);
    EXPECT_EQ(window.opened.size(), 1u);
}

TEST_F(BatchTest, AFailedJoinCountsOnlyTheRowsWithoutTheirFile)
{
    // A row that fails ends the pass: the rows converted before it keep
    // their intermediate files ("Aguarde...") and are no failures. A failed
    // join or final run leaves no row a file.
    const struct {
        const char* name;
        std::vector<Outcome> outcomes;
        size_t runs;
        std::vector<E> states;
        int32_t failures;
    } cases[] = {
        {"second file fails", {{}, {false, false, "o motivo"}}, 2, {E::Aguarde, E::Falha, E::Falha}, 2},
        {"joining fails", {{}, {}, {}, {false, false, "o motivo"}}, 4, {E::Falha, E::Falha, E::Falha}, 3},
        {"final run fails", {{}, {}, {}, {}, {false, false, "o motivo"}}, 5, {E::Falha, E::Falha, E::Falha}, 3},
    };
    window.juntar = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.answers = {Yes};
        window.opened.clear();
        window.boxes.clear();
        engine.runs.clear();
        engine.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        batch.Comando(window.pedido());

        EXPECT_EQ(engine.runs.size(), c.runs);
        EXPECT_EQ(window.states(), c.states);
        EXPECT_EQ(batch.Falhas(), c.failures);
        EXPECT_EQ(boxTexts().count(QStringLiteral("<b>Atenção</b>: <b>%1</b> erros foram encontrados durante o processo "
                                                  "de conversão dos arquivos.")
                                       .arg(c.failures)),
                  1);
        // The folder opens while some row is no failure.
        EXPECT_EQ(window.opened.size(), c.failures < 3 ? 1 : 0);
        // Every failed run tells the engine's reason.
        EXPECT_EQ(boxTexts().count(QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>o motivo")), 1);
        // No question about the other files in join mode.
        EXPECT_FALSE(boxTexts().contains(QStringLiteral("<b>Atenção</b>: Deseja cancelar a conversão dos demais arquivos da lista?")));
    }
}

// The hand-off replaces the summary and the opened folder. By the time the main window is called
// the batch must already report itself idle, which is why the hook reads EmAndamento() at that
// very moment.
TEST_F(BatchTest, ShutDownOptionHandsOverOnceWhenIdleAndUnloads)
{
    window.desligar = true;
    bool busyAtHandOff = true;
    main.onHandOff = [&] { busyAtHandOff = batch.EmAndamento(); };
    batch.Comando(window.pedido());

    EXPECT_EQ(main.handOffs, 1);
    EXPECT_FALSE(busyAtHandOff);
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(window.boxes.size(), 1u); // the confirmation only: no summary
    EXPECT_TRUE(window.opened.isEmpty());
}

TEST_F(BatchTest, SummaryGoesToTheTrayWhileTheMainWindowIsMinimisedThere)
{
    main.inTray = true;
    // The failure is on the last row and has no text, so neither an error box nor a question adds
    // to the one box counted below.
    engine.outcomes = {{}, {}, {false, false, ""}};
    batch.Comando(window.pedido());

    ASSERT_EQ(main.balloons.size(), 1u);
    // The balloon's message carries no <b> tags, unlike the summary shown in a box.
    EXPECT_EQ(main.balloons[0].text,
              QStringLiteral("Atenção: 1 erros foram encontrados durante o processo de conversão dos arquivos.|Vidlark 2013"));
    EXPECT_EQ(main.balloons[0].buttons, 3);
    EXPECT_EQ(main.balloons[0].wait, 25000);
    EXPECT_EQ(window.boxes.size(), 1u);
}

// Comando serves as both start and cancel, depending on when it is called. The two hooks call it
// again from inside a running batch: once while the second file converts, and once between the
// first and second files.
TEST_F(BatchTest, TheButtonDuringARunCancelsItAndBetweenRunsStartsNothing)
{
    engine.during = [&](int run) {
        if (run != 1)
            return;
        // Goes to the front because the No for the later question is already waiting: the queue
        // becomes Yes, No, in the order the two boxes appear.
        window.answers.push_front(Yes); // cancel? yes
        batch.Comando(window.pedido());
    };
    engine.onLimpar = [&] {
        // Between two runs a second click is no second batch.
        if (engine.runs.size() == 1)
            batch.Comando(window.pedido());
    };
    // Engine.Cancelar() just counts, so the cancelled end of the second run is scripted here.
    engine.outcomes = {{}, {false, true, ""}};
    window.answers.push_back(No); // go on with the other files
    batch.Comando(window.pedido());

    EXPECT_EQ(engine.cancels, 1);
    EXPECT_EQ(engine.runs.size(), 3u);
    // A single true and false pair shows that neither inner click began a batch of its own.
    EXPECT_EQ(window.modes, (std::vector<bool>{true, false}));
    EXPECT_EQ(window.states(), (std::vector<E>{E::Concluido, E::Falha, E::Concluido}));
}

TEST_F(BatchTest, AnEmptyListOrANoStartsNothing)
{
    // Replaces the yes from SetUp, so the confirmation itself is refused and the window never
    // enters conversion mode.
    window.answers = {No};
    batch.Comando(window.pedido());
    EXPECT_TRUE(engine.runs.empty());
    EXPECT_TRUE(window.modes.empty());

    window.rows.clear();
    batch.Comando(window.pedido());
    EXPECT_EQ(window.boxes.back().text, QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia."));
    EXPECT_TRUE(engine.runs.empty());
}

// The window goes away during the first run. The engine still reports success, but the row stays
// at Convertendo, conversion mode is not switched off and no summary appears; the batch must
// nevertheless end up idle.
TEST_F(BatchTest, AWindowThatGoesAwayIsNotTouchedAgain)
{
    engine.during = [&](int) { window.ativa = false; };
    batch.Comando(window.pedido());
    EXPECT_EQ(engine.runs.size(), 1u);
    EXPECT_EQ(window.rows[0].estado, E::Convertendo);
    EXPECT_EQ(window.modes, (std::vector<bool>{true}));
    EXPECT_EQ(window.boxes.size(), 1u);
    EXPECT_FALSE(batch.EmAndamento());
}

// Dots in folder names are left alone, and just the last extension goes: "clip.final.mp4" gives
// "clip.final", and "clip" inside "b.c" stays whole.
TEST(BatchNames, OnlyTheFileNameLosesItsExtension)
{
    EXPECT_EQ(ConversaoLote::NomeSaida(QStringLiteral("/m/v.1/"), QStringLiteral("/a/b.c/clip.final.mp4")), QStringLiteral("/m/v.1/clip.final"));
    EXPECT_EQ(ConversaoLote::NomeSaida(QStringLiteral("/m/v.1/"), QStringLiteral("/a/b.c/clip")), QStringLiteral("/m/v.1/clip"));
}

TEST_F(BatchTest, ProgressNamesTheFileUntilTheJoinRuns)
{
    // Reports progress once in each of the five runs, as an engine would in the middle of a
    // conversion.
    engine.during = [&](int run) { batch.ProgressoConversao(40, QStringLiteral("Restam <b>00:00:01</b>")); (void)run; };
    window.juntar = true;
    batch.Comando(window.pedido());
    EXPECT_TRUE(window.status.contains(QStringLiteral("Convertendo o arquivo <b>2</b> de <b>3</b>. Restam <b>00:00:01</b>")));
    // The join runs show the engine's text alone.
    EXPECT_EQ(window.status.count(QStringLiteral("Restam <b>00:00:01</b>")), 2);
    EXPECT_EQ(window.progress.front(), 40);
}

} // namespace
