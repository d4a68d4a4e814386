// The burner's DVD-video authoring: the media windows' AutoriaDVD, its
// status texts handed on.

#include "vidlark/media/burner/BurnerServices.h"

namespace vidlark::burner {

namespace {

class ProgramAuthoring : public DvdAuthoring {
public:
    ResultadoAutoria author(const ProjetoDVD& projeto, const std::function<void(const QString&)>& status) override
    {
        AutoriaDVD autoria;
        autoria.Status.connect([&status](const QString& texto) { status(texto); });
        return autoria.Criar(projeto);
    }
};

} // namespace

std::shared_ptr<DvdAuthoring> makeProgramAuthoring()
{
    return std::make_shared<ProgramAuthoring>();
}

} // namespace vidlark::burner
