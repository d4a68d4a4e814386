// The list box's chunked store against std::deque: the same records in the
// same order through adds, removals at every place and clears, across chunk
// edges (chunks of four records here, and of the list's own size), with
// every record made once and destroyed once.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "vellumark/controls/listbox/ChunkedStore.h"

namespace {

int g_live = 0;

// A record that counts the live ones and holds a value that a move leaves
// behind as -1, so a record read after it was moved from shows.
struct Counted {
    int value = 0;
    explicit Counted(int v) : value(v) { ++g_live; }
    Counted(Counted&& o) noexcept : value(o.value)
    {
        o.value = -1;
        ++g_live;
    }
    Counted& operator=(Counted&& o) noexcept
    {
        value = o.value;
        o.value = -1;
        return *this;
    }
    ~Counted() { --g_live; }
};

template <typename Store>
void expectSame(const Store& store, const std::deque<int>& model, int step)
{
    ASSERT_EQ(store.size(), model.size()) << step;
    ASSERT_EQ(store.empty(), model.empty()) << step;
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(store[i].value, model[i]) << "step " << step << ", record " << i;
    ASSERT_EQ(g_live, int(model.size())) << step;
}

template <int Bits>
void againstDeque(unsigned seed)
{
    g_live = 0;
    {
        vellumark::ChunkedStore<Counted, Bits> store;
        std::deque<int> model;
        std::mt19937 rng(seed);
        int next = 0;
        for (int step = 0; step < 3000; ++step) {
            const unsigned op = rng() % 16;
            if (op < 8 || model.empty()) { // a run of adds, crossing chunk edges
                for (unsigned n = rng() % 9; n > 0; --n) {
                    store.emplace_back(next);
                    model.push_back(next++);
                }
            } else if (op < 10) {
                store.pop_front();
                model.pop_front();
            } else if (op < 15) { // the front, the back, either side of the middle, anywhere
                const size_t n = model.size();
                const size_t at[] = {0, n - 1, n / 2, n / 2 - (n > 1 ? 1 : 0), (n + 1) / 2 < n ? (n + 1) / 2 : n - 1, rng() % n};
                const size_t i = at[rng() % std::size(at)];
                store.erase(i);
                model.erase(model.begin() + std::ptrdiff_t(i));
            } else if (rng() % 8 == 0) {
                store.clear();
                model.clear();
            }
            expectSame(store, model, step);
        }
        // Emptied by removals alone, then used again.
        while (!model.empty()) {
            store.erase(model.size() - 1);
            model.pop_back();
        }
        expectSame(store, model, -1);
        for (int i = 0; i < 11; ++i) {
            store.emplace_back(i);
            model.push_back(i);
        }
        expectSame(store, model, -2);
    }
    EXPECT_EQ(g_live, 0) << "the store's destructor leaves records alive";
}

TEST(ChunkedStore, HoldsWhatADequeHoldsThroughAddsRemovalsAndClears)
{
    againstDeque<2>(1);
    againstDeque<2>(2);
    againstDeque<7>(3);
}

// Every place removed from a store of every size around two chunk edges.
TEST(ChunkedStore, EveryRemovalFromEverySizeAndStart)
{
    g_live = 0;
    for (size_t front = 0; front < 5; ++front) // records taken from the front first, so the head sits anywhere in its chunk
        for (size_t n = 1; n <= 13; ++n)
            for (size_t i = 0; i < n; ++i) {
                vellumark::ChunkedStore<Counted, 2> store;
                std::deque<int> model;
                for (int v = 0; v < int(n + front); ++v) {
                    store.emplace_back(v);
                    model.push_back(v);
                }
                for (size_t f = 0; f < front; ++f) {
                    store.pop_front();
                    model.pop_front();
                }
                store.erase(i);
                model.erase(model.begin() + std::ptrdiff_t(i));
                SCOPED_TRACE(testing::Message() << "front " << front << ", size " << n << ", at " << i);
                expectSame(store, model, 0);
                store.emplace_back(99);
                model.push_back(99);
                expectSame(store, model, 1);
            }
    EXPECT_EQ(g_live, 0);
}

} // namespace
