// FrameAtlas: a packed texture's material, its texel size, its named frames and optional
// ready-made sprites. AtlasFrame is one frame of it, in pixels with y counted down from the top.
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
    // Corners, pivot offset and alignment lengths of the source; an empty frame for a null one.
    void ctor(Ref<AtlasFrame> source);
    static Ref<AtlasFrame> Copy(Ref<AtlasFrame> source) { return New<AtlasFrame>(source); }
    // In units (100 pixels a unit).
    RederEngine::Vector2 get_Size() const { return {(bottomRight.x - topLeft.x) * 0.01f, (bottomRight.y - topLeft.y) * 0.01f}; }
    RederEngine::Vector2 UnitSize() const { return get_Size(); }
    // The rectangle in units around the pivot (the centre moved by the pivot offset).
    RederEngine::Rect UnitRect() const;
    // Frames are the same picture when their corners match (approximately); pose sheets move
    // offsets of one picture, so offsets do not count.
    static bool op_Equality(Ref<AtlasFrame> a, Ref<AtlasFrame> b) { return !op_Inequality(a, b); }
    static bool op_Inequality(Ref<AtlasFrame> a, Ref<AtlasFrame> b);

    RederEngine::Vector2 topLeft;
    RederEngine::Vector2 bottomRight;
    RederEngine::Vector2 offset; // the pivot, in pixels from the centre
    // Two pixel lengths that generated meshes align pieces by: x for left and right edges, y for
    // top and bottom ones. Pose sheets read x > 0 as the image weight.
    RederEngine::Vector2 alignSize;
};

// A frame with its ready-made sprite (null when the atlas has none).
class AtlasEntry final : public System::Object
{
    REDER_CLASS(AtlasEntry, System::Object);
    Ref<AtlasFrame> frame;
    Ref<RederEngine::Sprite> sprite;
};

class FrameAtlas final : public RederEngine::ScriptableObject
{
    REDER_CLASS(FrameAtlas, RederEngine::ScriptableObject);
    using Lookup = System::Collections::Generic::Dictionary<System::String, AtlasEntry>;
    static constexpr int32_t kRenderQueueBase = 3000;

    void ctor() {}
    // Makes missing frame and key lists, refreshes the texel size and rebuilds the lookup.
    void Initialise();
    // Null when the atlas has no frame of that name; the first of a repeated name wins.
    Ref<AtlasFrame> GetFrame(Ref<System::String> name);
    // (null, null) for an unknown name.
    Ref<AtlasEntry> GetFrameAndSprite(Ref<System::String> name);
    // The name of the first frame equal to the given one, or null.
    Ref<System::String> KeyOf(Ref<AtlasFrame> frame);
    Ref<Lookup> get_Lookup();
    void AddFrame(Ref<System::String> name, Ref<AtlasFrame> frame);
    // (x / width, 1 - y / height)
    RederEngine::Vector2 PixelToUv(float x, float y) const { return {x * inverseSize.x, 1.0f + y * inverseSize.y}; }
    void PixelToUv(RederEngine::Vector2& pixel) const { pixel = PixelToUv(pixel.x, pixel.y); }
    // The material's render queue less 3000; 0 without a material. Setting the current value
    // leaves the material alone.
    int32_t get_RenderQueueOffset();
    void set_RenderQueueOffset(int32_t value);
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
    RederEngine::Vector2 inverseSize; // the texel size (1 / width, -1 / height)
    // The frames by name, stored as two lists of the same length.
    Ref<System::Array<System::String>> frameNames;
    Ref<System::Array<AtlasFrame>> frames;
    Ref<System::Object> referenceValue;
    // Parallel to the frames; ignored unless it is exactly as long.
    Ref<System::Array<RederEngine::Sprite>> sprites;

private:
    void BuildLookup();

    // Built from the lists on first look-up.
    Ref<Lookup> lookup;
};
