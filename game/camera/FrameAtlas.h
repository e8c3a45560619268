// FrameAtlas: a sprite sheet (its material, the inverse texture size and the named frames),
// standing in until the game camera arrives. AtlasFrame is one frame of it, in pixels.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Sprite.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

class AtlasFrame final : public System::Object
{
    REDER_CLASS(AtlasFrame, System::Object);
    void ctor() {}
    // All four pairs of the source; an empty frame for a null one.
    void ctor(Ref<AtlasFrame> source);
    // In units (100 pixels a unit).
    RederEngine::Vector2 get_Size() const { return {(bottomRight.x - topLeft.x) * 0.01f, (bottomRight.y - topLeft.y) * 0.01f}; }
    // Frames are the same picture when their corners match (approximately); offsets do not count.
    static bool op_Equality(Ref<AtlasFrame> a, Ref<AtlasFrame> b) { return !op_Inequality(a, b); }
    static bool op_Inequality(Ref<AtlasFrame> a, Ref<AtlasFrame> b);

    RederEngine::Vector2 topLeft;
    RederEngine::Vector2 bottomRight;
    RederEngine::Vector2 offset;
    RederEngine::Vector2 weights; // x is the image weight
};

class FrameAtlas final : public RederEngine::ScriptableObject
{
    REDER_CLASS(FrameAtlas, RederEngine::ScriptableObject);
    void ctor() {}
    // Null when the atlas has no frame of that name; the first of a repeated name wins.
    Ref<AtlasFrame> GetFrame(Ref<System::String> name);
    void AddFrame(Ref<System::String> name, Ref<AtlasFrame> frame);
    // (x / width, 1 - y / height)
    RederEngine::Vector2 PixelToUv(float x, float y) const { return {x * inverseSize.x, 1.0f + y * inverseSize.y}; }
    // The material's main texture, null without one.
    Ref<RederEngine::Texture2D> get_Texture();
    void RefreshInverseSize();
    // An engine sprite of the frame's rectangle whose pivot is the frame's origin (the image centre
    // less its offset), at 100 pixels a unit. Null without a texture; a rectangle outside the
    // texture is logged and gives null.
    Ref<RederEngine::Sprite> CreateSprite(Ref<AtlasFrame> frame);
    // A sprite announcing itself to the sheet's batch. The sheet keeps no batch: nothing happens.
    void AddSprite(Ref<System::Object>, int32_t) {}

    Ref<RederEngine::Material> material;
    RederEngine::Vector2 inverseSize; // (1 / width, -1 / height)
    // The frames by name, stored as two lists of the same length.
    Ref<System::Array<System::String>> frameNames;
    Ref<System::Array<AtlasFrame>> frames;
    Ref<System::Object> referenceValue;

private:
    // Built from the two lists on first look-up.
    Ref<System::Collections::Generic::Dictionary<System::String, AtlasFrame>> lookup;
};
