#pragma once
// What the burner window works with besides its controls, each behind a
// small interface so that a test can put a stand-in in its place: the disc
// engine, the conversion engine (IMotorConversao, the window's FFMPEGEx
// control as the converter windows' batch uses it), DVD-video authoring and
// the main window (IMediaHost, as the converter windows reach it).

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/disc/DiscEngine.h"
#include "vidlark/engines/IMotorConversao.h"
#include "vidlark/media/AutoriaDVD.h"
#include "vidlark/media/IMediaHost.h"

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark::burner {

using vidlark::IMediaHost;
using vidlark::IMotorConversao;
using vidlark::ProjetoDVD;
using vidlark::ResultadoAutoria;

// DVD-video authoring: the converted files of a DVD project (one per list
// row, in list order) into the AUDIO_TS and VIDEO_TS folders of its work
// folder, the status texts shown as it goes. The program's own is the
// media windows' AutoriaDVD.
class DvdAuthoring {
public:
    virtual ~DvdAuthoring() = default;
    virtual ResultadoAutoria author(const ProjetoDVD& projeto, const std::function<void(const QString&)>& status) = 0;
};
std::shared_ptr<DvdAuthoring> makeProgramAuthoring();

struct BurnerServices {
    // Null members take the program's own.
    std::function<std::unique_ptr<plat::disc::DiscEngine>()> engine;
    std::function<std::unique_ptr<IMotorConversao>(const plat::forms::Form& window)> converter;
    std::shared_ptr<DvdAuthoring> authoring;
    // The main window (null: none): the shut-down hand-off once the
    // burner's job has ended, and the failures' balloon while it sits in
    // the tray.
    IMediaHost* host = nullptr;
    // Shows a message box (the house box: VL.USMsgBoxEx titled with the
    // program's title) and returns the button pressed.
    std::function<int32_t(const QString& prompt, int32_t buttons, int32_t waitMs)> messageBox;
    // Where Config/mwrapper.xml, Bin and Media are; empty: the program folder.
    QString programFolder;
    // Follow the system's drive notices.
    bool watchDevices = true;
};

} // namespace vidlark::burner
