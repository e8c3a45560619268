#include "engine/particles/ShapeModule.h"
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Quaternion.h"
#include "engine/textures/Texture2D.h"

namespace
{
ShapeMeshSource s_MeshSource;
}

void SetShapeMeshSource(const ShapeMeshSource& source)
{
    s_MeshSource = source;
}

ShapeModule::ShapeModule(MemLabelId label)
    : texturePixels(label), meshElements(label), subMeshColors(label), meshSubMeshes(label)
{
    ResetToDefaults();
}

ShapeModule::~ShapeModule()
{
    ReleaseSourceGeometry();
}

void ShapeModule::ReleaseSourceGeometry()
{
    if (meshHold != nullptr && s_MeshSource.release != nullptr)
        s_MeshSource.release(*this);
}

void ShapeModule::ReleaseMeshData()
{
    meshData = nullptr;
    ReleaseSourceGeometry();
}

void ShapeModule::AwakeFromLoad(Reder::Component* system, uint32_t seed)
{
    UnlinkMeshUser();
    owner = system;
    if (IsMeshKind() && s_MeshSource.resolve != nullptr)
    {
        s_MeshSource.resolve(*this);
        ReleaseMeshData();
    }
    ResetRandomState(seed);
}

void ShapeModule::OnMeshDeleted()
{
    cachedMesh = 0;
    preparedGeometry = nullptr;
    meshUserNode = 0;
}

void ShapeModule::UnlinkMeshUser()
{
    if (meshUserNode != 0 && s_MeshSource.unlink != nullptr)
        s_MeshSource.unlink(*this);
    meshUserNode = 0;
}

bool ShapeModule::IsMeshKind() const
{
    return type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer || type == kShapeSprite || type == kShapeSpriteRenderer;
}

void ShapeModule::PrepareMesh(InstanceID system)
{
    ReleaseSourceGeometry();
    if (!IsMeshKind() || s_MeshSource.acquire == nullptr)
    {
        // Unheld, the geometry may change in place or be freed: a later switch back rebuilds.
        preparedGeometry = nullptr;
        meshElements.Clear();
        return;
    }
    s_MeshSource.acquire(*this);
    // Edge and triangle placement pick elements by their size: with none to pick nothing is born.
    // Told every update, as it stays wrong until the geometry or the placement changes.
    if (placementMode != kMeshPlacementVertex && !(meshElements.totalSize > 0.0f))
        WarningStringObject("Particle System is trying to spawn on a mesh with zero surface area", system);
}

void ShapeModule::CheckConsistency()
{
    if (cachedMesh != 0)
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, std::max(int32_t(meshSubMeshes.size()) - 1, 0));
}

void ShapeModule::ResetToDefaults()
{
    enabled = true;
    type = kShapeCone;
    radius.Reset(1.0f);
    angle = 25.0f;
    length = 5.0f;
    radiusThickness = 1.0f;
    donutRadius = 0.2f;
    boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
    arc.Reset(360.0f);
    m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    m_Rotation = Vector3f(0.0f, 0.0f, 0.0f);
    m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    placementMode = 0;
    m_MeshMaterialIndex = 0;
    m_MeshNormalOffset = 0.0f;
    m_UseMeshMaterialIndex = false;
    m_UseMeshColors = true;
    m_MeshSpawn.Reset(0.0f);
    m_TextureClipChannel = 3;
    m_TextureClipThreshold = 0.0f;
    m_TextureColorAffectsParticles = true;
    m_TextureAlphaAffectsParticles = true;
    m_TextureBilinearFiltering = false;
    m_TextureUVChannel = 0;
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    randomPositionAmount = 0.0f;
    alignToDirection = false;
    radiusPhase = radiusPhasePrevious = 0.0f;
    arcPhase = arcPhasePrevious = 0.0f;
    meshSpawnPhase = meshSpawnPhasePrevious = 0.0f;
    meshEmittedCount = 0;
}

namespace
{
float Clamp01OrZero(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}
float NonNegative(float value)
{
    return value > 0.0f ? value : 0.0f;
}
float AtLeast(float value, float lower)
{
    return value > lower ? value : lower;
}
} // namespace

void ShapeModule::ClampSettings()
{
    type = std::clamp(type, int32_t(kShapeSphere), int32_t(kShapeSpriteRenderer));
    radius.ClampValue();
    arc.ClampValue();
    angle = angle > 0.0f ? std::min(angle, 90.0f) : 0.0f;
    length = NonNegative(length);
    radiusThickness = Clamp01OrZero(radiusThickness);
    donutRadius = AtLeast(donutRadius, 0.0001f);
    boxThickness = Vector3f(Clamp01OrZero(boxThickness.x), Clamp01OrZero(boxThickness.y), Clamp01OrZero(boxThickness.z));
    placementMode = std::clamp(placementMode, 0, 2);
    m_MeshMaterialIndex = std::max(m_MeshMaterialIndex, 0);
    m_TextureClipChannel = std::clamp(m_TextureClipChannel, 0, 3);
    m_TextureClipThreshold = Clamp01OrZero(m_TextureClipThreshold);
    m_TextureUVChannel = std::clamp(m_TextureUVChannel, 0, 7);
    randomDirectionAmount = Clamp01OrZero(randomDirectionAmount);
    sphericalDirectionAmount = Clamp01OrZero(sphericalDirectionAmount);
    randomPositionAmount = NonNegative(randomPositionAmount);
}

void ShapeModule::ResetRandomState(uint32_t seed)
{
    random.Seed(seed);
    radiusPhase = radiusPhasePrevious = 0.0f;
    arcPhase = arcPhasePrevious = 0.0f;
    meshSpawnPhase = meshSpawnPhasePrevious = 0.0f;
    meshEmittedCount = 0;
}

bool ShapeModule::IsTimeDriven() const
{
    if (!enabled)
        return false;
    const auto timeDriven = [](const MultiModeParameter& p) { return p.mode == kMultiModeLoop || p.mode == kMultiModePingPong; };
    switch (type)
    {
        case kShapeSphere:
        case kShapeHemisphere:
        case kShapeCone:
        case kShapeConeVolume:
        case kShapeCircle:
        case kShapeDonut: return timeDriven(arc);
        case kShapeLine: return timeDriven(radius);
        case kShapeMesh:
        case kShapeMeshRenderer:
        case kShapeSkinnedMeshRenderer:
        case kShapeSprite:
        case kShapeSpriteRenderer: return placementMode != kMeshPlacementTriangle && m_MeshSpawn.mode != kMultiModeRandom;
        default: return false;
    }
}

void ShapeModule::PrepareTexture()
{
    Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(m_Texture.id));
    if (texture == nullptr)
    {
        cachedTexture = 0;
        texturePixels.clear();
        return;
    }
    const int32_t width = texture->GetDataWidth();
    const int32_t height = texture->GetDataHeight();
    // A texture resized in place keeps its instance ID: the cache follows its size too.
    if (texture->GetInstanceID() == cachedTexture && width == cachedTextureWidth && height == cachedTextureHeight)
        return;
    cachedTexture = texture->GetInstanceID();
    cachedTextureWidth = width;
    cachedTextureHeight = height;
    texturePixels.clear();
    // The pixels are still asked for: a texture kept in memory can be read all the same.
    if (!texture->IsReadable())
        ErrorStringObject("Ensure Read/Write is enabled on the Particle System's Texture.", texture->GetInstanceID());
    if (width <= 0 || height <= 0)
        return;
    texturePixels.resize_uninitialized(size_t(width) * size_t(height));
    if (!texture->GetLevelPixels32(0, texturePixels.data(), int64_t(width) * height))
        texturePixels.clear();
}

Quaternionf ShapeModule::ShapeRotation() const
{
    const float toHalfTurns = kShapeDegreesToRadians * 0.5f * kShapeRadiansToTurns;
    float sx, cx, sy, cy, sz, cz;
    PolySinCos(m_Rotation.x * toHalfTurns, sx, cx);
    PolySinCos(m_Rotation.y * toHalfTurns, sy, cy);
    PolySinCos(m_Rotation.z * toHalfTurns, sz, cz);
    // Y·X·Z: about Z first, then X, then Y.
    return Quaternionf(cy * cz * sx + sy * cx * sz, cx * cz * sy - cy * sx * sz, cx * cy * sz - cz * sx * sy, cx * cy * cz + sx * sy * sz);
}

ShapeMatrix ShapeModule::BuildShapeMatrix(const Vector3f& shapeScale) const
{
    const Quaternionf q = ShapeRotation();
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    ShapeMatrix m;
    m.axis[0] = Vector3f(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y) * m_Scale.x;
    m.axis[1] = Vector3f(2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x) * m_Scale.y;
    m.axis[2] = Vector3f(2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y) * m_Scale.z;
    m.translation = m_Position;
    for (Vector3f* column : {&m.axis[0], &m.axis[1], &m.axis[2], &m.translation})
        *column = Vector3f(column->x * shapeScale.x, column->y * shapeScale.y, column->z * shapeScale.z);
    return m;
}

void ShapeModule::AdvancePhases(float duration, float time, float deltaTime)
{
    const float tau = duration > 0.0f ? time / duration : 0.0f;
    const auto upper = [tau](const MinMaxCurve& speed) {
        switch (speed.GetMode())
        {
            case kMinMaxCurveScalar:
            case kMinMaxCurveTwoScalars: return speed.GetScalar();
            default: return speed.Evaluate(tau, 1.0f);
        }
    };
    radiusPhasePrevious = radiusPhase;
    radiusPhase += deltaTime * upper(radius.speed);
    arcPhasePrevious = arcPhase;
    arcPhase += deltaTime * upper(arc.speed);
    meshSpawnPhasePrevious = meshSpawnPhase;
    meshSpawnPhase += deltaTime * upper(m_MeshSpawn.speed);
}

bool ShapeModule::PrepareMeshData(const ShapeMeshGeometry& geometry, InstanceID context)
{
    subMeshColors.clear();
    if (!BuildShapeMeshElements(geometry, m_UseMeshMaterialIndex, m_MeshMaterialIndex, placementMode != kMeshPlacementVertex, meshElements))
    {
        WarningStringObject("Mesh used in Particle System Shape Module is not valid, possibly due to missing read/write flag", context);
        return false;
    }
    subMeshColors.resize_initialized(meshElements.selectedSubMeshes, ColorRGBA32(255, 255, 255, 255));
    return true;
}
