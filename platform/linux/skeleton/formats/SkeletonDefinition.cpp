#include "platform/linux/skeleton/formats/SkeletonDefinition.h"

#include "platform/linux/skeleton/formats/AnimationDefinition.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

namespace skeleton
{
bool ReadSkeletonFile(const std::filesystem::path& path, std::string& bytes, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (file)
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad() || !file.is_open())
    {
        if (error)
            *error = "cannot read " + path.string();
        return false;
    }
    return true;
}

void Fail(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    throw SkeletonReadError(buffer);
}

int32_t SaturatingInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void RegionAttachmentDefinition::UpdateOffset()
{
    const AttachmentRegion& r = Region;
    const float originalWidth = r.OriginalWidth > 0 ? static_cast<float>(r.OriginalWidth) : Width;
    const float originalHeight = r.OriginalHeight > 0 ? static_cast<float>(r.OriginalHeight) : Height;
    const float regionWidth = r.OriginalWidth > 0 ? static_cast<float>(r.Width) : Width;
    const float regionHeight = r.OriginalHeight > 0 ? static_cast<float>(r.Height) : Height;
    const float regionScaleX = originalWidth != 0 ? Width / originalWidth * XScale : XScale;
    const float regionScaleY = originalHeight != 0 ? Height / originalHeight * YScale : YScale;
    const float localX = -Width / 2 * XScale + r.OffsetX * regionScaleX;
    const float localY = -Height / 2 * YScale + r.OffsetY * regionScaleY;
    const float localX2 = localX + regionWidth * regionScaleX;
    const float localY2 = localY + regionHeight * regionScaleY;
    const float radians = Rotation * 3.14159265358979f / 180.0f;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    const float corners[4][2] = {{localX, localY}, {localX, localY2}, {localX2, localY2}, {localX2, localY}};
    for (int i = 0; i < 4; ++i)
    {
        Offset[i * 2] = corners[i][0] * cosine - corners[i][1] * sine + X;
        Offset[i * 2 + 1] = corners[i][0] * sine + corners[i][1] * cosine + Y;
    }
    const float quad[8] = {r.U, r.V2, r.U, r.V, r.U2, r.V, r.U2, r.V2};
    for (int i = 0; i < 8; ++i)
        UVs[i] = quad[i];
}

void MeshAttachmentBase::UpdateUVs()
{
    const float width = Region.U2 - Region.U, height = Region.V2 - Region.V;
    const std::size_t count = RegionUVs ? RegionUVs->size() : 0;
    UVs.assign(count, 0.0f);
    for (std::size_t i = 0; i + 1 < count; i += 2)
    {
        const float u = (*RegionUVs)[i], v = (*RegionUVs)[i + 1];
        if (Region.Rotate)
        {
            UVs[i] = Region.U + v * width;
            UVs[i + 1] = Region.V + height - u * height;
        }
        else
        {
            UVs[i] = Region.U + u * width;
            UVs[i + 1] = Region.V + v * height;
        }
    }
}

void CheckTriangleIndices(const std::vector<int32_t>& triangles, std::size_t vertexCount, const std::string& name)
{
    for (int32_t index : triangles)
        if (index < 0 || static_cast<std::size_t>(index) >= vertexCount)
            Fail("mesh '%s': triangle index %d names none of its %zu vertices", name.c_str(), index, vertexCount);
}

int32_t DeformVertexCount(const AttachmentDefinition& attachment)
{
    if (attachment.Kind == AttachmentKind::Mesh)
    {
        const auto& mesh = static_cast<const MeshAttachmentDefinition&>(attachment);
        return mesh.Vertices ? static_cast<int32_t>(mesh.Vertices->size()) : 0;
    }
    if (attachment.Kind == AttachmentKind::WeightedMesh)
        return static_cast<int32_t>(static_cast<const WeightedMeshAttachmentDefinition&>(attachment).Weights.size() / 3 * 2);
    return -1;
}

std::unique_ptr<RegionAttachmentDefinition> PlainAttachmentFactory::NewRegion(const SkinDefinition&, const std::string& name, const std::string& path)
{
    auto attachment = std::make_unique<RegionAttachmentDefinition>(name);
    attachment->Path = path;
    return attachment;
}

std::unique_ptr<MeshAttachmentDefinition> PlainAttachmentFactory::NewMesh(const SkinDefinition&, const std::string& name, const std::string& path)
{
    auto attachment = std::make_unique<MeshAttachmentDefinition>(name);
    attachment->Path = path;
    return attachment;
}

std::unique_ptr<WeightedMeshAttachmentDefinition> PlainAttachmentFactory::NewWeightedMesh(const SkinDefinition&, const std::string& name, const std::string& path)
{
    auto attachment = std::make_unique<WeightedMeshAttachmentDefinition>(name);
    attachment->Path = path;
    return attachment;
}

std::unique_ptr<BoundingBoxAttachmentDefinition> PlainAttachmentFactory::NewBoundingBox(const SkinDefinition&, const std::string& name)
{
    return std::make_unique<BoundingBoxAttachmentDefinition>(name);
}

SkinEntryKey::SkinEntryKey(int32_t slotIndex, std::string name)
    : SlotIndex(slotIndex), AttachmentName(std::move(name)), Hash(std::hash<std::string>()(AttachmentName))
{
}

void SkinDefinition::AddAttachment(int32_t slotIndex, const std::string& name, std::shared_ptr<AttachmentDefinition> attachment)
{
    if (!attachment)
        Fail("skin '%s': attachment '%s' is null", Name.c_str(), name.c_str());
    SkinEntryKey key(slotIndex, name);
    auto found = m_Index.find(key);
    if (found != m_Index.end())
    {
        m_Order[found->second].second = std::move(attachment);
        return;
    }
    m_Index.emplace(key, m_Order.size());
    m_Order.emplace_back(std::move(key), std::move(attachment));
}

AttachmentDefinition* SkinDefinition::GetAttachment(int32_t slotIndex, const std::string& name) const
{
    auto found = m_Index.find(SkinEntryKey(slotIndex, name));
    return found == m_Index.end() ? nullptr : m_Order[found->second].second.get();
}

void SkinDefinition::FindNamesForSlot(int32_t slotIndex, std::vector<std::string>& names) const
{
    for (const auto& entry : m_Order)
        if (entry.first.SlotIndex == slotIndex)
            names.push_back(entry.first.AttachmentName);
}

void SkinDefinition::FindAttachmentsForSlot(int32_t slotIndex, std::vector<AttachmentDefinition*>& attachments) const
{
    for (const auto& entry : m_Order)
        if (entry.first.SlotIndex == slotIndex)
            attachments.push_back(entry.second.get());
}

void SkinDefinition::AttachAll(LiveSkeleton& skeleton, const SkinDefinition& oldSkin) const
{
    for (const auto& entry : oldSkin.m_Order)
    {
        const int32_t slotIndex = entry.first.SlotIndex;
        // Entries of slots the skeleton lacks are kept but never index the live slots.
        if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= skeleton.Slots.size())
            continue;
        LiveSlot& slot = skeleton.Slots[static_cast<std::size_t>(slotIndex)];
        if (slot.Attachment != entry.second.get())
            continue;
        if (AttachmentDefinition* replacement = GetAttachment(slotIndex, entry.first.AttachmentName))
        {
            slot.SetAttachment(replacement, skeleton.Time);
            slot.AttachmentName = entry.first.AttachmentName;
        }
    }
}

SkeletonDefinition::SkeletonDefinition() = default;
SkeletonDefinition::~SkeletonDefinition() = default;

const BoneDefinition* SkeletonDefinition::FindBone(const std::string& name) const
{
    for (const auto& bone : Bones)
        if (bone->Name == name)
            return bone.get();
    return nullptr;
}

int32_t SkeletonDefinition::FindBoneIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < Bones.size(); ++i)
        if (Bones[i]->Name == name)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t SkeletonDefinition::FindSlotIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < Slots.size(); ++i)
        if (Slots[i]->Name == name)
            return static_cast<int32_t>(i);
    return -1;
}

const IkConstraintDefinition* SkeletonDefinition::FindIkConstraint(const std::string& name) const
{
    for (const auto& ik : IkConstraints)
        if (ik->Name == name)
            return ik.get();
    return nullptr;
}

SkinDefinition* SkeletonDefinition::FindSkin(const std::string& name) const
{
    for (const auto& skin : Skins)
        if (skin->Name == name)
            return skin.get();
    return nullptr;
}

const EventDefinition* SkeletonDefinition::FindEvent(const std::string& name) const
{
    for (const auto& event : Events)
        if (event->Name == name)
            return event.get();
    return nullptr;
}

int32_t SkeletonDefinition::IndexOfBone(const BoneDefinition* bone) const
{
    for (std::size_t i = 0; i < Bones.size(); ++i)
        if (Bones[i].get() == bone)
            return static_cast<int32_t>(i);
    return -1;
}

void SkeletonDefinition::TrimLists()
{
    Bones.shrink_to_fit();
    Slots.shrink_to_fit();
    Skins.shrink_to_fit();
    Events.shrink_to_fit();
    Animations.shrink_to_fit();
    IkConstraints.shrink_to_fit();
}

void LiveSlot::SetAttachment(AttachmentDefinition* attachment, float now)
{
    if (attachment == Attachment)
        return;
    Attachment = attachment;
    AttachmentTime = now;
    DeformedVertexCount = 0;
}

LiveSkeleton::LiveSkeleton(std::shared_ptr<const SkeletonDefinition> definition) : m_Definition(std::move(definition))
{
    Slots.resize(m_Definition->Slots.size());
    for (std::size_t i = 0; i < Slots.size(); ++i)
        Slots[i].Definition = m_Definition->Slots[i].get();
}

void LiveSkeleton::SetToSetupAttachments(const SkinDefinition* skin)
{
    for (std::size_t i = 0; i < Slots.size(); ++i)
    {
        LiveSlot& slot = Slots[i];
        slot.AttachmentName = slot.Definition->AttachmentName.value_or(std::string());
        AttachmentDefinition* attachment = nullptr;
        if (slot.Definition->AttachmentName)
        {
            const auto index = static_cast<int32_t>(i);
            if (skin)
                attachment = skin->GetAttachment(index, *slot.Definition->AttachmentName);
            if (!attachment && m_Definition->DefaultSkin)
                attachment = m_Definition->DefaultSkin->GetAttachment(index, *slot.Definition->AttachmentName);
        }
        slot.SetAttachment(attachment, Time);
    }
}
} // namespace skeleton
