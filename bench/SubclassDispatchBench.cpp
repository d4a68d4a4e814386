// Cost of one message through a window subclassed by 13 engines (as many as
// the library's controls that host a subclassing control), each with full
// 32-entry before and after lists that do not hold the message, against a
// direct call of the window's own procedure and a plain SendMessage.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/win/Window.h"
#include "vellumark/foundation/cSelfSubHookCallback.h"

using namespace plat;
using namespace vellumark;

namespace {

class Owner : public ISubclassOwner {
public:
    void SubclassCallback(bool, bool&, LRESULT& lReturn, HWND, UINT, WPARAM, LPARAM, std::int32_t&) override { ++lReturn; }
};

LRESULT ownProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_USER ? static_cast<LRESULT>(wParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeWindow()
{
    CreateWindowOptions o;
    o.className = QStringLiteral("Bench");
    o.procedure = &ownProcedure;
    return CreateWindowEx(o);
}

void BM_DirectCall(benchmark::State& state)
{
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ownProcedure(0, WM_USER, ++i, 0));
}
BENCHMARK(BM_DirectCall);

void BM_SendMessagePlain(benchmark::State& state)
{
    const HWND w = makeWindow();
    if (!w) {
        state.SkipWithError("no window");
        return;
    }
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(w, WM_USER, ++i, 0));
    DestroyWindow(w);
}
BENCHMARK(BM_SendMessagePlain);

void BM_SendMessageThrough13Engines(benchmark::State& state)
{
    const HWND w = makeWindow();
    auto owner = std::make_shared<Owner>();
    std::vector<std::unique_ptr<cSelfSubHookCallback>> engines;
    for (int e = 0; e < 13; ++e) {
        engines.push_back(std::make_unique<cSelfSubHookCallback>());
        if (!engines.back()->ssc_Subclass(w, 0, 1, owner)) {
            state.SkipWithError("subclassing failed");
            return;
        }
        for (std::int32_t m = 0; m < MSG_ENTRIES; ++m)
            engines.back()->ssc_AddMsg(w, eMsgWhen::MSG_BEFORE_AFTER, {static_cast<std::int32_t>(WM_APP) + m});
    }
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(w, WM_USER, ++i, 0));
    DestroyWindow(w);
}
BENCHMARK(BM_SendMessageThrough13Engines);

} // namespace
