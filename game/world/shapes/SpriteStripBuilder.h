// SpriteStripBuilder draws one frame of a sprite sheet as a strip mesh skinned to its renderer's
// chain of bones, so that the sprite bends with them: the strip keeps the frame's aspect at the
// configured length along the bones, can be flipped along the strip, and is tinted through vertex
// colours (a tint set while off screen waits until the renderer is seen).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/decoration/MaterialSet.h"
#include "game/world/decoration/Placeable.h"
#include "game/characters/rig/FrameAtlas.h"

class PlacedItem;
namespace RederEngine
{
class Mesh;
}

// Where a frame lands on the strip: its size in world units (a negative height is flipped), the
// texture's scale along the strip and the texture coordinates of the strip's start.
class StripLayout final : public System::Object
{
    REDER_CLASS(StripLayout, System::Object);
    float width;
    float height;
    float texScale;
    float uStart;
    float vStart;
};

// A prefab set places a strip prefab through Create, so its parts may join the level's mesh batch.
class SpriteStripBuilder final : public RederEngine::MonoBehaviour, public IPlaceable
{
    REDER_CLASS(SpriteStripBuilder, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<System::Collections::Generic::List<RederEngine::Color32>> colours;
        // Switched by the developer overlay.
        bool batchStrips;
    };

    void ctor();
    void Awake();
    void Start() { SetFlipped(flipped); }
    // Rebuilds the strip; without the sheet's texture or the named frame only the material changes.
    void SetFlipped(bool flip);
    RederEngine::Color get_Color() { return color; }
    void SetColor(float r, float g, float b, float a);
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return get_transform(); }
    RederEngine::Color GetColor() override { return color; }
    void SetColor(RederEngine::Color colour) override { SetColor(colour.r, colour.g, colour.b, colour.a); }
    void OnBecameVisible();
    Ref<System::String> get_Name();
    void ClearMaterial() { renderer->set_material(nullptr); }
    // 0 without a material set.
    int32_t get_MaterialCount();
    // -1 without a material set or for a material whose shader is none of the set's.
    int32_t get_MaterialIndex();
    Ref<System::String> GetMaterialName(int32_t index) { return materialSet->ShaderName(index); }
    // Ignored below 0 or without a material set.
    void SetMaterialIndex(int32_t index);
    // A copy of prefab placed for the part; with batching switched on and a mesh batch open, the
    // part's flat sprite joins the batch instead (its colour handle, or null, is returned).
    static Ref<System::Object> Create(Ref<SpriteStripBuilder> prefab, Ref<PlacedItem> part, Ref<RederEngine::Transform> parent);
    // The prefab's sprite for the batch; null (logged) when its sheet has no such frame or sprite.
    static Ref<RederEngine::Sprite> BatchedSprite(Ref<SpriteStripBuilder> prefab);
    // length over the frame's world height; 1 without the frame.
    float GetScale();

    // The frame (in the sheet's pixels, y down) on a texture that many pixels high, for a strip of
    // that length: the frame's bottom edge starts the strip, or its top edge when flipped.
    static Ref<StripLayout> ComputeLayout(Ref<FrameAtlas> atlas, Ref<AtlasFrame> entry, int32_t textureHeight, float stripLength, bool flip);
    // Channels clamped to 0 … 1, times 255, truncated.
    static RederEngine::Color32 ToColor32(RederEngine::Color colour);

    Ref<FrameAtlas> sheet;
    Ref<System::String> spriteName;
    float length;
    Ref<RederEngine::SkinnedMeshRenderer> renderer;
    Ref<RederEngine::Transform> cachedTransform;
    bool flipped;
    RederEngine::Color color;
    bool coloursPending;
    Ref<MaterialSet> materialSet;

private:
    void ApplyColours();
    // Scales the U of the strip's band about its start from texture heights to texture widths.
    static void FitUToTextureWidth(Ref<RederEngine::Mesh> mesh, float uStart, float heightOverWidth);
    // Fetched from the object on first use.
    Ref<RederEngine::SkinnedMeshRenderer> CachedRenderer();
};
