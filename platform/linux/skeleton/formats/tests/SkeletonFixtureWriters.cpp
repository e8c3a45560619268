#include "platform/linux/skeleton/formats/tests/SkeletonFixtureWriters.h"

#include "platform/linux/skeleton/formats/SkeletonFormatNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>

namespace skeleton::fixtures
{
void BinaryFixtureWriter::Int(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        Byte(static_cast<uint8_t>(bits >> shift));
}

void BinaryFixtureWriter::Float(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Int(static_cast<int32_t>(bits));
}

void BinaryFixtureWriter::Varint(uint32_t value)
{
    while (value >= 0x80)
    {
        Byte(static_cast<uint8_t>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    Byte(static_cast<uint8_t>(value));
}

void BinaryFixtureWriter::SignedVarint(int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    Varint((u << 1) ^ (0u - (u >> 31)));
}

void BinaryFixtureWriter::String(const OptString& text)
{
    if (!text)
    {
        Varint(0);
        return;
    }
    // Fixture strings are ASCII: one byte per character.
    Varint(static_cast<uint32_t>(text->size() + 1));
    for (char c : *text)
        Byte(static_cast<uint8_t>(c));
}

void BinaryFixtureWriter::Colour(float r, float g, float b, float a)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)) & 0xFF; };
    Int(static_cast<int32_t>((byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | byte(a)));
}

namespace
{
int32_t SlotOfDeform(const MeshDeformChannel& channel) { return channel.SlotIndex; }

int32_t IndexIn(const SkeletonDefinition& skeleton, const SkinDefinition* skin)
{
    for (std::size_t i = 0; i < skeleton.Skins.size(); ++i)
        if (skeleton.Skins[i].get() == skin)
            return static_cast<int32_t>(i);
    return -1;
}

const SkinDefinition* SkinOf(const SkeletonDefinition& skeleton, const AttachmentDefinition* attachment, int32_t slot, std::string* name)
{
    for (const auto& skin : skeleton.Skins)
        for (const auto& [key, value] : skin->Entries())
            if (value.get() == attachment && key.SlotIndex == slot)
            {
                *name = key.AttachmentName;
                return skin.get();
            }
    return nullptr;
}

int32_t EventIndex(const SkeletonDefinition& skeleton, const EventDefinition* event)
{
    for (std::size_t i = 0; i < skeleton.Events.size(); ++i)
        if (skeleton.Events[i].get() == event)
            return static_cast<int32_t>(i);
    return -1;
}

std::vector<std::pair<int32_t, int32_t>> PairsOf(const std::vector<int32_t>& order)
{
    std::vector<int32_t> position(order.size());
    for (std::size_t p = 0; p < order.size(); ++p)
        position[static_cast<std::size_t>(order[p])] = static_cast<int32_t>(p);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (std::size_t s = 0; s < order.size(); ++s)
        if (position[s] != static_cast<int32_t>(s))
            pairs.emplace_back(static_cast<int32_t>(s), position[s] - static_cast<int32_t>(s));
    return pairs;
}

bool IsSlotKind(ChannelKind kind) { return kind == ChannelKind::SlotAttachment || kind == ChannelKind::SlotColor; }
bool IsBoneKind(ChannelKind kind)
{
    return kind == ChannelKind::BoneRotate || kind == ChannelKind::BoneTranslate || kind == ChannelKind::BoneScale || kind == ChannelKind::BoneFlipX || kind == ChannelKind::BoneFlipY;
}

int32_t TargetOf(const AnimationChannel& channel)
{
    switch (channel.Kind())
    {
    case ChannelKind::SlotAttachment: return static_cast<const SlotAttachmentChannel&>(channel).SlotIndex;
    case ChannelKind::BoneFlipX:
    case ChannelKind::BoneFlipY: return static_cast<const FlipChannel&>(channel).BoneIndex;
    case ChannelKind::MeshDeform: return SlotOfDeform(static_cast<const MeshDeformChannel&>(channel));
    case ChannelKind::DrawOrder:
    case ChannelKind::Event: return -1;
    default: return static_cast<const ValueChannel&>(channel).Target;
    }
}

// Consecutive channels of a section that share a target form one entry.
template<class Predicate>
std::vector<std::vector<const AnimationChannel*>> Groups(const AnimationDefinition& animation, Predicate inSection)
{
    std::vector<std::vector<const AnimationChannel*>> groups;
    for (const auto& channel : animation.Channels)
    {
        if (!inSection(channel->Kind()))
            continue;
        if (groups.empty() || TargetOf(*groups.back().front()) != TargetOf(*channel))
            groups.emplace_back();
        groups.back().push_back(channel.get());
    }
    return groups;
}

void BinaryCurve(BinaryFixtureWriter& out, const CurvedChannel& channel, int32_t frame)
{
    if (frame >= static_cast<int32_t>(channel.Curves.size()))
        return;
    const CurveKind kind = channel.Curves[static_cast<std::size_t>(frame)];
    if (kind == CurveKind::Stepped)
        out.Byte(1);
    else if (kind == CurveKind::Bezier)
    {
        out.Byte(2);
        for (int i = 0; i < 4; ++i)
            out.Float(channel.BezierControls(frame)[i]);
    }
    else
        out.Byte(0);
}

void WriteBinaryAttachment(BinaryFixtureWriter& out, const AttachmentDefinition& attachment, const std::string& entryName)
{
    out.String(attachment.Name == entryName ? OptString() : OptString(attachment.Name));
    out.Byte(static_cast<uint8_t>(attachment.Kind));
    switch (attachment.Kind)
    {
    case AttachmentKind::Region:
    {
        const auto& r = static_cast<const RegionAttachmentDefinition&>(attachment);
        out.String(r.Path == r.Name ? OptString() : OptString(r.Path));
        for (float v : {r.X, r.Y, r.XScale, r.YScale, r.Rotation, r.Width, r.Height})
            out.Float(v);
        out.Colour(r.R, r.G, r.B, r.A);
        break;
    }
    case AttachmentKind::BoundingBox:
    {
        const auto& box = static_cast<const BoundingBoxAttachmentDefinition&>(attachment);
        out.Varint(static_cast<uint32_t>(box.Vertices->size()));
        for (float v : *box.Vertices)
            out.Float(v);
        break;
    }
    case AttachmentKind::Mesh:
    case AttachmentKind::WeightedMesh:
    {
        const auto& mesh = static_cast<const MeshAttachmentBase&>(attachment);
        out.String(mesh.Path == mesh.Name ? OptString() : OptString(mesh.Path));
        out.Varint(static_cast<uint32_t>(mesh.RegionUVs->size()));
        for (float v : *mesh.RegionUVs)
            out.Float(v);
        out.Varint(static_cast<uint32_t>(mesh.Triangles.size()));
        for (int32_t t : mesh.Triangles)
        {
            out.Byte(static_cast<uint8_t>(t >> 8));
            out.Byte(static_cast<uint8_t>(t));
        }
        if (attachment.Kind == AttachmentKind::Mesh)
        {
            const auto& plain = static_cast<const MeshAttachmentDefinition&>(attachment);
            out.Varint(static_cast<uint32_t>(plain.Vertices->size()));
            for (float v : *plain.Vertices)
                out.Float(v);
        }
        else
        {
            const auto& weighted = static_cast<const WeightedMeshAttachmentDefinition&>(attachment);
            out.Varint(static_cast<uint32_t>(weighted.Bones.size() + weighted.Weights.size()));
            std::size_t w = 0;
            for (std::size_t b = 0; b < weighted.Bones.size();)
            {
                const int32_t n = weighted.Bones[b++];
                out.Float(static_cast<float>(n));
                for (int32_t k = 0; k < n; ++k, ++b, w += 3)
                {
                    out.Float(static_cast<float>(weighted.Bones[b]));
                    out.Float(weighted.Weights[w]);
                    out.Float(weighted.Weights[w + 1]);
                    out.Float(weighted.Weights[w + 2]);
                }
            }
        }
        out.Colour(mesh.R, mesh.G, mesh.B, mesh.A);
        out.Varint(static_cast<uint32_t>(mesh.HullLength / 2));
        const std::vector<int32_t> edges = mesh.Edges.value_or(std::vector<int32_t>());
        out.Varint(static_cast<uint32_t>(edges.size()));
        for (int32_t e : edges)
            out.Varint(static_cast<uint32_t>(e));
        out.Float(mesh.Width);
        out.Float(mesh.Height);
        break;
    }
    }
}

void WriteBinarySkin(BinaryFixtureWriter& out, const SkinDefinition* skin)
{
    if (!skin)
    {
        out.Varint(0);
        return;
    }
    std::vector<int32_t> slots;
    for (const auto& [key, value] : skin->Entries())
        if (std::find(slots.begin(), slots.end(), key.SlotIndex) == slots.end())
            slots.push_back(key.SlotIndex);
    out.Varint(static_cast<uint32_t>(slots.size()));
    for (int32_t slot : slots)
    {
        out.Varint(static_cast<uint32_t>(slot));
        uint32_t count = 0;
        for (const auto& entry : skin->Entries())
            count += entry.first.SlotIndex == slot ? 1 : 0;
        out.Varint(count);
        for (const auto& [key, value] : skin->Entries())
            if (key.SlotIndex == slot)
            {
                out.String(key.AttachmentName);
                WriteBinaryAttachment(out, *value, key.AttachmentName);
            }
    }
}

void WriteBinaryAnimation(BinaryFixtureWriter& out, const SkeletonDefinition& skeleton, const AnimationDefinition& animation)
{
    const auto slotGroups = Groups(animation, IsSlotKind);
    out.Varint(static_cast<uint32_t>(slotGroups.size()));
    for (const auto& group : slotGroups)
    {
        out.Varint(static_cast<uint32_t>(TargetOf(*group.front())));
        out.Varint(static_cast<uint32_t>(group.size()));
        for (const AnimationChannel* channel : group)
        {
            const int32_t n = channel->FrameCount();
            if (channel->Kind() == ChannelKind::SlotAttachment)
            {
                const auto& c = static_cast<const SlotAttachmentChannel&>(*channel);
                out.Byte(3);
                out.Varint(static_cast<uint32_t>(n));
                for (int32_t i = 0; i < n; ++i)
                {
                    out.Float(c.Times[static_cast<std::size_t>(i)]);
                    out.String(c.Names[static_cast<std::size_t>(i)]);
                }
            }
            else
            {
                const auto& c = static_cast<const ValueChannel&>(*channel);
                out.Byte(4);
                out.Varint(static_cast<uint32_t>(n));
                for (int32_t i = 0; i < n; ++i)
                {
                    out.Float(c.Times[static_cast<std::size_t>(i)]);
                    const float* v = c.FrameValues(i);
                    out.Colour(v[0], v[1], v[2], v[3]);
                    BinaryCurve(out, c, i);
                }
            }
        }
    }
    const auto boneGroups = Groups(animation, IsBoneKind);
    out.Varint(static_cast<uint32_t>(boneGroups.size()));
    for (const auto& group : boneGroups)
    {
        out.Varint(static_cast<uint32_t>(TargetOf(*group.front())));
        out.Varint(static_cast<uint32_t>(group.size()));
        for (const AnimationChannel* channel : group)
        {
            const int32_t n = channel->FrameCount();
            const ChannelKind kind = channel->Kind();
            if (kind == ChannelKind::BoneFlipX || kind == ChannelKind::BoneFlipY)
            {
                const auto& c = static_cast<const FlipChannel&>(*channel);
                out.Byte(kind == ChannelKind::BoneFlipX ? 5 : 6);
                out.Varint(static_cast<uint32_t>(n));
                for (int32_t i = 0; i < n; ++i)
                {
                    out.Float(c.Times[static_cast<std::size_t>(i)]);
                    out.Boolean(c.Flags[static_cast<std::size_t>(i)] != 0);
                }
                continue;
            }
            const auto& c = static_cast<const ValueChannel&>(*channel);
            out.Byte(kind == ChannelKind::BoneScale ? 0 : kind == ChannelKind::BoneRotate ? 1 : 2);
            out.Varint(static_cast<uint32_t>(n));
            for (int32_t i = 0; i < n; ++i)
            {
                out.Float(c.Times[static_cast<std::size_t>(i)]);
                out.Float(c.FrameValues(i)[0]);
                if (kind != ChannelKind::BoneRotate)
                    out.Float(c.FrameValues(i)[1]);
                BinaryCurve(out, c, i);
            }
        }
    }
    std::vector<const ValueChannel*> iks;
    std::vector<const MeshDeformChannel*> deforms;
    const DrawOrderChannel* drawOrder = nullptr;
    const EventChannel* events = nullptr;
    for (const auto& channel : animation.Channels)
    {
        if (channel->Kind() == ChannelKind::IkConstraint)
            iks.push_back(static_cast<const ValueChannel*>(channel.get()));
        else if (channel->Kind() == ChannelKind::MeshDeform)
            deforms.push_back(static_cast<const MeshDeformChannel*>(channel.get()));
        else if (channel->Kind() == ChannelKind::DrawOrder)
            drawOrder = static_cast<const DrawOrderChannel*>(channel.get());
        else if (channel->Kind() == ChannelKind::Event)
            events = static_cast<const EventChannel*>(channel.get());
    }
    out.Varint(static_cast<uint32_t>(iks.size()));
    for (const ValueChannel* c : iks)
    {
        out.Varint(static_cast<uint32_t>(c->Target));
        out.Varint(static_cast<uint32_t>(c->FrameCount()));
        for (int32_t i = 0; i < c->FrameCount(); ++i)
        {
            out.Float(c->Times[static_cast<std::size_t>(i)]);
            out.Float(c->FrameValues(i)[0]);
            out.Byte(static_cast<uint8_t>(static_cast<int8_t>(c->FrameValues(i)[1])));
            BinaryCurve(out, *c, i);
        }
    }
    // Fixtures give each deform channel its own skin and slot entry.
    out.Varint(static_cast<uint32_t>(deforms.size()));
    for (const MeshDeformChannel* c : deforms)
    {
        std::string attachmentName;
        const SkinDefinition* skin = SkinOf(skeleton, c->Attachment, c->SlotIndex, &attachmentName);
        out.Varint(static_cast<uint32_t>(IndexIn(skeleton, skin)));
        out.Varint(1);
        out.Varint(static_cast<uint32_t>(c->SlotIndex));
        out.Varint(1);
        out.String(attachmentName);
        out.Varint(static_cast<uint32_t>(c->FrameCount()));
        const FloatArray setup = c->Attachment->Kind == AttachmentKind::Mesh ? static_cast<const MeshAttachmentDefinition*>(c->Attachment)->Vertices : nullptr;
        for (int32_t i = 0; i < c->FrameCount(); ++i)
        {
            out.Float(c->Times[static_cast<std::size_t>(i)]);
            const FloatArray& frame = c->Frames[static_cast<std::size_t>(i)];
            if (frame == setup)
                out.Varint(0);
            else
            {
                out.Varint(static_cast<uint32_t>(frame->size()));
                out.Varint(0);
                for (std::size_t v = 0; v < frame->size(); ++v)
                    out.Float((*frame)[v] - (setup ? (*setup)[v] : 0.0f));
            }
            BinaryCurve(out, *c, i);
        }
    }
    if (!drawOrder)
        out.Varint(0);
    else
    {
        out.Varint(static_cast<uint32_t>(drawOrder->FrameCount()));
        for (int32_t i = 0; i < drawOrder->FrameCount(); ++i)
        {
            const auto& order = drawOrder->Orders[static_cast<std::size_t>(i)];
            const auto pairs = order ? PairsOf(*order) : std::vector<std::pair<int32_t, int32_t>>();
            out.Varint(static_cast<uint32_t>(pairs.size()));
            for (const auto& [slot, offset] : pairs)
            {
                out.Varint(static_cast<uint32_t>(slot));
                out.Varint(static_cast<uint32_t>(offset));
            }
            out.Float(drawOrder->Times[static_cast<std::size_t>(i)]);
        }
    }
    if (!events)
        out.Varint(0);
    else
    {
        out.Varint(static_cast<uint32_t>(events->FrameCount()));
        for (int32_t i = 0; i < events->FrameCount(); ++i)
        {
            const EventOccurrence& e = events->Events[static_cast<std::size_t>(i)];
            out.Float(events->Times[static_cast<std::size_t>(i)]);
            out.Varint(static_cast<uint32_t>(EventIndex(skeleton, e.Definition)));
            out.SignedVarint(e.IntValue);
            out.Float(e.FloatValue);
            out.Boolean(true);
            out.String(e.StringValue);
        }
    }
}
} // namespace

std::vector<uint8_t> WriteBinarySkeleton(const SkeletonDefinition& skeleton)
{
    BinaryFixtureWriter out;
    out.String(skeleton.Hash.value_or(std::string()));
    out.String(skeleton.Version.value_or(std::string()));
    out.Float(skeleton.Width);
    out.Float(skeleton.Height);
    out.Boolean(true);
    out.String(skeleton.ImagesPath.value_or(std::string()));
    out.Varint(static_cast<uint32_t>(skeleton.Bones.size()));
    for (const auto& bone : skeleton.Bones)
    {
        out.String(bone->Name);
        out.Varint(bone->Parent ? static_cast<uint32_t>(skeleton.IndexOfBone(bone->Parent) + 1) : 0);
        for (float v : {bone->X, bone->Y, bone->XScale, bone->YScale, bone->Rotation, bone->Length})
            out.Float(v);
        for (bool v : {bone->FlipX, bone->FlipY, bone->InheritScale, bone->InheritRotation})
            out.Boolean(v);
        out.Int(0x12345678);
    }
    out.Varint(static_cast<uint32_t>(skeleton.IkConstraints.size()));
    for (const auto& ik : skeleton.IkConstraints)
    {
        out.String(ik->Name);
        out.Varint(static_cast<uint32_t>(ik->Bones.size()));
        for (const BoneDefinition* bone : ik->Bones)
            out.Varint(static_cast<uint32_t>(skeleton.IndexOfBone(bone)));
        out.Varint(static_cast<uint32_t>(skeleton.IndexOfBone(ik->Target)));
        out.Float(ik->Mix);
        out.Byte(static_cast<uint8_t>(static_cast<int8_t>(ik->BendDirection)));
    }
    out.Varint(static_cast<uint32_t>(skeleton.Slots.size()));
    for (const auto& slot : skeleton.Slots)
    {
        out.String(slot->Name);
        out.Varint(static_cast<uint32_t>(skeleton.IndexOfBone(slot->Bone)));
        out.Colour(slot->R, slot->G, slot->B, slot->A);
        out.String(slot->AttachmentName);
        out.Varint(static_cast<uint32_t>(slot->BlendMode));
    }
    WriteBinarySkin(out, skeleton.DefaultSkin);
    out.Varint(static_cast<uint32_t>(skeleton.Skins.size() - (skeleton.DefaultSkin ? 1 : 0)));
    for (const auto& skin : skeleton.Skins)
        if (skin.get() != skeleton.DefaultSkin)
        {
            out.String(skin->Name);
            WriteBinarySkin(out, skin.get());
        }
    out.Varint(static_cast<uint32_t>(skeleton.Events.size()));
    for (const auto& event : skeleton.Events)
    {
        out.String(event->Name);
        out.SignedVarint(event->IntValue);
        out.Float(event->FloatValue);
        out.String(event->StringValue);
    }
    out.Varint(static_cast<uint32_t>(skeleton.Animations.size()));
    for (const auto& animation : skeleton.Animations)
    {
        out.String(animation->Name);
        WriteBinaryAnimation(out, skeleton, *animation);
    }
    return std::move(out.Bytes);
}
} // namespace skeleton::fixtures

namespace skeleton::fixtures
{
namespace
{
namespace n = skeleton::names;

class JsonOut
{
public:
    std::string Text;
    void Raw(std::string_view text) { Text.append(text); }
    void Str(std::string_view text)
    {
        Comma();
        Quote(text);
    }
    void Quote(std::string_view text)
    {
        Text.push_back('"');
        for (char c : text)
        {
            if (c == '"' || c == '\\')
                Text.push_back('\\');
            Text.push_back(c);
        }
        Text.push_back('"');
    }
    void Key(std::string_view key)
    {
        Comma();
        Quote(key);
        Text.push_back(':');
        m_First = true; // the value that follows needs no comma
        m_AfterKey = true;
    }
    void Num(float value)
    {
        Comma();
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
        Text.append(buffer);
    }
    void Bool(bool value) { Comma(); Text.append(value ? "true" : "false"); }
    void OptStr(const OptString& text)
    {
        Comma();
        if (text)
            Quote(*text);
        else
            Text.append("null");
    }
    void Open(char c) { Comma(); Text.push_back(c); m_First = true; m_AfterKey = false; }
    void Close(char c) { Text.push_back(c); m_First = false; m_AfterKey = false; }
    void ColourValue(float r, float g, float b, float a)
    {
        char buffer[16];
        auto byte = [](float v) { return static_cast<unsigned>(std::lround(v * 255.0f)) & 0xFF; };
        std::snprintf(buffer, sizeof(buffer), "%02x%02X%02x%02x", byte(r), byte(g), byte(b), byte(a));
        Comma();
        Quote(buffer);
    }

private:
    void Comma()
    {
        if (m_AfterKey)
        {
            m_AfterKey = false;
            m_First = false;
            return;
        }
        if (!m_First)
            Text.push_back(',');
        m_First = false;
    }
    bool m_First = true;
    bool m_AfterKey = false;
};

void JsonCurve(JsonOut& out, const CurvedChannel& channel, int32_t frame)
{
    if (frame >= static_cast<int32_t>(channel.Curves.size()))
        return;
    const CurveKind kind = channel.Curves[static_cast<std::size_t>(frame)];
    if (kind == CurveKind::Stepped)
    {
        out.Key(n::kCurve);
        out.Str(n::kStepped);
    }
    else if (kind == CurveKind::Bezier)
    {
        out.Key(n::kCurve);
        out.Open('[');
        for (int i = 0; i < 4; ++i)
            out.Num(channel.BezierControls(frame)[i]);
        out.Close(']');
    }
}

void WriteJsonAttachment(JsonOut& out, const AttachmentDefinition& attachment, const std::string& entryName)
{
    out.Open('{');
    if (attachment.Name != entryName)
    {
        out.Key(n::kName);
        out.Str(attachment.Name);
    }
    if (attachment.Kind != AttachmentKind::Region)
    {
        out.Key(n::kType);
        out.Str(n::kAttachmentKinds[static_cast<int>(attachment.Kind)]);
    }
    switch (attachment.Kind)
    {
    case AttachmentKind::Region:
    {
        const auto& r = static_cast<const RegionAttachmentDefinition&>(attachment);
        if (r.Path != r.Name)
        {
            out.Key(n::kPath);
            out.Str(r.Path);
        }
        const std::pair<std::string_view, float> fields[] = {{n::kX, r.X}, {n::kY, r.Y}, {n::kScaleX, r.XScale}, {n::kScaleY, r.YScale}, {n::kRotation, r.Rotation}, {n::kWidth, r.Width}, {n::kHeight, r.Height}};
        for (const auto& [key, value] : fields)
        {
            out.Key(key);
            out.Num(value);
        }
        out.Key(n::kColor);
        out.ColourValue(r.R, r.G, r.B, r.A);
        break;
    }
    case AttachmentKind::BoundingBox:
    {
        out.Key(n::kVertices);
        out.Open('[');
        for (float v : *static_cast<const BoundingBoxAttachmentDefinition&>(attachment).Vertices)
            out.Num(v);
        out.Close(']');
        break;
    }
    case AttachmentKind::Mesh:
    case AttachmentKind::WeightedMesh:
    {
        const auto& mesh = static_cast<const MeshAttachmentBase&>(attachment);
        if (mesh.Path != mesh.Name)
        {
            out.Key(n::kPath);
            out.Str(mesh.Path);
        }
        out.Key(n::kUvs);
        out.Open('[');
        for (float v : *mesh.RegionUVs)
            out.Num(v);
        out.Close(']');
        out.Key(n::kTriangles);
        out.Open('[');
        for (int32_t t : mesh.Triangles)
            out.Num(static_cast<float>(t));
        out.Close(']');
        out.Key(n::kVertices);
        out.Open('[');
        if (attachment.Kind == AttachmentKind::Mesh)
            for (float v : *static_cast<const MeshAttachmentDefinition&>(attachment).Vertices)
                out.Num(v);
        else
        {
            const auto& weighted = static_cast<const WeightedMeshAttachmentDefinition&>(attachment);
            std::size_t w = 0;
            for (std::size_t b = 0; b < weighted.Bones.size();)
            {
                const int32_t count = weighted.Bones[b++];
                out.Num(static_cast<float>(count));
                for (int32_t k = 0; k < count; ++k, ++b, w += 3)
                {
                    out.Num(static_cast<float>(weighted.Bones[b]));
                    out.Num(weighted.Weights[w]);
                    out.Num(weighted.Weights[w + 1]);
                    out.Num(weighted.Weights[w + 2]);
                }
            }
        }
        out.Close(']');
        out.Key(n::kColor);
        out.ColourValue(mesh.R, mesh.G, mesh.B, mesh.A);
        out.Key(n::kHull);
        out.Num(static_cast<float>(mesh.HullLength / 2));
        if (mesh.Edges)
        {
            out.Key(n::kEdges);
            out.Open('[');
            for (int32_t e : *mesh.Edges)
                out.Num(static_cast<float>(e));
            out.Close(']');
        }
        out.Key(n::kWidth);
        out.Num(mesh.Width);
        out.Key(n::kHeight);
        out.Num(mesh.Height);
        break;
    }
    }
    out.Close('}');
}

void FrameStart(JsonOut& out, float time)
{
    out.Open('{');
    out.Key(n::kTime);
    out.Num(time);
}

void WriteJsonAnimation(JsonOut& out, const SkeletonDefinition& skeleton, const AnimationDefinition& animation)
{
    out.Open('{');
    // Events first: the reader must still list slot channels before them.
    for (const auto& channel : animation.Channels)
        if (channel->Kind() == ChannelKind::Event)
        {
            const auto& c = static_cast<const EventChannel&>(*channel);
            out.Key(n::kEvents);
            out.Open('[');
            for (int32_t i = 0; i < c.FrameCount(); ++i)
            {
                const EventOccurrence& e = c.Events[static_cast<std::size_t>(i)];
                FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
                out.Key(n::kName);
                out.Str(e.Definition->Name);
                out.Key(n::kInt);
                out.Num(static_cast<float>(e.IntValue));
                out.Key(n::kFloat);
                out.Num(e.FloatValue);
                out.Key(n::kString);
                out.OptStr(e.StringValue);
                out.Close('}');
            }
            out.Close(']');
        }
    const auto slotGroups = Groups(animation, IsSlotKind);
    if (!slotGroups.empty())
    {
        out.Key(n::kSlots);
        out.Open('{');
        for (const auto& group : slotGroups)
        {
            out.Key(skeleton.Slots[static_cast<std::size_t>(TargetOf(*group.front()))]->Name);
            out.Open('{');
            for (const AnimationChannel* channel : group)
            {
                if (channel->Kind() == ChannelKind::SlotAttachment)
                {
                    const auto& c = static_cast<const SlotAttachmentChannel&>(*channel);
                    out.Key(n::kAttachmentChannel);
                    out.Open('[');
                    for (int32_t i = 0; i < c.FrameCount(); ++i)
                    {
                        FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
                        out.Key(n::kName);
                        out.OptStr(c.Names[static_cast<std::size_t>(i)]);
                        out.Close('}');
                    }
                    out.Close(']');
                }
                else
                {
                    const auto& c = static_cast<const ValueChannel&>(*channel);
                    out.Key(n::kColor);
                    out.Open('[');
                    for (int32_t i = 0; i < c.FrameCount(); ++i)
                    {
                        FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
                        const float* v = c.FrameValues(i);
                        out.Key(n::kColor);
                        out.ColourValue(v[0], v[1], v[2], v[3]);
                        JsonCurve(out, c, i);
                        out.Close('}');
                    }
                    out.Close(']');
                }
            }
            out.Close('}');
        }
        out.Close('}');
    }
    const auto boneGroups = Groups(animation, IsBoneKind);
    if (!boneGroups.empty())
    {
        out.Key(n::kBones);
        out.Open('{');
        for (const auto& group : boneGroups)
        {
            out.Key(skeleton.Bones[static_cast<std::size_t>(TargetOf(*group.front()))]->Name);
            out.Open('{');
            for (const AnimationChannel* channel : group)
            {
                const ChannelKind kind = channel->Kind();
                if (kind == ChannelKind::BoneFlipX || kind == ChannelKind::BoneFlipY)
                {
                    const auto& c = static_cast<const FlipChannel&>(*channel);
                    out.Key(kind == ChannelKind::BoneFlipX ? n::kFlipXChannel : n::kFlipYChannel);
                    out.Open('[');
                    for (int32_t i = 0; i < c.FrameCount(); ++i)
                    {
                        FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
                        out.Key(kind == ChannelKind::BoneFlipX ? n::kX : n::kY);
                        out.Bool(c.Flags[static_cast<std::size_t>(i)] != 0);
                        out.Close('}');
                    }
                    out.Close(']');
                    continue;
                }
                const auto& c = static_cast<const ValueChannel&>(*channel);
                out.Key(kind == ChannelKind::BoneRotate ? n::kRotate : kind == ChannelKind::BoneTranslate ? n::kTranslate : n::kScale);
                out.Open('[');
                for (int32_t i = 0; i < c.FrameCount(); ++i)
                {
                    FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
                    if (kind == ChannelKind::BoneRotate)
                    {
                        out.Key(n::kAngle);
                        out.Num(c.FrameValues(i)[0]);
                    }
                    else
                    {
                        out.Key(n::kX);
                        out.Num(c.FrameValues(i)[0]);
                        out.Key(n::kY);
                        out.Num(c.FrameValues(i)[1]);
                    }
                    JsonCurve(out, c, i);
                    out.Close('}');
                }
                out.Close(']');
            }
            out.Close('}');
        }
        out.Close('}');
    }
    bool iksOpen = false, deformsOpen = false;
    for (const auto& channel : animation.Channels)
    {
        if (channel->Kind() != ChannelKind::IkConstraint)
            continue;
        const auto& c = static_cast<const ValueChannel&>(*channel);
        if (!iksOpen)
        {
            out.Key(n::kIk);
            out.Open('{');
            iksOpen = true;
        }
        out.Key(skeleton.IkConstraints[static_cast<std::size_t>(c.Target)]->Name);
        out.Open('[');
        for (int32_t i = 0; i < c.FrameCount(); ++i)
        {
            FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
            out.Key(n::kMix);
            out.Num(c.FrameValues(i)[0]);
            out.Key(n::kBendPositive);
            out.Bool(c.FrameValues(i)[1] > 0);
            JsonCurve(out, c, i);
            out.Close('}');
        }
        out.Close(']');
    }
    if (iksOpen)
        out.Close('}');
    for (const auto& channel : animation.Channels)
    {
        if (channel->Kind() != ChannelKind::MeshDeform)
            continue;
        const auto& c = static_cast<const MeshDeformChannel&>(*channel);
        if (!deformsOpen)
        {
            out.Key(n::kFfd);
            out.Open('{');
            deformsOpen = true;
        }
        std::string attachmentName;
        const SkinDefinition* skin = SkinOf(skeleton, c.Attachment, c.SlotIndex, &attachmentName);
        // One skin member per channel: fixtures give every deform channel its own skin.
        out.Key(skin->Name);
        out.Open('{');
        out.Key(skeleton.Slots[static_cast<std::size_t>(c.SlotIndex)]->Name);
        out.Open('{');
        out.Key(attachmentName);
        out.Open('[');
        const FloatArray setup = c.Attachment->Kind == AttachmentKind::Mesh ? static_cast<const MeshAttachmentDefinition*>(c.Attachment)->Vertices : nullptr;
        for (int32_t i = 0; i < c.FrameCount(); ++i)
        {
            FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
            const FloatArray& frame = c.Frames[static_cast<std::size_t>(i)];
            if (frame != setup)
            {
                out.Key(n::kVertices);
                out.Open('[');
                for (std::size_t v = 0; v < frame->size(); ++v)
                    out.Num((*frame)[v] - (setup ? (*setup)[v] : 0.0f));
                out.Close(']');
            }
            JsonCurve(out, c, i);
            out.Close('}');
        }
        out.Close(']');
        out.Close('}');
        out.Close('}');
    }
    if (deformsOpen)
        out.Close('}');
    for (const auto& channel : animation.Channels)
        if (channel->Kind() == ChannelKind::DrawOrder)
        {
            const auto& c = static_cast<const DrawOrderChannel&>(*channel);
            out.Key(n::kDrawOrder);
            out.Open('[');
            for (int32_t i = 0; i < c.FrameCount(); ++i)
            {
                FrameStart(out, c.Times[static_cast<std::size_t>(i)]);
                const auto& order = c.Orders[static_cast<std::size_t>(i)];
                if (order)
                {
                    out.Key(n::kOffsets);
                    out.Open('[');
                    for (const auto& [slot, offset] : PairsOf(*order))
                    {
                        out.Open('{');
                        out.Key(n::kSlot);
                        out.Str(skeleton.Slots[static_cast<std::size_t>(slot)]->Name);
                        out.Key(n::kOffset);
                        out.Num(static_cast<float>(offset));
                        out.Close('}');
                    }
                    out.Close(']');
                }
                out.Close('}');
            }
            out.Close(']');
        }
    out.Close('}');
}
} // namespace

std::string WriteJsonSkeleton(const SkeletonDefinition& skeleton)
{
    JsonOut out;
    out.Open('{');
    out.Key(n::kSkeleton);
    out.Open('{');
    out.Key(n::kHash);
    out.OptStr(skeleton.Hash);
    out.Key(n::kVersion);
    out.OptStr(skeleton.Version);
    out.Key(n::kWidth);
    out.Num(skeleton.Width);
    out.Key(n::kHeight);
    out.Num(skeleton.Height);
    out.Close('}');
    out.Key(n::kBones);
    out.Open('[');
    for (const auto& bone : skeleton.Bones)
    {
        out.Open('{');
        out.Key(n::kName);
        out.Str(bone->Name);
        if (bone->Parent)
        {
            out.Key(n::kParent);
            out.Str(bone->Parent->Name);
        }
        const std::pair<std::string_view, float> fields[] = {{n::kLength, bone->Length}, {n::kX, bone->X}, {n::kY, bone->Y}, {n::kRotation, bone->Rotation}, {n::kScaleX, bone->XScale}, {n::kScaleY, bone->YScale}};
        for (const auto& [key, value] : fields)
        {
            out.Key(key);
            out.Num(value);
        }
        const std::pair<std::string_view, bool> flags[] = {{n::kFlipX, bone->FlipX}, {n::kFlipY, bone->FlipY}, {n::kInheritScale, bone->InheritScale}, {n::kInheritRotation, bone->InheritRotation}};
        for (const auto& [key, value] : flags)
        {
            out.Key(key);
            out.Bool(value);
        }
        out.Close('}');
    }
    out.Close(']');
    out.Key(n::kIk);
    out.Open('[');
    for (const auto& ik : skeleton.IkConstraints)
    {
        out.Open('{');
        out.Key(n::kName);
        out.Str(ik->Name);
        out.Key(n::kBones);
        out.Open('[');
        for (const BoneDefinition* bone : ik->Bones)
            out.OptStr(bone->Name);
        out.Close(']');
        out.Key(n::kTarget);
        out.Str(ik->Target->Name);
        out.Key(n::kBendPositive);
        out.Bool(ik->BendDirection > 0);
        out.Key(n::kMix);
        out.Num(ik->Mix);
        out.Close('}');
    }
    out.Close(']');
    out.Key(n::kSlots);
    out.Open('[');
    for (const auto& slot : skeleton.Slots)
    {
        out.Open('{');
        out.Key(n::kName);
        out.Str(slot->Name);
        out.Key(n::kBone);
        out.Str(slot->Bone->Name);
        out.Key(n::kColor);
        out.ColourValue(slot->R, slot->G, slot->B, slot->A);
        if (slot->AttachmentName)
        {
            out.Key(n::kAttachment);
            out.Str(*slot->AttachmentName);
        }
        out.Key(n::kBlend);
        out.Str(n::kBlendModes[static_cast<int>(slot->BlendMode)]);
        out.Close('}');
    }
    out.Close(']');
    out.Key(n::kSkins);
    out.Open('{');
    for (const auto& skin : skeleton.Skins)
    {
        out.Key(skin->Name);
        out.Open('{');
        std::vector<int32_t> slots;
        for (const auto& [key, value] : skin->Entries())
            if (std::find(slots.begin(), slots.end(), key.SlotIndex) == slots.end())
                slots.push_back(key.SlotIndex);
        for (int32_t slot : slots)
        {
            out.Key(skeleton.Slots[static_cast<std::size_t>(slot)]->Name);
            out.Open('{');
            for (const auto& [key, value] : skin->Entries())
                if (key.SlotIndex == slot)
                {
                    out.Key(key.AttachmentName);
                    WriteJsonAttachment(out, *value, key.AttachmentName);
                }
            out.Close('}');
        }
        out.Close('}');
    }
    out.Close('}');
    out.Key(n::kEvents);
    out.Open('{');
    for (const auto& event : skeleton.Events)
    {
        out.Key(event->Name);
        out.Open('{');
        out.Key(n::kInt);
        out.Num(static_cast<float>(event->IntValue));
        out.Key(n::kFloat);
        out.Num(event->FloatValue);
        out.Key(n::kString);
        out.OptStr(event->StringValue);
        out.Close('}');
    }
    out.Close('}');
    out.Key(n::kAnimations);
    out.Open('{');
    for (const auto& animation : skeleton.Animations)
    {
        out.Key(animation->Name);
        WriteJsonAnimation(out, skeleton, *animation);
    }
    out.Close('}');
    out.Close('}');
    return std::move(out.Text);
}
} // namespace skeleton::fixtures

namespace skeleton::fixtures
{
namespace
{
class FixtureRandom
{
public:
    explicit FixtureRandom(uint32_t seed) : m_Engine(seed) {}
    int Int(int low, int high) { return low + static_cast<int>(m_Engine() % static_cast<uint32_t>(high - low + 1)); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // Multiples of 1/8: exact in float, in decimal text and after adding setup values.
    float Eighths(int low, int high) { return static_cast<float>(Int(low * 8, high * 8)) / 8.0f; }
    float ColourByte() { return static_cast<float>(Int(0, 255)) / 255.0f; }

private:
    std::mt19937 m_Engine;
};

std::string NameOf(const char* prefix, int index) { return std::string(prefix) + std::to_string(index); }
} // namespace

std::unique_ptr<SkeletonDefinition> MakeRandomSkeleton(uint32_t seed, int boneCount, int animationCount)
{
    FixtureRandom random(seed);
    auto skeleton = std::make_unique<SkeletonDefinition>();
    skeleton->Hash = "h" + std::to_string(seed);
    skeleton->Version = "2.1.27";
    skeleton->Width = random.Eighths(0, 500);
    skeleton->Height = random.Eighths(0, 500);
    for (int b = 0; b < boneCount; ++b)
    {
        auto bone = std::make_unique<BoneDefinition>();
        bone->Name = NameOf("bone", b);
        if (b > 0)
            bone->Parent = skeleton->Bones[static_cast<std::size_t>(random.Int(0, b - 1))].get();
        bone->Length = random.Eighths(0, 100);
        bone->X = random.Eighths(-50, 50);
        bone->Y = random.Eighths(-50, 50);
        bone->Rotation = random.Eighths(-180, 180);
        bone->XScale = random.Eighths(-2, 2);
        bone->YScale = random.Eighths(-2, 2);
        bone->FlipX = random.Chance(20);
        bone->FlipY = random.Chance(20);
        bone->InheritScale = random.Chance(80);
        bone->InheritRotation = random.Chance(80);
        skeleton->Bones.push_back(std::move(bone));
    }
    for (int i = 0; i < 2 && boneCount > 1; ++i)
    {
        auto ik = std::make_unique<IkConstraintDefinition>();
        ik->Name = NameOf("ik", i);
        ik->Bones.push_back(skeleton->Bones[static_cast<std::size_t>(random.Int(0, boneCount - 1))].get());
        ik->Target = skeleton->Bones[static_cast<std::size_t>(random.Int(0, boneCount - 1))].get();
        ik->BendDirection = random.Chance(50) ? 1 : -1;
        ik->Mix = random.Eighths(0, 1);
        skeleton->IkConstraints.push_back(std::move(ik));
    }
    const int slotCount = std::max(2, boneCount / 2);
    for (int s = 0; s < slotCount; ++s)
    {
        auto slot = std::make_unique<SlotDefinition>();
        slot->Name = NameOf("slot", s);
        slot->Bone = skeleton->Bones[static_cast<std::size_t>(random.Int(0, boneCount - 1))].get();
        slot->R = random.ColourByte();
        slot->G = random.ColourByte();
        slot->B = random.ColourByte();
        slot->A = random.ColourByte();
        slot->AttachmentName = NameOf("att", s);
        slot->BlendMode = static_cast<SlotBlendMode>(random.Int(0, 3));
        skeleton->Slots.push_back(std::move(slot));
    }
    PlainAttachmentFactory factory;
    const int skinCount = random.Int(1, 3);
    for (int k = 0; k < skinCount; ++k)
    {
        auto skin = std::make_unique<SkinDefinition>(k == 0 ? std::string(names::kDefaultSkin) : NameOf("skin", k));
        for (int s = 0; s < slotCount; ++s)
        {
            if (k > 0 && random.Chance(50))
                continue;
            const std::string entry = NameOf("att", s);
            std::shared_ptr<AttachmentDefinition> attachment;
            const int kind = random.Int(0, 3);
            const std::string name = random.Chance(30) ? entry + "n" : entry;
            const std::string path = random.Chance(30) ? name + "p" : name;
            if (kind == 0)
            {
                std::shared_ptr<RegionAttachmentDefinition> region = factory.NewRegion(*skin, name, path);
                region->X = random.Eighths(-10, 10);
                region->Y = random.Eighths(-10, 10);
                region->XScale = random.Eighths(0, 2);
                region->YScale = random.Eighths(0, 2);
                region->Rotation = random.Eighths(-90, 90);
                region->Width = random.Eighths(1, 64);
                region->Height = random.Eighths(1, 64);
                region->R = random.ColourByte();
                region->A = random.ColourByte();
                region->UpdateOffset();
                attachment = region;
            }
            else if (kind == 1)
            {
                std::shared_ptr<BoundingBoxAttachmentDefinition> box = factory.NewBoundingBox(*skin, name);
                std::vector<float> vertices(static_cast<std::size_t>(random.Int(3, 6) * 2));
                for (float& v : vertices)
                    v = random.Eighths(-20, 20);
                box->Vertices = std::make_shared<const std::vector<float>>(std::move(vertices));
                attachment = box;
            }
            else
            {
                const int vertexCount = random.Int(3, 6);
                std::shared_ptr<MeshAttachmentBase> mesh;
                if (kind == 2)
                {
                    std::shared_ptr<MeshAttachmentDefinition> plain = factory.NewMesh(*skin, name, path);
                    std::vector<float> vertices(static_cast<std::size_t>(vertexCount * 2));
                    for (float& v : vertices)
                        v = random.Eighths(-20, 20);
                    plain->Vertices = std::make_shared<const std::vector<float>>(std::move(vertices));
                    mesh = plain;
                }
                else
                {
                    std::shared_ptr<WeightedMeshAttachmentDefinition> weighted = factory.NewWeightedMesh(*skin, name, path);
                    for (int v = 0; v < vertexCount; ++v)
                    {
                        const int influences = random.Int(1, 3);
                        weighted->Bones.push_back(influences);
                        for (int i = 0; i < influences; ++i)
                        {
                            weighted->Bones.push_back(random.Int(0, boneCount - 1));
                            weighted->Weights.push_back(random.Eighths(-20, 20));
                            weighted->Weights.push_back(random.Eighths(-20, 20));
                            weighted->Weights.push_back(random.Eighths(0, 1));
                        }
                    }
                    mesh = weighted;
                }
                std::vector<float> uvs(static_cast<std::size_t>(vertexCount * 2));
                for (float& v : uvs)
                    v = random.Eighths(0, 1);
                mesh->RegionUVs = std::make_shared<const std::vector<float>>(std::move(uvs));
                for (int t = 0; t < 3 * (vertexCount - 2); ++t)
                    mesh->Triangles.push_back(random.Int(0, vertexCount - 1));
                mesh->UpdateUVs();
                mesh->G = random.ColourByte();
                mesh->HullLength = 2 * random.Int(0, vertexCount);
                mesh->Edges = std::vector<int32_t>{0, 2, 2, 4};
                mesh->Width = static_cast<float>(random.Int(0, 100));
                mesh->Height = static_cast<float>(random.Int(0, 100));
                attachment = mesh;
            }
            skin->AddAttachment(s, entry, std::move(attachment));
        }
        if (skin->Count() == 0)
            continue;
        if (k == 0)
            skeleton->DefaultSkin = skin.get();
        skeleton->Skins.push_back(std::move(skin));
    }
    for (int e = 0; e < 3; ++e)
    {
        auto event = std::make_unique<EventDefinition>();
        event->Name = NameOf("event", e);
        event->IntValue = random.Int(-1000, 1000);
        event->FloatValue = random.Eighths(-10, 10);
        if (random.Chance(50))
            event->StringValue = NameOf("text", e);
        skeleton->Events.push_back(std::move(event));
    }

    auto curve = [&random](CurvedChannel& channel, int32_t frame) {
        const int kind = random.Int(0, 2);
        if (kind == 1)
            channel.SetStepped(frame);
        else if (kind == 2)
            channel.SetBezier(frame, random.Eighths(0, 1), random.Eighths(0, 1), random.Eighths(0, 1), random.Eighths(0, 1));
    };
    for (int a = 0; a < animationCount; ++a)
    {
        AnimationBuilder animation(NameOf("anim", a));
        auto frames = [&random]() { return random.Int(1, 4); };
        for (int s = 0; s < slotCount; ++s)
        {
            if (!random.Chance(40))
                continue;
            const int n = frames();
            auto attachments = std::make_unique<SlotAttachmentChannel>(n, s);
            for (int i = 0; i < n; ++i)
                attachments->SetFrame(i, 0.25f * static_cast<float>(i), random.Chance(20) ? OptString() : OptString(NameOf("att", s)));
            animation.Add(std::move(attachments));
            auto colour = std::make_unique<ValueChannel>(ChannelKind::SlotColor, n, s);
            for (int i = 0; i < n; ++i)
            {
                const float rgba[4] = {random.ColourByte(), random.ColourByte(), random.ColourByte(), random.ColourByte()};
                colour->SetFrame(i, 0.5f * static_cast<float>(i), rgba);
                if (i < n - 1)
                    curve(*colour, i);
            }
            animation.Add(std::move(colour));
        }
        for (int b = 0; b < boneCount; ++b)
        {
            if (!random.Chance(50))
                continue;
            const ChannelKind kinds[] = {ChannelKind::BoneRotate, ChannelKind::BoneTranslate, ChannelKind::BoneScale};
            for (ChannelKind kind : kinds)
            {
                if (!random.Chance(60))
                    continue;
                const int n = frames();
                auto channel = std::make_unique<ValueChannel>(kind, n, b);
                for (int i = 0; i < n; ++i)
                {
                    const float values[2] = {random.Eighths(-90, 90), random.Eighths(-90, 90)};
                    channel->SetFrame(i, 0.125f * static_cast<float>(i * 3), values);
                    if (i < n - 1)
                        curve(*channel, i);
                }
                animation.Add(std::move(channel));
            }
            for (ChannelKind kind : {ChannelKind::BoneFlipX, ChannelKind::BoneFlipY})
                if (random.Chance(20))
                {
                    auto channel = std::make_unique<FlipChannel>(kind, 2, b);
                    channel->SetFrame(0, 0, random.Chance(50));
                    channel->SetFrame(1, 1, random.Chance(50));
                    animation.Add(std::move(channel));
                }
        }
        for (std::size_t k = 0; k < skeleton->IkConstraints.size(); ++k)
            if (random.Chance(50))
            {
                const int n = frames();
                auto channel = std::make_unique<ValueChannel>(ChannelKind::IkConstraint, n, static_cast<int32_t>(k));
                for (int i = 0; i < n; ++i)
                {
                    const float values[2] = {random.Eighths(0, 1), random.Chance(50) ? 1.0f : -1.0f};
                    channel->SetFrame(i, static_cast<float>(i), values);
                    if (i < n - 1)
                        curve(*channel, i);
                }
                animation.Add(std::move(channel));
            }
        // At most one deform channel per skin, so each writes as one skin entry.
        for (const auto& skin : skeleton->Skins)
            for (const auto& [key, attachment] : skin->Entries())
            {
                const int32_t vertexCount = DeformVertexCount(*attachment);
                if (vertexCount < 0 || !random.Chance(50))
                    continue;
                const FloatArray setup = attachment->Kind == AttachmentKind::Mesh ? static_cast<const MeshAttachmentDefinition&>(*attachment).Vertices : nullptr;
                const int n = frames();
                auto channel = std::make_unique<MeshDeformChannel>(n, key.SlotIndex, attachment.get());
                for (int i = 0; i < n; ++i)
                {
                    FloatArray vertices = setup;
                    if (!setup || random.Chance(70))
                    {
                        auto values = std::make_shared<std::vector<float>>(static_cast<std::size_t>(vertexCount));
                        for (std::size_t v = 0; v < values->size(); ++v)
                            (*values)[v] = random.Eighths(-5, 5) + (setup ? (*setup)[v] : 0.0f);
                        vertices = std::move(values);
                    }
                    channel->SetFrame(i, static_cast<float>(i), std::move(vertices));
                    if (i < n - 1)
                        curve(*channel, i);
                }
                animation.Add(std::move(channel));
                break;
            }
        if (random.Chance(60))
        {
            const int n = frames();
            auto channel = std::make_unique<DrawOrderChannel>(n);
            for (int i = 0; i < n; ++i)
            {
                std::vector<int32_t> order(static_cast<std::size_t>(slotCount));
                for (int s = 0; s < slotCount; ++s)
                    order[static_cast<std::size_t>(s)] = s;
                for (int s = slotCount - 1; s > 0; --s)
                    std::swap(order[static_cast<std::size_t>(s)], order[static_cast<std::size_t>(random.Int(0, s))]);
                channel->SetFrame(i, static_cast<float>(i), random.Chance(20) ? std::optional<std::vector<int32_t>>() : std::optional<std::vector<int32_t>>(std::move(order)));
            }
            animation.Add(std::move(channel));
        }
        if (random.Chance(60))
        {
            const int n = frames();
            auto channel = std::make_unique<EventChannel>(n);
            for (int i = 0; i < n; ++i)
            {
                EventOccurrence occurrence;
                occurrence.Definition = skeleton->Events[static_cast<std::size_t>(random.Int(0, 2))].get();
                occurrence.IntValue = random.Int(-100000, 100000);
                occurrence.FloatValue = random.Eighths(-10, 10);
                if (random.Chance(50))
                    occurrence.StringValue = "said";
                channel->SetFrame(i, static_cast<float>(i) * 0.75f, std::move(occurrence));
            }
            animation.Add(std::move(channel));
        }
        animation.Finish(*skeleton);
    }
    return skeleton;
}

namespace
{
void DumpFloats(std::ostringstream& out, const float* values, std::size_t count)
{
    out << '[';
    for (std::size_t i = 0; i < count; ++i)
        out << (i ? "," : "") << values[i];
    out << ']';
}
void DumpFloats(std::ostringstream& out, const std::vector<float>& values) { DumpFloats(out, values.data(), values.size()); }
void DumpInts(std::ostringstream& out, const std::vector<int32_t>& values)
{
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << values[i];
    out << ']';
}
const char* Text(const OptString& text) { return text ? text->c_str() : "<null>"; }
} // namespace

std::string DumpSkeleton(const SkeletonDefinition& skeleton)
{
    std::ostringstream out;
    out.precision(9);
    out << "skeleton " << Text(skeleton.Hash) << ' ' << Text(skeleton.Version) << ' ' << skeleton.Width << ' ' << skeleton.Height << ' ' << Text(skeleton.ImagesPath) << '\n';
    for (const auto& b : skeleton.Bones)
        out << "bone " << b->Name << ' ' << skeleton.IndexOfBone(b->Parent) << ' ' << b->Length << ' ' << b->X << ' ' << b->Y << ' ' << b->Rotation << ' ' << b->XScale << ' ' << b->YScale
            << ' ' << b->FlipX << b->FlipY << b->InheritScale << b->InheritRotation << '\n';
    for (const auto& ik : skeleton.IkConstraints)
    {
        out << "ik " << ik->Name << " [";
        for (const BoneDefinition* bone : ik->Bones)
            out << skeleton.IndexOfBone(bone) << ' ';
        out << "] " << skeleton.IndexOfBone(ik->Target) << ' ' << ik->BendDirection << ' ' << ik->Mix << '\n';
    }
    for (const auto& s : skeleton.Slots)
        out << "slot " << s->Name << ' ' << skeleton.IndexOfBone(s->Bone) << ' ' << s->R << ' ' << s->G << ' ' << s->B << ' ' << s->A << ' ' << Text(s->AttachmentName) << ' '
            << static_cast<int>(s->BlendMode) << '\n';
    for (const auto& skin : skeleton.Skins)
    {
        out << "skin " << skin->Name << (skin.get() == skeleton.DefaultSkin ? " default" : "") << '\n';
        for (const auto& [key, a] : skin->Entries())
        {
            out << "  " << key.SlotIndex << ' ' << key.AttachmentName << ' ' << static_cast<int>(a->Kind) << ' ' << a->Name << ' ';
            if (a->Kind == AttachmentKind::Region)
            {
                const auto& r = static_cast<const RegionAttachmentDefinition&>(*a);
                out << r.Path << ' ' << r.X << ' ' << r.Y << ' ' << r.Rotation << ' ' << r.XScale << ' ' << r.YScale << ' ' << r.Width << ' ' << r.Height << ' ' << r.R << ' ' << r.G << ' ' << r.B
                    << ' ' << r.A << ' ';
                DumpFloats(out, r.Offset, 8);
            }
            else if (a->Kind == AttachmentKind::BoundingBox)
                DumpFloats(out, *static_cast<const BoundingBoxAttachmentDefinition&>(*a).Vertices);
            else
            {
                const auto& m = static_cast<const MeshAttachmentBase&>(*a);
                out << m.Path << ' ';
                DumpFloats(out, *m.RegionUVs);
                DumpFloats(out, m.UVs);
                DumpInts(out, m.Triangles);
                out << ' ' << m.R << ' ' << m.G << ' ' << m.B << ' ' << m.A << ' ' << m.HullLength << ' ';
                if (m.Edges)
                    DumpInts(out, *m.Edges);
                else
                    out << "<null>";
                out << ' ' << m.Width << ' ' << m.Height << ' ';
                if (a->Kind == AttachmentKind::Mesh)
                    DumpFloats(out, *static_cast<const MeshAttachmentDefinition&>(*a).Vertices);
                else
                {
                    DumpInts(out, static_cast<const WeightedMeshAttachmentDefinition&>(*a).Bones);
                    DumpFloats(out, static_cast<const WeightedMeshAttachmentDefinition&>(*a).Weights);
                }
            }
            out << '\n';
        }
    }
    for (const auto& e : skeleton.Events)
        out << "event " << e->Name << ' ' << e->IntValue << ' ' << e->FloatValue << ' ' << Text(e->StringValue) << '\n';
    for (const auto& animation : skeleton.Animations)
    {
        out << "animation " << animation->Name << ' ' << animation->Duration << '\n';
        for (const auto& channel : animation->Channels)
        {
            out << "  " << static_cast<int>(channel->Kind()) << " times";
            DumpFloats(out, channel->Times);
            if (auto* curved = dynamic_cast<const CurvedChannel*>(channel.get()))
                for (std::size_t i = 0; i < curved->Curves.size(); ++i)
                {
                    out << " c" << static_cast<int>(curved->Curves[i]);
                    if (curved->Curves[i] == CurveKind::Bezier)
                        DumpFloats(out, curved->BezierControls(static_cast<int32_t>(i)), 4);
                }
            switch (channel->Kind())
            {
            case ChannelKind::SlotAttachment:
            {
                const auto& c = static_cast<const SlotAttachmentChannel&>(*channel);
                out << " slot " << c.SlotIndex;
                for (const auto& name : c.Names)
                    out << ' ' << Text(name);
                break;
            }
            case ChannelKind::BoneFlipX:
            case ChannelKind::BoneFlipY:
                out << " bone " << static_cast<const FlipChannel&>(*channel).BoneIndex;
                DumpFloats(out, static_cast<const FlipChannel&>(*channel).Flags);
                break;
            case ChannelKind::MeshDeform:
            {
                const auto& c = static_cast<const MeshDeformChannel&>(*channel);
                out << " slot " << c.SlotIndex << ' ' << c.Attachment->Name;
                for (const auto& frame : c.Frames)
                    DumpFloats(out, *frame);
                break;
            }
            case ChannelKind::DrawOrder:
            {
                const auto& c = static_cast<const DrawOrderChannel&>(*channel);
                for (const auto& order : c.Orders)
                {
                    if (order)
                        DumpInts(out, *order);
                    else
                    {
                        std::vector<int32_t> setup(skeleton.Slots.size());
                        for (std::size_t s = 0; s < setup.size(); ++s)
                            setup[s] = static_cast<int32_t>(s);
                        DumpInts(out, setup);
                    }
                }
                break;
            }
            case ChannelKind::Event:
                for (const EventOccurrence& e : static_cast<const EventChannel&>(*channel).Events)
                    out << ' ' << e.Definition->Name << '/' << e.IntValue << '/' << e.FloatValue << '/' << Text(e.StringValue);
                break;
            default:
            {
                const auto& c = static_cast<const ValueChannel&>(*channel);
                out << " target " << c.Target;
                DumpFloats(out, c.Values);
            }
            }
            out << '\n';
        }
    }
    return out.str();
}
} // namespace skeleton::fixtures
