// SpriteMeshPiece: a decoration piece drawn as a mesh cut from a sprite's outline, one colour on
// every vertex, whose bounds move in depth so the renderer sorts it as if it stood at its sorting
// depth. Numbered variants are alternative sorting depths. The prefab's own component is the
// generator of its copies.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Sprite.h"
#include "game/world/decoration/Placeable.h"

// A stored list of values (the sorting depths of a piece's variants).
class DepthVariantList final : public RederEngine::ScriptableObject
{
    REDER_CLASS(DepthVariantList, RederEngine::ScriptableObject);
    Ref<System::Array<float>> values;
};

class SpriteMeshPiece final : public RederEngine::MonoBehaviour, public IPlaceable, public IPlacementGenerator
{
    REDER_CLASS(SpriteMeshPiece, RederEngine::MonoBehaviour);
    static constexpr const char* kVariantPrefix = "Depth ";
    void ctor() { sortingDepth = 0.05f; }

    // A prefab set's preparation rebuilds the shared mesh through the cache operations.
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return get_transform(); }
    RederEngine::Color GetColor() override { return colour; }
    // Shows at the next ApplyBoundsAndColor.
    void SetColor(RederEngine::Color value) override { colour = value; }

    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t) override { return get_Name(); }
    int32_t get_Count() override { return 1; }
    void RebuildCache() override { BuildMesh(); }
    void ClearCache() override { ClearMesh(); }

    // Only when the filter has no shared mesh.
    void BuildMesh();
    void ClearMesh();
    void Start() { ApplyBoundsAndColor(); }
    void ApplyBoundsAndColor();
    void ApplyColor(Ref<RederEngine::Mesh> mesh);
    int32_t get_VariantCount();
    Ref<System::String> VariantName(int32_t index);
    Ref<System::String> get_Name() { return get_gameObject()->get_name(); }

    Ref<RederEngine::Sprite> sprite;
    RederEngine::Color colour;
    Ref<DepthVariantList> variantValues;
    float sortingDepth;
    RederEngine::Vector2 pivotShift;
};
