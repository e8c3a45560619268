// Decoration pieces whose pictures are frames of a FrameAtlas: a prefab of several named sprite
// parts (AtlasSpriteGroup), a prefab stacking copies of one frame in a column (AtlasSpriteColumn),
// and a generator turning frame keys into pieces (AtlasSpriteGenerator), merged into the open mesh
// batch or made as separate sprite objects (AtlasSpritePiece), with an optional mesh layer behind.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/rig/SheetSprite.h"
#include "game/presentation/decoration/MaterialSet.h"
#include "game/presentation/decoration/Placeable.h"
#include "game/presentation/meshes/FrameAtlas.h"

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

class AtlasSpriteEntry final : public System::Object
{
    REDER_CLASS(AtlasSpriteEntry, System::Object);
    static constexpr const char* kNoMeshText = "The atlas sprite entry has no mesh: ";
    void ctor();
    bool HasMesh() { return meshData && meshData->vertices && meshData->vertices->get_Length() > 0; }
    // Both raise an exception naming the key without a mesh.
    Ref<AtlasMeshData> GetMeshData();
    Ref<RederEngine::Mesh> BuildMesh();
    // A sprite of the frame standing on its bottom edge.
    void EnsureSprite(Ref<FrameAtlas> atlas);

    Ref<AtlasMeshData> meshData;
    Ref<System::String> key;
    Ref<AtlasFrame> frame;
    Ref<RederEngine::Sprite> sprite;
};

class AtlasSpritePiece final : public RederEngine::MonoBehaviour, public IPlaceable, public IVariantTarget, public IPlacementGenerator
{
    REDER_CLASS(AtlasSpritePiece, RederEngine::MonoBehaviour);
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return get_transform(); }
    RederEngine::Color GetColor() override { return renderer->get_color(); }
    void SetColor(RederEngine::Color value) override { renderer->set_color(value); }
    int32_t get_VariantCount() override;
    int32_t get_CurrentVariant() { return materialSet->IndexOfShader(renderer->get_sharedMaterial()); }
    Ref<System::String> VariantName(int32_t index) { return materialSet->ShaderName(index); }
    // Nothing for a negative index or without a live material set.
    void SetVariant(int32_t index) override;
    // Places a piece for the item: transform, colour and variant.
    void Place(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent);

    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t) override { return get_gameObject()->get_name(); }
    int32_t get_Count() override { return 1; }
    void RebuildCache() override {}
    void ClearCache() override {}

    Ref<RederEngine::SpriteRenderer> renderer;
    Ref<MaterialSet> materialSet;
};

class AtlasSpriteGenerator final : public RederEngine::ScriptableObject, public IPlacementGenerator
{
    REDER_CLASS(AtlasSpriteGenerator, RederEngine::ScriptableObject);
    static constexpr const char* kPieceName = "Atlas sprite";
    static constexpr const char* kLayerName = "Mesh layer";
    static constexpr const char* kNoEntryName = "(none)";
    static constexpr float kLayerDepth = 0.002f;

    // Developer switches, set from the developer overlay.
    struct Statics
    {
        bool BuildMeshLayers;
        bool BatchAtlasSprites;
        static void cctor(Statics& statics) { statics.BatchAtlasSprites = true; }
    };

    void ctor() { entries = System::Array<AtlasSpriteEntry>::New(0); }
    // In the open batch (when batching is on), else as a sprite object; the item's prefab index
    // is the entry index.
    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t index) override;
    int32_t get_Count() override { return entries ? entries->get_Length() : 0; }
    // Skipped while ready; Unlock runs it again.
    void RebuildCache() override;
    void ClearCache() override;
    void Unlock() { ready = false; }

    Ref<FrameAtlas> atlas;
    Ref<System::Array<AtlasSpriteEntry>> entries;
    Ref<RederEngine::Material> queueFollower;
    Ref<RederEngine::Material> meshLayerMaterial;
    Ref<MaterialSet> materialSet;
    bool ready;

private:
    Ref<IPlaceable> CreateBatched(const Ref<AtlasSpriteEntry>& entry, const Ref<PlacedItem>& item);
    Ref<IPlaceable> CreateObject(const Ref<PlacedItem>& item, const Ref<RederEngine::Transform>& parent);
};
