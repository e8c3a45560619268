#pragma once
// Binary skeleton files to SkeletonDefinition. Every count is checked against the bytes left
// before anything is allocated and every index against its list; a failed read hands nothing back.
#include "platform/linux/skeleton/formats/AnimationDefinition.h"
#include "platform/linux/skeleton/formats/AtlasAttachmentFactory.h"

#include <cstddef>
#include <span>

namespace skeleton
{
// The primitives of the binary format over one byte range; reading past the end fails.
class BinaryCursor
{
public:
    explicit BinaryCursor(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}
    uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
    int32_t ReadInt();
    float ReadFloat();
    uint32_t ReadVarint();
    int32_t ReadSignedVarint();
    OptString ReadString();
    void ReadColour(float& r, float& g, float& b, float& a);
    // A count of elements of at least minBytes each that must fit in what is left.
    uint32_t ReadCount(std::size_t minBytes);
    std::vector<float> ReadFloatArray(float factor);
    std::vector<int32_t> ReadShortArray();
    std::vector<int32_t> ReadIntArray();
    std::size_t Remaining() const { return m_Bytes.size() - m_Position; }

private:
    void Need(std::size_t count) const;
    std::span<const uint8_t> m_Bytes;
    std::size_t m_Position = 0;
    std::u16string m_Chars;
};

class BinarySkeletonReader
{
public:
    explicit BinarySkeletonReader(AttachmentFactory& factory) : m_Factory(factory) {}
    // A reader over its own atlas-backed factory.
    static std::unique_ptr<BinarySkeletonReader> Create(std::vector<AtlasTextReader*> atlases);
    float Scale = 1;
    // Null on failure, with the reason in error.
    std::unique_ptr<SkeletonDefinition> ReadSkeletonData(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // The file's definition, named after the file without its extension.
    std::unique_ptr<SkeletonDefinition> ReadSkeletonData(const std::filesystem::path& path, std::string* error = nullptr);

private:
    void ReadSkin(BinaryCursor& in, SkeletonDefinition& skeleton, std::unique_ptr<SkinDefinition>& skin, const std::string& name, bool nonessential);
    std::shared_ptr<AttachmentDefinition> ReadAttachment(BinaryCursor& in, const SkeletonDefinition& skeleton, const SkinDefinition& skin, const std::string& entryName, bool nonessential);
    void ReadAnimation(const std::string& name, BinaryCursor& in, SkeletonDefinition& skeleton);
    static void ReadCurve(BinaryCursor& in, int32_t frame, CurvedChannel& channel);
    std::unique_ptr<AttachmentFactory> m_OwnedFactory;
    AttachmentFactory& m_Factory;
};

// UTF-16 text to UTF-8 (lone surrogates become U+FFFD).
std::string Utf16ToUtf8(const std::u16string& text);
} // namespace skeleton
