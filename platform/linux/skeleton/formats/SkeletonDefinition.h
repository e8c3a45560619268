#pragma once
#include <filesystem>
// The records a skeleton data file becomes. Plain data owned by one SkeletonDefinition; once a
// read has finished nothing in them changes and any number of live skeletons may share them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace skeleton
{
using OptString = std::optional<std::string>;
using FloatArray = std::shared_ptr<const std::vector<float>>;

// Every failure of a read: the read is dropped and the message says why.
class SkeletonReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Conversions that results rely on: saturating, NaN to 0.
int32_t SaturatingInt(float value);

struct BoneDefinition
{
    std::string Name;
    const BoneDefinition* Parent = nullptr;
    float Length = 0, X = 0, Y = 0, Rotation = 0, XScale = 1, YScale = 1;
    bool FlipX = false, FlipY = false, InheritScale = true, InheritRotation = true;
};

enum class SlotBlendMode : int32_t { Normal = 0, Additive = 1, Multiply = 2, Screen = 3 };

struct SlotDefinition
{
    std::string Name;
    const BoneDefinition* Bone = nullptr;
    float R = 1, G = 1, B = 1, A = 1;
    OptString AttachmentName;
    SlotBlendMode BlendMode = SlotBlendMode::Normal;
};

struct IkConstraintDefinition
{
    std::string Name;
    std::vector<const BoneDefinition*> Bones;
    const BoneDefinition* Target = nullptr;
    int32_t BendDirection = 1;
    float Mix = 1;
};

struct EventDefinition
{
    std::string Name;
    int32_t IntValue = 0;
    float FloatValue = 0;
    OptString StringValue;
};

enum class AttachmentKind : int32_t { Region = 0, BoundingBox = 1, Mesh = 2, WeightedMesh = 3 };

struct AttachmentDefinition
{
    explicit AttachmentDefinition(AttachmentKind kind, std::string name) : Kind(kind), Name(std::move(name)) {}
    virtual ~AttachmentDefinition() = default;
    AttachmentKind Kind;
    std::string Name;
};

// The atlas region data the factory stores in region-backed attachments.
struct AttachmentRegion
{
    float U = 0, V = 0, U2 = 1, V2 = 1;
    bool Rotate = false;
    float OffsetX = 0, OffsetY = 0;
    int32_t Width = 0, Height = 0, OriginalWidth = 0, OriginalHeight = 0;
    const void* Page = nullptr;
};

struct RegionAttachmentDefinition : AttachmentDefinition
{
    explicit RegionAttachmentDefinition(std::string name) : AttachmentDefinition(AttachmentKind::Region, std::move(name)) {}
    std::string Path;
    float X = 0, Y = 0, Rotation = 0, XScale = 1, YScale = 1, Width = 0, Height = 0;
    float R = 1, G = 1, B = 1, A = 1;
    AttachmentRegion Region;
    float Offset[8] = {};
    float UVs[8] = {};
    // Derives the quad's corner offsets from the fields and the stored region.
    void UpdateOffset();
};

struct BoundingBoxAttachmentDefinition : AttachmentDefinition
{
    explicit BoundingBoxAttachmentDefinition(std::string name) : AttachmentDefinition(AttachmentKind::BoundingBox, std::move(name)) {}
    FloatArray Vertices;
};

struct MeshAttachmentBase : AttachmentDefinition
{
    MeshAttachmentBase(AttachmentKind kind, std::string name) : AttachmentDefinition(kind, std::move(name)) {}
    std::string Path;
    FloatArray RegionUVs;
    std::vector<float> UVs;
    std::vector<int32_t> Triangles;
    float R = 1, G = 1, B = 1, A = 1;
    int32_t HullLength = 0;
    std::optional<std::vector<int32_t>> Edges;
    float Width = 0, Height = 0;
    AttachmentRegion Region;
    // Maps the region UVs into the atlas region's UV rectangle.
    void UpdateUVs();
};

struct MeshAttachmentDefinition : MeshAttachmentBase
{
    explicit MeshAttachmentDefinition(std::string name) : MeshAttachmentBase(AttachmentKind::Mesh, std::move(name)) {}
    FloatArray Vertices;
};

struct WeightedMeshAttachmentDefinition : MeshAttachmentBase
{
    explicit WeightedMeshAttachmentDefinition(std::string name) : MeshAttachmentBase(AttachmentKind::WeightedMesh, std::move(name)) {}
    std::vector<int32_t> Bones;
    std::vector<float> Weights;
};

// Fails when a triangle names a vertex the mesh lacks.
void CheckTriangleIndices(const std::vector<int32_t>& triangles, std::size_t vertexCount, const std::string& name);

// Number of floats a deform frame holds for an attachment; -1 when it cannot be deformed.
int32_t DeformVertexCount(const AttachmentDefinition& attachment);

class SkinDefinition;
class AttachmentFactory
{
public:
    virtual ~AttachmentFactory() = default;
    virtual std::unique_ptr<RegionAttachmentDefinition> NewRegion(const SkinDefinition& skin, const std::string& name, const std::string& path) = 0;
    virtual std::unique_ptr<MeshAttachmentDefinition> NewMesh(const SkinDefinition& skin, const std::string& name, const std::string& path) = 0;
    virtual std::unique_ptr<WeightedMeshAttachmentDefinition> NewWeightedMesh(const SkinDefinition& skin, const std::string& name, const std::string& path) = 0;
    virtual std::unique_ptr<BoundingBoxAttachmentDefinition> NewBoundingBox(const SkinDefinition& skin, const std::string& name) = 0;
};

// The whole file as bytes; false with the reason in error when it cannot be read.
bool ReadSkeletonFile(const std::filesystem::path& path, std::string& bytes, std::string* error);

// A factory with no atlas behind it: every attachment gets the full unit region.
class PlainAttachmentFactory : public AttachmentFactory
{
public:
    std::unique_ptr<RegionAttachmentDefinition> NewRegion(const SkinDefinition&, const std::string& name, const std::string& path) override;
    std::unique_ptr<MeshAttachmentDefinition> NewMesh(const SkinDefinition&, const std::string& name, const std::string& path) override;
    std::unique_ptr<WeightedMeshAttachmentDefinition> NewWeightedMesh(const SkinDefinition&, const std::string& name, const std::string& path) override;
    std::unique_ptr<BoundingBoxAttachmentDefinition> NewBoundingBox(const SkinDefinition&, const std::string& name) override;
};

struct SkinEntryKey
{
    SkinEntryKey(int32_t slotIndex, std::string name);
    int32_t SlotIndex;
    std::string AttachmentName;
    std::size_t Hash;
    bool operator==(const SkinEntryKey& other) const
    {
        return SlotIndex == other.SlotIndex && Hash == other.Hash && AttachmentName == other.AttachmentName;
    }
};
struct SkinEntryKeyHash
{
    std::size_t operator()(const SkinEntryKey& key) const { return key.Hash; }
};

class LiveSkeleton;
class SkinDefinition
{
public:
    explicit SkinDefinition(std::string name) : Name(std::move(name)) {}
    std::string Name;
    // Replaces an earlier entry under the same key.
    void AddAttachment(int32_t slotIndex, const std::string& name, std::shared_ptr<AttachmentDefinition> attachment);
    AttachmentDefinition* GetAttachment(int32_t slotIndex, const std::string& name) const;
    void FindNamesForSlot(int32_t slotIndex, std::vector<std::string>& names) const;
    void FindAttachmentsForSlot(int32_t slotIndex, std::vector<AttachmentDefinition*>& attachments) const;
    // Moves every slot of the live skeleton that shows oldSkin's attachment to this skin's one.
    void AttachAll(LiveSkeleton& skeleton, const SkinDefinition& oldSkin) const;
    std::size_t Count() const { return m_Order.size(); }
    // Entries in the order they were first added.
    const std::vector<std::pair<SkinEntryKey, std::shared_ptr<AttachmentDefinition>>>& Entries() const { return m_Order; }

private:
    std::unordered_map<SkinEntryKey, std::size_t, SkinEntryKeyHash> m_Index;
    std::vector<std::pair<SkinEntryKey, std::shared_ptr<AttachmentDefinition>>> m_Order;
};

struct AnimationDefinition;

struct SkeletonDefinition
{
    OptString Name, Hash, Version;
    float Width = 0, Height = 0;
    OptString ImagesPath;
    std::vector<std::unique_ptr<BoneDefinition>> Bones;
    std::vector<std::unique_ptr<SlotDefinition>> Slots;
    std::vector<std::unique_ptr<SkinDefinition>> Skins;
    SkinDefinition* DefaultSkin = nullptr;
    std::vector<std::unique_ptr<EventDefinition>> Events;
    std::vector<std::unique_ptr<AnimationDefinition>> Animations;
    std::vector<std::unique_ptr<IkConstraintDefinition>> IkConstraints;

    SkeletonDefinition();
    ~SkeletonDefinition();
    const BoneDefinition* FindBone(const std::string& name) const;
    int32_t FindBoneIndex(const std::string& name) const;
    int32_t FindSlotIndex(const std::string& name) const;
    const IkConstraintDefinition* FindIkConstraint(const std::string& name) const;
    SkinDefinition* FindSkin(const std::string& name) const;
    const EventDefinition* FindEvent(const std::string& name) const;
    int32_t IndexOfBone(const BoneDefinition* bone) const;
    void TrimLists();
};

// The live-slot record: what a live skeleton's slot currently shows.
struct LiveSlot
{
    const SlotDefinition* Definition = nullptr;
    AttachmentDefinition* Attachment = nullptr;
    std::string AttachmentName;
    float AttachmentTime = 0;
    int32_t DeformedVertexCount = 0;
    void SetAttachment(AttachmentDefinition* attachment, float now);
};

class LiveSkeleton
{
public:
    explicit LiveSkeleton(std::shared_ptr<const SkeletonDefinition> definition);
    // Shows every slot's setup attachment from the skin (or the default skin).
    void SetToSetupAttachments(const SkinDefinition* skin);
    std::vector<LiveSlot> Slots;
    float Time = 0;
    const SkeletonDefinition& Definition() const { return *m_Definition; }

private:
    std::shared_ptr<const SkeletonDefinition> m_Definition;
};
} // namespace skeleton
