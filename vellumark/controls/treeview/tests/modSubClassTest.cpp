/*
 * Checks the window subclassing services: the order in which clients and the window's previous
 * procedure receive a message, how registrations are kept as window properties, and what happens
 * when clients leave or send messages during a dispatch. Clients and the window procedure write
 * their names to one shared log, so a single comparison shows both who ran and in what order.
 * AttachMessage replaces the window's procedure, and it is restored when the attachment count
 * returns to zero. Clients are held weakly, so a test has to keep its own references for as long
 * as it expects calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "platform/win/WindowProperties.h"
#include "vellumark/controls/treeview/IAPP_Subclass.h"
#include "vellumark/controls/treeview/modSubClass.h"

using namespace vellumark;

namespace subclasstest {

// In decimal this is 32769, the number that appears in the property names below.
constexpr plat::UINT Message = 0x8001;
// Clients return small numbers, so 100 shows that the previous procedure supplied the final
// result.
constexpr plat::LRESULT PreviousResult = 100;

// A recording client: it logs its name, runs the optional during hook and then returns its fixed
// result. The hook runs inside the dispatch, which lets a test detach clients or send further
// messages at that point. The log is a reference to the fixture's vector and must outlive the
// client.
struct Client : ISubclass {
    Client(std::vector<std::string>& log, std::string name, int32_t response, plat::LRESULT result)
        : log(log), name(std::move(name)), result(result)
    {
        setMsgResponse(response);
    }
    plat::LRESULT WindowProc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) override
    {
        log.push_back(name);
        if (during)
            during(h, m, w, l);
        return result;
    }
    std::vector<std::string>& log;
    std::string name;
    plat::LRESULT result;
    std::function<void(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM)> during;
};

// Gives each test a fresh window whose own procedure logs "previous" for Message and passes the
// rest on. The procedure is stored in original before any client attaches, so tests can tell
// whether the window is subclassed. The window's procedure captures the fixture, so TearDown
// resets the window layer while the fixture still exists.
class SubclassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::testing::resetWindowLayer();
        plat::CreateWindowOptions o;
        o.className = QStringLiteral("SubclassTestWindow");
        o.width = o.height = 50;
        o.procedure = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
            if (m == Message) {
                log.push_back("previous");
                return PreviousResult;
            }
            return plat::DefWindowProc(h, m, w, l);
        };
        window = plat::CreateWindowEx(o);
        ASSERT_NE(window, 0u);
        original = plat::GetWindowProc(window);
    }
    void TearDown() override { plat::testing::resetWindowLayer(); }

    std::shared_ptr<Client> client(const std::string& name, int32_t response, plat::LRESULT result = 0)
    {
        return std::make_shared<Client>(log, name, response, result);
    }
    plat::LRESULT send() { return plat::SendMessage(window, Message, 0, 0); }
    int64_t prop(const QString& name) const { return plat::GetProp(window, name); }

    plat::HWND window = 0;
    plat::WNDPROC original;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace subclasstest

using subclasstest::Log;
using subclasstest::SubclassTest;

TEST_F(SubclassTest, ClientsAndThePreviousProcedureRunInTheOrderTheyAsk)
{
    // Client i + 1 has responses[i] and returns i + 1. Response 0 replaces the previous procedure,
    // 1 lets it run after the clients and 2 before them. It runs at most once: {2, 1} gives
    // previous, c1, c2. In {0, 2} the second client's 2 does not bring it in. The result is that
    // of whichever ran last, so {1, 1} gives 100 and {2, 0} gives 2.
    struct Case {
        std::vector<int32_t> responses;
        Log order;
        plat::LRESULT result;
    };
    const Case cases[] = {
        {{}, {"previous"}, subclasstest::PreviousResult},
        {{0}, {"c1"}, 1},
        {{1}, {"c1", "previous"}, subclasstest::PreviousResult},
        {{2}, {"previous", "c1"}, 1},
        {{2, 0}, {"previous", "c1", "c2"}, 2},
        {{1, 1}, {"c1", "c2", "previous"}, subclasstest::PreviousResult},
        {{2, 1}, {"previous", "c1", "c2"}, 2},
        {{0, 2}, {"c1", "c2"}, 2},
        {{7}, {"c1"}, 1}, // any other value behaves as 0
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<subclasstest::Client>> clients;
        for (size_t i = 0; i < c.responses.size(); ++i) {
            clients.push_back(client("c" + std::to_string(i + 1), c.responses[i], plat::LRESULT(i + 1)));
            modSubClass::AttachMessage(clients.back(), window, subclasstest::Message);
        }
        if (c.responses.empty()) {
            // The window has to be subclassed for this case to mean anything, so a client of a
            // different message is attached; Message must then pass straight through to the
            // previous procedure.
            auto other = client("other", 0);
            modSubClass::AttachMessage(other, window, subclasstest::Message + 1); // subclassed, no client of Message
            log.clear();
            EXPECT_EQ(send(), c.result);
            modSubClass::DetachMessage(other.get(), window, subclasstest::Message + 1);
        } else {
            log.clear();
            EXPECT_EQ(send(), c.result) << c.responses.size();
        }
        EXPECT_EQ(log, c.order);
        // Every client has to go before the next case, or its registration would join that case's
        // order and the procedure would not be restored.
        for (const auto& each : clients)
            modSubClass::DetachMessage(each.get(), window, subclasstest::Message);
        EXPECT_EQ(plat::GetWindowProc(window), original) << "the last detachment restores the procedure";
    }
}

TEST_F(SubclassTest, RegistrationsLiveInTheWindowsProperties)
{
    const QString h = QString::number(window);
    auto c1 = client("c1", 0), c2 = client("c2", 0), c3 = client("c3", 0);
    for (const auto& c : {c1, c2, c3})
        modSubClass::AttachMessage(c, window, subclasstest::Message);
    EXPECT_NE(plat::GetWindowProc(window), original);
    // The properties are named after the window handle in decimal: the handle alone is set while
    // the window is subclassed, "C" plus the handle counts attachments, handle#message plus "C"
    // counts a message's clients, and handle#message#n holds the id of the client at position n,
    // starting at 1.
    EXPECT_NE(prop(h), 0);
    EXPECT_EQ(prop(QStringLiteral("C") + h), 3);
    EXPECT_EQ(prop(h + QStringLiteral("#32769C")), 3);
    EXPECT_EQ(prop(h + QStringLiteral("#32769#2")), c2->subclassId());

    // Attaching a registered client again counts as an attachment only.
    modSubClass::AttachMessage(c1, window, subclasstest::Message);
    // The two counts part here: the window's count rises to 4 while the message still has 3
    // clients. The extra attachment is not undone by detaching c1 once, which matters further
    // down.
    EXPECT_EQ(prop(QStringLiteral("C") + h), 4);
    EXPECT_EQ(prop(h + QStringLiteral("#32769C")), 3);

    // Detaching the middle one keeps the others' order.
    modSubClass::DetachMessage(c2.get(), window, subclasstest::Message);
    EXPECT_EQ(prop(h + QStringLiteral("#32769C")), 2);
    EXPECT_EQ(prop(h + QStringLiteral("#32769#1")), c1->subclassId());
    // The client behind the gap moves up from position 3 to 2, and the position it leaves is
    // cleared.
    EXPECT_EQ(prop(h + QStringLiteral("#32769#2")), c3->subclassId());
    EXPECT_EQ(prop(h + QStringLiteral("#32769#3")), 0);
    log.clear();
    send();
    EXPECT_EQ(log, (Log{"c1", "c3"}));

    // A client that is not registered detaches nothing and counts nothing.
    modSubClass::DetachMessage(c2.get(), window, subclasstest::Message);
    EXPECT_EQ(prop(QStringLiteral("C") + h), 3);
    EXPECT_EQ(prop(h + QStringLiteral("#32769C")), 2);

    modSubClass::DetachMessage(c1.get(), window, subclasstest::Message);
    modSubClass::DetachMessage(c3.get(), window, subclasstest::Message);
    // The attachment count has gone 3, 4, 3, 3 and now 1, although the message has no clients
    // left. The procedure is restored only at zero, so the window stays subclassed.
    EXPECT_EQ(prop(QStringLiteral("C") + h), 1) << "the refused duplicate still holds the window";
    EXPECT_NE(plat::GetWindowProc(window), original);
    auto last = client("last", 0);
    modSubClass::AttachMessage(last, window, subclasstest::Message);
    modSubClass::DetachMessage(last.get(), window, subclasstest::Message);
    // The second detachment finds no client, so neither count may drop.
    modSubClass::DetachMessage(last.get(), window, subclasstest::Message);
    EXPECT_EQ(prop(QStringLiteral("C") + h), 1);
    EXPECT_EQ(prop(h + QStringLiteral("#32769C")), 0) << "the client count stays at 0";

    // A handle that is no window gets nothing.
    modSubClass::AttachMessage(c1, 0x7777, subclasstest::Message);
    // 0x7777 is 30583 in decimal, so this is the attachment count that would exist had the handle
    // been accepted.
    EXPECT_EQ(plat::GetProp(0x7777, QStringLiteral("C30583")), 0);
}

TEST_F(SubclassTest, ChangesDuringDispatchAndClientsThatAreGone)
{
    auto c1 = client("c1", 0), c2 = client("c2", 0), c3 = client("c3", 0);
    for (const auto& c : {c1, c2, c3})
        modSubClass::AttachMessage(c, window, subclasstest::Message);
    // c2 leaves while the message reaches it: c3 moves to position 2, which
    // was passed, and position 3 now reads 0, so the previous procedure runs
    // in its place.
    c2->during = [&](plat::HWND h, plat::UINT m, plat::WPARAM, plat::LPARAM) { modSubClass::DetachMessage(c2.get(), h, m); };
    log.clear();
    EXPECT_EQ(send(), subclasstest::PreviousResult);
    EXPECT_EQ(log, (Log{"c1", "c2", "previous"}));

    // A client that ends without detaching is skipped.
    c1.reset();
    log.clear();
    EXPECT_EQ(send(), 0);
    EXPECT_EQ(log, (Log{"c3"}));

    // A client may send to the same window: the inner message has its own dispatch.
    IAPP_Subclass services;
    std::vector<plat::UINT> seen;
    auto outer = client("outer", 0);
    services.AttachMessage(outer, window, subclasstest::Message + 1);
    outer->during = [&](plat::HWND h, plat::UINT m, plat::WPARAM, plat::LPARAM) {
        if (m == subclasstest::Message + 1) {
            plat::SendMessage(h, subclasstest::Message, 0, 0);
            seen.push_back(services.CurrentMessage());
            // CallOldWindowProc goes directly to the previous procedure, so c3 is not called a
            // second time and the log gains only "previous".
            EXPECT_EQ(services.CallOldWindowProc(h, subclasstest::Message, 0, 0), subclasstest::PreviousResult);
        }
    };
    log.clear();
    plat::SendMessage(window, subclasstest::Message + 1, 0, 0);
    EXPECT_EQ(log, (Log{"outer", "c3", "previous"}));
    // The nested send leaves its own message number behind. A client that sends messages should
    // therefore rely on its WindowProc arguments afterwards, not on CurrentMessage.
    EXPECT_EQ(seen, (std::vector<plat::UINT>{subclasstest::Message})) << "the inner message's values when the outer call resumes";
    services.DetachMessage(outer, window, subclasstest::Message + 1);
    modSubClass::DetachMessage(c3.get(), window, subclasstest::Message);
}
