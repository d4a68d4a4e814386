// The copy: progress values, never replacing, refusing, file errors, a progress
// bar that goes away while the copy pumps, and a copy stopped half-way.
#include "vidlark/engines/clsCopyFile.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <limits.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "platform/runtime/PartialFiles.h"
#include "platform/runtime/FastPaths.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "testing/ScopedEnv.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/engines/tests/CutNames.h"

using vidlark::clsCopyFile;

namespace {

// A bar that writes what it is given into a log that outlives it.
class RecordingBar : public vellumark::IProgressBar {
public:
    explicit RecordingBar(std::vector<int32_t>& log) : m_log(log) {}
    int32_t Min() const override { return m_min; }
    void setMin(int32_t v) override { m_min = v; }
    int32_t Max() const override { return m_max; }
    void setMax(int32_t v) override { m_max = v; }
    int32_t Value() const override { return m_value; }
    void setValue(int32_t v) override
    {
        m_value = v;
        m_log.push_back(v);
    }

private:
    std::vector<int32_t>& m_log;
    int32_t m_min = -1;
    int32_t m_max = -1;
    int32_t m_value = -1;
};

class ClsCopyFile : public coretest::CoreTest {
protected:
    QString write(const QString& name, qsizetype size, char fill = 'v')
    {
        const QString path = home.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, fill);
        char* data = bytes.data(); // once: an index checks for sharing at every byte
        for (qsizetype i = 0; i < size; ++i)
            data[i] = static_cast<char>(fill + i % 7);
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Temporary files a copy left behind.
    QStringList leftovers() const
    {
        return QDir(home.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    }
};

} // namespace

// A clock a second further on at every reading.
class RacingClock : public plat::Clock {
public:
    std::int64_t milliseconds() const override { return m_now += 1000; }

private:
    mutable std::atomic<std::int64_t> m_now{0};
};

TEST_F(ClsCopyFile, CopiesInLargeStepsAndMovesTheBarAtMostTenTimesASecond)
{
    constexpr qsizetype MiB = 1 << 20;
    struct Case {
        qsizetype size;
        int32_t cacheSize;
        bool racing; // else the clock stands still
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {0, 32000, true, {}}, // shorter than a block: one read, one write, no value
        {31999, 32000, true, {}},
        {32000, 32000, false, {0}}, // a block or more: the bar at the start, no time passes
        {24 * MiB + 5, 0, false, {0}}, // 0 means 32000
        {32000, 32000, true, {0, 100}},
        // Steps of 8 MiB, each one a second apart: a value after each.
        {24 * MiB, 100, true, {0, 33, 67, 100}},
        // Steps of twice a block above 8 MiB.
        {24 * MiB, 6 * MiB, true, {0, 50, 100}},
    };
    for (const Case& c : cases) {
        plat::SetClock(c.racing ? std::shared_ptr<plat::Clock>(std::make_shared<RacingClock>()) : std::make_shared<plat::ManualClock>());
        const QString source = write(QStringLiteral("in.flv"), c.size);
        const QString destination = home.filePath(QStringLiteral("out.flv"));
        std::vector<int32_t> log;
        RecordingBar bar(log);
        clsCopyFile copy;
        copy.setCacheSize(c.cacheSize);
        EXPECT_TRUE(copy.Copy(source, destination, &bar)) << c.size;
        EXPECT_EQ(read(destination), read(source)) << c.size;
        EXPECT_EQ(log, c.values) << c.size << " " << c.cacheSize;
        EXPECT_EQ(bar.Min(), 0);
        EXPECT_EQ(bar.Max(), 100);
        EXPECT_TRUE(leftovers().isEmpty());
        QFile::remove(destination);
    }
    plat::SetClock(nullptr);
    EXPECT_TRUE(plat::modalRequests().empty());
    EXPECT_TRUE(errors.empty());
}

// With the plain paths forced the bytes go through the buffer, as between
// files the kernel cannot copy between: every byte in its place on both
// sides of the buffer's length and of a step's, the bar moved after each
// step as by the kernel's copy.
TEST_F(ClsCopyFile, TheBufferedCopyMovesEveryByteAndTheBar)
{
    constexpr qsizetype MiB = 1 << 20;
    struct Case {
        qsizetype size;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {0, {}}, // shorter than the block: no steps
        {1, {0, 0}}, // less than a hundred bytes: no percentage
        {MiB - 1, {0, 100}},
        {MiB, {0, 100}},
        {MiB + 1, {0, 100}},
        {8 * MiB - 1, {0, 100}},
        {8 * MiB, {0, 100}},
        {8 * MiB + 1, {0, 100, 100}},
        {16 * MiB + 1, {0, 50, 100, 100}},
    };
    plat::SetClock(std::make_shared<RacingClock>());
    plat::setFastPaths(false);
    for (const Case& c : cases) {
        const QString source = write(QStringLiteral("in.flv"), c.size);
        const QString destination = home.filePath(QStringLiteral("out.flv"));
        std::vector<int32_t> log;
        RecordingBar bar(log);
        clsCopyFile copy;
        copy.setCacheSize(1);
        EXPECT_TRUE(copy.Copy(source, destination, &bar)) << c.size;
        EXPECT_TRUE(read(destination) == read(source)) << c.size;
        EXPECT_EQ(log, c.values) << c.size;
        EXPECT_TRUE(leftovers().isEmpty());
        QFile::remove(destination);
    }
    plat::setFastPaths(true);
    plat::SetClock(nullptr);
    EXPECT_TRUE(plat::modalRequests().empty());
    EXPECT_TRUE(errors.empty());
}

// A file at the destination's name, there before or put there while the
// copy's loop ran (another copy, a move), stays as it was: the copy takes
// the next free name and says which.
TEST_F(ClsCopyFile, NeverReplacesAFileAndRefusesTheSourceItself)
{
    const QString source = write(QStringLiteral("in.flv"), 50000, 'a');
    const QString destination = home.filePath(QStringLiteral("out.flv"));
    for (const bool whileItRuns : {false, true}) {
        SCOPED_TRACE(whileItRuns ? "put there while the copy runs" : "there before");
        QFile::remove(destination);
        QFile::remove(home.filePath(QStringLiteral("out(1).flv")));
        if (whileItRuns)
            plat::PostTask([&] { write(QStringLiteral("out.flv"), 120000, 'z'); });
        else
            write(QStringLiteral("out.flv"), 120000, 'z');
        clsCopyFile copy;
        QString placed;
        EXPECT_TRUE(copy.Copy(source, destination, nullptr, &placed));
        EXPECT_EQ(read(destination).size(), 120000);
        EXPECT_EQ(placed, home.filePath(QStringLiteral("out(1).flv")));
        EXPECT_EQ(read(placed), read(source));
        EXPECT_TRUE(leftovers().isEmpty());
    }
    QFile::remove(destination);
    clsCopyFile copy;
    EXPECT_TRUE(copy.Copy(source, destination, nullptr));
    EXPECT_EQ(read(destination), read(source));

    // The same file under another name: refused before anything is touched.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("sub")));
    const QString sameByPath = home.filePath(QStringLiteral("sub/../in.flv"));
    const QString link = home.filePath(QStringLiteral("link.flv"));
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_FALSE(copy.Copy(source, sameByPath, nullptr));
    EXPECT_FALSE(copy.Copy(source, link, nullptr));
    EXPECT_EQ(read(source).size(), 50000);

    // A missing source: False, no message, the destination left as it was.
    EXPECT_FALSE(copy.Copy(home.filePath(QStringLiteral("none.flv")), destination, nullptr));
    EXPECT_FALSE(copy.Copy(QString(), destination, nullptr));
    EXPECT_EQ(read(destination), read(source));
    EXPECT_TRUE(plat::modalRequests().empty());
}

TEST_F(ClsCopyFile, FileErrorsAreShownWithTheSourceAsWrittenAndLeaveNoPartialFile)
{
    // Each box would wait out its 15 s: closed at once, as if by the timer.
    for (int i = 0; i < 2; ++i)
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(0));
    const QString source = write(QStringLiteral("a<b>c.flv"), 70000);
    clsCopyFile copy;
    EXPECT_FALSE(copy.Copy(source, home.filePath(QStringLiteral("missing/out.flv")), nullptr));

    const QString destination = write(QStringLiteral("out.flv"), 10, 'z');
    if (::geteuid() != 0) {
        // A read-only folder: nothing may be created in it, and the old file stays.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(copy.Copy(source, destination, nullptr));
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(read(destination).size(), 10);
    }

    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), ::geteuid() != 0 ? 2u : 1u);
    // The path shows as written: the message box's markup finds no tag in it.
    const QString shownSource = QStringLiteral("a<") + QChar(0x200B) + QStringLiteral("b>c.flv");
    EXPECT_EQ(shown[0].text, QStringLiteral("O arquivo ") + home.path() + QStringLiteral("/") + shownSource
                                 + QStringLiteral(" não pôde ser copiado.\n\n76 - Diretório não encontrado."));
    EXPECT_EQ(shown[0].style, 48);
    EXPECT_EQ(shown[0].timeoutMs, 15000);
    EXPECT_EQ(shown[0].title, vidlark::TituloJanela(false));
    if (shown.size() > 1) {
        EXPECT_TRUE(shown[1].text.endsWith(QStringLiteral("70 - Permissão negada ao acessar o diretório/arquivo especificado.")));
    }
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ClsCopyFile, ABarDestroyedByAPumpedMessageIsNoLongerWritten)
{
    const QString source = write(QStringLiteral("in.flv"), 400000);
    std::vector<int32_t> log;
    std::unique_ptr<RecordingBar> bar;
    size_t valuesWhenGone = 0;
    // A window whose message unloads the bar, posted once the bar shows a value.
    plat::CreateWindowOptions o;
    o.style = plat::WS_POPUP;
    o.procedure = [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
        if (m == plat::WM_USER && bar) {
            bar.reset();
            valuesWhenGone = log.size();
            return 0;
        }
        return plat::DefWindowProc(h, m, w, l);
    };
    const plat::HWND form = plat::CreateWindowEx(o);
    ASSERT_NE(form, plat::HWND(0));
    struct PostingBar : RecordingBar {
        using RecordingBar::RecordingBar;
        plat::HWND target = 0;
        void setValue(int32_t v) override
        {
            RecordingBar::setValue(v);
            plat::PostMessage(target, plat::WM_USER, 0, 0);
        }
    };
    auto posting = std::make_unique<PostingBar>(log);
    posting->target = form;
    bar = std::move(posting);

    clsCopyFile copy;
    copy.setCacheSize(1000);
    EXPECT_TRUE(copy.Copy(source, home.filePath(QStringLiteral("out.flv")), bar.get()));
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(valuesWhenGone, 1u);
    EXPECT_EQ(log.size(), valuesWhenGone);
    EXPECT_EQ(read(home.filePath(QStringLiteral("out.flv"))), read(source));
    plat::DestroyWindow(form);
}

namespace {

// The partial files the copy tells the process's record of them, made and done.
QStringList g_journal;

} // namespace

// Stopped from a message its loop runs, at its start or on its way (slowed
// by the test seam to a minute): no destination, the old one as it was, no
// partial file, no message. The partial file was one of the process's while
// it lasted.
TEST_F(ClsCopyFile, ACopyStoppedFromItsLoopLeavesNothingBehind)
{
    testing_support::ScopedEnv slow("VIDLARK_COPY_RATE", QString::number(4000000 / 60));
    const QString source = write(QStringLiteral("in.flv"), 4000000);
    plat::setPartialFileJournal({.made = [](const char* p) { g_journal << QStringLiteral("made ") + QFile::decodeName(p); },
                                 .done = [](const char* p) { g_journal << QStringLiteral("done ") + QFile::decodeName(p); }});
    for (const int afterMs : {0, 300}) {
        SCOPED_TRACE(afterMs);
        g_journal.clear();
        const QString destination = write(QStringLiteral("out.flv"), 10, 'z');
        clsCopyFile copy;
        const plat::UINT_PTR timer = plat::SetTimer(0, 0, static_cast<plat::UINT>(afterMs), [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            EXPECT_EQ(leftovers().size(), 1);
            copy.Cancelar();
        });
        ASSERT_NE(timer, plat::UINT_PTR(0));
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(copy.Copy(source, destination, nullptr));
        EXPECT_LT(took.elapsed(), 30000) << "not stopped before the minute it would take";
        EXPECT_EQ(read(destination).size(), 10);
        EXPECT_TRUE(leftovers().isEmpty());
        ASSERT_EQ(g_journal.size(), 2) << g_journal.join(u' ').toStdString();
        EXPECT_TRUE(g_journal[0].startsWith(QStringLiteral("made ") + home.path() + QStringLiteral("/.out.flv.")));
        EXPECT_EQ(g_journal[1], QStringLiteral("done ") + g_journal[0].mid(5));
    }
    plat::setPartialFileJournal({});
    EXPECT_TRUE(plat::modalRequests().empty());
    EXPECT_TRUE(errors.empty());
}

namespace {

// A bar that calls `first` at the first value it is given.
class CallingBar : public vellumark::IProgressBar {
public:
    explicit CallingBar(std::function<void()> first) : m_first(std::move(first)) {}
    int32_t Min() const override { return 0; }
    void setMin(int32_t) override {}
    int32_t Max() const override { return 100; }
    void setMax(int32_t) override {}
    int32_t Value() const override { return 0; }
    void setValue(int32_t) override
    {
        if (auto first = std::exchange(m_first, nullptr))
            first();
    }

private:
    std::function<void()> m_first;
};

} // namespace

// Names whose hidden partial file cannot hold them whole: it is made, and
// recorded, under the start of the target's name cut between characters,
// as much as the name's limit leaves room for; the copy then stands whole
// at the full name, or, when the name was taken meanwhile, at its "(1)"
// fitted to the limit. After each, and after a cancel, nothing hidden stays.
TEST_F(ClsCopyFile, ANameCutForItsPartialFileEndsWholeAtTheFullName)
{
    enum class End { Whole, Cancelled, NameTaken };
    const cutnames::RecordHooked record;
    const QString source = write(QStringLiteral("in.flv"), 5000);
    const QString folder = home.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const cutnames::CutName& name : cutnames::namesToCut(cutnames::roomFor(""), ".flv")) {
        const QString destination = folder + QLatin1Char('/') + QString::fromUtf8(name.name);
        std::vector<End> ends{End::Whole, End::Cancelled};
        if (name.name.size() + 3 > NAME_MAX)
            ends.push_back(End::NameTaken);
        for (const End end : ends) {
            SCOPED_TRACE((name.what + QStringLiteral(", end %1").arg(int(end))).toStdString());
            clsCopyFile copy;
            copy.setCacheSize(1000);
            QList<QByteArray> during, recordedDuring;
            CallingBar bar([&] {
                during = cutnames::entriesOf(folder);
                recordedDuring = cutnames::recorded();
                if (end == End::Cancelled)
                    copy.Cancelar();
                if (end == End::NameTaken)
                    writeInHome(QStringLiteral("destino/") + QString::fromUtf8(name.name), "do usuário");
            });
            QString placed;
            EXPECT_EQ(copy.Copy(source, destination, &bar, &placed), end != End::Cancelled);
            ASSERT_EQ(during.size(), 1);
            EXPECT_TRUE(cutnames::matches(cutnames::hiddenNameFor(name.name, ""), during[0])) << during[0].toHex().constData();
            EXPECT_EQ(recordedDuring, QList<QByteArray>{QFile::encodeName(folder) + '/' + during[0] + " marked"});
            const QByteArray numbered = cutnames::fittedFor(name.name, ".flv", "(1)");
            QList<QByteArray> left = end == End::Cancelled ? QList<QByteArray>()
                                     : end == End::Whole   ? QList<QByteArray>{name.name}
                                                           : QList<QByteArray>{name.name, numbered};
            std::sort(left.begin(), left.end());
            EXPECT_EQ(cutnames::entriesOf(folder), left);
            if (end != End::Cancelled) {
                EXPECT_EQ(QFile::encodeName(placed), QFile::encodeName(folder) + '/' + (end == End::Whole ? name.name : numbered));
                EXPECT_EQ(read(placed), read(source));
                EXPECT_EQ(read(destination), end == End::Whole ? read(source) : QByteArray("do usuário"));
            }
            EXPECT_TRUE(cutnames::recorded().isEmpty());
            for (const QByteArray& entry : cutnames::entriesOf(folder))
                ::unlink((QFile::encodeName(folder) + '/' + entry).constData());
        }
    }
    EXPECT_TRUE(plat::modalRequests().empty());
    EXPECT_TRUE(errors.empty());
}

// A copy to a name about the limit (250 to 260 bytes, cut inside
// characters of 2, 3 and 4 bytes): it stands whole at the name fitted to
// the limit, or, when that one is taken, at its "(1)" fitted so, the file
// there untouched.
TEST_F(ClsCopyFile, ACopyToALongNameEndsWholeAtItsFittedName)
{
    const QString source = write(QStringLiteral("in.flv"), 5000);
    const QString folder = home.filePath(QStringLiteral("longos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray at = QFile::encodeName(folder) + '/';
    for (const cutnames::CutName& name : cutnames::namesOfLength(".flv")) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(name.what.toStdString() + (taken ? ", taken" : ", free"));
            const cutnames::Placement p = cutnames::placementOf(name.name, ".flv", taken);
            if (taken)
                writeInHome(QStringLiteral("longos/") + QString::fromUtf8(p.taken), "do usuário");
            clsCopyFile copy;
            QString copied;
            EXPECT_TRUE(copy.Copy(source, folder + QLatin1Char('/') + QString::fromUtf8(name.name), nullptr, &copied));
            EXPECT_EQ(QFile::encodeName(copied), at + p.placed);
            EXPECT_EQ(read(copied), read(source));
            if (taken) {
                EXPECT_EQ(read(QFile::decodeName(at + p.taken)), QByteArray("do usuário"));
            }
            EXPECT_EQ(cutnames::entriesOf(folder), p.entries);
            for (const QByteArray& left : cutnames::entriesOf(folder))
                ::unlink((at + left).constData());
        }
    }
    EXPECT_TRUE(plat::modalRequests().empty());
    EXPECT_TRUE(errors.empty());
}
