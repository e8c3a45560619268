#include "engine/render/lod/LODGroupManager.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/memory/VersionedIndexAllocator.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/player/QualitySettings.h"

namespace
{
LODGroupManager* s_Manager = nullptr;
// Managers take their index from the pool (its slot minus one); cameras size their per-manager
// results by its count.
VersionedIndexAllocator s_ManagerIndices;

void SetQualityLODBias(float bias)
{
    if (s_Manager != nullptr)
        s_Manager->SetLODBias(bias);
}

void SetQualityMaximumLODLevel(int level)
{
    if (s_Manager != nullptr)
        s_Manager->SetMaximumLODLevel(level);
}

// After the transform-change dispatch, whose systems the manager registers. Quality levels push
// their LOD bias and maximum LOD level into it.
RuntimeInitializeAndCleanup s_ManagerLifetime(
    [](void*) {
        CreateLODGroupManager();
        GetQualityLevelServices().setLODBias = SetQualityLODBias;
        GetQualityLevelServices().setMaximumLODLevel = SetQualityMaximumLODLevel;
    },
    [](void*) {
        GetQualityLevelServices().setLODBias = nullptr;
        GetQualityLevelServices().setMaximumLODLevel = nullptr;
        DestroyLODGroupManager();
    });

float AsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t AsBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool IsAnimatedMarker(uint32_t fade)
{
    return (fade & ~2u) == kLODFadeAnimated;
}

bool IsRegisteredRendererKind(uint32_t kind)
{
    switch (kind)
    {
        case 1: case 2: case 3: case 5: case 6: case 7: case 12:
            return true;
        default:
            return false;
    }
}

bool IsBillboardLOD(const LODGroup& group, uint32_t lodCount)
{
    if (lodCount == 0)
        return false;
    const LODGroupLOD& last = group.lods[lodCount - 1];
    if (last.rendererIDs.size() != 1)
        return false;
    const uint32_t kind = last.rendererKinds.empty() ? 0 : last.rendererKinds[0];
    return !IsRegisteredRendererKind(kind) || (kind == 1 && group.lastLODIsBillboard);
}

// The animated cross-fade between LOD bit b and its neighbours; false when it declines.
bool AnimatedStep(uint32_t marker, uint32_t b, float fadeStep, uint8_t& mask, float& fade)
{
    if (!(fadeStep > 0.0f))
        return false;
    if (marker & 2u)
    {
        if (mask == (b >> 1))
        {
            mask = uint8_t(b | (b >> 1));
            fade = 1.0f;
            return true;
        }
        if (mask == (b | (b >> 1)))
        {
            fade -= fadeStep;
            if (!(fade > 0.0f))
            {
                mask = uint8_t(b);
                fade = 0.0f;
            }
            return true;
        }
    }
    if (b == 128)
        return false;
    if (mask == uint8_t(2 * b))
    {
        mask = uint8_t(b | 2 * b);
        fade = 0.0f;
        return true;
    }
    if (mask == uint8_t(b | 2 * b))
    {
        fade += fadeStep;
        if (fade >= 1.0f)
        {
            mask = uint8_t(b);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}
}

LODGroupManager::LODGroupManager()
{
    m_Records.resize_initialized(1);
    m_PositionRotationSystem = GetTransformChangeDispatch().RegisterSystem("kSystemLODGroupPositionRotation", 3);
    m_ScaleSystem = GetTransformChangeDispatch().RegisterSystem("kSystemLODGroupScale", 4);
}

LODGroupManager::~LODGroupManager()
{
    for (CameraRecord* camera : m_Cameras)
        delete camera;
    while (!m_Watched.empty())
        StopWatchingGroupTransform(m_Watched.back().record);
    GetTransformChangeDispatch().UnregisterSystem(m_PositionRotationSystem);
    GetTransformChangeDispatch().UnregisterSystem(m_ScaleSystem);
}

void LODGroupManager::WatchGroupTransform(uint32_t index, const LODGroup& group)
{
    if (index == 0 || index >= m_Records.size() || group.transform == nullptr)
        return;
    StopWatchingGroupTransform(index);
    m_Watched.push_back(WatchedGroup{index, &group});
    TransformAccess access = group.transform->GetTransformAccess();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.SetSystemInterested(*access.hierarchy, access.index, m_PositionRotationSystem, true);
    dispatch.SetSystemInterested(*access.hierarchy, access.index, m_ScaleSystem, true);
    // The scale system's update fills every field of the record.
    access.hierarchy->MarkChanges(access.index, uint64_t(1) << m_ScaleSystem, 0);
    dispatch.OfferHierarchy(*access.hierarchy);
}

void LODGroupManager::StopWatchingGroupTransform(uint32_t index)
{
    for (size_t i = 0; i < m_Watched.size(); ++i)
    {
        if (m_Watched[i].record != index)
            continue;
        TransformAccess access = m_Watched[i].group->transform->GetTransformAccess();
        if (access.hierarchy != nullptr)
        {
            TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
            dispatch.SetSystemInterested(*access.hierarchy, access.index, m_PositionRotationSystem, false);
            dispatch.SetSystemInterested(*access.hierarchy, access.index, m_ScaleSystem, false);
        }
        m_Watched[i] = m_Watched.back();
        m_Watched.pop_back();
        return;
    }
}

void LODGroupManager::UpdateGroups()
{
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    for (int32_t system : {m_PositionRotationSystem, m_ScaleSystem})
    {
        changed.clear();
        GetTransformChangeDispatch().GetChangedTransforms(system, changed);
        for (const TransformAccess& access : changed)
        {
            Transform* transform = access.hierarchy->m_Transforms[access.index];
            for (const WatchedGroup& watched : m_Watched)
            {
                if (watched.group->transform != transform)
                    continue;
                const Vector3f point = transform->GetLocalToWorldMatrix().MultiplyPoint3(watched.group->localReferencePoint);
                if (system == m_PositionRotationSystem)
                {
                    m_Records[watched.record].worldReferencePoint = point;
                    continue;
                }
                const Vector3f scale = transform->GetLossyScale();
                const float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
                UpdateGroupRecord(watched.record, *watched.group, point, watched.group->size * largest);
            }
        }
    }
}

void LODGroup::GetIndexAndMask(int32_t rendererID, uint32_t& index, uint8_t& mask) const
{
    index = recordIndex;
    mask = 0;
    for (size_t i = 0; i < lods.size() && i < size_t(kMaximumLODLevels); ++i)
        for (int32_t id : lods[i].rendererIDs)
            if (id == rendererID)
                mask = uint8_t(mask | 1u << i);
}

void LODGroup::RemoveRenderer(Renderer* renderer)
{
    for (size_t i = 0; i < owners.size(); ++i)
    {
        if (owners[i] == renderer)
        {
            owners[i] = owners.back();
            owners.pop_back();
            return;
        }
    }
}

uint32_t LODGroupManager::AddGroupRecord()
{
    m_Records.resize_initialized(m_Records.size() + 1);
    return uint32_t(m_Records.size() - 1);
}

void LODGroupManager::UpdateGroupRecord(uint32_t index, const LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupRecord& record = m_Records[index];
    const uint32_t lodCount = uint32_t(group.lods.size() < kMaximumLODLevels ? group.lods.size() : kMaximumLODLevels);
    record.worldReferencePoint = worldReferencePoint;
    record.worldSize = worldSize;
    record.group = &group;
    record.lodCount = lodCount;
    record.largestThreshold = 0.0f;

    uint32_t speedTreeCount = 0;
    if (group.fadeMode == 2)
        speedTreeCount = IsBillboardLOD(group, lodCount) ? (lodCount > 2 ? lodCount : 2) - 2 : lodCount - 1;

    for (uint32_t i = 0; i < lodCount; ++i)
    {
        const LODGroupLOD& lod = group.lods[i];
        const float threshold = worldSize / lod.screenRelativeHeight;
        record.thresholds[i] = threshold;
        record.largestThreshold = threshold > record.largestThreshold ? threshold : record.largestThreshold;
        record.fade[i] = 0;
        if (std::fabs(worldSize) <= 1e-6f)
            continue;
        if (i < speedTreeCount && group.fadeMode == 2)
        {
            record.fade[i] = kLODFadeSpeedTree;
            continue;
        }
        if (group.fadeMode == 0)
            continue;
        if (group.animateCrossFading)
            record.fade[i] = i > speedTreeCount ? kLODFadeAnimatedFromFiner : kLODFadeAnimated;
        if (i == kMaximumLODLevels - 1)
        {
            // Nothing coarser to fade into: the last possible LOD cannot cross-fade to culled.
            if (!lod.rendererIDs.empty())
            {
                core::string message = FormatString("Cross-fading from LOD%d to Culled is disabled.", int(i));
                WarningStringObject(message.c_str(), group.instanceID);
            }
            break;
        }
        if (!group.animateCrossFading && lod.fadeTransitionWidth > 1e-5f)
        {
            const float previousHeight = i == 0 ? 1.0f : group.lods[i - 1].screenRelativeHeight;
            const float band = threshold - worldSize / (lod.screenRelativeHeight + lod.fadeTransitionWidth * (previousHeight - lod.screenRelativeHeight));
            record.fade[i] = AsBits(band > 0.0f ? band : 0.0f);
        }
    }
}

LODGroupManager::CameraRecord& LODGroupManager::FindOrCreateCamera(int32_t cameraID)
{
    for (CameraRecord* camera : m_Cameras)
        if (camera->cameraID == cameraID)
            return *camera;
    CameraRecord* camera = new CameraRecord();
    camera->cameraID = cameraID;
    m_Cameras.push_back(camera);
    return *camera;
}

void LODGroupManager::SelectLOD(const LODGroupRecord& record, float distance, float fadeStep, uint8_t& mask, float& fade) const
{
    if (record.forcedLODMask != 0)
    {
        mask = record.forcedLODMask;
        fade = 0.0f;
        return;
    }

    const uint32_t n = record.lodCount;
    if (m_MaximumLODLevel >= int32_t(n) || distance >= record.largestThreshold)
    {
        const bool animated = n >= 1 && n <= 7 && IsAnimatedMarker(record.fade[n - 1]) && fadeStep > 0.0f;
        const uint32_t cull = 1u << n;
        if (animated && mask == (cull >> 1))
        {
            mask = uint8_t(cull | cull >> 1);
            fade = 1.0f;
            return;
        }
        if (animated && mask == uint8_t(cull | cull >> 1))
        {
            fade -= fadeStep;
            if (fade > 0.0f)
                return;
        }
        // The cull bit is carried by no renderer: the group disappears.
        mask = animated ? uint8_t(cull) : 0;
        fade = 0.0f;
        return;
    }

    uint32_t a = uint32_t(m_MaximumLODLevel);
    uint32_t b = 1u << (a < 7 ? a : 7);
    while (a < n && !(distance < record.thresholds[a]))
    {
        ++a;
        b <<= 1;
    }
    if (a >= n)
    {
        mask = 0;
        fade = 0.0f;
        return;
    }

    const uint32_t g = record.fade[a];
    const float width = AsFloat(g);
    const float threshold = record.thresholds[a];
    if (width > 0.0f && width > threshold - distance)
    {
        mask = uint8_t(b | 2 * b);
        fade = (threshold - distance) / width;
    }
    else if (g == kLODFadeSpeedTree)
    {
        const float finer = a > 0 ? record.thresholds[a - 1] : record.worldSize;
        mask = uint8_t(b);
        fade = (distance - finer) / (threshold - finer);
    }
    else if (!(IsAnimatedMarker(g) && AnimatedStep(g, b, fadeStep, mask, fade)))
    {
        mask = uint8_t(b);
        fade = 0.0f;
    }
}

LODCameraResults LODGroupManager::ComputeCameraLODs(int32_t cameraID, const LODCameraParameters& camera, float deltaTime)
{
    CameraRecord& record = FindOrCreateCamera(cameraID);
    // Records added after the camera's first computation grow its arrays with zeros.
    if (record.masks.size() < m_Records.size())
    {
        record.masks.resize_initialized(m_Records.size(), 0);
        record.fades.resize_initialized(m_Records.size(), 0.0f);
    }

    const double now = GetClock().GetSeconds();
    const double age = now - record.lastComputation;
    if (!(age >= 0.0 && age <= 0.001))
    {
        record.lastComputation = now;
        const float view = (camera.orthographic ? 2.0f * camera.orthographicSize : 2.0f * std::tan(camera.fieldOfView * kDeg2Rad * 0.5f)) / m_LODBias;
        const float fadeStep = deltaTime / m_CrossFadeDuration;
        for (size_t i = 1; i < m_Records.size(); ++i)
        {
            const LODGroupRecord& group = m_Records[i];
            const float distance = camera.orthographic ? view : view * Magnitude(camera.position - group.worldReferencePoint);
            SelectLOD(group, distance, fadeStep, record.masks[i], record.fades[i]);
        }
    }
    return {record.masks.data(), record.fades.data(), record.masks.size()};
}

void LODGroupManager::PurgeCameraRecords()
{
    const double now = GetClock().GetSeconds();
    for (size_t i = 0; i < m_Cameras.size();)
    {
        if (now - m_Cameras[i]->lastComputation > double(m_CrossFadeDuration))
        {
            delete m_Cameras[i];
            m_Cameras[i] = m_Cameras.back();
            m_Cameras.pop_back();
        }
        else
            ++i;
    }
}

void LODGroupManager::RemoveCamera(int32_t cameraID)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
    {
        if (m_Cameras[i]->cameraID == cameraID)
        {
            delete m_Cameras[i];
            m_Cameras[i] = m_Cameras.back();
            m_Cameras.pop_back();
            return;
        }
    }
}

float ComputeLODFade(uint8_t rendererMask, uint8_t cameraMask, float fade)
{
    const int cameraBits = std::popcount(unsigned(cameraMask));
    if (cameraBits == 1)
        return -fade < 0.0f ? -fade : 0.0f;
    if ((rendererMask & cameraMask) == cameraMask || cameraBits > 2)
        return 0.0f;
    float value;
    if (fade <= 0.5f)
        value = fade < 0.001f ? 0.001f : (fade > 0.499f ? 0.499f : fade);
    else
        value = fade < 0.501f ? 0.501f : (fade > 0.999f ? 0.999f : fade);
    return ((rendererMask >> 1) & cameraMask) != 0 ? 1.0f - value : value;
}

LODGroupManager& GetLODGroupManager()
{
    return *s_Manager;
}

LODGroupManager* FindLODGroupManager()
{
    return s_Manager;
}

void CreateLODGroupManager()
{
    if (s_Manager != nullptr)
        return;
    if (s_ManagerIndices.GetCount() == 0)
        s_ManagerIndices.Init(kMemManager);
    s_Manager = new LODGroupManager();
    s_Manager->m_ManagerIndex = int32_t(s_ManagerIndices.AllocateIndex()) - 1;
}

void DestroyLODGroupManager()
{
    if (s_Manager == nullptr)
        return;
    s_ManagerIndices.Free(uint32_t(s_Manager->GetManagerIndex() + 1));
    delete s_Manager;
    s_Manager = nullptr;
    s_ManagerIndices.Destroy();
}

uint32_t GetLODGroupManagerCount()
{
    return s_ManagerIndices.GetCount();
}
