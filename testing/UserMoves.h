#pragma once
// For the screen tests that act as a user through the X server while the
// program waits in loops of its own (header only): a list of moves tried on
// every tick of whatever loop runs, a box's own loop included, so that a
// test never waits below a box it has to answer; and where a themed frame
// draws its close button.

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTimer>

#include "platform/win/Window.h"
#include "testing/QtScreen.h"

namespace testing_support {

// The user's moves, in order: each is tried on every tick of the loop until
// it holds. One that does not hold before the test's time is nearly spent
// (Waits.h) fails the test (with a picture of the screen kept as
// `failureShot`), and `giveUp` runs so that whatever waits can end.
class UserMoves {
public:
    UserMoves(QString failureShot, std::function<void()> giveUp) : m_failureShot(std::move(failureShot)), m_giveUp(std::move(giveUp)) {}

    UserMoves& then(const char* what, std::function<bool()> move)
    {
        m_moves.push_back({what, std::move(move)});
        return *this;
    }

    // Runs the moves.
    void run()
    {
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [this] { step(); });
        tick.start(30);
        settleQt([this] { return m_next >= m_moves.size(); });
        tick.stop();
        if (m_next < m_moves.size()) {
            ADD_FAILURE() << "the test ran out of time at: " << m_moves[m_next].what;
            m_next = m_moves.size();
        }
        if (m_giveUp)
            m_giveUp();
        // Lets what the last move or the give-up closed go from the screen;
        // nothing is checked meanwhile.
        settleQt([] { return false; }, 300);
    }

private:
    struct Move {
        const char* what;
        std::function<bool()> move;
    };

    void step()
    {
        if (m_busy || m_next >= m_moves.size())
            return;
        m_busy = true;
        if (m_moves[m_next].move()) {
            ++m_next;
        } else if (testDeadline().hasExpired()) {
            ADD_FAILURE() << "did not happen in time: " << m_moves[m_next].what;
            keepScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), m_failureShot);
            m_next = m_moves.size();
            if (m_giveUp)
                m_giveUp();
        }
        m_busy = false;
    }

    QString m_failureShot;
    std::function<void()> m_giveUp;
    std::vector<Move> m_moves;
    size_t m_next = 0;
    bool m_busy = false;
};

// The middle of a window on the screen.
inline plat::POINT centreOf(plat::HWND window)
{
    plat::RECT r{};
    plat::GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The close button of a window framed by the library's frame in one of its
// flat themes: at the right end of the caption bar, along the window's top.
inline plat::POINT captionCloseButton(plat::HWND window)
{
    plat::RECT r{};
    plat::GetWindowRect(window, &r);
    return {r.right - 25, r.top + 10};
}

} // namespace testing_support
