#pragma once
// For the disc engine's tests: the loop pumped until a condition holds (a
// clock bounds it), files of given bytes, the independent tools run on an
// image, and a recorder of the engine's events as short texts.

#include <ostream>

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include "platform/disc/DiscEngine.h"
#include "platform/shell/ChildProcess.h"
#include "platform/win/MessageLoop.h"
#include "testing/LoopWait.h"

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace disc_test {

// A burn, a verify or an image's write: until it is done or the test's
// time is nearly spent.
template <typename F>
bool pumpUntil(F&& done)
{
    return testing_support::runLoopUntil(done);
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Some bytes that differ from file to file.
inline QByteArray someBytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    uint32_t x = 2463534242u + uint32_t(seed) * 7919u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

// Runs a tool; its standard output and error together, or "" when it failed.
inline QString runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    plat::ChildProcessOptions options;
    options.program = program;
    options.arguments = arguments;
    options.output = plat::OutputRouting::Merged;
    options.timeLimitMs = testing_support::patientMs();
    const auto run = plat::runChildProcess(options);
    if (!run)
        return {};
    if (exitCode)
        *exitCode = run.value().exitKind == plat::ExitKind::Exited ? run.value().exitCode : -1;
    return QString::fromUtf8(run.value().standardOutput);
}

// A stand-in for genisoimage in `folder`: measures as the real one does,
// and writes its image the way `mode` says it goes wrong, exiting 0 all the
// same; or ("held") writes it whole, tells so by the file "whole" in
// `folder`, and waits to be ended; or ("changed") writes it whole where it
// is told, then changes a byte of a file it was made of (a VOB where there
// is one), as a source changed before the image is read back.
inline QString fakeUdfProgram(const QString& folder, const QString& mode)
{
    const QString real = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
    const QString elsewhere = folder + QStringLiteral("/elsewhere.iso");
    const QString whole = folder + QStringLiteral("/whole");
    const QString script = QStringLiteral(R"(#!/bin/sh
n=$#; out=; prev=
for a do
  if [ "x$prev" = "x-o" ]; then out=$a; a='%2'; fi
  prev=$a
  set -- "$@" "$a"
done
shift $n
[ -z "$out" ] && exec '%1' "$@"
case '%3' in
nothing) exit 0 ;;
elsewhere) exec '%1' "$@" ;;
short) '%1' "$@" && head -c 100000 '%2' > "$out" ;;
link) '%1' "$@" && rm -f "$out" && ln -s '%2' "$out" ;;
held) '%1' "$@" && : > '%4' && exec sleep 600 ;;
changed)
  '%1' "$@" && cat '%2' > "$out" || exit 1
  for a do stage=$a; done
  f=$(find -L "$stage" -type f -name '*.VOB' | sort | head -n 1)
  [ -n "$f" ] || f=$(find -L "$stage" -type f | sort | head -n 1)
  b=$(dd if="$f" bs=1 skip=100 count=1 2>/dev/null)
  if [ "x$b" = xX ]; then b=Y; else b=X; fi
  printf %s "$b" | dd of="$f" bs=1 seek=100 conv=notrunc 2>/dev/null ;;
esac
)").arg(real, elsewhere, mode, whole);
    const QString program = folder + QStringLiteral("/genisoimage");
    writeFile(program, script.toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

// The engine's events, as texts: "progress <percent> <track> <stage>",
// "failure <kind>", "verify-start <n>", "verify <result> <index>/<count> <disc path>",
// "verify-done <matched> <verified>", "erase <stage> <percent>", "device-failure".
struct EventLog {
    QStringList events;
    plat::disc::BurnError lastError;

    explicit EventLog(plat::disc::DiscEngine& engine)
    {
        engine.BurnProgress.connect([this](int16_t percent, int16_t track, int32_t stage) {
            events << QStringLiteral("progress %1 %2 %3").arg(percent).arg(track).arg(stage);
        });
        engine.BurnFailure.connect([this](const plat::disc::BurnError& error) {
            lastError = error;
            events << QStringLiteral("failure %1").arg(error.Kind);
        });
        engine.VerifyStart.connect([this](int32_t n) { events << QStringLiteral("verify-start %1").arg(n); });
        engine.VerifyFile.connect([this](const plat::disc::VerifyEntry& entry, int32_t result, int32_t index, int32_t count) {
            events << QStringLiteral("verify %1 %2/%3 %4").arg(result).arg(index).arg(count).arg(entry.DiscPath);
        });
        engine.VerifyDone.connect([this](int32_t matched, int32_t verified) {
            events << QStringLiteral("verify-done %1 %2").arg(matched).arg(verified);
        });
        engine.EraseProgress.connect([this](int32_t stage, int16_t percent) { events << QStringLiteral("erase %1 %2").arg(stage).arg(percent); });
        engine.DeviceFailure.connect([this](const plat::disc::DeviceError&) { events << QStringLiteral("device-failure"); });
    }

    // A burn ended: finished, cancelled or failed (after its failure event).
    bool ended() const
    {
        for (const QString& e : events) {
            if (e.startsWith(QLatin1String("failure")))
                return true;
            const int stage = e.startsWith(QLatin1String("progress")) ? e.section(QLatin1Char(' '), 3, 3).toInt() : -1;
            if (stage == plat::disc::BurnStage::Finished || stage == plat::disc::BurnStage::Cancelled)
                return true;
        }
        return false;
    }

    // The stages of the progress events, repeats folded.
    QList<int> stages() const
    {
        QList<int> out;
        for (const QString& e : events) {
            if (!e.startsWith(QLatin1String("progress")))
                continue;
            const int stage = e.section(QLatin1Char(' '), 3, 3).toInt();
            if (out.isEmpty() || out.last() != stage)
                out << stage;
        }
        return out;
    }
};

} // namespace disc_test
