#pragma once
// The engine's two projects: data (a project tree made into an ISO 9660
// image by libisofs, or by genisoimage when it needs a UDF bridge) and CD
// audio (tracks from WAV files).

#include <ctime>

#include "platform/disc/DiscEngine.h"
#include "platform/disc/EngineJobs.h"
#include "platform/disc/IsoImageBuild.h"
#include "platform/disc/ProjectTree.h"
#include "platform/disc/WavFile.h"

namespace plat::disc {

class BurnEngine;

class IsoDataProject : public DataDiscProject {
public:
    explicit IsoDataProject(BurnEngine& engine);

    DiscFolder& RootFolder() override { return m_root; }
    int32_t BlockSize() const override { return DataBlockBytes; }
    double ImageBytes() const override { return double(m_imageBytes); }
    int32_t ImageBlocks() const override;
    int32_t Burn(DiscDevice& device) override;
    using DataDiscProject::WriteImage;
    int32_t WriteImage(const QString& path, const std::optional<plat::FileMark>& replacing) override;
    QString ImagePath() const override { return *m_imagePath; }
    void Cancel() override;
    QString LabelRefusal(const QString& label, bool dvdVideo) override;

    const ProjectTree& tree() const { return m_tree; }
    bool built() const { return m_built; }

private:
    class Root : public DiscFolder {
    public:
        explicit Root(IsoDataProject& project) : m_project(project) {}
        void Clear() override;
        bool AddFile(const QString& path, const QString& name) override;
        bool AddFolder(const QString& pattern, const QString& folder) override;
        bool Build() override;

    private:
        IsoDataProject& m_project;
    };

    bool build();
    bool usesUdf() const;
    // The size of the image with its UDF bridge, told by genisoimage once.
    bool measureUdf();
    std::optional<VerifyPlan> verifyPlan() const;

    BurnEngine& m_engine;
    Root m_root{*this};
    ProjectTree m_tree;
    IsoImagePtr m_image;
    bool m_built = false;
    int64_t m_imageBytes = 0;
    int64_t m_udfBytes = 0;
    std::time_t m_stamp = 0;
    // Told by the write's job, which may outlive the project.
    std::shared_ptr<QString> m_imagePath = std::make_shared<QString>();
};

class BurnAudioProject : public AudioDiscProject {
public:
    explicit BurnAudioProject(BurnEngine& engine) : m_engine(engine) {}

    void ClearTracks() override;
    int16_t AddTrack(const QString& path, int32_t number) override;
    bool Build() override;
    int32_t LengthBlocks() const override;
    int32_t Burn(DiscDevice& device) override;
    void Cancel() override;

private:
    BurnEngine& m_engine;
    std::vector<std::pair<QString, WavSound>> m_tracks;
    bool m_built = false;
};

} // namespace plat::disc
