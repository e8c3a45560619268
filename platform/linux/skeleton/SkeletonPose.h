#pragma once
// A live skeleton's pose: each bone's local values, set from the setup pose and moved by an
// animation at a time, and the world transforms worked out from them parent first.
#include "platform/linux/skeleton/formats/AnimationDefinition.h"

namespace skeleton
{
struct BonePose
{
    float X = 0, Y = 0, Rotation = 0, XScale = 1, YScale = 1;
    bool FlipX = false, FlipY = false;
    // The bone's world transform: a 2x2 matrix (A B / C D) and its origin.
    float A = 1, B = 0, C = 0, D = 1, WorldX = 0, WorldY = 0;
    float WorldRotation = 0, WorldXScale = 1, WorldYScale = 1;
};

class SkeletonPose
{
public:
    explicit SkeletonPose(std::shared_ptr<const SkeletonDefinition> definition);
    const SkeletonDefinition& Definition() const { return m_Live.Definition(); }
    LiveSkeleton& Live() { return m_Live; }
    const LiveSkeleton& Live() const { return m_Live; }
    const std::vector<BonePose>& Bones() const { return m_Bones; }

    // Bones to their setup values, slots to their setup attachments of the skin (or the default).
    void SetToSetupPose(const SkinDefinition* skin);
    // The animation's bone and slot channels at `time` over the setup pose; a looping animation
    // wraps the time by its duration. Channels before their first frame leave the setup values.
    void Apply(const AnimationDefinition& animation, float time, bool loop);
    void UpdateWorldTransform();
    // The attachment name slot `index` shows; null for none or for no such slot.
    const std::string* SlotAttachmentName(int32_t index) const;
    // The region attachment's four corners in skeleton space (x, y pairs); false for none.
    bool RegionCorners(int32_t slotIndex, float corners[8]) const;

private:
    void SetAttachmentByName(int32_t slotIndex, const OptString& name);
    LiveSkeleton m_Live;
    std::vector<BonePose> m_Bones;
    const SkinDefinition* m_Skin = nullptr;
};

// The fraction of interval `frame` applied when `percent` of its time has passed.
float CurvePercent(const CurvedChannel& channel, int32_t frame, float percent);
} // namespace skeleton
