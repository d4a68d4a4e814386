// The child-process runner with small real programs (sh, printf).
#include "vidlark/engines/clsDOS.h"

#include <csignal>
#include <chrono>
#include <memory>
#include <utility>

#include <QStringList>

#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/tests/CoreFixture.h"

using vidlark::clsDOS;

namespace {

class ClsDOS : public coretest::CoreTest {
protected:
    // Records every piece handed on.
    void record(clsDOS& dos)
    {
        dos.ReceiveOutputs.connect([this](const QString& piece) { pieces << piece; });
    }
    static QStringList sh(const QString& script) { return {QStringLiteral("sh"), QStringLiteral("-c"), script}; }

    QStringList pieces;
};

} // namespace

TEST_F(ClsDOS, EmptyCommandAndMissingProgramAreReportedAndStartNothing)
{
    // Each box would wait out its 20 s: closed at once, as if by the timer.
    for (int i = 0; i < 3; ++i)
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(0));
    clsDOS dos;
    record(dos);
    dos.setCancelado(true);
    EXPECT_EQ(dos.Executar(), QString());
    EXPECT_FALSE(dos.Cancelado());
    dos.setLinhaComando(QStringLiteral("\"/nonexistent/ffmpeg\" -i x"));
    EXPECT_EQ(dos.Executar(), QString());
    EXPECT_EQ(dos.Executar(QStringList{QStringLiteral("no-such-program-here")}), QString());
    EXPECT_TRUE(dos.TextoSaida().isEmpty());
    EXPECT_EQ(dos.CodigoSaida(), -1);
    EXPECT_TRUE(pieces.isEmpty());

    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Atenção: Linha de comando vazia."));
    EXPECT_EQ(shown[1].text, QStringLiteral("Atenção: Arquivo ou comando não encontrado."));
    EXPECT_EQ(shown[2].text, shown[1].text);
    for (const auto& box : shown) {
        EXPECT_EQ(box.style, 48);
        EXPECT_EQ(box.title, vidlark::TituloJanela(false));
        EXPECT_EQ(box.timeoutMs, 20000);
    }
}

TEST_F(ClsDOS, PiecesMakeUpTheWholeTextAndTheExitStatusIsKept)
{
    clsDOS dos;
    record(dos);
    const QString text = dos.Executar(sh(QStringLiteral("printf 'um\\n'; printf 'do'; sleep 0.3; printf 'is\\n' >&2; exit 3")));
    EXPECT_EQ(text, QStringLiteral("um\ndois\n"));
    EXPECT_EQ(dos.TextoSaida(), text);
    EXPECT_EQ(pieces.join(QString()), text);
    EXPECT_GE(pieces.size(), 2); // the line cut by the pause arrives in two pieces
    EXPECT_EQ(dos.CodigoSaida(), 3);
    EXPECT_FALSE(dos.Cancelado());

    // A command text is split into arguments, double quotes grouping; no shell reads it.
    dos.setLinhaComando(QStringLiteral("printf \"%s|%s;\" \"a b\" '$(id)'"));
    EXPECT_EQ(dos.Executar(), QStringLiteral("a b|'$(id)';"));
    EXPECT_EQ(dos.CodigoSaida(), 0);

    // A child that writes nothing raises nothing; a second run starts afresh.
    pieces.clear();
    dos.setCancelado(true);
    EXPECT_EQ(dos.Executar(sh(QStringLiteral("true"))), QString());
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_FALSE(dos.Cancelado());
}

TEST_F(ClsDOS, AUtf8SequenceCutBetweenPiecesIsDecodedWhole)
{
    clsDOS dos;
    record(dos);
    // "ação" with the two bytes of "ç" written 300 ms apart.
    dos.Executar(sh(QStringLiteral("printf 'a\\303'; sleep 0.3; printf '\\247\\303\\243o\\n'")));
    EXPECT_EQ(dos.TextoSaida(), QStringLiteral("ação\n"));
    EXPECT_EQ(pieces.join(QString()), dos.TextoSaida());
}

TEST_F(ClsDOS, FinalizarOrCanceladoEndTheRunAndTheChild)
{
    for (const bool byFinalizar : {true, false}) {
        clsDOS dos;
        QString pid;
        dos.ReceiveOutputs.connect([&](const QString& piece) {
            pid += piece;
            if (pid.endsWith(u'\n')) {
                if (byFinalizar)
                    dos.Finalizar();
                else
                    dos.setCancelado(true);
            }
        });
        // The child would sleep a minute; half of it is far more than a stop takes.
        const auto start = std::chrono::steady_clock::now();
        const QString text = dos.Executar(sh(QStringLiteral("echo $$; exec sleep 60")));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << byFinalizar;
        EXPECT_EQ(text, pid);
        EXPECT_TRUE(dos.Cancelado());
        EXPECT_EQ(dos.CodigoSaida(), -1);
        // The child is gone (reaped), not left running unread.
        const qint64 id = pid.trimmed().toLongLong();
        ASSERT_GT(id, 0);
        EXPECT_NE(::kill(static_cast<pid_t>(id), 0), 0) << byFinalizar;
    }

    // With no run, Finalizar only sets the flag.
    clsDOS idle;
    idle.Finalizar();
    EXPECT_TRUE(idle.Cancelado());
}

TEST_F(ClsDOS, DestroyedFromItsOwnEventItStopsAndReturnsNothing)
{
    auto dos = std::make_unique<clsDOS>();
    clsDOS* raw = dos.get();
    int calls = 0;
    raw->ReceiveOutputs.connect([&](const QString&) {
        ++calls;
        dos.reset();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(raw->Executar(sh(QStringLiteral("echo x; exec sleep 60"))), QString());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dos, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the child ran its minute out";
}

// A run asked for from inside another's wait (here its own output's event)
// is refused: the running child, its text and its status stay the first
// run's, and the object runs again once that run has ended.
TEST_F(ClsDOS, ARunAskedForInsideAnotherIsRefusedAndLeavesItAlone)
{
    clsDOS dos;
    bool asked = false;
    QString nested = QStringLiteral("not asked");
    dos.ReceiveOutputs.connect([&](const QString&) {
        if (!std::exchange(asked, true))
            nested = dos.Executar(sh(QStringLiteral("echo outro")));
    });
    const QString text = dos.Executar(sh(QStringLiteral("printf 'um\\n'; sleep 0.3; printf 'dois\\n'; exit 3")));
    EXPECT_EQ(nested, QString());
    EXPECT_EQ(text, QStringLiteral("um\ndois\n"));
    EXPECT_EQ(dos.TextoSaida(), text);
    EXPECT_EQ(dos.CodigoSaida(), 3);
    EXPECT_FALSE(dos.Cancelado());
    EXPECT_EQ(dos.Executar(sh(QStringLiteral("echo tres"))), QStringLiteral("tres\n"));
}
