#pragma once
// The skeleton kit as the game reaches it, our own stand-in: the atlas and skeleton data assets a
// bundle holds, and the live-skeleton component that poses a skeleton from them, plays one track
// of its animations and draws its region attachments into its object's mesh.
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/TextAsset.h"
#include "platform/linux/skeleton/SkeletonKitAssets.h"
#include "platform/linux/skeleton/SkeletonPose.h"

class ManagedAssemblyBuilder;

// What the skeleton kit's renderer answers about its slots.
class ISkeletonSlots
{
    REDER_INTERFACE(ISkeletonSlots);
    // The name of the attachment the slot shows; null for none or for no such slot.
    virtual Ref<System::String> GetSlotAttachmentName(int32_t slotIndex) = 0;
};

namespace Spine
{
// The atlas text and the materials whose main textures are its pages.
class AtlasAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(AtlasAsset, RederEngine::ScriptableObject);
    // Read once; null (logged under the asset's name) when the text cannot be read.
    skeleton::AtlasTextReader* GetAtlas();
    void Clear();
    int32_t get_RegionCount();
    void Finalize() override;

    Ref<RederEngine::TextAsset> atlasFile;
    Ref<System::Array<RederEngine::Material>> materials;

private:
    friend class SkeletonDataAsset;
    // Shared with the skeleton data read through it, so Clear never frees an atlas in use.
    std::shared_ptr<skeleton::AtlasAsset>* m_Kit;
};

// The skeleton data (JSON, or binary when the data asset's name holds the binary marker), read
// through its atlases at its scale.
class SkeletonDataAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(SkeletonDataAsset, RederEngine::ScriptableObject);
    void ctor() { scale = 1; }
    std::shared_ptr<const skeleton::SkeletonDefinition> GetSkeletonData();
    void Clear();
    void Finalize() override;

    Ref<System::Array<AtlasAsset>> atlasAssets;
    float scale;
    Ref<RederEngine::TextAsset> skeletonJSON;

private:
    skeleton::SkeletonDataAsset* m_Kit;
};

// One track of a live skeleton: the animation it plays, its time and its speed factor.
class TrackEntry final : public System::Object
{
    REDER_CLASS(TrackEntry, System::Object);
    void ctor() { TimeScale = 1; }
    float get_Time() { return Time; }
    void set_Time(float value) { Time = value; }
    float get_TimeScale() { return TimeScale; }
    void set_TimeScale(float value) { TimeScale = value; }
    Ref<System::String> get_AnimationName() { return animationName; }
    float get_AnimationLength() { return animationLength; }

    Ref<System::String> animationName;
    float animationLength;
    float Time;
    float TimeScale;
    bool Loop;
};

class SkeletonAnimation final : public RederEngine::MonoBehaviour, public ISkeletonSlots
{
    REDER_CLASS(SkeletonAnimation, RederEngine::MonoBehaviour);
    void ctor() { timeScale = 1; }
    void Awake() { Initialize(); }
    void Update();
    void LateUpdate();
    void OnDestroy();
    // Reads the data asset and poses the skeleton in its setup pose, then sets `AnimationName`
    // on track 0; false (nothing shown) when the data cannot be read.
    bool Initialize();
    bool get_Valid() { return m_Pose != nullptr; }
    // Plays the named animation on track 0 from its start; null (logged) for an unknown name.
    Ref<TrackEntry> SetAnimation(Ref<System::String> name, bool loop);
    // Track 0's entry; null when it plays nothing.
    Ref<TrackEntry> GetCurrent(int32_t track);
    // The current track's animation from its start.
    void Restart();
    Ref<System::String> GetSlotAttachmentName(int32_t slotIndex) override;
    // A bone's world position and rotation in the object's space; false for an unknown bone.
    bool GetBoneWorld(Ref<System::String> bone, RederEngine::Vector2& position, float& rotation);
    int32_t get_SlotCount();

    Ref<SkeletonDataAsset> skeletonDataAsset;
    Ref<System::String> AnimationName;
    bool loop;
    float timeScale; // the skeleton's own speed

private:
    void Pose();
    void DrawMesh();
    const skeleton::AnimationDefinition* FindAnimation(const std::string& name) const;

    Ref<TrackEntry> m_Track;
    Ref<RederEngine::Mesh> m_Mesh;
    skeleton::SkeletonPose* m_Pose;
};
} // namespace Spine

void RegisterSkeletonKitClasses(ManagedAssemblyBuilder& assembly);
