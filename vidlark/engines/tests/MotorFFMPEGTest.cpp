// The conversion adapter raises its window control's events as the
// interface's own, once per event, from the control the window holds now.
#include "vidlark/engines/MotorFFMPEG.h"

#include <memory>

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/forms/Form.h"
#include "platform/forms/FormDefinition.h"
#include "vidlark/engines/FFMPEG.h"

namespace {

std::unique_ptr<plat::forms::Form> windowWithEngine()
{
    plat::forms::FormDefinition definition;
    definition.name = QStringLiteral("FrmMotor");
    plat::forms::ControlDefinition engine;
    engine.className = QString::fromLatin1(vidlark::FFMPEG::ClassName);
    engine.name = QStringLiteral("FFMPEGEx");
    definition.controls.push_back(engine);
    return std::make_unique<plat::forms::Form>(definition);
}

TEST(MotorFFMPEGTest, TheControlsEventsComeOutOfTheInterfaceOnceAndStopWhenItLetsGo)
{
    const auto window = windowWithEngine();
    ASSERT_TRUE(window->Load());
    auto motor = std::make_unique<vidlark::MotorFFMPEG>(*window, QStringLiteral("FFMPEGEx"));
    QStringList heard;
    vidlark::IMotorConversao& port = *motor;
    port.ProgressoConversao.connect([&](int16_t p, const QString& m) { heard << QStringLiteral("P%1 %2").arg(p).arg(m); });
    port.ErroConversao.connect([&](int32_t c, const QString& m) { heard << QStringLiteral("E%1 %2").arg(c).arg(m); });

    vidlark::FFMPEG* control = motor->Controle();
    ASSERT_NE(control, nullptr);
    control->ProgressoConversao.raise(40, QStringLiteral("Restam"));
    control->ErroConversao.raise(6, QStringLiteral("Falhou"));
    // Bound again (as a window does on each load): still heard once.
    motor->LigarControle();
    control->ProgressoConversao.raise(60, QStringLiteral("Quase"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("P40 Restam"), QStringLiteral("E6 Falhou"), QStringLiteral("P60 Quase")}));

    heard.clear();
    motor->detach();
    control->ProgressoConversao.raise(70, QStringLiteral("Depois"));
    motor->LigarControle(); // nothing to bind once detached
    control->ErroConversao.raise(1, QStringLiteral("Depois"));
    EXPECT_TRUE(heard.isEmpty());

    // The control outlives an adapter that goes.
    auto again = std::make_unique<vidlark::MotorFFMPEG>(*window, QStringLiteral("FFMPEGEx"));
    again.reset();
    control->ProgressoConversao.raise(80, QStringLiteral("Sem adaptador"));
    EXPECT_TRUE(heard.isEmpty());
}

} // namespace
