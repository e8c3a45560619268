#pragma once
// The atlas-backed attachment factory: an attachment made for a path takes the region of that
// name from the first atlas that has it (its UVs, offsets, sizes and page).
#include "platform/linux/skeleton/formats/AtlasTextReader.h"
#include "platform/linux/skeleton/formats/SkeletonDefinition.h"

#include <functional>

namespace skeleton
{
class AtlasAttachmentFactory : public AttachmentFactory
{
public:
    // Told (attachment name, path) for every path no atlas has.
    using MissingRegionSink = std::function<void(const std::string& name, const std::string& path)>;
    explicit AtlasAttachmentFactory(std::vector<AtlasTextReader*> atlases, MissingRegionSink onMissing = {})
        : m_Atlases(std::move(atlases)), m_OnMissing(std::move(onMissing)) {}
    std::unique_ptr<RegionAttachmentDefinition> NewRegion(const SkinDefinition& skin, const std::string& name, const std::string& path) override;
    std::unique_ptr<MeshAttachmentDefinition> NewMesh(const SkinDefinition& skin, const std::string& name, const std::string& path) override;
    std::unique_ptr<WeightedMeshAttachmentDefinition> NewWeightedMesh(const SkinDefinition& skin, const std::string& name, const std::string& path) override;
    std::unique_ptr<BoundingBoxAttachmentDefinition> NewBoundingBox(const SkinDefinition& skin, const std::string& name) override;

private:
    const AtlasRegionRecord* Find(const std::string& path, const std::string& name) const;
    std::vector<AtlasTextReader*> m_Atlases;
    MissingRegionSink m_OnMissing;
};
} // namespace skeleton
