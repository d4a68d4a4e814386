#pragma once
// Helpers for the shell tests: a clean answer queue with a handler that
// collects the boxes that found no answer, and the choice of display.

#include <optional>
#include <vector>

#include <QByteArray>

#include "platform/shell/ModalAnswers.h"

class ModalScope {
public:
    ModalScope()
    {
        plat::clearModalAnswers();
        plat::clearModalRequests();
        m_previous = plat::setUnansweredModalHandler([this](const plat::ModalRequest& r) { m_unanswered.push_back(r); });
    }
    ~ModalScope()
    {
        plat::setUnansweredModalHandler(m_previous);
        plat::clearModalAnswers();
    }

    std::vector<plat::ModalRequest> m_unanswered;

private:
    plat::UnansweredModalHandler m_previous;
};

// Chooses the display for a scope.
class DisplayScope {
public:
    explicit DisplayScope(const char* kind) : m_old(qgetenv("VIDLARK_DISPLAY")) { qputenv("VIDLARK_DISPLAY", kind); }
    ~DisplayScope() { qputenv("VIDLARK_DISPLAY", m_old); }

private:
    QByteArray m_old;
};
