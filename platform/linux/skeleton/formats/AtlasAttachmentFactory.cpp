#include "platform/linux/skeleton/formats/AtlasAttachmentFactory.h"

namespace skeleton
{
namespace
{
void FillRegion(AttachmentRegion& out, const AtlasRegionRecord& region)
{
    out.U = region.U;
    out.V = region.V;
    out.U2 = region.U2;
    out.V2 = region.V2;
    out.Rotate = region.Rotate;
    out.OffsetX = region.OffsetX;
    out.OffsetY = region.OffsetY;
    out.Width = region.Width;
    out.Height = region.Height;
    out.OriginalWidth = region.OriginalWidth;
    out.OriginalHeight = region.OriginalHeight;
    out.Page = region.Page ? region.Page->Texture : nullptr;
}

template<class Attachment>
std::unique_ptr<Attachment> WithRegion(const AtlasRegionRecord* region, const std::string& name, const std::string& path)
{
    if (!region)
        return nullptr;
    auto attachment = std::make_unique<Attachment>(name);
    attachment->Path = path;
    FillRegion(attachment->Region, *region);
    return attachment;
}
} // namespace

const AtlasRegionRecord* AtlasAttachmentFactory::Find(const std::string& path, const std::string& name) const
{
    for (AtlasTextReader* atlas : m_Atlases)
        if (atlas)
            if (const AtlasRegionRecord* region = atlas->FindRegion(path))
                return region;
    if (m_OnMissing)
        m_OnMissing(name, path);
    return nullptr;
}

std::unique_ptr<RegionAttachmentDefinition> AtlasAttachmentFactory::NewRegion(const SkinDefinition&, const std::string& name, const std::string& path)
{
    return WithRegion<RegionAttachmentDefinition>(Find(path, name), name, path);
}

std::unique_ptr<MeshAttachmentDefinition> AtlasAttachmentFactory::NewMesh(const SkinDefinition&, const std::string& name, const std::string& path)
{
    return WithRegion<MeshAttachmentDefinition>(Find(path, name), name, path);
}

std::unique_ptr<WeightedMeshAttachmentDefinition> AtlasAttachmentFactory::NewWeightedMesh(const SkinDefinition&, const std::string& name, const std::string& path)
{
    return WithRegion<WeightedMeshAttachmentDefinition>(Find(path, name), name, path);
}

std::unique_ptr<BoundingBoxAttachmentDefinition> AtlasAttachmentFactory::NewBoundingBox(const SkinDefinition&, const std::string& name)
{
    return std::make_unique<BoundingBoxAttachmentDefinition>(name);
}
} // namespace skeleton
