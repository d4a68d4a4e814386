// A collection's lookups by name and index (without regard to case) as
// controls come, change their place in the z-order and go.

#include <gtest/gtest.h>

#include "platform/forms/ControlCollection.h"
#include "platform/forms/Label.h"

using namespace plat::forms;

TEST(ControlCollection, NamesAndIndexesFollowAddsMovesAndRemovals)
{
    ControlCollection controls;
    // The control gets its name and index before it is added, since the collection finds it by
    // these. Index -1 stands for a control outside any array.
    auto add = [&controls](const char* name, int32_t index) {
        auto c = std::make_unique<Label>();
        c->site(nullptr, QStringLiteral("VB.Label"), QString::fromLatin1(name), index, nullptr);
        return controls.add(std::move(c));
    };
    // The elements come in the order 0, 3, 1, so neither the last one added nor the number of
    // elements gives the highest index, 3.
    Control* title = add("lblTitulo", -1);
    Control* e0 = add("imgPeca", 0);
    Control* e3 = add("imgPeca", 3);
    Control* e1 = add("imgPeca", 1);

    // Name and index must both match. An array's name with -1 finds nothing, nor does a single
    // control's name with 0, nor the gap at 2.
    const struct {
        const char* name;
        int32_t index;
        Control* found;
    } finds[] = {{"LBLTITULO", -1, title}, {"lblTitulo", 0, nullptr}, {"imgpeca", 3, e3}, {"imgPeca", -1, nullptr}, {"imgPeca", 2, nullptr}};
    for (const auto& f : finds)
        EXPECT_EQ(controls.find(QString::fromLatin1(f.name), f.index), f.found) << f.name << " " << f.index;
    // A display name must be spelled just as the control would show it, apart from case:
    // "imgPeca(01)" is refused although 01 has the value of index 1, and an array's bare name is
    // no element.
    const struct {
        const char* display;
        Control* found;
    } displays[] = {{"IMGPECA(1)", e1}, {"lblTitulo", title}, {"imgPeca(01)", nullptr}, {"imgPeca()", nullptr},
                    {"imgPeca", nullptr}, {"imgPeca(-1)", nullptr}, {"lblTitulo(0)", nullptr}};
    for (const auto& d : displays)
        EXPECT_EQ(controls.findDisplayName(QString::fromLatin1(d.display)), d.found) << d.display;
    EXPECT_EQ(controls.lowestElement(QStringLiteral("imgPeca")), e0);
    // A single control is no element, so there is no lowest one, and the highest index is -1, the
    // same as for an unknown name.
    EXPECT_EQ(controls.lowestElement(QStringLiteral("lblTitulo")), nullptr);
    EXPECT_EQ(controls.highestIndex(QStringLiteral("IMGPECA")), 3);
    EXPECT_EQ(controls.highestIndex(QStringLiteral("lblTitulo")), -1);
    EXPECT_EQ(controls.highestIndex(QStringLiteral("semNome")), -1);

    // A move in the z-order keeps the name; a removal frees it for a new control.
    controls.moveInZOrder(e3, false);
    // Moving with false puts the control at the front of all().
    EXPECT_EQ(controls.all().front(), e3);
    EXPECT_EQ(controls.find(QStringLiteral("imgPeca"), 3), e3);
    // From here on e3 must not be used. The highest index falls back from 3 to 1, so it is not a
    // mark that only rises.
    EXPECT_TRUE(controls.take(e3));
    EXPECT_EQ(controls.find(QStringLiteral("imgPeca"), 3), nullptr);
    EXPECT_EQ(controls.highestIndex(QStringLiteral("imgPeca")), 1);
    Control* again = add("IMGPECA", 3);
    EXPECT_EQ(controls.find(QStringLiteral("imgPeca"), 3), again);
    EXPECT_TRUE(controls.take(e0));
    EXPECT_EQ(controls.lowestElement(QStringLiteral("imgPeca")), e1);
    EXPECT_TRUE(controls.take(title));
    EXPECT_EQ(controls.findDisplayName(QStringLiteral("lblTitulo")), nullptr);
    // Four were added, e3 taken, one added in its place, then e0 and title taken: e1 and the new
    // element 3 are left.
    EXPECT_EQ(controls.count(), 2);
}

// The stamp a lookup is kept under changes as a control comes or goes (and
// only then), and no two collections share one.
TEST(ControlCollection, TheStampChangesAsControlsComeAndGo)
{
    ControlCollection controls, others;
    // Both are still empty, so the difference cannot come from what they hold.
    EXPECT_NE(controls.stamp(), others.stamp());
    auto label = [](const char* name) {
        auto c = std::make_unique<Label>();
        c->site(nullptr, QStringLiteral("VB.Label"), QString::fromLatin1(name), -1, nullptr);
        return c;
    };
    uint64_t stamp = controls.stamp();
    // Each call compares with the stamp of the call before and then remembers the new one, so
    // every check covers just the steps since the last.
    const auto changed = [&] {
        const bool differs = controls.stamp() != stamp;
        stamp = controls.stamp();
        return differs;
    };
    Control* a = controls.add(label("lblA"));
    EXPECT_TRUE(changed()) << "added";
    Control* b = controls.add(label("lblB"));
    EXPECT_TRUE(changed()) << "another added";
    // The lookup comes before the next check so that it, too, is shown to leave the stamp alone.
    EXPECT_EQ(controls.find(QStringLiteral("lblA")), a);
    controls.moveInZOrder(a, true);
    EXPECT_FALSE(changed()) << "found and moved";
    EXPECT_TRUE(controls.take(b));
    EXPECT_TRUE(changed()) << "taken";
    // Name and count are again what they were before the removal, yet the stamp must differ, or a
    // kept lookup would still give the control that was taken.
    controls.add(label("lblB"));
    EXPECT_TRUE(changed()) << "a new one under the name";
    EXPECT_EQ(controls.detachAll().size(), 2u);
    EXPECT_TRUE(changed()) << "all detached";
    EXPECT_NE(controls.stamp(), others.stamp());
}
