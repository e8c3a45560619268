// What a SpriteRenderer needs of its sprite and of sprite render data: the sprites module
// implements the sprite and installs the resolver from instance IDs; tests may supply their own
// sprites, which have no mesh of their own.
#pragma once
#include <cstdint>
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/Object.h"

class MeshGPUData;
class SharedMeshGeometry;
class SpriteRenderer;

// Bits of a sprite render data's "settingsRaw".
enum SpriteSettingsBits : uint32_t
{
    kSpriteMeshNotFullRect = 1u << 6,
    kSpriteUsableWithoutTexture = 1u << 8,
};

// A sprite's geometry as drawn: its mesh shape and device state.
struct SpriteRendererRenderData
{
    InstanceID texture = 0;
    InstanceID alphaTexture = 0;
    uint32_t settingsRaw = 0;
    uint64_t geometryID = 0;
    int32_t subMeshCount = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    bool hasDeviceBuffers = false;
    bool markedForUpload = false;
    // The counted geometry and device record behind it (null for sprites without a mesh); nodes
    // take a reference on each.
    SharedMeshGeometry* mesh = nullptr;
    MeshGPUData* gpuData = nullptr;

    bool HoldsGeometry() const { return vertexCount != 0 || indexCount != 0; }
    // Device buffers go; the data is uploaded again before it is drawn.
    void ReleaseDeviceBuffers()
    {
        hasDeviceBuffers = false;
        markedForUpload = true;
    }
    void Upload()
    {
        hasDeviceBuffers = true;
        markedForUpload = false;
    }
};

class SpriteRendererSpriteSource
{
public:
    virtual ~SpriteRendererSpriteSource() = default;

    virtual InstanceID GetSpriteInstanceID() const = 0;
    // The key dynamic batching groups nodes by.
    virtual uint32_t GetSpriteID() const { return 0; }
    // Pixels; the world size divides by the pixels per unit.
    virtual Vector2f GetRectSize() const = 0;
    virtual Vector4f GetBorder() const = 0;
    // Normalised to the rectangle.
    virtual Vector2f GetPivot() const = 0;
    virtual float GetPixelsPerUnit() const = 0;
    virtual AABB GetBounds(bool flipX, bool flipY) const = 0;
    // The box that stays put around the pivot whatever the flips.
    virtual AABB GetSymmetricBounds(bool flipX, bool flipY) const { return GetBounds(flipX, flipY); }
    virtual SpriteRendererRenderData& GetRenderData() = 0;
    // False when the data cannot be made ready (no texture to draw from): nothing is drawn.
    virtual bool PrepareRenderData() = 0;
    virtual bool IsRenderDataReady() const = 0;
    virtual void AddUser(SpriteRenderer& renderer) = 0;
    virtual void RemoveUser(SpriteRenderer& renderer) = 0;

    Vector2f GetWorldSize() const
    {
        Vector2f size = GetRectSize();
        float ppu = GetPixelsPerUnit();
        return ppu != 0.0f ? Vector2f(size.x / ppu, size.y / ppu) : Vector2f(0.0f, 0.0f);
    }
};

typedef SpriteRendererSpriteSource* (*SpriteRendererSpriteResolver)(InstanceID sprite);
void SetSpriteRendererSpriteResolver(SpriteRendererSpriteResolver resolver);
SpriteRendererSpriteResolver GetSpriteRendererSpriteResolver();
SpriteRendererSpriteSource* ResolveSpriteRendererSprite(InstanceID sprite);
