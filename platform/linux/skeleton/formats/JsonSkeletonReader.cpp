#include "platform/linux/skeleton/formats/JsonSkeletonReader.h"

#include "platform/linux/skeleton/formats/SkeletonFormatNames.h"
#include "platform/linux/skeleton/formats/SkeletonJsonParser.h"

namespace skeleton
{
namespace
{
using Json = SkeletonJsonValue;
using JType = SkeletonJsonValue::Type;

const char* KeyText(std::string_view key)
{
    // Keys come from the names table, which holds NUL-terminated literals.
    return key.data();
}

const Json& Require(const Json& map, std::string_view key)
{
    const Json* value = map.Find(key);
    if (!value)
        Fail("the entry '%s' is missing", KeyText(key));
    return *value;
}

const Json& ExpectType(const Json& value, JType type, std::string_view key)
{
    if (value.Kind != type)
        Fail("the entry '%s' has the wrong type", KeyText(key));
    return value;
}

const Json* Optional(const Json& map, std::string_view key, JType type)
{
    const Json* value = map.Find(key);
    if (value)
        ExpectType(*value, type, key);
    return value;
}

float GetFloat(const Json& map, std::string_view key, float fallback)
{
    const Json* value = Optional(map, key, JType::Number);
    return value ? value->Number : fallback;
}

int32_t GetInt(const Json& map, std::string_view key, int32_t fallback)
{
    const Json* value = Optional(map, key, JType::Number);
    return value ? SaturatingInt(value->Number) : fallback;
}

bool GetBoolean(const Json& map, std::string_view key, bool fallback)
{
    const Json* value = Optional(map, key, JType::Boolean);
    return value ? value->Boolean : fallback;
}

OptString GetString(const Json& map, std::string_view key, OptString fallback)
{
    const Json* value = map.Find(key);
    if (!value)
        return fallback;
    if (value->Kind == JType::Null)
        return std::nullopt;
    return ExpectType(*value, JType::String, key).String;
}

// A required string entry; null only where the format allows it.
OptString RequiredString(const Json& map, std::string_view key)
{
    const Json& value = Require(map, key);
    if (value.Kind == JType::Null)
        return std::nullopt;
    return ExpectType(value, JType::String, key).String;
}

std::string RequiredName(const Json& map, std::string_view key)
{
    OptString text = RequiredString(map, key);
    if (!text)
        Fail("the entry '%s' is null", KeyText(key));
    return *text;
}

std::vector<float> GetFloatArray(const Json& map, std::string_view key, float factor)
{
    const Json& list = ExpectType(Require(map, key), JType::Array, key);
    std::vector<float> values;
    values.reserve(list.Items.size());
    for (const Json& item : list.Items)
    {
        const float v = ExpectType(item, JType::Number, key).Number;
        values.push_back(factor == 1.0f ? v : v * factor);
    }
    return values;
}

std::vector<int32_t> GetIntArray(const Json& map, std::string_view key)
{
    const Json& list = ExpectType(Require(map, key), JType::Array, key);
    std::vector<int32_t> values;
    values.reserve(list.Items.size());
    for (const Json& item : list.Items)
        values.push_back(SaturatingInt(ExpectType(item, JType::Number, key).Number));
    return values;
}

void ReadColour(const Json& map, std::string_view key, float& r, float& g, float& b, float& a)
{
    const Json* value = Optional(map, key, JType::String);
    if (!value)
        return;
    r = JsonSkeletonReader::ToColor(value->String, 0);
    g = JsonSkeletonReader::ToColor(value->String, 1);
    b = JsonSkeletonReader::ToColor(value->String, 2);
    a = JsonSkeletonReader::ToColor(value->String, 3);
}


int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

float JsonSkeletonReader::ToColor(const std::string& text, int channel)
{
    if (text.size() != 8)
        Fail("the colour '%s' is not 8 hexadecimal digits", text.c_str());
    const int high = HexDigit(text[static_cast<std::size_t>(channel) * 2]);
    const int low = HexDigit(text[static_cast<std::size_t>(channel) * 2 + 1]);
    if (high < 0 || low < 0)
        Fail("the colour '%s' is not hexadecimal", text.c_str());
    return static_cast<float>(high * 16 + low) / 255.0f;
}

std::unique_ptr<JsonSkeletonReader> JsonSkeletonReader::Create(std::vector<AtlasTextReader*> atlases)
{
    auto factory = std::make_unique<AtlasAttachmentFactory>(std::move(atlases));
    auto reader = std::make_unique<JsonSkeletonReader>(*factory);
    reader->m_OwnedFactory = std::move(factory);
    return reader;
}

std::unique_ptr<SkeletonDefinition> JsonSkeletonReader::ReadSkeletonData(std::string_view text, std::string* error)
{
    SkeletonJsonValue root;
    std::string reason;
    if (!ParseSkeletonJson(text, root, reason))
    {
        if (error)
            *error = reason;
        return nullptr;
    }
    return ReadSkeletonData(root, error);
}

std::unique_ptr<SkeletonDefinition> JsonSkeletonReader::ReadSkeletonData(const std::filesystem::path& path, std::string* error)
{
    std::string text;
    if (!ReadSkeletonFile(path, text, error))
        return nullptr;
    auto skeleton = ReadSkeletonData(std::string_view(text), error);
    if (skeleton)
        skeleton->Name = path.stem().string();
    return skeleton;
}

std::unique_ptr<SkeletonDefinition> JsonSkeletonReader::ReadSkeletonData(const SkeletonJsonValue& root, std::string* error)
{
    try
    {
        if (root.Kind != JType::Object)
            Fail("the skeleton JSON is invalid");
        auto skeleton = std::make_unique<SkeletonDefinition>();
        if (const Json* section = Optional(root, names::kSkeleton, JType::Object))
        {
            skeleton->Hash = RequiredString(*section, names::kHash);
            skeleton->Version = RequiredString(*section, names::kVersion);
            skeleton->Width = GetFloat(*section, names::kWidth, 0);
            skeleton->Height = GetFloat(*section, names::kHeight, 0);
        }

        for (const Json& map : ExpectType(Require(root, names::kBones), JType::Array, names::kBones).Items)
        {
            ExpectType(map, JType::Object, names::kBones);
            auto bone = std::make_unique<BoneDefinition>();
            if (OptString parent = GetString(map, names::kParent, std::nullopt))
            {
                bone->Parent = skeleton->FindBone(*parent);
                if (!bone->Parent)
                    Fail("parent bone not found: %s", parent->c_str());
            }
            bone->Name = RequiredName(map, names::kName);
            bone->Length = GetFloat(map, names::kLength, 0) * Scale;
            bone->X = GetFloat(map, names::kX, 0) * Scale;
            bone->Y = GetFloat(map, names::kY, 0) * Scale;
            bone->Rotation = GetFloat(map, names::kRotation, 0);
            bone->XScale = GetFloat(map, names::kScaleX, 1);
            bone->YScale = GetFloat(map, names::kScaleY, 1);
            bone->FlipX = GetBoolean(map, names::kFlipX, false);
            bone->FlipY = GetBoolean(map, names::kFlipY, false);
            bone->InheritScale = GetBoolean(map, names::kInheritScale, true);
            bone->InheritRotation = GetBoolean(map, names::kInheritRotation, true);
            skeleton->Bones.push_back(std::move(bone));
        }

        if (const Json* list = Optional(root, names::kIk, JType::Array))
            for (const Json& map : list->Items)
            {
                ExpectType(map, JType::Object, names::kIk);
                auto ik = std::make_unique<IkConstraintDefinition>();
                ik->Name = RequiredName(map, names::kName);
                for (const Json& boneName : ExpectType(Require(map, names::kBones), JType::Array, names::kBones).Items)
                {
                    const std::string& text = ExpectType(boneName, JType::String, names::kBones).String;
                    const BoneDefinition* bone = skeleton->FindBone(text);
                    if (!bone)
                        Fail("IK bone not found: %s", text.c_str());
                    ik->Bones.push_back(bone);
                }
                const std::string target = RequiredName(map, names::kTarget);
                ik->Target = skeleton->FindBone(target);
                if (!ik->Target)
                    Fail("target bone not found: %s", target.c_str());
                ik->BendDirection = GetBoolean(map, names::kBendPositive, true) ? 1 : -1;
                ik->Mix = GetFloat(map, names::kMix, 1);
                skeleton->IkConstraints.push_back(std::move(ik));
            }

        if (const Json* list = Optional(root, names::kSlots, JType::Array))
            for (const Json& map : list->Items)
            {
                ExpectType(map, JType::Object, names::kSlots);
                auto slot = std::make_unique<SlotDefinition>();
                slot->Name = RequiredName(map, names::kName);
                const std::string boneName = RequiredName(map, names::kBone);
                slot->Bone = skeleton->FindBone(boneName);
                if (!slot->Bone)
                    Fail("slot bone not found: %s", boneName.c_str());
                ReadColour(map, names::kColor, slot->R, slot->G, slot->B, slot->A);
                slot->AttachmentName = GetString(map, names::kAttachment, std::nullopt);
                if (const Json* blend = Optional(map, names::kBlend, JType::String))
                {
                    const int mode = names::IndexOf(names::kBlendModes, blend->String);
                    if (mode < 0)
                        Fail("unknown blend mode: %s", blend->String.c_str());
                    slot->BlendMode = static_cast<SlotBlendMode>(mode);
                }
                skeleton->Slots.push_back(std::move(slot));
            }

        if (const Json* skins = Optional(root, names::kSkins, JType::Object))
            for (const auto& [skinName, slotsMap] : skins->Members)
            {
                ExpectType(slotsMap, JType::Object, names::kSkins);
                auto skin = std::make_unique<SkinDefinition>(skinName);
                for (const auto& [slotName, entries] : slotsMap.Members)
                {
                    ExpectType(entries, JType::Object, names::kSkins);
                    const int32_t slotIndex = skeleton->FindSlotIndex(slotName);
                    for (const auto& [entryName, attachmentMap] : entries.Members)
                    {
                        ExpectType(attachmentMap, JType::Object, names::kSkins);
                        if (auto attachment = ReadAttachment(attachmentMap, *skeleton, *skin, entryName))
                            skin->AddAttachment(slotIndex, entryName, std::move(attachment));
                    }
                }
                if (skin->Name == names::kDefaultSkin)
                    skeleton->DefaultSkin = skin.get();
                skeleton->Skins.push_back(std::move(skin));
            }

        if (const Json* events = Optional(root, names::kEvents, JType::Object))
            for (const auto& [eventName, map] : events->Members)
            {
                ExpectType(map, JType::Object, names::kEvents);
                auto event = std::make_unique<EventDefinition>();
                event->Name = eventName;
                event->IntValue = GetInt(map, names::kInt, 0);
                event->FloatValue = GetFloat(map, names::kFloat, 0);
                event->StringValue = GetString(map, names::kString, std::nullopt);
                skeleton->Events.push_back(std::move(event));
            }

        if (const Json* animations = Optional(root, names::kAnimations, JType::Object))
            for (const auto& [animationName, map] : animations->Members)
                ReadAnimation(animationName, ExpectType(map, JType::Object, names::kAnimations), *skeleton);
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

std::shared_ptr<AttachmentDefinition> JsonSkeletonReader::ReadAttachment(const SkeletonJsonValue& map, const SkeletonDefinition& skeleton, const SkinDefinition& skin, const std::string& entryName)
{
    const std::string name = GetString(map, names::kName, entryName).value_or(entryName);
    AttachmentKind kind = AttachmentKind::Region;
    if (const Json* type = Optional(map, names::kType, JType::String))
    {
        const int index = names::IndexOf(names::kAttachmentKinds, type->String);
        if (index < 0)
            Fail("unknown attachment type: %s", type->String.c_str());
        kind = static_cast<AttachmentKind>(index);
    }
    const std::string path = GetString(map, names::kPath, name).value_or(name);
    switch (kind)
    {
    case AttachmentKind::Region:
    {
        std::shared_ptr<RegionAttachmentDefinition> region = m_Factory.NewRegion(skin, name, path);
        if (!region)
            return nullptr;
        region->Path = path;
        region->X = GetFloat(map, names::kX, 0) * Scale;
        region->Y = GetFloat(map, names::kY, 0) * Scale;
        region->XScale = GetFloat(map, names::kScaleX, 1);
        region->YScale = GetFloat(map, names::kScaleY, 1);
        region->Rotation = GetFloat(map, names::kRotation, 0);
        region->Width = GetFloat(map, names::kWidth, 32) * Scale;
        region->Height = GetFloat(map, names::kHeight, 32) * Scale;
        region->UpdateOffset();
        ReadColour(map, names::kColor, region->R, region->G, region->B, region->A);
        return region;
    }
    case AttachmentKind::BoundingBox:
    {
        std::shared_ptr<BoundingBoxAttachmentDefinition> box = m_Factory.NewBoundingBox(skin, name);
        if (!box)
            return nullptr;
        box->Vertices = std::make_shared<const std::vector<float>>(GetFloatArray(map, names::kVertices, Scale));
        return box;
    }
    case AttachmentKind::Mesh:
    case AttachmentKind::WeightedMesh:
    {
        std::shared_ptr<MeshAttachmentBase> mesh;
        std::size_t vertexCount = 0;
        if (kind == AttachmentKind::Mesh)
        {
            auto plain = std::shared_ptr<MeshAttachmentDefinition>(m_Factory.NewMesh(skin, name, path));
            if (!plain)
                return nullptr;
            plain->Vertices = std::make_shared<const std::vector<float>>(GetFloatArray(map, names::kVertices, Scale));
            vertexCount = plain->Vertices->size() / 2;
            mesh = plain;
        }
        else
        {
            auto weighted = std::shared_ptr<WeightedMeshAttachmentDefinition>(m_Factory.NewWeightedMesh(skin, name, path));
            if (!weighted)
                return nullptr;
            const std::vector<float> vertices = GetFloatArray(map, names::kVertices, 1);
            std::size_t i = 0;
            while (i < vertices.size())
            {
                const int32_t influences = SaturatingInt(vertices[i++]);
                if (influences < 0 || static_cast<uint64_t>(influences) * 4 > vertices.size() - i)
                    Fail("weighted mesh '%s': %d influences overrun its vertices", name.c_str(), influences);
                weighted->Bones.push_back(influences);
                for (int32_t k = 0; k < influences; ++k, i += 4)
                {
                    const int32_t bone = SaturatingInt(vertices[i]);
                    if (bone < 0 || static_cast<std::size_t>(bone) >= skeleton.Bones.size())
                        Fail("weighted mesh '%s': bone index %d names none of the %zu bones", name.c_str(), bone, skeleton.Bones.size());
                    weighted->Bones.push_back(bone);
                    weighted->Weights.push_back(vertices[i + 1] * Scale);
                    weighted->Weights.push_back(vertices[i + 2] * Scale);
                    weighted->Weights.push_back(vertices[i + 3]);
                }
                ++vertexCount;
            }
            mesh = weighted;
        }
        mesh->Path = path;
        mesh->Triangles = GetIntArray(map, names::kTriangles);
        CheckTriangleIndices(mesh->Triangles, vertexCount, name);
        mesh->RegionUVs = std::make_shared<const std::vector<float>>(GetFloatArray(map, names::kUvs, 1));
        mesh->UpdateUVs();
        ReadColour(map, names::kColor, mesh->R, mesh->G, mesh->B, mesh->A);
        const int32_t hull = GetInt(map, names::kHull, 0);
        if (hull < 0 || hull > 0x3FFFFFFF)
            Fail("mesh '%s': hull length %d is out of range", name.c_str(), hull);
        mesh->HullLength = hull * 2;
        if (map.Find(names::kEdges))
            mesh->Edges = GetIntArray(map, names::kEdges);
        mesh->Width = static_cast<float>(GetInt(map, names::kWidth, 0)) * Scale;
        mesh->Height = static_cast<float>(GetInt(map, names::kHeight, 0)) * Scale;
        return mesh;
    }
    }
    return nullptr;
}

void JsonSkeletonReader::ReadCurve(CurvedChannel& channel, int32_t frame, const SkeletonJsonValue& frameMap)
{
    const Json* curve = frameMap.Find(names::kCurve);
    if (!curve)
        return;
    if (curve->Kind == JType::Null)
        Fail("a curve is null");
    if (curve->Kind == JType::String && curve->String == names::kStepped)
        channel.SetStepped(frame);
    else if (curve->Kind == JType::Array)
    {
        if (curve->Items.size() < 4)
            Fail("a curve list has %zu of its 4 values", curve->Items.size());
        float c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = ExpectType(curve->Items[static_cast<std::size_t>(i)], JType::Number, names::kCurve).Number;
        channel.SetBezier(frame, c[0], c[1], c[2], c[3]);
    }
    else if (frame >= static_cast<int32_t>(channel.Curves.size()))
        Fail("a curve on the last frame");
}

void JsonSkeletonReader::ReadAnimation(const std::string& name, const SkeletonJsonValue& map, SkeletonDefinition& skeleton)
{
    AnimationBuilder animation(name);
    auto frames = [](const Json& list, std::string_view what) -> const std::vector<Json>& {
        const auto& items = ExpectType(list, JType::Array, what).Items;
        for (const Json& item : items)
            ExpectType(item, JType::Object, what);
        return items;
    };
    auto time = [](const Json& frame) { return ExpectType(Require(frame, names::kTime), JType::Number, names::kTime).Number; };

    if (const Json* slots = Optional(map, names::kSlots, JType::Object))
        for (const auto& [slotName, channels] : slots->Members)
        {
            const int32_t slotIndex = skeleton.FindSlotIndex(slotName);
            if (slotIndex < 0)
                Fail("slot not found: %s", slotName.c_str());
            for (const auto& [channelName, list] : ExpectType(channels, JType::Object, names::kSlots).Members)
            {
                const auto& items = frames(list, names::kSlots);
                const auto n = static_cast<int32_t>(items.size());
                if (channelName == names::kColor)
                {
                    auto channel = std::make_unique<SlotColorChannel>(n, slotIndex);
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const Json& frame = items[static_cast<std::size_t>(i)];
                        const std::string& text = ExpectType(Require(frame, names::kColor), JType::String, names::kColor).String;
                        const float rgba[4] = {ToColor(text, 0), ToColor(text, 1), ToColor(text, 2), ToColor(text, 3)};
                        channel->SetFrame(i, time(frame), rgba);
                        ReadCurve(*channel, i, frame);
                    }
                    animation.Add(std::move(channel));
                }
                else if (channelName == names::kAttachmentChannel)
                {
                    auto channel = std::make_unique<SlotAttachmentChannel>(n, slotIndex);
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const Json& frame = items[static_cast<std::size_t>(i)];
                        channel->SetFrame(i, time(frame), RequiredString(frame, names::kName));
                    }
                    animation.Add(std::move(channel));
                }
                else
                    Fail("invalid timeline type for a slot: %s (%s)", channelName.c_str(), slotName.c_str());
            }
        }

    if (const Json* bones = Optional(map, names::kBones, JType::Object))
        for (const auto& [boneName, channels] : bones->Members)
        {
            const int32_t boneIndex = skeleton.FindBoneIndex(boneName);
            if (boneIndex < 0)
                Fail("bone not found: %s", boneName.c_str());
            for (const auto& [channelName, list] : ExpectType(channels, JType::Object, names::kBones).Members)
            {
                const auto& items = frames(list, names::kBones);
                const auto n = static_cast<int32_t>(items.size());
                if (channelName == names::kRotate)
                {
                    auto channel = std::make_unique<BoneRotateChannel>(n, boneIndex);
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const Json& frame = items[static_cast<std::size_t>(i)];
                        const float angle = ExpectType(Require(frame, names::kAngle), JType::Number, names::kAngle).Number;
                        channel->SetFrame(i, time(frame), &angle);
                        ReadCurve(*channel, i, frame);
                    }
                    animation.Add(std::move(channel));
                }
                else if (channelName == names::kTranslate || channelName == names::kScale)
                {
                    const bool translate = channelName == names::kTranslate;
                    const float factor = translate ? Scale : 1.0f;
                    auto channel = MakeBoneValueChannel(translate ? ChannelKind::BoneTranslate : ChannelKind::BoneScale, n, boneIndex);
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const Json& frame = items[static_cast<std::size_t>(i)];
                        const float values[2] = {GetFloat(frame, names::kX, 0) * factor, GetFloat(frame, names::kY, 0) * factor};
                        channel->SetFrame(i, time(frame), values);
                        ReadCurve(*channel, i, frame);
                    }
                    animation.Add(std::move(channel));
                }
                else if (channelName == names::kFlipXChannel || channelName == names::kFlipYChannel)
                {
                    const bool x = channelName == names::kFlipXChannel;
                    auto channel = MakeBoneFlipChannel(x, n, boneIndex);
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const Json& frame = items[static_cast<std::size_t>(i)];
                        channel->SetFrame(i, time(frame), GetBoolean(frame, x ? names::kX : names::kY, false));
                    }
                    animation.Add(std::move(channel));
                }
                else
                    Fail("invalid timeline type for a bone: %s (%s)", channelName.c_str(), boneName.c_str());
            }
        }

    if (const Json* iks = Optional(map, names::kIk, JType::Object))
        for (const auto& [ikName, list] : iks->Members)
        {
            const IkConstraintDefinition* ik = skeleton.FindIkConstraint(ikName);
            if (!ik)
                Fail("IK constraint not found: %s", ikName.c_str());
            int32_t index = 0;
            while (skeleton.IkConstraints[static_cast<std::size_t>(index)].get() != ik)
                ++index;
            const auto& items = frames(list, names::kIk);
            const auto n = static_cast<int32_t>(items.size());
            auto channel = std::make_unique<IkConstraintChannel>(n, index);
            for (int32_t i = 0; i < n; ++i)
            {
                const Json& frame = items[static_cast<std::size_t>(i)];
                const float values[2] = {GetFloat(frame, names::kMix, 1), GetBoolean(frame, names::kBendPositive, true) ? 1.0f : -1.0f};
                channel->SetFrame(i, time(frame), values);
                ReadCurve(*channel, i, frame);
            }
            animation.Add(std::move(channel));
        }

    if (const Json* deforms = Optional(map, names::kFfd, JType::Object))
        for (const auto& [skinName, slotsMap] : deforms->Members)
        {
            const SkinDefinition* skin = skeleton.FindSkin(skinName);
            if (!skin)
                Fail("skin not found: %s", skinName.c_str());
            for (const auto& [slotName, attachments] : ExpectType(slotsMap, JType::Object, names::kFfd).Members)
            {
                const int32_t slotIndex = skeleton.FindSlotIndex(slotName);
                for (const auto& [attachmentName, list] : ExpectType(attachments, JType::Object, names::kFfd).Members)
                {
                    const AttachmentDefinition* attachment = slotIndex >= 0 ? skin->GetAttachment(slotIndex, attachmentName) : nullptr;
                    if (!attachment)
                        Fail("deform attachment not found: %s", attachmentName.c_str());
                    const int32_t vertexCount = DeformVertexCount(*attachment);
                    if (vertexCount < 0)
                        Fail("attachment '%s' cannot be deformed", attachmentName.c_str());
                    const FloatArray* setup = attachment->Kind == AttachmentKind::Mesh ? &static_cast<const MeshAttachmentDefinition*>(attachment)->Vertices : nullptr;
                    const auto& items = frames(list, names::kFfd);
                    const auto n = static_cast<int32_t>(items.size());
                    auto channel = std::make_unique<MeshDeformChannel>(n, slotIndex, attachment);
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const Json& frame = items[static_cast<std::size_t>(i)];
                        FloatArray vertices;
                        if (const Json* values = Optional(frame, names::kVertices, JType::Array))
                        {
                            const int32_t start = GetInt(frame, names::kOffset, 0);
                            if (start < 0 || static_cast<uint64_t>(start) + values->Items.size() > static_cast<uint64_t>(vertexCount))
                                Fail("deform values %d + %zu run past %d", start, values->Items.size(), vertexCount);
                            auto array = std::make_shared<std::vector<float>>(static_cast<std::size_t>(vertexCount), 0.0f);
                            for (std::size_t j = 0; j < values->Items.size(); ++j)
                            {
                                const float v = ExpectType(values->Items[j], JType::Number, names::kVertices).Number;
                                (*array)[static_cast<std::size_t>(start) + j] = Scale == 1.0f ? v : v * Scale;
                            }
                            if (setup)
                                for (std::size_t v = 0; v < array->size(); ++v)
                                    (*array)[v] += (**setup)[v];
                            vertices = std::move(array);
                        }
                        else
                            vertices = setup ? *setup : std::make_shared<const std::vector<float>>(static_cast<std::size_t>(vertexCount), 0.0f);
                        channel->SetFrame(i, time(frame), std::move(vertices));
                        ReadCurve(*channel, i, frame);
                    }
                    animation.Add(std::move(channel));
                }
            }
        }

    const Json* drawOrder = map.Find(names::kDrawOrder);
    if (!drawOrder)
        drawOrder = map.Find(names::kDrawOrderOld);
    if (drawOrder)
    {
        const auto& items = frames(*drawOrder, names::kDrawOrder);
        auto channel = std::make_unique<DrawOrderChannel>(static_cast<int32_t>(items.size()));
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            const Json& frame = items[i];
            std::optional<std::vector<int32_t>> order;
            if (const Json* offsets = Optional(frame, names::kOffsets, JType::Array))
            {
                pairs.clear();
                for (const Json& pair : offsets->Items)
                {
                    ExpectType(pair, JType::Object, names::kOffsets);
                    const std::string slotName = RequiredName(pair, names::kSlot);
                    const int32_t slotIndex = skeleton.FindSlotIndex(slotName);
                    if (slotIndex < 0)
                        Fail("slot not found: %s", slotName.c_str());
                    pairs.emplace_back(slotIndex, SaturatingInt(ExpectType(Require(pair, names::kOffset), JType::Number, names::kOffset).Number));
                }
                order = ExpandDrawOrder(static_cast<int32_t>(skeleton.Slots.size()), pairs);
            }
            channel->SetFrame(static_cast<int32_t>(i), time(frame), std::move(order));
        }
        animation.Add(std::move(channel));
    }

    if (const Json* events = map.Find(names::kEvents))
    {
        const auto& items = frames(*events, names::kEvents);
        auto channel = std::make_unique<EventChannel>(static_cast<int32_t>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            const Json& frame = items[i];
            const std::string eventName = RequiredName(frame, names::kName);
            const EventDefinition* definition = skeleton.FindEvent(eventName);
            if (!definition)
                Fail("event not found: %s", eventName.c_str());
            EventOccurrence occurrence;
            occurrence.Definition = definition;
            occurrence.IntValue = GetInt(frame, names::kInt, definition->IntValue);
            occurrence.FloatValue = GetFloat(frame, names::kFloat, definition->FloatValue);
            occurrence.StringValue = GetString(frame, names::kString, definition->StringValue);
            channel->SetFrame(static_cast<int32_t>(i), time(frame), std::move(occurrence));
        }
        animation.Add(std::move(channel));
    }
    animation.Finish(skeleton);
}
} // namespace skeleton
