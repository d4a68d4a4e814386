#include <chrono>

#include <QStringList>

#include "WindowFixture.h"
#include "platform/win/WorkStack.h"

using namespace plat;

using WorkStackTest = WindowFixture;

// Two works started from the loop wait in loops of their own: the one
// started first ends first when its wait is over, although the other one
// still waits (on one stack it would wait for the newer wait to end). The
// loop below goes on meanwhile.
TEST_F(WorkStackTest, WaitsOfTwoWorksEndInTheirOwnOrder)
{
    QStringList order;
    bool firstMayEnd = false, secondMayEnd = false;
    uint64_t firstWork = 0, secondWork = 0;
    int depthInWork = -1;
    int passesMeanwhile = 0;
    const auto waitUntil = [](const bool& flag) {
        ModalLoopOptions loop;
        loop.done = [&flag] { return flag; };
        RunModalLoop(loop);
    };
    PostTask([&] {
        RunAsWork([&] {
            firstWork = CurrentWork();
            waitUntil(firstMayEnd);
            order << QStringLiteral("first");
        });
        RunAsWork([&] {
            secondWork = CurrentWork();
            depthInWork = MessageLoopDepth();
            waitUntil(secondMayEnd);
            order << QStringLiteral("second");
        });
        order << QStringLiteral("both started");
    });
    ModalLoopOptions loop;
    loop.done = [&] {
        ++passesMeanwhile;
        if (passesMeanwhile == 5)
            firstMayEnd = true;
        if (order.size() == 2)
            secondMayEnd = true;
        return order.size() == 3 && WaitingWorks() == 0;
    };
    RunModalLoop(loop);

    EXPECT_EQ(order, (QStringList{QStringLiteral("both started"), QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_NE(firstWork, 0u);
    EXPECT_NE(secondWork, 0u);
    EXPECT_NE(firstWork, secondWork);
    EXPECT_EQ(depthInWork, 0) << "a work's stack counts its own loops";
    EXPECT_EQ(CurrentWork(), 0u);
    EXPECT_EQ(MessageLoopDepth(), 0);
}

// Where no loop runs there is nothing to hand back to: the work runs to its
// end at once, its waits running the loop as usual. A work's timed wait lets
// the loop below run and ends early when a message comes.
TEST_F(WorkStackTest, AWorkWithoutALoopRunsAtOnceAndATimedWaitEndsWithAMessage)
{
    bool ran = false, taskRan = false;
    PostTask([&] { taskRan = true; });
    RunAsWork([&] {
        DoEvents();
        ran = CurrentWork() == 0 && taskRan;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(WaitingWorks(), 0);

    bool woke = false;
    std::chrono::steady_clock::time_point started;
    std::chrono::milliseconds waited{0};
    PostTask([&] {
        RunAsWork([&] {
            started = std::chrono::steady_clock::now();
            WaitMessageTimeout(60000);
            waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            woke = true;
        });
        PostTask([] {});
    });
    ModalLoopOptions loop;
    loop.done = [&] { return woke; };
    RunModalLoop(loop);
    EXPECT_LT(waited.count(), 30000) << "the wait ran its minute out";
    EXPECT_EQ(WaitingWorks(), 0);
}

// A held work stays where it waits, whatever the loop runs, until the hold
// goes; a work does not hold itself.
TEST_F(WorkStackTest, AHeldWorkWaitsUntilTheHoldGoes)
{
    uint64_t work = 0;
    int passes = 0;
    bool selfHeldWent = false, stop = false;
    PostTask([&] {
        RunAsWork([&] {
            work = CurrentWork();
            {
                const WorkHold self(work);
                DoEvents();
                selfHeldWent = true;
            }
            while (!stop) {
                DoEvents();
                ++passes;
            }
        });
    });
    const auto runPasses = [](int n) {
        for (int i = 0; i < n; ++i) {
            DoEvents();
            WaitMessageTimeout(1);
        }
    };
    runPasses(5);
    ASSERT_NE(work, 0u);
    EXPECT_TRUE(selfHeldWent);
    EXPECT_GT(passes, 0);
    {
        const WorkHold hold(work);
        const int before = passes;
        runPasses(5);
        EXPECT_EQ(passes, before);
    }
    const int released = passes;
    runPasses(5);
    EXPECT_GT(passes, released);
    stop = true;
    runPasses(2);
    EXPECT_EQ(WaitingWorks(), 0);
}
