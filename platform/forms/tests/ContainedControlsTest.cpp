// The controls a host put inside a container user control: what it holds,
// lines included, and nothing of its own constituents or of other containers.

#include "FormFixture.h"

#include "platform/forms/ContainedControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/UserControl.h"

using namespace plat::forms;

namespace {

class Holder : public UserControl {
public:
    // Makes this user control one that the form's other controls may name as their container.
    bool isContainer() const override { return true; }

protected:
    // A constituent of the same class as the labels placed by the form. If the walk over contained
    // controls took in constituents, lblOwn would show up in the lists below.
    void UserControl_Initialize() override { ControlsAdd(QStringLiteral("VB.Label"), QStringLiteral("lblOwn")); }
};

// The container is given by name and found when the form loads, so it must be the name of a
// control in the same definition.
ControlDefinition inside(const char* cls, const char* name, const char* container)
{
    ControlDefinition d = placedControl(QString::fromLatin1(cls), QString::fromLatin1(name), 150, 150, 600, 300);
    d.container = QString::fromLatin1(container);
    return d;
}

class Contained : public formtest::FormTest {};

} // namespace

TEST_F(Contained, AreTheControlsPlacedInsideIncludingLines)
{
    ControlRegistry registry;
    registry.add(QStringLiteral("VB.Label"), [] { return std::make_unique<Label>(); });
    registry.add(QStringLiteral("VB.Line"), [] { return std::make_unique<LineControl>(); });
    registry.add(QStringLiteral("Test.Holder"), [] { return std::make_unique<Holder>(); });
    FormDefinition d;
    d.name = QStringLiteral("FrmHolder");
    // lblB1 stands between ucA's controls on purpose: ucA must skip it and still give lblA1, linA,
    // lblA2 in the order of the definition.
    d.controls = {placedControl(QStringLiteral("Test.Holder"), QStringLiteral("ucA"), 0, 0, 3000, 2000),
                  placedControl(QStringLiteral("Test.Holder"), QStringLiteral("ucB"), 3000, 0, 3000, 2000),
                  inside("VB.Label", "lblA1", "ucA"),
                  inside("VB.Line", "linA", "ucA"),
                  inside("VB.Label", "lblB1", "ucB"),
                  inside("VB.Label", "lblA2", "ucA"),
                  placedControl(QStringLiteral("VB.Label"), QStringLiteral("lblForm"), 0, 2100, 600, 300)};
    Form form(d, registry);
    ASSERT_TRUE(form.Load());
    // Takes any control, not just a Holder, so the same walk can be tried on a plain label.
    const auto names = [](const Control& c) {
        QStringList out;
        for (Control* x : ContainedControls(c))
            out << x->Name();
        return out;
    };
    EXPECT_EQ(names(*form.control(QStringLiteral("ucA"))), (QStringList{"lblA1", "linA", "lblA2"}));
    EXPECT_EQ(names(*form.control(QStringLiteral("ucB"))), QStringList{"lblB1"});
    // A control that holds nothing gives an empty list, not an error.
    EXPECT_TRUE(names(*form.control(QStringLiteral("lblForm"))).isEmpty());
    form.Unload();
}
