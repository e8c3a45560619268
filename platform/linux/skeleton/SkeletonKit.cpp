#include "platform/linux/skeleton/SkeletonKit.h"

#include <cmath>
#include <string>
#include "api/core/Debug.h"
#include "api/core/Mesh.h"
#include "api/core/Time.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace Spine
{
namespace
{
std::string NameOf(RederEngine::Object* object)
{
    if (!RederEngine::Object::OperatorBool(object))
        return std::string();
    Ref<System::String> name = object->get_name();
    return name.Get() != nullptr ? name->ToUtf8() : std::string();
}

void LogError(const std::string& message)
{
    RederEngine::Debug::LogError(Str(message.c_str()));
}
} // namespace

skeleton::AtlasTextReader* AtlasAsset::GetAtlas()
{
    if (m_Kit != nullptr)
        return (*m_Kit)->GetAtlas();
    if (!RederEngine::Object::OperatorBool(atlasFile))
    {
        LogError("Atlas file not set for atlas asset: " + NameOf(this));
        return nullptr;
    }
    m_Kit = new std::shared_ptr<skeleton::AtlasAsset>(std::make_shared<skeleton::AtlasAsset>());
    skeleton::AtlasAsset& kit = **m_Kit;
    kit.Name = NameOf(this);
    Ref<System::String> text = atlasFile->get_text();
    kit.AtlasText = text.Get() != nullptr ? text->ToUtf8() : std::string();
    if (materials.Get() != nullptr)
        for (const Ref<RederEngine::Material>& material : *materials)
        {
            if (!RederEngine::Object::OperatorBool(material))
                continue;
            Ref<RederEngine::Texture> texture = material->GetTexture(Str("_MainTex"));
            if (!RederEngine::Object::OperatorBool(texture))
                continue;
            kit.Materials.push_back({NameOf(texture.Get()), texture->get_width(), texture->get_height()});
        }
    return kit.GetAtlas();
}

// The next read starts from the asset's current text and materials; skeleton data read through
// the old atlas keeps it until that data goes.
void AtlasAsset::Clear()
{
    delete m_Kit;
    m_Kit = nullptr;
}

int32_t AtlasAsset::get_RegionCount()
{
    skeleton::AtlasTextReader* atlas = GetAtlas();
    return atlas != nullptr ? static_cast<int32_t>(atlas->Regions().size()) : 0;
}

void AtlasAsset::Finalize()
{
    Clear();
}

std::shared_ptr<const skeleton::SkeletonDefinition> SkeletonDataAsset::GetSkeletonData()
{
    if (m_Kit != nullptr && m_Kit->IsRead())
        return m_Kit->GetSkeletonData();
    // A failed read keeps nothing: the next one reads the asset and its atlases as they are now.
    Clear();
    if (!RederEngine::Object::OperatorBool(skeletonJSON))
    {
        LogError("Skeleton JSON file not set for skeleton data asset: " + NameOf(this));
        return nullptr;
    }
    m_Kit = new skeleton::SkeletonDataAsset();
    // The reader is chosen by the data asset's own name.
    m_Kit->Name = NameOf(skeletonJSON.Get());
    m_Kit->Scale = scale;
    if (Ref<System::Array<uint8_t>> bytes = skeletonJSON->get_bytes(); bytes.Get() != nullptr)
        m_Kit->Data.assign(bytes->begin(), bytes->end());
    if (atlasAssets.Get() != nullptr)
        for (const Ref<AtlasAsset>& atlas : *atlasAssets)
            if (RederEngine::Object::OperatorBool(atlas) && atlas->GetAtlas() != nullptr)
                m_Kit->AtlasAssets.push_back(*atlas->m_Kit);
    return m_Kit->GetSkeletonData();
}

void SkeletonDataAsset::Clear()
{
    delete m_Kit;
    m_Kit = nullptr;
}

void SkeletonDataAsset::Finalize()
{
    Clear();
}

bool SkeletonAnimation::Initialize()
{
    if (m_Pose != nullptr)
        return true;
    if (!RederEngine::Object::OperatorBool(skeletonDataAsset))
        return false;
    std::shared_ptr<const skeleton::SkeletonDefinition> data = skeletonDataAsset->GetSkeletonData();
    if (!data)
        return false;
    m_Pose = new skeleton::SkeletonPose(std::move(data));
    m_Pose->SetToSetupPose(nullptr);
    if (AnimationName.Get() != nullptr && AnimationName->get_Length() > 0)
        SetAnimation(AnimationName, loop);
    Pose();
    return true;
}

const skeleton::AnimationDefinition* SkeletonAnimation::FindAnimation(const std::string& name) const
{
    for (const auto& animation : m_Pose->Definition().Animations)
        if (animation->Name == name)
            return animation.get();
    return nullptr;
}

Ref<TrackEntry> SkeletonAnimation::SetAnimation(Ref<System::String> name, bool loops)
{
    if (m_Pose == nullptr || name.Get() == nullptr)
        return nullptr;
    const skeleton::AnimationDefinition* animation = FindAnimation(name->ToUtf8());
    if (animation == nullptr)
    {
        LogError("Animation not found: " + name->ToUtf8());
        return nullptr;
    }
    m_Track = New<TrackEntry>();
    m_Track->animationName = name;
    m_Track->animationLength = animation->Duration;
    m_Track->Loop = loops;
    m_Pose->SetToSetupPose(nullptr);
    Pose();
    return m_Track;
}

Ref<TrackEntry> SkeletonAnimation::GetCurrent(int32_t track)
{
    return track == 0 ? m_Track : nullptr;
}

void SkeletonAnimation::Restart()
{
    if (m_Track.Get() == nullptr)
        return;
    m_Track->Time = 0;
    Pose();
}

void SkeletonAnimation::Update()
{
    if (m_Pose == nullptr || m_Track.Get() == nullptr)
        return;
    const float step = RederEngine::Time::get_deltaTime() * timeScale * m_Track->TimeScale;
    m_Track->Time += step;
    m_Pose->Live().Time += step;
    Pose();
}

void SkeletonAnimation::Pose()
{
    if (m_Pose == nullptr)
        return;
    if (m_Track.Get() != nullptr)
        if (const skeleton::AnimationDefinition* animation = FindAnimation(m_Track->animationName->ToUtf8()))
        {
            const float time = m_Track->Loop ? m_Track->Time : std::fmin(m_Track->Time, animation->Duration);
            m_Pose->Apply(*animation, time, m_Track->Loop);
        }
    m_Pose->UpdateWorldTransform();
}

void SkeletonAnimation::LateUpdate()
{
    DrawMesh();
}

// One quad per slot that shows a region attachment, in slot order; a mesh only when the object
// has a filter to show it.
void SkeletonAnimation::DrawMesh()
{
    if (m_Pose == nullptr)
        return;
    Ref<RederEngine::MeshFilter> filter = GetComponent<RederEngine::MeshFilter>();
    if (!RederEngine::Object::OperatorBool(filter))
        return;
    std::vector<float> corners, uvs;
    for (int32_t slot = 0; slot < get_SlotCount(); ++slot)
    {
        float quad[8];
        if (!m_Pose->RegionCorners(slot, quad))
            continue;
        corners.insert(corners.end(), quad, quad + 8);
        const auto& region = static_cast<const skeleton::RegionAttachmentDefinition&>(*m_Pose->Live().Slots[static_cast<std::size_t>(slot)].Attachment);
        uvs.insert(uvs.end(), region.UVs, region.UVs + 8);
    }
    const int32_t quads = static_cast<int32_t>(corners.size() / 8);
    Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(quads * 4);
    Ref<System::Array<Vector2>> uv = System::Array<Vector2>::New(quads * 4);
    Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(quads * 6);
    for (int32_t q = 0; q < quads; ++q)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            const std::size_t at = static_cast<std::size_t>(q * 8 + i * 2);
            (*vertices)[q * 4 + i] = {corners[at], corners[at + 1], 0.0f};
            (*uv)[q * 4 + i] = {uvs[at], uvs[at + 1]};
        }
        const int32_t order[] = {0, 1, 2, 2, 3, 0};
        for (int32_t i = 0; i < 6; ++i)
            (*triangles)[q * 6 + i] = q * 4 + order[i];
    }
    if (!RederEngine::Object::OperatorBool(m_Mesh))
    {
        m_Mesh = New<RederEngine::Mesh>();
        m_Mesh->MarkDynamic();
        filter->set_sharedMesh(m_Mesh);
    }
    m_Mesh->Clear();
    m_Mesh->set_vertices(vertices);
    m_Mesh->set_uv(uv);
    m_Mesh->set_triangles(triangles);
    m_Mesh->RecalculateBounds();
}

void SkeletonAnimation::OnDestroy()
{
    delete m_Pose;
    m_Pose = nullptr;
}

Ref<System::String> SkeletonAnimation::GetSlotAttachmentName(int32_t slotIndex)
{
    if (m_Pose == nullptr)
        return nullptr;
    const std::string* name = m_Pose->SlotAttachmentName(slotIndex);
    return name != nullptr ? Str(name->c_str()) : nullptr;
}

bool SkeletonAnimation::GetBoneWorld(Ref<System::String> bone, Vector2& position, float& rotation)
{
    if (m_Pose == nullptr || bone.Get() == nullptr)
        return false;
    const int32_t index = m_Pose->Definition().FindBoneIndex(bone->ToUtf8());
    if (index < 0)
        return false;
    const skeleton::BonePose& pose = m_Pose->Bones()[static_cast<std::size_t>(index)];
    position = {pose.WorldX, pose.WorldY};
    rotation = pose.WorldRotation;
    return true;
}

int32_t SkeletonAnimation::get_SlotCount()
{
    return m_Pose != nullptr ? static_cast<int32_t>(m_Pose->Live().Slots.size()) : 0;
}
} // namespace Spine

REDER_CLASS_BEGIN(ISkeletonSlots, "", "ISkeletonSlots")
    REDER_METHOD(GetSlotAttachmentName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Spine::AtlasAsset, "Spine", "AtlasAsset")
    REDER_FIELD(atlasFile);
    REDER_FIELD(materials);
    REDER_METHOD(Clear);
    REDER_METHOD(get_RegionCount);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Spine::SkeletonDataAsset, "Spine", "SkeletonDataAsset")
    REDER_FIELD(atlasAssets);
    REDER_FIELD(scale);
    REDER_FIELD(skeletonJSON);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Clear);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Spine::TrackEntry, "Spine", "TrackEntry")
    REDER_FIELD_ACCESS(animationName, kFieldPrivate);
    REDER_FIELD_ACCESS(animationLength, kFieldPrivate);
    REDER_FIELD(Time);
    REDER_FIELD(TimeScale);
    REDER_FIELD(Loop);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Time);
    REDER_METHOD(set_Time);
    REDER_METHOD(get_TimeScale);
    REDER_METHOD(set_TimeScale);
    REDER_METHOD(get_AnimationName);
    REDER_METHOD(get_AnimationLength);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Spine::SkeletonAnimation, "Spine", "SkeletonAnimation")
    REDER_IMPLEMENTS(ISkeletonSlots);
    REDER_FIELD(skeletonDataAsset);
    REDER_FIELD(AnimationName);
    REDER_FIELD(loop);
    REDER_FIELD(timeScale);
    REDER_FIELD_ACCESS(m_Track, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Mesh, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(LateUpdate);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(Initialize);
    REDER_METHOD(get_Valid);
    REDER_METHOD(SetAnimation);
    REDER_METHOD(GetCurrent);
    REDER_METHOD(Restart);
    REDER_METHOD(GetSlotAttachmentName);
    REDER_METHOD(get_SlotCount);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterSkeletonKitClasses)
    REDER_ASSEMBLY_CLASS(ISkeletonSlots);
    REDER_ASSEMBLY_CLASS(Spine::AtlasAsset);
    REDER_ASSEMBLY_CLASS(Spine::SkeletonDataAsset);
    REDER_ASSEMBLY_CLASS(Spine::TrackEntry);
    REDER_ASSEMBLY_CLASS(Spine::SkeletonAnimation);
REDER_ASSEMBLY_END()
