#include "engine/render/skinning/SkinnedMeshRendererManager.h"
#include <limits>
#include "engine/core/memory/Memory.h"
#include "engine/objects/Transform.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"

namespace
{
SkinnedMeshRendererManager* s_SkinnedManager = nullptr;
}

void SkinnedMeshRendererManager::Initialize()
{
    if (s_SkinnedManager == nullptr)
        s_SkinnedManager = new SkinnedMeshRendererManager();
}

void SkinnedMeshRendererManager::Destroy()
{
    delete s_SkinnedManager;
    s_SkinnedManager = nullptr;
}

SkinnedMeshRendererManager& SkinnedMeshRendererManager::Get()
{
    Initialize();
    return *s_SkinnedManager;
}

SkinnedMeshRendererManager::Record* SkinnedMeshRendererManager::Find(const SkinnedMeshRenderer& renderer)
{
    const int32_t index = renderer.GetManagerIndex();
    return index >= 0 && size_t(index) < m_Records.size() && m_Records[size_t(index)].renderer == &renderer ? &m_Records[size_t(index)] : nullptr;
}

const SkinnedMeshRendererManager::Record* SkinnedMeshRendererManager::Find(const SkinnedMeshRenderer& renderer) const
{
    return const_cast<SkinnedMeshRendererManager*>(this)->Find(renderer);
}

void SkinnedMeshRendererManager::Add(SkinnedMeshRenderer& renderer)
{
    if (Find(renderer) != nullptr)
        return;
    Record record;
    record.renderer = &renderer;
    record.updateWhenOffscreen = renderer.GetUpdateWhenOffscreen();
    record.hasRootBone = !renderer.GetRootBone().IsNull();
    record.visible = renderer.IsVisible();
    renderer.SetManagerIndex(int32_t(m_Records.size()));
    m_Records.push_back(record);
}

void SkinnedMeshRendererManager::Remove(SkinnedMeshRenderer& renderer)
{
    Record* record = Find(renderer);
    if (record == nullptr)
        return;
    const size_t index = size_t(renderer.GetManagerIndex());
    // The last record takes the freed slot.
    m_Records[index] = m_Records.back();
    m_Records.pop_back();
    if (index < m_Records.size())
        m_Records[index].renderer->SetManagerIndex(int32_t(index));
    renderer.SetManagerIndex(-1);
}

void SkinnedMeshRendererManager::MarkDirty(SkinnedMeshRenderer& renderer)
{
    if (Record* record = Find(renderer))
        record->dirty = true;
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRenderer& renderer, bool visible)
{
    if (Record* record = Find(renderer))
        record->visible = visible;
}

void SkinnedMeshRendererManager::OnAwake(SkinnedMeshRenderer& renderer)
{
    if (Record* record = Find(renderer))
    {
        record->dirty = true;
        record->updateWhenOffscreen = renderer.GetUpdateWhenOffscreen();
    }
}

void SkinnedMeshRendererManager::OnRootBoneChanged(SkinnedMeshRenderer& renderer)
{
    if (Record* record = Find(renderer))
    {
        record->dirty = true;
        record->hasRootBone = !renderer.GetRootBone().IsNull();
    }
}

void SkinnedMeshRendererManager::SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool on)
{
    if (Record* record = Find(renderer))
        record->updateWhenOffscreen = on;
}

void SkinnedMeshRendererManager::SetLocalBounds(SkinnedMeshRenderer& renderer, const AABB& bounds)
{
    Record* record = Find(renderer);
    if (record != nullptr && !record->dirty)
        record->bounds = bounds;
}

bool SkinnedMeshRendererManager::IsDirty(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && record->dirty;
}

bool SkinnedMeshRendererManager::IsVisible(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && record->visible;
}

bool SkinnedMeshRendererManager::NeedsUpdate(const SkinnedMeshRenderer& renderer) const
{
    const Record* record = Find(renderer);
    return record != nullptr && (record->visible || record->updateWhenOffscreen || record->hasRootBone);
}

float SkinnedMeshRendererManager::GetBlendWeightMin() const
{
    return m_ClampWeights ? 0.0f : -std::numeric_limits<float>::infinity();
}

float SkinnedMeshRendererManager::GetBlendWeightMax() const
{
    return m_ClampWeights ? 1.0f : std::numeric_limits<float>::infinity();
}

bool SkinnedMeshRendererManager::GetBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, int count)
{
    const dynamic_array<PPtr<Transform>>& bones = renderer.GetBones();
    if (count <= 0 || bones.size() < size_t(count))
        return false;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = bones[size_t(i)].Resolve();
        if (bone != nullptr)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
        {
            out[i].SetIdentity();
        }
    }
    if (Record* record = Find(renderer))
        record->dirty = false;
    return any;
}

bool SkinnedMeshRendererManager::ComputeSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& rootWorldToLocal, const Matrix4x4f* bindPoses,
                                                     Matrix4x4f* out, int count)
{
    if (!GetBoneWorldMatrices(renderer, out, count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        const Matrix4x4f world = out[i];
        out[i] = bindPoses != nullptr ? rootWorldToLocal * world * bindPoses[i] : rootWorldToLocal * world;
    }
    return true;
}

void SkinnedMeshRendererManager::UpdateAll()
{
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    for (const Record& record : m_Records)
        if (record.visible || record.updateWhenOffscreen)
            renderers.push_back(record.renderer);
    SkinnedMeshRenderer::SkinAll(renderers.data(), int(renderers.size()));
}

void SkinnedMeshRendererManager::UpdateTransforms(bool newFrame)
{
    for (const Record& record : m_Records)
    {
        if (newFrame && record.renderer->GetSkinnedMotionVectors())
            record.renderer->SwapSkinnedVertexBuffers();
        record.renderer->UpdateTransformInfo();
    }
}
