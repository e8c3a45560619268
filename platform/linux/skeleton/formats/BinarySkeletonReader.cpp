#include "platform/linux/skeleton/formats/BinarySkeletonReader.h"

#include "platform/linux/skeleton/formats/SkeletonFormatNames.h"

#include <cstring>

namespace skeleton
{
void BinaryCursor::Need(std::size_t count) const
{
    if (count > Remaining())
        Fail("the data ends %zu bytes early", count - Remaining());
}

uint8_t BinaryCursor::ReadByte()
{
    Need(1);
    return m_Bytes[m_Position++];
}

int32_t BinaryCursor::ReadInt()
{
    Need(4);
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | m_Bytes[m_Position++];
    return static_cast<int32_t>(value);
}

float BinaryCursor::ReadFloat()
{
    const uint32_t bits = static_cast<uint32_t>(ReadInt());
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t BinaryCursor::ReadVarint()
{
    uint32_t value = 0;
    for (int shift = 0; shift < 28; shift += 7)
    {
        const uint8_t b = ReadByte();
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            return value;
    }
    return value | (static_cast<uint32_t>(ReadByte() & 0x0F) << 28);
}

int32_t BinaryCursor::ReadSignedVarint()
{
    const uint32_t u = ReadVarint();
    return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
}

OptString BinaryCursor::ReadString()
{
    const uint32_t n = ReadVarint();
    if (n == 0)
        return std::nullopt;
    const uint32_t count = n - 1;
    // Each character takes at least one byte.
    Need(count);
    std::string ascii;
    ascii.reserve(count);
    uint32_t i = 0;
    for (; i < count && m_Bytes[m_Position] < 0x80; ++i)
        ascii.push_back(static_cast<char>(m_Bytes[m_Position++]));
    if (i == count)
        return ascii;
    m_Chars.assign(ascii.begin(), ascii.end());
    for (; i < count; ++i)
    {
        const uint8_t lead = ReadByte();
        char16_t c;
        if (lead < 0x80)
            c = lead;
        else if (lead >= 0xC0 && lead <= 0xDF)
            c = static_cast<char16_t>(((lead & 0x1F) << 6) | (ReadByte() & 0x3F));
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            const uint8_t b2 = ReadByte();
            c = static_cast<char16_t>(((lead & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (ReadByte() & 0x3F));
        }
        else
            c = 0xFFFD; // an invalid lead byte is consumed alone
        m_Chars.push_back(c);
    }
    return Utf16ToUtf8(m_Chars);
}

void BinaryCursor::ReadColour(float& r, float& g, float& b, float& a)
{
    const uint32_t value = static_cast<uint32_t>(ReadInt());
    r = static_cast<float>(value >> 24) / 255.0f;
    g = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    b = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    a = static_cast<float>(value & 0xFF) / 255.0f;
}

uint32_t BinaryCursor::ReadCount(std::size_t minBytes)
{
    const uint32_t count = ReadVarint();
    if (minBytes > 0 && count > Remaining() / minBytes)
        Fail("a count of %u does not fit in the %zu bytes left", count, Remaining());
    return count;
}

std::vector<float> BinaryCursor::ReadFloatArray(float factor)
{
    const uint32_t count = ReadCount(4);
    std::vector<float> values(count);
    for (auto& value : values)
        value = factor == 1.0f ? ReadFloat() : ReadFloat() * factor;
    return values;
}

std::vector<int32_t> BinaryCursor::ReadShortArray()
{
    const uint32_t count = ReadCount(2);
    std::vector<int32_t> values(count);
    for (auto& value : values)
    {
        const uint8_t high = ReadByte();
        value = (high << 8) | ReadByte();
    }
    return values;
}

std::vector<int32_t> BinaryCursor::ReadIntArray()
{
    const uint32_t count = ReadCount(1);
    std::vector<int32_t> values(count);
    for (auto& value : values)
        value = static_cast<int32_t>(ReadVarint());
    return values;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
    {
        uint32_t code = c;
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            out.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

namespace
{
std::string RequireName(const OptString& name, const char* what)
{
    if (!name)
        Fail("a %s has no name", what);
    return *name;
}

template<class T>
T* At(const std::vector<std::unique_ptr<T>>& list, uint32_t index, const char* what)
{
    if (index >= list.size())
        Fail("%s index %u names none of the %zu read", what, index, list.size());
    return list[index].get();
}

OptString EmptyAsNull(OptString text, const char* what)
{
    if (!text)
        Fail("the header's %s is missing", what);
    if (text->empty())
        return std::nullopt;
    return text;
}

} // namespace

std::unique_ptr<BinarySkeletonReader> BinarySkeletonReader::Create(std::vector<AtlasTextReader*> atlases)
{
    auto factory = std::make_unique<AtlasAttachmentFactory>(std::move(atlases));
    auto reader = std::make_unique<BinarySkeletonReader>(*factory);
    reader->m_OwnedFactory = std::move(factory);
    return reader;
}

std::unique_ptr<SkeletonDefinition> BinarySkeletonReader::ReadSkeletonData(const std::filesystem::path& path, std::string* error)
{
    std::string bytes;
    if (!ReadSkeletonFile(path, bytes, error))
        return nullptr;
    auto skeleton = ReadSkeletonData(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
    if (skeleton)
        skeleton->Name = path.stem().string();
    return skeleton;
}

std::unique_ptr<SkeletonDefinition> BinarySkeletonReader::ReadSkeletonData(std::span<const uint8_t> bytes, std::string* error)
{
    try
    {
        BinaryCursor in(bytes);
        auto skeleton = std::make_unique<SkeletonDefinition>();
        skeleton->Hash = EmptyAsNull(in.ReadString(), "hash");
        skeleton->Version = EmptyAsNull(in.ReadString(), "version");
        skeleton->Width = in.ReadFloat();
        skeleton->Height = in.ReadFloat();
        const bool nonessential = in.ReadBoolean();
        if (nonessential)
            skeleton->ImagesPath = EmptyAsNull(in.ReadString(), "images path");

        const uint32_t boneCount = in.ReadCount(1 + 1 + 24 + 4);
        skeleton->Bones.reserve(boneCount);
        for (uint32_t i = 0; i < boneCount; ++i)
        {
            auto bone = std::make_unique<BoneDefinition>();
            bone->Name = RequireName(in.ReadString(), "bone");
            const uint32_t parent = in.ReadVarint();
            if (parent != 0)
                bone->Parent = At(skeleton->Bones, parent - 1, "parent bone");
            bone->X = in.ReadFloat() * Scale;
            bone->Y = in.ReadFloat() * Scale;
            bone->XScale = in.ReadFloat();
            bone->YScale = in.ReadFloat();
            bone->Rotation = in.ReadFloat();
            bone->Length = in.ReadFloat() * Scale;
            bone->FlipX = in.ReadBoolean();
            bone->FlipY = in.ReadBoolean();
            bone->InheritScale = in.ReadBoolean();
            bone->InheritRotation = in.ReadBoolean();
            if (nonessential)
                in.ReadInt();
            skeleton->Bones.push_back(std::move(bone));
        }

        const uint32_t ikCount = in.ReadCount(1 + 1 + 1 + 4 + 1);
        skeleton->IkConstraints.reserve(ikCount);
        for (uint32_t i = 0; i < ikCount; ++i)
        {
            auto ik = std::make_unique<IkConstraintDefinition>();
            ik->Name = RequireName(in.ReadString(), "IK constraint");
            const uint32_t bones = in.ReadCount(1);
            ik->Bones.reserve(bones);
            for (uint32_t b = 0; b < bones; ++b)
                ik->Bones.push_back(At(skeleton->Bones, in.ReadVarint(), "IK bone"));
            ik->Target = At(skeleton->Bones, in.ReadVarint(), "IK target bone");
            ik->Mix = in.ReadFloat();
            ik->BendDirection = in.ReadSByte();
            skeleton->IkConstraints.push_back(std::move(ik));
        }

        const uint32_t slotCount = in.ReadCount(1 + 1 + 4 + 1 + 1);
        skeleton->Slots.reserve(slotCount);
        for (uint32_t i = 0; i < slotCount; ++i)
        {
            auto slot = std::make_unique<SlotDefinition>();
            slot->Name = RequireName(in.ReadString(), "slot");
            slot->Bone = At(skeleton->Bones, in.ReadVarint(), "slot bone");
            in.ReadColour(slot->R, slot->G, slot->B, slot->A);
            slot->AttachmentName = in.ReadString();
            slot->BlendMode = static_cast<SlotBlendMode>(in.ReadVarint());
            skeleton->Slots.push_back(std::move(slot));
        }

        std::unique_ptr<SkinDefinition> skin;
        ReadSkin(in, *skeleton, skin, std::string(names::kDefaultSkin), nonessential);
        if (skin)
        {
            skeleton->DefaultSkin = skin.get();
            skeleton->Skins.push_back(std::move(skin));
        }
        const uint32_t skinCount = in.ReadCount(2);
        for (uint32_t i = 0; i < skinCount; ++i)
        {
            const std::string name = RequireName(in.ReadString(), "skin");
            ReadSkin(in, *skeleton, skin, name, nonessential);
            if (skin)
                skeleton->Skins.push_back(std::move(skin));
        }

        const uint32_t eventCount = in.ReadCount(1 + 1 + 4 + 1);
        skeleton->Events.reserve(eventCount);
        for (uint32_t i = 0; i < eventCount; ++i)
        {
            auto event = std::make_unique<EventDefinition>();
            event->Name = RequireName(in.ReadString(), "event");
            event->IntValue = in.ReadSignedVarint();
            event->FloatValue = in.ReadFloat();
            event->StringValue = in.ReadString();
            skeleton->Events.push_back(std::move(event));
        }

        const uint32_t animationCount = in.ReadCount(1 + 6);
        skeleton->Animations.reserve(animationCount);
        for (uint32_t i = 0; i < animationCount; ++i)
            ReadAnimation(RequireName(in.ReadString(), "animation"), in, *skeleton);
        skeleton->TrimLists();
        return skeleton;
    }
    catch (const SkeletonReadError& failure)
    {
        if (error)
            *error = failure.what();
        return nullptr;
    }
}

void BinarySkeletonReader::ReadSkin(BinaryCursor& in, SkeletonDefinition& skeleton, std::unique_ptr<SkinDefinition>& skin, const std::string& name, bool nonessential)
{
    skin.reset();
    const uint32_t slotCount = in.ReadCount(2);
    if (slotCount == 0)
        return;
    skin = std::make_unique<SkinDefinition>(name);
    for (uint32_t s = 0; s < slotCount; ++s)
    {
        const uint32_t slotIndex = in.ReadVarint();
        if (slotIndex >= skeleton.Slots.size())
            Fail("skin '%s': slot index %u names none of the %zu slots", name.c_str(), slotIndex, skeleton.Slots.size());
        const uint32_t attachmentCount = in.ReadCount(3);
        for (uint32_t a = 0; a < attachmentCount; ++a)
        {
            const std::string entryName = RequireName(in.ReadString(), "skin entry");
            auto attachment = ReadAttachment(in, skeleton, *skin, entryName, nonessential);
            if (!attachment)
                Fail("skin '%s': slot %u has no attachment for entry '%s'", name.c_str(), slotIndex, entryName.c_str());
            skin->AddAttachment(static_cast<int32_t>(slotIndex), entryName, std::move(attachment));
        }
    }
}

std::shared_ptr<AttachmentDefinition> BinarySkeletonReader::ReadAttachment(BinaryCursor& in, const SkeletonDefinition& skeleton, const SkinDefinition& skin, const std::string& entryName, bool nonessential)
{
    const std::string name = in.ReadString().value_or(entryName);
    const uint8_t kind = in.ReadByte();
    switch (static_cast<AttachmentKind>(kind))
    {
    case AttachmentKind::Region:
    {
        const std::string path = in.ReadString().value_or(name);
        std::shared_ptr<RegionAttachmentDefinition> region = m_Factory.NewRegion(skin, name, path);
        if (!region)
            return nullptr;
        region->Path = path;
        region->X = in.ReadFloat() * Scale;
        region->Y = in.ReadFloat() * Scale;
        region->XScale = in.ReadFloat();
        region->YScale = in.ReadFloat();
        region->Rotation = in.ReadFloat();
        region->Width = in.ReadFloat() * Scale;
        region->Height = in.ReadFloat() * Scale;
        in.ReadColour(region->R, region->G, region->B, region->A);
        region->UpdateOffset();
        return region;
    }
    case AttachmentKind::BoundingBox:
    {
        std::shared_ptr<BoundingBoxAttachmentDefinition> box = m_Factory.NewBoundingBox(skin, name);
        if (!box)
            return nullptr;
        box->Vertices = std::make_shared<const std::vector<float>>(in.ReadFloatArray(Scale));
        return box;
    }
    case AttachmentKind::Mesh:
    case AttachmentKind::WeightedMesh:
    {
        const std::string path = in.ReadString().value_or(name);
        std::shared_ptr<MeshAttachmentBase> mesh;
        if (kind == static_cast<uint8_t>(AttachmentKind::Mesh))
            mesh = m_Factory.NewMesh(skin, name, path);
        else
            mesh = m_Factory.NewWeightedMesh(skin, name, path);
        if (!mesh)
            return nullptr;
        mesh->Path = path;
        mesh->RegionUVs = std::make_shared<const std::vector<float>>(in.ReadFloatArray(1));
        mesh->Triangles = in.ReadShortArray();
        std::size_t vertexCount;
        if (mesh->Kind == AttachmentKind::Mesh)
        {
            auto& plain = static_cast<MeshAttachmentDefinition&>(*mesh);
            plain.Vertices = std::make_shared<const std::vector<float>>(in.ReadFloatArray(Scale));
            vertexCount = plain.Vertices->size() / 2;
        }
        else
        {
            auto& weighted = static_cast<WeightedMeshAttachmentDefinition&>(*mesh);
            const uint32_t floatCount = in.ReadCount(4);
            vertexCount = 0;
            for (uint32_t used = 0; used < floatCount; ++vertexCount)
            {
                const int32_t influences = SaturatingInt(in.ReadFloat());
                ++used;
                if (influences < 0 || static_cast<uint64_t>(influences) * 4 > floatCount - used)
                    Fail("weighted mesh '%s': %d influences overrun its %u floats", name.c_str(), influences, floatCount);
                weighted.Bones.push_back(influences);
                for (int32_t k = 0; k < influences; ++k)
                {
                    const int32_t bone = SaturatingInt(in.ReadFloat());
                    if (bone < 0 || static_cast<std::size_t>(bone) >= skeleton.Bones.size())
                        Fail("weighted mesh '%s': bone index %d names none of the %zu bones", name.c_str(), bone, skeleton.Bones.size());
                    weighted.Bones.push_back(bone);
                    weighted.Weights.push_back(in.ReadFloat() * Scale);
                    weighted.Weights.push_back(in.ReadFloat() * Scale);
                    weighted.Weights.push_back(in.ReadFloat());
                }
                used += static_cast<uint32_t>(influences) * 4;
            }
        }
        CheckTriangleIndices(mesh->Triangles, vertexCount, name);
        mesh->UpdateUVs();
        in.ReadColour(mesh->R, mesh->G, mesh->B, mesh->A);
        const uint32_t hull = in.ReadVarint();
        if (hull > 0x3FFFFFFF)
            Fail("mesh '%s': hull length %u is too large", name.c_str(), hull);
        mesh->HullLength = static_cast<int32_t>(hull * 2);
        if (nonessential)
        {
            mesh->Edges = in.ReadIntArray();
            mesh->Width = in.ReadFloat() * Scale;
            mesh->Height = in.ReadFloat() * Scale;
        }
        return mesh;
    }
    }
    return nullptr;
}

void BinarySkeletonReader::ReadCurve(BinaryCursor& in, int32_t frame, CurvedChannel& channel)
{
    const uint8_t kind = in.ReadByte();
    if (kind == 1)
        channel.SetStepped(frame);
    else if (kind == 2)
    {
        const float cx1 = in.ReadFloat(), cy1 = in.ReadFloat(), cx2 = in.ReadFloat(), cy2 = in.ReadFloat();
        channel.SetBezier(frame, cx1, cy1, cx2, cy2);
    }
}

void BinarySkeletonReader::ReadAnimation(const std::string& name, BinaryCursor& in, SkeletonDefinition& skeleton)
{
    AnimationBuilder animation(name);
    const uint32_t slotEntries = in.ReadCount(2);
    for (uint32_t e = 0; e < slotEntries; ++e)
    {
        const uint32_t slotIndex = in.ReadVarint();
        if (slotIndex >= skeleton.Slots.size())
            Fail("animation '%s': slot index %u names none of the %zu slots", name.c_str(), slotIndex, skeleton.Slots.size());
        const uint32_t channels = in.ReadCount(2);
        for (uint32_t c = 0; c < channels; ++c)
        {
            const uint8_t type = in.ReadByte();
            if (type != 3 && type != 4)
                Fail("animation '%s': unknown slot channel type %u on slot %u", name.c_str(), type, slotIndex);
            const auto n = static_cast<int32_t>(in.ReadCount(5));
            if (type == 3)
            {
                auto channel = std::make_unique<SlotAttachmentChannel>(n, static_cast<int32_t>(slotIndex));
                for (int32_t i = 0; i < n; ++i)
                {
                    const float time = in.ReadFloat();
                    channel->SetFrame(i, time, in.ReadString());
                }
                animation.Add(std::move(channel));
            }
            else if (type == 4)
            {
                auto channel = std::make_unique<SlotColorChannel>(n, static_cast<int32_t>(slotIndex));
                for (int32_t i = 0; i < n; ++i)
                {
                    const float time = in.ReadFloat();
                    float rgba[4];
                    in.ReadColour(rgba[0], rgba[1], rgba[2], rgba[3]);
                    channel->SetFrame(i, time, rgba);
                    if (i < n - 1)
                        ReadCurve(in, i, *channel);
                }
                animation.Add(std::move(channel));
            }
            else
                Fail("animation '%s': unknown slot channel type %u on slot %u", name.c_str(), type, slotIndex);
        }
    }

    const uint32_t boneEntries = in.ReadCount(2);
    for (uint32_t e = 0; e < boneEntries; ++e)
    {
        const uint32_t boneIndex = in.ReadVarint();
        if (boneIndex >= skeleton.Bones.size())
            Fail("animation '%s': bone index %u names none of the %zu bones", name.c_str(), boneIndex, skeleton.Bones.size());
        const auto target = static_cast<int32_t>(boneIndex);
        const uint32_t channels = in.ReadCount(2);
        for (uint32_t c = 0; c < channels; ++c)
        {
            const uint8_t type = in.ReadByte();
            if (type > 6 || type == 3 || type == 4)
                Fail("animation '%s': unknown bone channel type %u on bone %u", name.c_str(), type, boneIndex);
            const auto n = static_cast<int32_t>(in.ReadCount(5));
            if (type == 0 || type == 1 || type == 2)
            {
                const ChannelKind kind = type == 0 ? ChannelKind::BoneScale : type == 1 ? ChannelKind::BoneRotate : ChannelKind::BoneTranslate;
                auto channel = MakeBoneValueChannel(kind, n, target);
                const float factor = type == 2 ? Scale : 1.0f;
                for (int32_t i = 0; i < n; ++i)
                {
                    const float time = in.ReadFloat();
                    float values[2] = {in.ReadFloat() * factor, 0};
                    if (type != 1)
                        values[1] = in.ReadFloat() * factor;
                    channel->SetFrame(i, time, values);
                    if (i < n - 1)
                        ReadCurve(in, i, *channel);
                }
                animation.Add(std::move(channel));
            }
            else if (type == 5 || type == 6)
            {
                auto channel = MakeBoneFlipChannel(type == 5, n, target);
                for (int32_t i = 0; i < n; ++i)
                {
                    const float time = in.ReadFloat();
                    channel->SetFrame(i, time, in.ReadBoolean());
                }
                animation.Add(std::move(channel));
            }
            else
                Fail("animation '%s': unknown bone channel type %u on bone %u", name.c_str(), type, boneIndex);
        }
    }

    const uint32_t ikEntries = in.ReadCount(2);
    for (uint32_t e = 0; e < ikEntries; ++e)
    {
        const uint32_t ikIndex = in.ReadVarint();
        At(skeleton.IkConstraints, ikIndex, "IK constraint");
        const auto n = static_cast<int32_t>(in.ReadCount(9));
        auto channel = std::make_unique<IkConstraintChannel>(n, static_cast<int32_t>(ikIndex));
        for (int32_t i = 0; i < n; ++i)
        {
            const float time = in.ReadFloat();
            float values[2];
            values[0] = in.ReadFloat();
            values[1] = in.ReadSByte();
            channel->SetFrame(i, time, values);
            if (i < n - 1)
                ReadCurve(in, i, *channel);
        }
        animation.Add(std::move(channel));
    }

    const uint32_t deformSkins = in.ReadCount(2);
    for (uint32_t sk = 0; sk < deformSkins; ++sk)
    {
        const SkinDefinition* skin = At(skeleton.Skins, in.ReadVarint(), "skin");
        const uint32_t slots = in.ReadCount(2);
        for (uint32_t sl = 0; sl < slots; ++sl)
        {
            const uint32_t slotIndex = in.ReadVarint();
            const uint32_t attachments = in.ReadCount(2);
            for (uint32_t a = 0; a < attachments; ++a)
            {
                const std::string attachmentName = in.ReadString().value_or(std::string());
                const AttachmentDefinition* attachment = slotIndex < skeleton.Slots.size() ? skin->GetAttachment(static_cast<int32_t>(slotIndex), attachmentName) : nullptr;
                if (!attachment)
                    Fail("animation '%s': deform attachment '%s' not found in skin '%s'", name.c_str(), attachmentName.c_str(), skin->Name.c_str());
                const int32_t vertexCount = DeformVertexCount(*attachment);
                if (vertexCount < 0)
                    Fail("animation '%s': attachment '%s' cannot be deformed", name.c_str(), attachmentName.c_str());
                const FloatArray* setup = attachment->Kind == AttachmentKind::Mesh ? &static_cast<const MeshAttachmentDefinition*>(attachment)->Vertices : nullptr;
                const auto n = static_cast<int32_t>(in.ReadCount(5));
                auto channel = std::make_unique<MeshDeformChannel>(n, static_cast<int32_t>(slotIndex), attachment);
                for (int32_t i = 0; i < n; ++i)
                {
                    const float time = in.ReadFloat();
                    const uint32_t count = in.ReadCount(4);
                    FloatArray vertices;
                    if (count == 0)
                        vertices = setup ? *setup : std::make_shared<const std::vector<float>>(static_cast<std::size_t>(vertexCount), 0.0f);
                    else
                    {
                        const uint32_t start = in.ReadVarint();
                        if (static_cast<uint64_t>(start) + count > static_cast<uint64_t>(vertexCount))
                            Fail("animation '%s': deform values %u + %u run past %d", name.c_str(), start, count, vertexCount);
                        auto values = std::make_shared<std::vector<float>>(static_cast<std::size_t>(vertexCount), 0.0f);
                        for (uint32_t v = 0; v < count; ++v)
                            (*values)[start + v] = Scale == 1.0f ? in.ReadFloat() : in.ReadFloat() * Scale;
                        if (setup)
                            for (std::size_t v = 0; v < values->size(); ++v)
                                (*values)[v] += (**setup)[v];
                        vertices = std::move(values);
                    }
                    channel->SetFrame(i, time, std::move(vertices));
                    if (i < n - 1)
                        ReadCurve(in, i, *channel);
                }
                animation.Add(std::move(channel));
            }
        }
    }

    const uint32_t drawOrders = in.ReadCount(5);
    if (drawOrders > 0)
    {
        auto channel = std::make_unique<DrawOrderChannel>(static_cast<int32_t>(drawOrders));
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (uint32_t i = 0; i < drawOrders; ++i)
        {
            const uint32_t k = in.ReadCount(2);
            pairs.clear();
            for (uint32_t p = 0; p < k; ++p)
            {
                const auto slot = static_cast<int32_t>(in.ReadVarint());
                pairs.emplace_back(slot, static_cast<int32_t>(in.ReadVarint()));
            }
            auto order = ExpandDrawOrder(static_cast<int32_t>(skeleton.Slots.size()), pairs);
            channel->SetFrame(static_cast<int32_t>(i), in.ReadFloat(), std::move(order));
        }
        animation.Add(std::move(channel));
    }

    const uint32_t eventFrames = in.ReadCount(4 + 1 + 1 + 4 + 1);
    if (eventFrames > 0)
    {
        auto channel = std::make_unique<EventChannel>(static_cast<int32_t>(eventFrames));
        for (uint32_t i = 0; i < eventFrames; ++i)
        {
            const float time = in.ReadFloat();
            EventOccurrence occurrence;
            occurrence.Definition = At(skeleton.Events, in.ReadVarint(), "event");
            occurrence.IntValue = in.ReadSignedVarint();
            occurrence.FloatValue = in.ReadFloat();
            occurrence.StringValue = in.ReadBoolean() ? in.ReadString() : occurrence.Definition->StringValue;
            channel->SetFrame(static_cast<int32_t>(i), time, std::move(occurrence));
        }
        animation.Add(std::move(channel));
    }
    animation.Finish(skeleton);
}
} // namespace skeleton
