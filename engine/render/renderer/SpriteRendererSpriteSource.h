// What a SpriteRenderer needs of its sprite and of sprite render data, and the sliced and tiled
// mesh generation: the sprites module implements the sprite, installs the resolver from instance
// IDs and replaces the generation; until then tests supply their own sprites.
#pragma once
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/Object.h"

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
    // Pixels; the world size divides by the pixels per unit.
    virtual Vector2f GetRectSize() const = 0;
    virtual Vector4f GetBorder() const = 0;
    // Normalised to the rectangle.
    virtual Vector2f GetPivot() const = 0;
    virtual float GetPixelsPerUnit() const = 0;
    virtual AABB GetBounds(bool flipX, bool flipY) const = 0;
    virtual SpriteRendererRenderData& GetRenderData() = 0;
    virtual void PrepareRenderData() = 0;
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
SpriteRendererSpriteSource* ResolveSpriteRendererSprite(InstanceID sprite);

// The sliced and tiled mesh generation's parameters, filled by the set-up and read by the job.
struct SlicedSpriteGenerationParameters
{
    SpriteRendererRenderData* target = nullptr;
    Vector2f size;
    int32_t drawMode = 0;
    bool adaptive = false;
    float adaptiveThreshold = 0.5f;
    SpriteRendererSpriteSource* sprite = nullptr;
};

// Set-up: answers whether a generation is pending. The job fills the target's mesh.
bool PrepareSlicedSpriteGeneration(SpriteRendererRenderData& target, const Vector2f& size, int32_t drawMode, bool adaptive,
                                   SpriteRendererSpriteSource* sprite, float threshold, SlicedSpriteGenerationParameters& parameters);
void ScheduleSlicedSpriteGeneration(JobFence& fence, SlicedSpriteGenerationParameters& parameters);
