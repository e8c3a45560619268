#include "platform/linux/skeleton/formats/AnimationDefinition.h"

namespace skeleton
{
AnimationChannel::AnimationChannel(ChannelKind kind, int32_t frameCount) : m_Kind(kind)
{
    if (frameCount < 1)
        Fail("a channel needs at least one frame, got %d", frameCount);
    Times.assign(static_cast<std::size_t>(frameCount), 0.0f);
}

void AnimationChannel::CheckFrame(int32_t frame) const
{
    if (frame < 0 || frame >= FrameCount())
        Fail("frame index %d is outside the channel's %d frames", frame, FrameCount());
}

CurvedChannel::CurvedChannel(ChannelKind kind, int32_t frameCount) : AnimationChannel(kind, frameCount)
{
    Curves.assign(static_cast<std::size_t>(frameCount - 1), CurveKind::Linear);
}

void CurvedChannel::CheckCurve(int32_t frame) const
{
    if (frame < 0 || static_cast<std::size_t>(frame) >= Curves.size())
        Fail("curve index %d is outside the channel's %zu intervals", frame, Curves.size());
}

void CurvedChannel::SetStepped(int32_t frame)
{
    CheckCurve(frame);
    Curves[static_cast<std::size_t>(frame)] = CurveKind::Stepped;
}

void CurvedChannel::SetBezier(int32_t frame, float cx1, float cy1, float cx2, float cy2)
{
    CheckCurve(frame);
    Curves[static_cast<std::size_t>(frame)] = CurveKind::Bezier;
    if (m_Samples.empty())
    {
        m_Samples.assign(Curves.size() * 18, 0.0f);
        m_Controls.assign(Curves.size() * 4, 0.0f);
    }
    float* controls = &m_Controls[static_cast<std::size_t>(frame) * 4];
    controls[0] = cx1;
    controls[1] = cy1;
    controls[2] = cx2;
    controls[3] = cy2;
    // Sampled once here so playback never evaluates the cubic.
    float* out = &m_Samples[static_cast<std::size_t>(frame) * 18];
    for (int step = 1; step < kBezierSegments; ++step)
    {
        const float t = static_cast<float>(step) / kBezierSegments, u = 1 - t;
        out[(step - 1) * 2] = 3 * u * u * t * cx1 + 3 * u * t * t * cx2 + t * t * t;
        out[(step - 1) * 2 + 1] = 3 * u * u * t * cy1 + 3 * u * t * t * cy2 + t * t * t;
    }
}

const float* CurvedChannel::BezierControls(int32_t frame) const
{
    CheckCurve(frame);
    return m_Controls.empty() ? nullptr : &m_Controls[static_cast<std::size_t>(frame) * 4];
}

CurveKind CurvedChannel::GetCurveKind(int32_t frame) const
{
    CheckCurve(frame);
    return Curves[static_cast<std::size_t>(frame)];
}

const float* CurvedChannel::BezierSamples(int32_t frame) const
{
    CheckCurve(frame);
    return m_Samples.empty() ? nullptr : &m_Samples[static_cast<std::size_t>(frame) * 18];
}

int32_t ValueChannel::ValuesPerFrame(ChannelKind kind)
{
    switch (kind)
    {
    case ChannelKind::SlotColor: return 4;
    case ChannelKind::BoneRotate: return 1;
    default: return 2;
    }
}

ValueChannel::ValueChannel(ChannelKind kind, int32_t frameCount, int32_t target)
    : CurvedChannel(kind, frameCount), Target(target), m_Stride(static_cast<std::size_t>(ValuesPerFrame(kind)))
{
    Values.assign(static_cast<std::size_t>(frameCount) * m_Stride, 0.0f);
}

void ValueChannel::SetFrame(int32_t frame, float time, const float* values)
{
    CheckFrame(frame);
    Times[static_cast<std::size_t>(frame)] = time;
    for (std::size_t i = 0; i < m_Stride; ++i)
        Values[static_cast<std::size_t>(frame) * m_Stride + i] = values[i];
}

std::unique_ptr<ValueChannel> MakeBoneValueChannel(ChannelKind kind, int32_t frameCount, int32_t boneIndex)
{
    if (kind == ChannelKind::BoneRotate)
        return std::make_unique<BoneRotateChannel>(frameCount, boneIndex);
    if (kind == ChannelKind::BoneTranslate)
        return std::make_unique<BoneTranslateChannel>(frameCount, boneIndex);
    return std::make_unique<BoneScaleChannel>(frameCount, boneIndex);
}

std::unique_ptr<FlipChannel> MakeBoneFlipChannel(bool horizontal, int32_t frameCount, int32_t boneIndex)
{
    if (horizontal)
        return std::make_unique<BoneFlipXChannel>(frameCount, boneIndex);
    return std::make_unique<BoneFlipYChannel>(frameCount, boneIndex);
}

FlipChannel::FlipChannel(ChannelKind kind, int32_t frameCount, int32_t boneIndex)
    : AnimationChannel(kind, frameCount), BoneIndex(boneIndex), Flags(static_cast<std::size_t>(frameCount), 0.0f)
{
}

void FlipChannel::SetFrame(int32_t frame, float time, bool flag)
{
    CheckFrame(frame);
    Times[static_cast<std::size_t>(frame)] = time;
    Flags[static_cast<std::size_t>(frame)] = flag ? 1.0f : 0.0f;
}

SlotAttachmentChannel::SlotAttachmentChannel(int32_t frameCount, int32_t slotIndex)
    : AnimationChannel(ChannelKind::SlotAttachment, frameCount), SlotIndex(slotIndex), Names(static_cast<std::size_t>(frameCount))
{
}

void SlotAttachmentChannel::SetFrame(int32_t frame, float time, OptString name)
{
    CheckFrame(frame);
    Times[static_cast<std::size_t>(frame)] = time;
    Names[static_cast<std::size_t>(frame)] = std::move(name);
}

MeshDeformChannel::MeshDeformChannel(int32_t frameCount, int32_t slotIndex, const AttachmentDefinition* attachment)
    : CurvedChannel(ChannelKind::MeshDeform, frameCount), SlotIndex(slotIndex), Attachment(attachment), Frames(static_cast<std::size_t>(frameCount))
{
}

void MeshDeformChannel::SetFrame(int32_t frame, float time, FloatArray vertices)
{
    CheckFrame(frame);
    Times[static_cast<std::size_t>(frame)] = time;
    Frames[static_cast<std::size_t>(frame)] = std::move(vertices);
}

DrawOrderChannel::DrawOrderChannel(int32_t frameCount)
    : AnimationChannel(ChannelKind::DrawOrder, frameCount), Orders(static_cast<std::size_t>(frameCount))
{
}

void DrawOrderChannel::SetFrame(int32_t frame, float time, std::optional<std::vector<int32_t>> order)
{
    CheckFrame(frame);
    Times[static_cast<std::size_t>(frame)] = time;
    Orders[static_cast<std::size_t>(frame)] = std::move(order);
}

EventChannel::EventChannel(int32_t frameCount)
    : AnimationChannel(ChannelKind::Event, frameCount), Events(static_cast<std::size_t>(frameCount))
{
}

void EventChannel::SetFrame(int32_t frame, float time, EventOccurrence occurrence)
{
    CheckFrame(frame);
    Times[static_cast<std::size_t>(frame)] = time;
    Events[static_cast<std::size_t>(frame)] = std::move(occurrence);
}

void AnimationBuilder::Add(std::unique_ptr<AnimationChannel> channel)
{
    const float last = channel->LastFrameTime();
    if (last > m_Duration)
        m_Duration = last;
    m_Channels.push_back(std::move(channel));
}

void AnimationBuilder::Finish(SkeletonDefinition& skeleton)
{
    m_Channels.shrink_to_fit();
    auto animation = std::make_unique<AnimationDefinition>();
    animation->Name = std::move(m_Name);
    animation->Channels = std::move(m_Channels);
    animation->Duration = m_Duration;
    skeleton.Animations.push_back(std::move(animation));
}

std::vector<int32_t> ExpandDrawOrder(int32_t slotCount, const std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    const int64_t slots = slotCount;
    if (static_cast<int64_t>(pairs.size()) > slots)
        Fail("draw order: %zu pairs for %d slots", pairs.size(), slotCount);
    std::vector<int32_t> order(static_cast<std::size_t>(slots), -1);
    std::vector<int32_t> unchanged(static_cast<std::size_t>(slots) - pairs.size(), 0);
    int64_t cur = 0;
    std::size_t u = 0;
    for (const auto& [slot, offset] : pairs)
    {
        if (slot < cur || slot >= slots)
            Fail("draw order: slot %d is out of order or not below %d", slot, slotCount);
        while (cur != slot)
        {
            if (u >= unchanged.size())
                Fail("draw order: slot %d leaves no room", slot);
            unchanged[u++] = static_cast<int32_t>(cur++);
        }
        const int64_t position = cur + offset;
        if (position < 0 || position >= slots || order[static_cast<std::size_t>(position)] != -1)
            Fail("draw order: slot %d with offset %d leaves the order", slot, offset);
        order[static_cast<std::size_t>(position)] = static_cast<int32_t>(cur++);
    }
    while (cur < slots)
    {
        if (u >= unchanged.size())
            Fail("draw order: too few free positions");
        unchanged[u++] = static_cast<int32_t>(cur++);
    }
    for (int64_t p = slots - 1; p >= 0; --p)
        if (order[static_cast<std::size_t>(p)] == -1)
        {
            if (u == 0)
                Fail("draw order: positions left unfilled");
            order[static_cast<std::size_t>(p)] = unchanged[--u];
        }
    return order;
}
} // namespace skeleton
