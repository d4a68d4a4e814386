/*
 * Keeps a first-in, first-out queue of prepared answers and a log of the boxes and dialogs that
 * opened. The ModalAnswer factories build entries, queueModalAnswer appends them, and
 * takeModalAnswer matches the head of the queue against each request. A request that finds no
 * fitting answer, and is not a timed message box, goes to the installed handler or else to a
 * warning. The queue, the log and the handler are plain globals without a lock.
 */
#include "ModalAnswers.h"

#include <deque>
#include <utility>

#include <QDebug>

namespace plat {

namespace {

std::deque<ModalAnswer> g_answers;
std::vector<ModalRequest> g_requests;
UnansweredModalHandler g_handler;

const char* kindName(ModalKind kind)
{
    switch (kind) {
    case ModalKind::MessageBox:
        return "message box";
    case ModalKind::OpenFile:
        return "open dialog";
    case ModalKind::SaveFile:
        return "save dialog";
    case ModalKind::Folder:
        return "folder dialog";
    case ModalKind::Colour:
        return "colour dialog";
    case ModalKind::Font:
        return "font dialog";
    }
    return "dialog";
}

void reportUnanswered(const ModalRequest& request)
{
    if (g_handler) {
        // A copy: the handler may install another one.
        const UnansweredModalHandler handler = g_handler;
        handler(request);
        return;
    }
    // The three-argument arg() fills all the places in one pass, so a title that itself contains
    // "%3" is not filled in again.
    qWarning().noquote() << QStringLiteral("headless display: a %1 opened with no answer given (title \"%2\", text \"%3\"); "
                                           "it ends at once as cancelled. Queue an answer with plat::queueModalAnswer().")
                                .arg(QString::fromLatin1(kindName(request.kind)), request.title, request.text);
}

} // namespace

ModalAnswer ModalAnswer::messageBox(int result)
{
    ModalAnswer a;
    a.kind = ModalKind::MessageBox;
    a.result = result;
    return a;
}

ModalAnswer ModalAnswer::messageBoxOnInput()
{
    // The result stays 0, which is what a box that reads only the result will return.
    ModalAnswer a = messageBox(0);
    a.runOnInput = true;
    return a;
}

ModalAnswer ModalAnswer::openFiles(const QStringList& paths, int filterIndex)
{
    ModalAnswer a;
    a.kind = ModalKind::OpenFile;
    a.paths = paths;
    a.filterIndex = filterIndex;
    return a;
}

ModalAnswer ModalAnswer::saveFile(const QString& path, int filterIndex)
{
    ModalAnswer a;
    a.kind = ModalKind::SaveFile;
    a.paths = {path};
    a.filterIndex = filterIndex;
    return a;
}

ModalAnswer ModalAnswer::folder(const QString& path)
{
    ModalAnswer a;
    a.kind = ModalKind::Folder;
    a.paths = {path};
    return a;
}

ModalAnswer ModalAnswer::chosenColour(uint32_t colour)
{
    ModalAnswer a;
    a.kind = ModalKind::Colour;
    a.colour = colour;
    return a;
}

ModalAnswer ModalAnswer::chosenFont(const FontChoice& font)
{
    ModalAnswer a;
    a.kind = ModalKind::Font;
    a.font = font;
    return a;
}

ModalAnswer ModalAnswer::cancel(ModalKind kind)
{
    ModalAnswer a;
    a.kind = kind;
    a.accepted = false;
    return a;
}

ModalAnswer ModalAnswer::failure(ModalKind kind)
{
    // A failure is also a cancel, so code that tests only `accepted` treats both alike.
    ModalAnswer a = cancel(kind);
    a.failed = true;
    return a;
}

void queueModalAnswer(const ModalAnswer& answer)
{
    g_answers.push_back(answer);
}

size_t pendingModalAnswers()
{
    return g_answers.size();
}

void clearModalAnswers()
{
    g_answers.clear();
}

std::vector<ModalRequest> modalRequests()
{
    return g_requests;
}

void clearModalRequests()
{
    g_requests.clear();
}

UnansweredModalHandler setUnansweredModalHandler(UnansweredModalHandler handler)
{
    // The old handler is moved out before the new one goes in, so a caller can put it back later.
    UnansweredModalHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

// The returned pointer is to the caller's `storage`, so it is valid only as long as that object
// lives.
const ModalAnswer* takeModalAnswer(ModalRequest request, ModalAnswer& storage)
{
    // Only the head is looked at. With an OpenFile answer at the head, a message box finds
    // nothing, and the answer stays there until an open dialog takes it.
    if (!g_answers.empty() && g_answers.front().kind == request.kind) {
        // The answer leaves the queue and the request is logged before the callback runs, because
        // the callback may open another box, which must find the next answer and be logged after
        // this one.
        storage = std::move(g_answers.front());
        g_answers.pop_front();
        g_requests.push_back(std::move(request));
        if (const std::function<void()> meanwhile = std::exchange(storage.whileShown, nullptr))
            meanwhile();
        return &storage;
    }
    // A timed message box closes by itself: no answer needed.
    if (request.kind == ModalKind::MessageBox && request.timeoutMs > 0) {
        g_requests.push_back(std::move(request));
        return nullptr;
    }
    request.unanswered = true;
    // Logged as a copy, since the handler still needs the request and may clear the log.
    g_requests.push_back(request);
    reportUnanswered(request);
    return nullptr;
}

void recordModalRequest(const ModalRequest& request)
{
    g_requests.push_back(request);
}

} // namespace plat
