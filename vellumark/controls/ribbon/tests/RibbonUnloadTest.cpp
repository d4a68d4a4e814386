// A host that unloads its form, or deletes the form object, from a click
// event: the ribbon's click handling ends at once and nothing more runs on
// the ribbon (run under the address sanitizer too).

#include "RibbonFixture.h"

using namespace ribbon_fixture;

TEST_F(RibbonTest, UnloadingOrDeletingTheFormFromAClickEndsTheRibbonsHandling)
{
    // The trace message prints these as numbers, so a failure under "deleting 1" belongs to Cat.
    enum Event { Button, Cat, TabButton, Tab };
    for (const bool deleting : {false, true}) {
        // Two ways of closing times four events makes eight rounds, and each loads a new form
        // because the round before destroyed its own.
        for (Event which : {Button, Cat, TabButton, Tab}) {
            SCOPED_TRACE(testing::Message() << (deleting ? "deleting " : "unloading ") << which);
            ASSERT_TRUE(load());
            ribbon->AddTab(0, QStringLiteral("T"));
            ribbon->AddTab(1, QStringLiteral("U"));
            ribbon->AddCat(0, 0, QStringLiteral("C"), true);
            ribbon->AddButton(1, 0, QStringLiteral("B"));
            ribbon->AddTabButton(2);
            ribbon->Refresh();
            int raised = 0;
            // The count goes up first, since the form no longer exists after the reset. The ribbon
            // pointer is cleared before its owner goes, so no later line can reach a freed control
            // through it.
            auto gone = [&] {
                ++raised;
                if (deleting) {
                    ribbon = nullptr;
                    form.reset();
                } else {
                    form->Unload();
                }
            };
            // All four events are connected in every round, so a count of 1 also proves that no
            // second event followed the first.
            ribbon->ButtonClick.connect([&](int16_t, int32_t, int32_t) { gone(); });
            ribbon->CatClick.connect([&](int16_t, int32_t, int32_t) { gone(); });
            ribbon->TabButtonClick.connect([&](int16_t, int32_t, int32_t) { gone(); });
            ribbon->TabClick.connect([&](int16_t) { gone(); });
            if (which == Button) {
                click(Sprite::ButMouse, 1);
            } else if (which == Cat) {
                hover(Sprite::Cat_Dlg, 0);
                hover(Sprite::Cat_Dlg, 0);
                // The category event is raised by the press alone, so no release is sent to a form
                // that is already gone.
                press(Sprite::Cat_Dlg, 0, true);
            } else if (which == TabButton) {
                click(Sprite::ButTabMouse, 0);
            } else {
                click(Sprite::TabMouse, 1);
            }
            EXPECT_EQ(raised, 1);
            // An unloaded form object still exists and can be asked for its state. After a
            // deletion both pointers are null.
            if (!deleting) {
                EXPECT_FALSE(form->isLoaded());
                if (which != Tab) {
                    EXPECT_FALSE(ribbon->items().RunMode);
                    EXPECT_FALSE(ribbon->items().MouseInside);
                }
            }
            plat::DoEvents(); // the unloaded controls are freed here
            ribbon = nullptr;
            form.reset();
        }
    }
}
