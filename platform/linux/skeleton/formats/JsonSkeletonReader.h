#pragma once
// JSON skeleton documents to SkeletonDefinition: the same records the binary reader builds.
#include "platform/linux/skeleton/formats/AnimationDefinition.h"
#include "platform/linux/skeleton/formats/AtlasAttachmentFactory.h"
#include "platform/linux/skeleton/formats/SkeletonJsonValue.h"

namespace skeleton
{
class JsonSkeletonReader
{
public:
    explicit JsonSkeletonReader(AttachmentFactory& factory) : m_Factory(factory) {}
    // A reader over its own atlas-backed factory.
    static std::unique_ptr<JsonSkeletonReader> Create(std::vector<AtlasTextReader*> atlases);
    float Scale = 1;
    // Reads a parsed document; null on failure, with the reason in error.
    std::unique_ptr<SkeletonDefinition> ReadSkeletonData(const SkeletonJsonValue& root, std::string* error = nullptr);
    // Parses the text, then reads it.
    std::unique_ptr<SkeletonDefinition> ReadSkeletonData(std::string_view text, std::string* error = nullptr);
    // The file's definition, named after the file without its extension.
    std::unique_ptr<SkeletonDefinition> ReadSkeletonData(const std::filesystem::path& path, std::string* error = nullptr);

    // 8 hex digits RRGGBBAA; channel 0..3.
    static float ToColor(const std::string& text, int channel);

private:
    std::shared_ptr<AttachmentDefinition> ReadAttachment(const SkeletonJsonValue& map, const SkeletonDefinition& skeleton, const SkinDefinition& skin, const std::string& entryName);
    void ReadAnimation(const std::string& name, const SkeletonJsonValue& map, SkeletonDefinition& skeleton);
    static void ReadCurve(CurvedChannel& channel, int32_t frame, const SkeletonJsonValue& frameMap);
    std::unique_ptr<AttachmentFactory> m_OwnedFactory;
    AttachmentFactory& m_Factory;
};
} // namespace skeleton
