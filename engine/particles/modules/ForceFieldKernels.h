// Force fields: the counted parameter block of one field, the registry of the fields that exist,
// and the per-particle work of a field on a range of particles (directional force, gravity
// towards a shell, swirl, flow field and drag, weighted by curves over the distance inside it).
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/objects/Object.h"
#include "engine/particles/MinMaxCurve.h"

class GameObject;
class ParticleSystemParticles;

enum ForceFieldShape : int32_t
{
    kForceFieldSphere = 0,
    kForceFieldHemisphere = 1,
    kForceFieldCylinder = 2,
    kForceFieldBox = 3,
};

// Shared by a force field and the records of running updates; a holder that changes it while
// others hold it takes a private copy first (MakeUnique).
struct ForceFieldParameters
{
    explicit ForceFieldParameters(MemLabelId label);
    ForceFieldParameters(const ForceFieldParameters& other);

    static ForceFieldParameters* Create(MemLabelId label);
    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the block with the last reference.
    void Release();
    // This block when it is the only reference, else a copy (the old block loses one reference).
    ForceFieldParameters* MakeUnique();

    MemLabelId memLabel;
    std::atomic<int32_t> refCount{1};
    int32_t shape = kForceFieldSphere;
    float innerExtent = 0.0f;
    float outerExtent = 1.0f;
    float cylinderLength = 2.0f;
    float gravityShellRatio = 0.0f;
    Vector2f rotationJitter{0.0f, 0.0f};
    MinMaxCurve directionalForceX, directionalForceY, directionalForceZ;
    MinMaxCurve gravityStrength;
    MinMaxCurve swirlSpeed, swirlAttraction;
    MinMaxCurve dragStrength;
    bool dragScalesWithSize = false;
    bool dragScalesWithSpeed = false;
    MinMaxCurve flowFieldSpeed, flowFieldAttraction;
    // The 3D texture of flow vectors, and the one whose mip 0 the voxels below hold.
    InstanceID flowFieldTexture = 0;
    InstanceID flowFieldCachedTexture = 0;
    // Flow vectors, x fastest, then y, then z; counts 0 without a grid.
    dynamic_array<ColorRGBAf> flowFieldVoxels;
    int32_t flowFieldWidth = 0, flowFieldHeight = 0, flowFieldDepth = 0;

    // Reads flowFieldTexture's texels into the voxels. A missing texture, one too large or one
    // whose pixels cannot be read leaves an empty grid.
    void RefreshFlowField();
};

// What the external forces read of a force-field component.
class IParticleForceField
{
public:
    virtual ~IParticleForceField() = default;
    virtual int32_t GetInstanceID() const = 0;
    virtual GameObject* GetGameObjectPtr() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual Matrix4x4f GetLocalToWorldMatrix() const = 0;
    // The field's block; the module may replace it by a private copy.
    virtual ForceFieldParameters*& Parameters() = 0;
};

// One field's work on particles [fromIndex, toIndex) of the simulation space: particleToField takes
// positions into the field's local space, fieldToParticle's axes bring field vectors back.
void ApplyForceField(const ForceFieldParameters& field, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Matrix4x4f& particleToField,
                     const Matrix4x4f& fieldToParticle, float dt, float multiplier);
