/*
 * Loads and saves a USImageList control through a real form on the headless display, and checks
 * how two controls on one form share GDI+. One helper turns a small list into saved bytes, the
 * other wraps a property bag in a form definition. Loading the form passes the bag to the control,
 * and describing the form gives the properties back for comparison. Each test resets the window
 * layer and installs a display before it builds a form.
 */
#include "ImageListsFixture.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/imagelists/USImageList.h"

using namespace imagelists_test;

namespace {

// The saved bytes of a single 8 x 8 list under `key`, holding one opaque picture whose blue byte
// is `tone`, so a test can tell later which stream a loaded list came from.
QByteArray streamOf(const QString& key, uint8_t tone)
{
    auto lists = cImageLists::create();
    addTone(*lists->Add(8, 8, key)->Images(), tone);
    QByteArray out;
    lists->ExportImageList(1, out);
    return out;
}

plat::forms::FormDefinition formWith(const plat::forms::PropertyBag& bag)
{
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmHost");
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(USImageList::ClassName);
    c.name = QStringLiteral("USImageList1");
    c.width = 1000;
    c.height = 1000;
    c.properties = bag;
    d.controls.push_back(c);
    return d;
}

} // namespace

// Saved lists load in the order of their numbers, skipping what is missing
// or broken; a key met twice gets the import's numbered key; writing
// numbers the lists without gaps and leaves empty lists out.
TEST(USImageList, SavedListsLoadAndSaveAgain)
{
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::HeadlessDisplay>(plat::installDisplay(plat::DisplayKind::Headless));
    plat::forms::PropertyBag bag;
    // Count is the highest number to look for, not the number of good lists: Img2 is never written
    // and Img3 is no stream, so of 1 to 4 only 1 and 4 load.
    bag.WriteProperty(QStringLiteral("Count"), int32_t(4));
    bag.WriteProperty(QStringLiteral("Img1"), streamOf(QStringLiteral("one"), 1));
    bag.WriteProperty(QStringLiteral("Img3"), QByteArray("broken"));
    bag.WriteProperty(QStringLiteral("Img4"), streamOf(QStringLiteral("ONE"), 4));
    {
        plat::forms::Form form(formWith(bag));
        ASSERT_TRUE(form.Load());
        auto* control = form.control<USImageList>(QStringLiteral("USImageList1"));
        ASSERT_TRUE(control);
        EXPECT_EQ(control->Width(), USImageList::kWidthTwips);
        EXPECT_EQ(control->Height(), USImageList::kHeightTwips);
        EXPECT_FALSE(control->Visible()); // run mode
        cImageLists& lists = *control->ImageLists();
        ASSERT_EQ(lists.Count(), 2);
        EXPECT_EQ(lists.Item(1)->Key(), QStringLiteral("one"));
        // "ONE" clashes with "one" because keys match whatever their case; it keeps its own
        // capitals and gains the number.
        EXPECT_EQ(lists.Item(2)->Key(), QStringLiteral("ONE(1)"));
        EXPECT_EQ(toneOf(*lists.Item(2)->Images(), 1), 4);

        // The design-time face, shown for a look.
        control->setVisible(true);
        form.Show();
        // Marks the whole window for repainting; DoEvents then runs the pending paint, so the
        // pixels read next are current.
        plat::InvalidateRect(form.hWnd(), nullptr, true);
        plat::DoEvents();
        const QImage face = display->windowImage(form.hWnd());
        EXPECT_EQ(face.pixel(5, 12) & 0xFFFFFF, 0xFF0000u); // the first picture's red
        const QString png = QDir::temp().filePath(QStringLiteral("usimagelist_face.png"));
        ASSERT_TRUE(display && display->saveWindowPng(form.hWnd(), png));

        // A third list without images: the save below must still write a Count of 2.
        lists.Add(8, 8, QStringLiteral("empty"));
        control->Move(0, 0, 3000, 3000);
        EXPECT_EQ(control->Width(), USImageList::kWidthTwips);

        QString changed;
        control->PropertyChangedEvent.connect([&](const QString& name) { changed = name; });
        control->ListsChanged();
        EXPECT_EQ(changed, QStringLiteral("UpdateLists"));

        const plat::forms::PropertyBag saved = form.describe().controls.at(0).properties;
        EXPECT_EQ(saved.readLong(QStringLiteral("Count"), 0), 2);
        EXPECT_FALSE(saved.contains(QStringLiteral("Img3")));
        // A fresh collection has no "one" to clash with, so the key "ONE(1)" must come from the
        // saved bytes. The list read from Img4 is now written as Img2.
        auto again = cImageLists::create();
        ASSERT_TRUE(again->ImportImageList(saved.readBytes(QStringLiteral("Img2"))));
        EXPECT_EQ(again->Item(1)->Key(), QStringLiteral("ONE(1)"));

        // A collection without lists is saved as nothing at all.
        lists.Clear();
        EXPECT_TRUE(form.describe().controls.at(0).properties.isEmpty());
    }
}

TEST(USImageList, FirstOnAWindowStartsGdiplusLaterOnesShareIt)
{
    plat::testing::resetWindowLayer();
    plat::installDisplay(plat::DisplayKind::Headless);
    // The test environment sets this to "off" for the whole run, so it has to go before the form
    // loads its controls.
    qunsetenv("VIDLARK_GDIPLUS");
    plat::forms::FormDefinition d = formWith({});
    plat::forms::ControlDefinition second = d.controls[0];
    second.name = QStringLiteral("USImageList2");
    d.controls.push_back(second);
    {
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        auto* a = form.control<USImageList>(QStringLiteral("USImageList1"));
        auto* b = form.control<USImageList>(QStringLiteral("USImageList2"));
        ASSERT_TRUE(a && b);
        // The control that starts GDI+ holds a positive token; -1 marks the one that relies on it.
        EXPECT_GT(a->ImageLists()->gdiToken(), 0);
        EXPECT_EQ(b->ImageLists()->gdiToken(), -1);
        EXPECT_EQ(a->ImageLists()->AttachGDIplusGuard(0), 0u);
    }
    // Set again only after the form is destroyed, for the tests that run later in this process.
    qputenv("VIDLARK_GDIPLUS", "off");
}
