/*
 * Covers the per-thread error record and the locale-aware comparison of keys. The first test
 * raises errors on two threads and checks that neither sees the other's; the second switches the
 * process-wide default locale between comparisons.
 */
#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/KeyComparison.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <thread>

using namespace plat;

TEST(ErrorRecord, RaiseReadClearPerThread)
{
    Err::Clear();
    Err::Raise(1963, QStringLiteral("ImageLists.Add"), QStringLiteral("Duplicated Key"));
    EXPECT_EQ(Err::Number(), 1963);
    EXPECT_EQ(Err::Source(), QStringLiteral("ImageLists.Add"));
    EXPECT_EQ(Err::Description(), QStringLiteral("Duplicated Key"));

    // Another thread has a record of its own.
    int32_t seenThere = -1;
    // The join comes before the checks, so seenThere is written by then and the other thread's
    // Raise has already had its chance to disturb this record.
    std::thread([&] {
        seenThere = Err::Number();
        Err::Raise(7, QStringLiteral("x"), QStringLiteral("y"));
    }).join();
    EXPECT_EQ(seenThere, 0);
    EXPECT_EQ(Err::Number(), 1963);

    Err::Clear();
    EXPECT_EQ(Err::Number(), 0);
    EXPECT_TRUE(Err::Source().isEmpty());
    EXPECT_TRUE(Err::Description().isEmpty());
}

TEST(KeyComparison, CaseIgnoredUnderTheRuntimeLocale)
{
    // A default-constructed QLocale copies the current default, which the last line puts back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Case is ignored but accents count, and digits compare as characters: "10" sorts before "2"
    // because '1' precedes '2'.
    const Case cases[] = {
        {"a", "A", 0},         {"Icons", "ICONS", 0}, {"Ação", "AÇÃO", 0}, {"Acao", "Ação", -1},
        {"a", "b", -1},        {"B", "a", 1},         {"10", "2", -1},     {"", "", 0},
        {"", "a", -1},         {"item2", "Item10", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareKeys(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected) << c.a << " / " << c.b;
        // Swapping the keys must flip the sign, as a consistent sort order needs.
        EXPECT_EQ(compareKeys(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -c.expected) << c.b << " / " << c.a;
    }
    // A change of the runtime locale takes effect at the next comparison:
    // Swedish sorts "ä" after "z", German beside "a".
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_EQ(compareKeys(QString::fromUtf8("ä"), QStringLiteral("z")), 1);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(compareKeys(QString::fromUtf8("ä"), QStringLiteral("z")), -1);
    QLocale::setDefault(previous);
}
