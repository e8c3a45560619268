#include "platform/linux/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace skeleton
{
namespace
{
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The last frame whose time is at or before `time`; -1 before the first.
int32_t FrameAt(const AnimationChannel& channel, float time)
{
    const auto after = std::upper_bound(channel.Times.begin(), channel.Times.end(), time);
    return static_cast<int32_t>(after - channel.Times.begin()) - 1;
}

// The channel's values at `time` into out; false before its first frame.
bool Sample(const ValueChannel& channel, float time, float* out, int32_t count)
{
    const int32_t frame = FrameAt(channel, time);
    if (frame < 0)
        return false;
    const float* from = channel.FrameValues(frame);
    if (frame + 1 >= channel.FrameCount())
    {
        std::copy(from, from + count, out);
        return true;
    }
    const float start = channel.Times[frame], span = channel.Times[frame + 1] - start;
    const float percent = CurvePercent(channel, frame, span > 0 ? (time - start) / span : 1.0f);
    const float* to = channel.FrameValues(frame + 1);
    for (int32_t i = 0; i < count; ++i)
        out[i] = from[i] + (to[i] - from[i]) * percent;
    return true;
}
} // namespace

float CurvePercent(const CurvedChannel& channel, int32_t frame, float percent)
{
    percent = std::clamp(percent, 0.0f, 1.0f);
    switch (channel.GetCurveKind(frame))
    {
    case CurveKind::Stepped:
        return 0;
    case CurveKind::Linear:
        return percent;
    case CurveKind::Bezier:
        break;
    }
    const float* samples = channel.BezierSamples(frame);
    float previousX = 0, previousY = 0;
    for (int step = 0; step <= CurvedChannel::kBezierSegments - 1; ++step)
    {
        const bool last = step == CurvedChannel::kBezierSegments - 1;
        const float x = last ? 1.0f : samples[step * 2], y = last ? 1.0f : samples[step * 2 + 1];
        if (percent <= x)
            return x > previousX ? previousY + (y - previousY) * (percent - previousX) / (x - previousX) : y;
        previousX = x;
        previousY = y;
    }
    return 1;
}

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonDefinition> definition) : m_Live(std::move(definition))
{
    m_Bones.resize(Definition().Bones.size());
    SetToSetupPose(nullptr);
}

void SkeletonPose::SetToSetupPose(const SkinDefinition* skin)
{
    m_Skin = skin;
    for (std::size_t i = 0; i < m_Bones.size(); ++i)
    {
        const BoneDefinition& setup = *Definition().Bones[i];
        BonePose& bone = m_Bones[i];
        bone.X = setup.X;
        bone.Y = setup.Y;
        bone.Rotation = setup.Rotation;
        bone.XScale = setup.XScale;
        bone.YScale = setup.YScale;
        bone.FlipX = setup.FlipX;
        bone.FlipY = setup.FlipY;
    }
    m_Live.SetToSetupAttachments(skin);
}

void SkeletonPose::Apply(const AnimationDefinition& animation, float time, bool loop)
{
    if (loop && animation.Duration > 0)
        time = std::fmod(time, animation.Duration);
    for (const auto& channel : animation.Channels)
    {
        float values[4];
        switch (channel->Kind())
        {
        case ChannelKind::BoneRotate:
        case ChannelKind::BoneTranslate:
        case ChannelKind::BoneScale:
        {
            const auto& value = static_cast<const ValueChannel&>(*channel);
            if (value.Target < 0 || value.Target >= static_cast<int32_t>(m_Bones.size()) ||
                !Sample(value, time, values, ValueChannel::ValuesPerFrame(value.Kind())))
                break;
            const BoneDefinition& setup = *Definition().Bones[static_cast<std::size_t>(value.Target)];
            BonePose& bone = m_Bones[static_cast<std::size_t>(value.Target)];
            if (value.Kind() == ChannelKind::BoneRotate)
                bone.Rotation = setup.Rotation + values[0];
            else if (value.Kind() == ChannelKind::BoneTranslate)
            {
                bone.X = setup.X + values[0];
                bone.Y = setup.Y + values[1];
            }
            else
            {
                bone.XScale = setup.XScale * values[0];
                bone.YScale = setup.YScale * values[1];
            }
            break;
        }
        case ChannelKind::BoneFlipX:
        case ChannelKind::BoneFlipY:
        {
            const auto& flip = static_cast<const FlipChannel&>(*channel);
            const int32_t frame = FrameAt(flip, time);
            if (frame < 0 || flip.BoneIndex < 0 || flip.BoneIndex >= static_cast<int32_t>(m_Bones.size()))
                break;
            BonePose& bone = m_Bones[static_cast<std::size_t>(flip.BoneIndex)];
            (flip.Kind() == ChannelKind::BoneFlipX ? bone.FlipX : bone.FlipY) = flip.Flags[static_cast<std::size_t>(frame)] != 0;
            break;
        }
        case ChannelKind::SlotAttachment:
        {
            const auto& attachment = static_cast<const SlotAttachmentChannel&>(*channel);
            const int32_t frame = FrameAt(attachment, time);
            if (frame >= 0)
                SetAttachmentByName(attachment.SlotIndex, attachment.Names[static_cast<std::size_t>(frame)]);
            break;
        }
        default:
            break; // colour, IK, deform, draw order and events do not move this stand-in's pose
        }
    }
}

void SkeletonPose::SetAttachmentByName(int32_t slotIndex, const OptString& name)
{
    if (slotIndex < 0 || slotIndex >= static_cast<int32_t>(m_Live.Slots.size()))
        return;
    LiveSlot& slot = m_Live.Slots[static_cast<std::size_t>(slotIndex)];
    AttachmentDefinition* attachment = nullptr;
    if (name)
    {
        if (m_Skin)
            attachment = m_Skin->GetAttachment(slotIndex, *name);
        if (!attachment && Definition().DefaultSkin)
            attachment = Definition().DefaultSkin->GetAttachment(slotIndex, *name);
    }
    slot.AttachmentName = attachment ? *name : std::string();
    slot.SetAttachment(attachment, m_Live.Time);
}

void SkeletonPose::UpdateWorldTransform()
{
    for (std::size_t i = 0; i < m_Bones.size(); ++i)
    {
        const BoneDefinition& setup = *Definition().Bones[i];
        BonePose& bone = m_Bones[i];
        const BonePose* parent = setup.Parent ? &m_Bones[static_cast<std::size_t>(Definition().IndexOfBone(setup.Parent))] : nullptr;
        if (parent)
        {
            bone.WorldX = bone.X * parent->A + bone.Y * parent->B + parent->WorldX;
            bone.WorldY = bone.X * parent->C + bone.Y * parent->D + parent->WorldY;
            bone.WorldXScale = setup.InheritScale ? parent->WorldXScale * bone.XScale : bone.XScale;
            bone.WorldYScale = setup.InheritScale ? parent->WorldYScale * bone.YScale : bone.YScale;
            bone.WorldRotation = setup.InheritRotation ? parent->WorldRotation + bone.Rotation : bone.Rotation;
        }
        else
        {
            bone.WorldX = bone.X;
            bone.WorldY = bone.Y;
            bone.WorldXScale = bone.XScale;
            bone.WorldYScale = bone.YScale;
            bone.WorldRotation = bone.Rotation;
        }
        const float radians = bone.WorldRotation * kDegrees;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        bone.A = cosine * bone.WorldXScale;
        bone.B = -sine * bone.WorldYScale;
        bone.C = sine * bone.WorldXScale;
        bone.D = cosine * bone.WorldYScale;
        if (bone.FlipX)
        {
            bone.A = -bone.A;
            bone.B = -bone.B;
        }
        if (bone.FlipY)
        {
            bone.C = -bone.C;
            bone.D = -bone.D;
        }
    }
}

const std::string* SkeletonPose::SlotAttachmentName(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Live.Slots.size()))
        return nullptr;
    const LiveSlot& slot = m_Live.Slots[static_cast<std::size_t>(index)];
    return slot.Attachment ? &slot.AttachmentName : nullptr;
}

bool SkeletonPose::RegionCorners(int32_t slotIndex, float corners[8]) const
{
    if (slotIndex < 0 || slotIndex >= static_cast<int32_t>(m_Live.Slots.size()))
        return false;
    const LiveSlot& slot = m_Live.Slots[static_cast<std::size_t>(slotIndex)];
    if (!slot.Attachment || slot.Attachment->Kind != AttachmentKind::Region)
        return false;
    const auto& region = static_cast<const RegionAttachmentDefinition&>(*slot.Attachment);
    const BonePose& bone = m_Bones[static_cast<std::size_t>(Definition().IndexOfBone(slot.Definition->Bone))];
    for (int i = 0; i < 4; ++i)
    {
        const float x = region.Offset[i * 2], y = region.Offset[i * 2 + 1];
        corners[i * 2] = x * bone.A + y * bone.B + bone.WorldX;
        corners[i * 2 + 1] = x * bone.C + y * bone.D + bone.WorldY;
    }
    return true;
}
} // namespace skeleton
