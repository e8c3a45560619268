#pragma once
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/decoration/MaterialSet.h"
#include "game/world/decoration/Placeable.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/world/decoration/AtlasSpriteGroup.h"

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
