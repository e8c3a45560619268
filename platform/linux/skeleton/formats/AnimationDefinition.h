#pragma once
// Animations as the readers fill them: named channel lists with a duration.
#include "platform/linux/skeleton/formats/SkeletonDefinition.h"

namespace skeleton
{
enum class CurveKind : int32_t { Linear = 0, Stepped = 1, Bezier = 2 };

enum class ChannelKind : int32_t
{
    SlotAttachment, SlotColor, BoneRotate, BoneTranslate, BoneScale, BoneFlipX, BoneFlipY,
    IkConstraint, MeshDeform, DrawOrder, Event
};

class AnimationChannel
{
public:
    AnimationChannel(ChannelKind kind, int32_t frameCount);
    virtual ~AnimationChannel() = default;
    ChannelKind Kind() const { return m_Kind; }
    int32_t FrameCount() const { return static_cast<int32_t>(Times.size()); }
    float LastFrameTime() const { return Times.back(); }
    std::vector<float> Times;

protected:
    void CheckFrame(int32_t frame) const;

private:
    ChannelKind m_Kind;
};

// Channels whose intervals carry a curve: n - 1 curves for n frames.
class CurvedChannel : public AnimationChannel
{
public:
    static constexpr int kBezierSegments = 10;
    CurvedChannel(ChannelKind kind, int32_t frameCount);
    void SetStepped(int32_t frame);
    void SetBezier(int32_t frame, float cx1, float cy1, float cx2, float cy2);
    CurveKind GetCurveKind(int32_t frame) const;
    // The nine inner samples (x, y) of a Bezier interval.
    const float* BezierSamples(int32_t frame) const;
    // cx1, cy1, cx2, cy2 as set.
    const float* BezierControls(int32_t frame) const;
    std::vector<CurveKind> Curves;

private:
    void CheckCurve(int32_t frame) const;
    std::vector<float> m_Samples;
    std::vector<float> m_Controls;
};

class ValueChannel : public CurvedChannel
{
public:
    // Values per frame: colour 4, rotate 1, translate/scale 2, IK 2.
    ValueChannel(ChannelKind kind, int32_t frameCount, int32_t target);
    static int32_t ValuesPerFrame(ChannelKind kind);
    void SetFrame(int32_t frame, float time, const float* values);
    const float* FrameValues(int32_t frame) const { return &Values[static_cast<std::size_t>(frame) * m_Stride]; }
    int32_t Target;
    std::vector<float> Values;

private:
    std::size_t m_Stride;
};

class FlipChannel : public AnimationChannel
{
public:
    FlipChannel(ChannelKind kind, int32_t frameCount, int32_t boneIndex);
    void SetFrame(int32_t frame, float time, bool flag);
    int32_t BoneIndex;
    std::vector<float> Flags;
};

// The value and flip channels by kind, under the names the skeleton runtime gives them.
class SlotColorChannel final : public ValueChannel
{
public:
    SlotColorChannel(int32_t frameCount, int32_t slotIndex) : ValueChannel(ChannelKind::SlotColor, frameCount, slotIndex) {}
};

class BoneRotateChannel final : public ValueChannel
{
public:
    BoneRotateChannel(int32_t frameCount, int32_t boneIndex) : ValueChannel(ChannelKind::BoneRotate, frameCount, boneIndex) {}
};

class BoneTranslateChannel final : public ValueChannel
{
public:
    BoneTranslateChannel(int32_t frameCount, int32_t boneIndex) : ValueChannel(ChannelKind::BoneTranslate, frameCount, boneIndex) {}
};

class BoneScaleChannel final : public ValueChannel
{
public:
    BoneScaleChannel(int32_t frameCount, int32_t boneIndex) : ValueChannel(ChannelKind::BoneScale, frameCount, boneIndex) {}
};

class IkConstraintChannel final : public ValueChannel
{
public:
    IkConstraintChannel(int32_t frameCount, int32_t constraintIndex) : ValueChannel(ChannelKind::IkConstraint, frameCount, constraintIndex) {}
};

class BoneFlipXChannel final : public FlipChannel
{
public:
    BoneFlipXChannel(int32_t frameCount, int32_t boneIndex) : FlipChannel(ChannelKind::BoneFlipX, frameCount, boneIndex) {}
};

class BoneFlipYChannel final : public FlipChannel
{
public:
    BoneFlipYChannel(int32_t frameCount, int32_t boneIndex) : FlipChannel(ChannelKind::BoneFlipY, frameCount, boneIndex) {}
};

// A bone's rotate, translate or scale channel, or a flip channel, by kind.
std::unique_ptr<ValueChannel> MakeBoneValueChannel(ChannelKind kind, int32_t frameCount, int32_t boneIndex);
std::unique_ptr<FlipChannel> MakeBoneFlipChannel(bool horizontal, int32_t frameCount, int32_t boneIndex);

class SlotAttachmentChannel : public AnimationChannel
{
public:
    SlotAttachmentChannel(int32_t frameCount, int32_t slotIndex);
    void SetFrame(int32_t frame, float time, OptString name);
    int32_t SlotIndex;
    std::vector<OptString> Names;
};

class MeshDeformChannel : public CurvedChannel
{
public:
    MeshDeformChannel(int32_t frameCount, int32_t slotIndex, const AttachmentDefinition* attachment);
    void SetFrame(int32_t frame, float time, FloatArray vertices);
    int32_t SlotIndex;
    const AttachmentDefinition* Attachment;
    std::vector<FloatArray> Frames;
};

class DrawOrderChannel : public AnimationChannel
{
public:
    explicit DrawOrderChannel(int32_t frameCount);
    void SetFrame(int32_t frame, float time, std::optional<std::vector<int32_t>> order);
    std::vector<std::optional<std::vector<int32_t>>> Orders;
};

struct EventOccurrence
{
    const EventDefinition* Definition = nullptr;
    int32_t IntValue = 0;
    float FloatValue = 0;
    OptString StringValue;
};

class EventChannel : public AnimationChannel
{
public:
    explicit EventChannel(int32_t frameCount);
    void SetFrame(int32_t frame, float time, EventOccurrence occurrence);
    std::vector<EventOccurrence> Events;
};

struct AnimationDefinition
{
    std::string Name;
    std::vector<std::unique_ptr<AnimationChannel>> Channels;
    float Duration = 0;
};

// Collects one animation's channels while a reader fills them.
class AnimationBuilder
{
public:
    explicit AnimationBuilder(std::string name) : m_Name(std::move(name)) {}
    void Add(std::unique_ptr<AnimationChannel> channel);
    void Finish(SkeletonDefinition& skeleton);

private:
    std::string m_Name;
    std::vector<std::unique_ptr<AnimationChannel>> m_Channels;
    float m_Duration = 0;
};

// The full draw order from a slot count and ascending (slot, offset) pairs; fails when a pair
// cannot be placed.
std::vector<int32_t> ExpandDrawOrder(int32_t slotCount, const std::vector<std::pair<int32_t, int32_t>>& pairs);
} // namespace skeleton
