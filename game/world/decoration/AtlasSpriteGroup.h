// Decoration sprites from an atlas placed as a group or a column, and the mesh they build.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "game/characters/rig/SheetSprite.h"
#include "game/world/decoration/Placeable.h"
#include "game/characters/rig/FrameAtlas.h"

class AtlasSpritePart final : public System::Object
{
    REDER_CLASS(AtlasSpritePart, System::Object);
    Ref<System::String> key; // a part without a key is skipped
    Ref<RederEngine::SpriteRenderer> renderer;
};

class AtlasSpriteGroup final : public RederEngine::MonoBehaviour, public IPlaceable, public IPlacementGenerator
{
    REDER_CLASS(AtlasSpriteGroup, RederEngine::MonoBehaviour);
    static constexpr const char* kForeignRootText = "The root of an atlas sprite group must be a component of its own object";
    void ctor() { parts = System::Array<AtlasSpritePart>::New(0); }
    void Prepare() override { ApplyAll(false); }
    Ref<RederEngine::Transform> get_Transform() override { return root->get_transform(); }
    // White without parts.
    RederEngine::Color GetColor() override;
    void SetColor(RederEngine::Color value) override;
    float get_Alpha() { return GetColor().a; }
    void set_Alpha(float value);
    // System.InvalidOperationException for a component of another object.
    void set_Root(Ref<RederEngine::Component> value);
    void ApplyAll(bool buildSprites);
    void ApplyPart(int32_t index, bool buildSprites);
    bool HasMissingSprite();

    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t) override { return get_gameObject()->get_name(); }
    int32_t get_Count() override { return 1; }
    void RebuildCache() override {}
    void ClearCache() override {}

    Ref<FrameAtlas> atlas;
    Ref<System::Array<AtlasSpritePart>> parts;
    Ref<RederEngine::Component> root;
};

class AtlasSpriteColumn final : public RederEngine::MonoBehaviour, public IPlaceable, public IPlacementGenerator
{
    REDER_CLASS(AtlasSpriteColumn, RederEngine::MonoBehaviour);
    static constexpr const char* kElementName = "Column element";
    void ctor() { elements = System::Array<SheetSprite>::New(0); }
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return get_transform(); }
    // Half grey without elements.
    RederEngine::Color GetColor() override;
    void SetColor(RederEngine::Color value) override;
    int32_t get_ElementCount() const { return elements->get_Length(); }
    void SetCount(int32_t count);
    // Element i shows a frame stretched over i + 1 frame heights, at i steps of the frame height.
    void Layout();
    void Clear();
    void CacheTransform() { ownTransform = get_transform(); }

    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t) override { return get_gameObject()->get_name(); }
    int32_t get_Count() override { return 1; }
    void RebuildCache() override {}
    void ClearCache() override {}

    Ref<RederEngine::Transform> ownTransform;
    Ref<System::String> key;
    Ref<FrameAtlas> atlas;
    Ref<System::Array<SheetSprite>> elements;
};

class AtlasMeshData final : public System::Object
{
    REDER_CLASS(AtlasMeshData, System::Object);
    void ctor();
    Ref<System::Array<RederEngine::Vector3>> vertices;
    Ref<System::Array<int32_t>> triangles;
};
