// The particle module that decides where each new particle is born and in which direction it
// first moves: its settings, their stored form and upgrades of older data, and the emission
// entry points the particle system calls (the generators live in ShapeGenerators.cpp).
#pragma once
#include <algorithm>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Object.h"
#include "engine/objects/PPtr.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/ShapeMeshElements.h"
#include "engine/particles/ShapeRandom.h"

class ParticleSystemParticles;
namespace Reder
{
class Component;
}
struct ParticleSystemState;

enum ShapeType : int32_t
{
    kShapeSphere = 0,
    kShapeSphereShellLegacy = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShellLegacy = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShellLegacy = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShellLegacy = 9,
    kShapeCircle = 10,
    kShapeCircleEdgeLegacy = 11,
    kShapeLine = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeBoxShell = 15,
    kShapeBoxEdge = 16,
    kShapeDonut = 17,
    kShapeRectangle = 18,
    kShapeSprite = 19,
    kShapeSpriteRenderer = 20,
};

// The solid kind an old shell kind became; any other kind is its own.
inline int32_t SolidKindOfLegacyShape(int32_t type)
{
    switch (type)
    {
    case kShapeSphereShellLegacy: return kShapeSphere;
    case kShapeHemisphereShellLegacy: return kShapeHemisphere;
    case kShapeConeShellLegacy: return kShapeCone;
    case kShapeConeVolumeShellLegacy: return kShapeConeVolume;
    case kShapeCircleEdgeLegacy: return kShapeCircle;
    default: return type;
    }
}

enum MultiModeParameterMode : int32_t
{
    kMultiModeRandom = 0,
    kMultiModeLoop = 1,
    kMultiModePingPong = 2,
    kMultiModeBurstSpread = 3,
};

// Where the mesh shapes place particles: on vertices, along the edges, inside the elements by area.
enum MeshPlacementMode : int32_t
{
    kMeshPlacementVertex = 0,
    kMeshPlacementEdge = 1,
    kMeshPlacementTriangle = 2,
};

// A position inside a range and how it moves: random, looping, ping-pong or spread over a burst.
struct MultiModeParameter
{
    MultiModeParameter(bool hasValue_, float value_, float valueMin_, float valueMax_)
        : value(value_), hasValue(hasValue_), valueMin(valueMin_), valueMax(valueMax_)
    {
        Reset(value_);
    }
    void Reset(float value_)
    {
        value = value_;
        mode = kMultiModeRandom;
        spread = 0.0f;
        speed.Reset(kMinMaxCurveScalar, 1.0f);
    }

    static const char* GetTypeString() { return "MultiModeParameter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (hasValue)
        {
            transfer.Transfer(value, "value");
            ClampValue();
        }
        transfer.Transfer(mode, "mode");
        mode = std::clamp(mode, int32_t(kMultiModeRandom), int32_t(kMultiModeBurstSpread));
        transfer.Transfer(spread, "spread");
        spread = spread > 0.0f ? std::min(spread, 1.0f) : 0.0f;
        transfer.Transfer(speed, "speed");
        speed.UpdateOptimizedCurves();
    }
    void ClampValue() { value = value > valueMin ? std::min(value, valueMax) : valueMin; }

    float value;
    int32_t mode = kMultiModeRandom;
    float spread = 0.0f;
    MinMaxCurve speed;
    // Only records with a value store one (radius and arc; the mesh spawn record has none).
    bool hasValue;
    float valueMin;
    float valueMax;
};

// A stored reference with its own stored type name ("PPtr<Mesh>", ...), held as an instance ID so
// that the particle library needs none of the referenced classes.
template<const char* (*TypeName)()>
struct ShapeReference
{
    InstanceID id = 0;
    static const char* GetTypeString() { return TypeName(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, id, kReferenceMetaFlags); }
};
inline const char* MeshReferenceName() { return "PPtr<Mesh>"; }
inline const char* MeshRendererReferenceName() { return "PPtr<MeshRenderer>"; }
inline const char* SkinnedMeshRendererReferenceName() { return "PPtr<SkinnedMeshRenderer>"; }
inline const char* SpriteReferenceName() { return "PPtr<Sprite>"; }
inline const char* SpriteRendererReferenceName() { return "PPtr<SpriteRenderer>"; }
inline const char* Texture2DReferenceName() { return "PPtr<Texture2D>"; }

// When a particle of an emission was born: the fraction clamp(step × (offset + k), 0, 1) of the
// simulation step before its end.
struct ShapeEmitTiming
{
    float step = 0.0f;
    float offset = 0.0f;
    float At(uint64_t k) const { return std::clamp(step * (offset + float(k)), 0.0f, 1.0f); }
};

// A shape matrix: three axis columns and a translation.
struct ShapeMatrix
{
    Vector3f axis[3];
    Vector3f translation;
};

// The emitter's three axis columns.
struct EmitterAxes
{
    Vector3f axis[3];
};

struct ShapeBounds
{
    Vector3f min;
    Vector3f max;
};

class ShapeModule;

// Finds and holds the geometry of the mesh kinds for an update (main thread); the layer that
// knows meshes installs it. release drops what acquire held (any thread); resolve finds and
// prepares the source without taking a pose; unlink takes the owner off the user list of the mesh
// it watches.
struct ShapeMeshSource
{
    void (*acquire)(ShapeModule& module) = nullptr;
    void (*release)(ShapeModule& module) = nullptr;
    void (*resolve)(ShapeModule& module) = nullptr;
    void (*unlink)(ShapeModule& module) = nullptr;
};
void SetShapeMeshSource(const ShapeMeshSource& source);

class ShapeModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kShapeModuleVersion = 6;

    explicit ShapeModule(MemLabelId label);
    ~ShapeModule() override;
    ShapeModule(const ShapeModule&) = delete;
    // Lets go of the mesh or sprite geometry held from the last update.
    void ReleaseSourceGeometry();
    ShapeModule& operator=(const ShapeModule&) = delete;

    void ResetToDefaults() override;

    // Places the new particles [firstIndex, count): offsets their positions, sets their start
    // directions as velocities, and aligns, turns, tints or removes them as the settings ask.
    void ApplyShape(ParticleSystemParticles& particles, const Vector3f& shapeScale, const ShapeEmitTiming& timing,
                    const EmitterAxes& emitterMatrix, uint64_t firstIndex, bool writeAxisOfRotation, uint64_t emittedCount);
    // Moves the radius, arc and mesh-spawn phases on by one simulation step.
    void AdvancePhases(float duration, float time, float deltaTime);
    // Grows box (the core's estimate, kept only by the legacy types) to every start position
    // and every point reached along a start direction over distances; a random direction
    // makes distances absolute in place.
    void ComputeBounds(ShapeBounds& box, const Vector3f& shapeScale, float (&distances)[2]) const;
    // A new run with the same seed emits the same shapes.
    void ResetRandomState(uint32_t seed);
    // The procedural (predictable) simulation cannot follow time-driven spawn points.
    bool IsTimeDriven() const;
    // Reads the texture's texels when the reference or its size changed (main thread, before
    // the update job).
    void PrepareTexture();
    // Main thread, before the update job: the mesh kinds' geometry for this update (the previous
    // update's hold is dropped first). system: the context of the messages.
    void PrepareMesh(InstanceID system = 0);

    ShapeMatrix BuildShapeMatrix(const Vector3f& shapeScale) const;
    // The rotation of m_Rotation (Euler degrees) by the shape code's sine and cosine.
    Quaternionf ShapeRotation() const;

    // Rebuilds the mesh elements from geometry; geometry that cannot be emitted from is logged
    // (context: the geometry's owner) and leaves no elements.
    bool PrepareMeshData(const ShapeMeshGeometry& geometry, InstanceID context);
    // The geometry the mesh kinds emit from during one update (it must stay alive until
    // ReleaseMeshData); null releases it.
    void AcquireMeshData(const ShapeMeshGeometry* geometry) { meshData = geometry; }
    // End of an update (also on a job worker): drops the geometry view, the counted hold on the
    // mesh data and the skinned pose, so a mesh destroyed meanwhile is freed now.
    void ReleaseMeshData();
    // After loading: the owner of the mesh-user link, the source found and prepared once (the
    // Read/Write refusal and the material-index clamp apply before the first update), the seed.
    void AwakeFromLoad(Reder::Component* system, uint32_t seed);
    // The watched mesh changed: the next acquisition rebuilds the elements (it is their only
    // reader, so no running job sees them change).
    void OnMeshModified() { preparedGeometry = nullptr; }
    // The watched mesh is going: the next acquisition resolves the source again.
    void OnMeshDeleted();
    // Takes the owner off the watched mesh's user list (system clean-up).
    void UnlinkMeshUser();
    // The five kinds that emit from a mesh's or a sprite's geometry.
    bool IsMeshKind() const;
    // Keeps the material index inside the prepared mesh's sub-meshes.
    void CheckConsistency();
    bool HasMeshData() const { return meshData != nullptr && !meshElements.elements.empty(); }

    // The skinned mesh renderer a script emits from (instance ID, 0 for none).
    InstanceID GetSkinnedMeshRenderer() const { return m_SkinnedMeshRenderer.id; }
    void SetSkinnedMeshRenderer(InstanceID renderer) { m_SkinnedMeshRenderer.id = renderer; }

    static const char* GetTypeString() { return "ShapeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t type = kShapeCone;
    MultiModeParameter radius{true, 1.0f, 0.0001f, 3.402823466e+38f};
    float angle = 25.0f;
    float length = 5.0f;
    float radiusThickness = 1.0f;
    float donutRadius = 0.2f;
    Vector3f boxThickness{0.0f, 0.0f, 0.0f};
    MultiModeParameter arc{true, 360.0f, 0.0f, 360.0f};
    Vector3f m_Position{0.0f, 0.0f, 0.0f};
    Vector3f m_Rotation{0.0f, 0.0f, 0.0f};
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    int32_t placementMode = 0;
    int32_t m_MeshMaterialIndex = 0;
    float m_MeshNormalOffset = 0.0f;
    bool m_UseMeshMaterialIndex = false;
    bool m_UseMeshColors = true;
    MultiModeParameter m_MeshSpawn{false, 0.0f, 0.0f, 0.0f};
    ShapeReference<MeshReferenceName> m_Mesh;
    ShapeReference<MeshRendererReferenceName> m_MeshRenderer;
    ShapeReference<SkinnedMeshRendererReferenceName> m_SkinnedMeshRenderer;
    ShapeReference<SpriteReferenceName> m_Sprite;
    ShapeReference<SpriteRendererReferenceName> m_SpriteRenderer;
    ShapeReference<Texture2DReferenceName> m_Texture;
    int32_t m_TextureClipChannel = 3;
    float m_TextureClipThreshold = 0.0f;
    bool m_TextureColorAffectsParticles = true;
    bool m_TextureAlphaAffectsParticles = true;
    bool m_TextureBilinearFiltering = false;
    int32_t m_TextureUVChannel = 0;
    float randomDirectionAmount = 0.0f;
    float sphericalDirectionAmount = 0.0f;
    float randomPositionAmount = 0.0f;
    bool alignToDirection = false;

    // The texel cache of m_Texture: width × height colours, row after row; empty without texture
    // or when its pixels could not be read.
    InstanceID cachedTexture = 0;
    int32_t cachedTextureWidth = 0;
    int32_t cachedTextureHeight = 0;
    dynamic_array<ColorRGBA32> texturePixels;

    SimdRandom random;
    float radiusPhase = 0.0f;
    float radiusPhasePrevious = 0.0f;
    float arcPhase = 0.0f;
    float arcPhasePrevious = 0.0f;
    float meshSpawnPhase = 0.0f;
    float meshSpawnPhasePrevious = 0.0f;
    uint32_t meshEmittedCount = 0;

    // Mesh kinds: the elements of the prepared geometry, one colour per contributing sub-mesh,
    // and the geometry of the current update.
    ShapeMeshElements meshElements;
    dynamic_array<ColorRGBA32> subMeshColors;
    const ShapeMeshGeometry* meshData = nullptr;
    // The mesh or sprite the prepared elements describe, by instance ID (a later object may take
    // a freed one's address); 0 without.
    InstanceID cachedMesh = 0;
    InstanceID cachedSprite = 0;
    // The particle system told of the watched mesh's changes, and that mesh (instance ID, 0 when
    // unlinked).
    Reder::Component* owner = nullptr;
    InstanceID meshUserNode = 0;
    // What the mesh source holds for the current geometry, and the view of it the update reads.
    void* meshHold = nullptr;
    const void* preparedGeometry = nullptr;
    uint32_t preparedVertexCount = 0;
    bool preparedUseMaterialIndex = false;
    bool preparedUseMeshColors = false;
    int32_t preparedMaterialIndex = 0;
    ShapeMeshGeometry meshGeometry;
    dynamic_array<ShapeSubMesh> meshSubMeshes;
    // The skinned mesh renderer's pose of this update, held by the geometry source
    // (meshGeometry.pose points into it).
    void* skinPose = nullptr;
    // The source's box (the mesh's first sub-mesh, or the renderer's local box) for the bounds.
    ShapeBounds cachedBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

private:
    // One instance per vertex colour format: 8-bit (ByteColors) or float.
    template<bool ByteColors>
    void EmitFromMesh(ParticleSystemParticles& particles, const ShapeEmitTiming& timing, const EmitterAxes& emitterMatrix, const ShapeMatrix& shape,
                      uint64_t firstIndex, bool writeAxisOfRotation);
    template<class TransferFunction>
    void UpgradeOldData(TransferFunction& transfer);
    void ClampSettings();
};

template<class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kShapeModuleVersion);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(type, "type");
    type = std::clamp(type, int32_t(kShapeSphere), int32_t(kShapeSpriteRenderer));
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxThickness, "boxThickness");
    transfer.Transfer(radiusThickness, "radiusThickness");
    transfer.Transfer(donutRadius, "donutRadius");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Rotation, "m_Rotation");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_MeshSpawn, "m_MeshSpawn");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_SpriteRenderer, "m_SpriteRenderer");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(alignToDirection, "alignToDirection");
    transfer.Align();
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_TextureClipChannel, "m_TextureClipChannel");
    transfer.Transfer(m_TextureClipThreshold, "m_TextureClipThreshold");
    transfer.Transfer(m_TextureUVChannel, "m_TextureUVChannel");
    transfer.Transfer(m_TextureColorAffectsParticles, "m_TextureColorAffectsParticles");
    transfer.Transfer(m_TextureAlphaAffectsParticles, "m_TextureAlphaAffectsParticles");
    transfer.Transfer(m_TextureBilinearFiltering, "m_TextureBilinearFiltering");
    transfer.Align();
    transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
    transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
    transfer.Transfer(randomPositionAmount, "randomPositionAmount");
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(3))
        {
            UpgradeOldData(transfer);
            ClampSettings();
            return;
        }
    }
    transfer.Transfer(radius, "radius");
    transfer.Transfer(arc, "arc");
    if constexpr (TransferFunction::kIsReading)
        UpgradeOldData(transfer);
    ClampSettings();
}

template<class TransferFunction>
void ShapeModule::UpgradeOldData(TransferFunction& transfer)
{
    // The stored type is kept in range before the box and mesh scales look at it.
    type = std::clamp(type, int32_t(kShapeSphere), int32_t(kShapeSpriteRenderer));
    if (transfer.IsVersionSmallerOrEqual(4))
    {
        if (type == kShapeBox || type == kShapeBoxShell || type == kShapeBoxEdge)
        {
            m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
            transfer.Transfer(m_Scale.x, "boxX");
            transfer.Transfer(m_Scale.y, "boxY");
            transfer.Transfer(m_Scale.z, "boxZ");
        }
        else if (type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer)
        {
            float scale = 1.0f;
            transfer.Transfer(scale, "m_MeshScale");
            m_Scale = Vector3f(scale, scale, scale);
        }
        // The shell kinds of old data became the solid kinds with a surface-only thickness.
        const int32_t solid = SolidKindOfLegacyShape(type);
        if (solid != type)
        {
            type = solid;
            radiusThickness = 0.0f;
        }
    }
    if (transfer.IsVersionSmallerOrEqual(3))
    {
        float storedRadius = 1.0f;
        float storedArc = 360.0f;
        transfer.Transfer(storedRadius, "radius");
        transfer.Transfer(storedArc, "arc");
        radius.Reset(storedRadius);
        arc.Reset(storedArc);
    }
    if (transfer.IsVersionSmallerOrEqual(5) && (type == kShapeSphere || type == kShapeHemisphere))
        arc.Reset(360.0f);
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        bool randomDirection = false;
        transfer.Transfer(randomDirection, "randomDirection");
        randomDirectionAmount = randomDirection ? 1.0f : 0.0f;
    }
}
