// StripMeshGenerator: a generator of strip-mesh pieces (gradients of backdrops, sky and water).
// While a mesh batch is open a piece's geometry joins the batch; otherwise a scene object shows the
// strip mesh. Tinted sources take the item's colour as a tint over the mesh's own colours (stored
// halved, so the default tint of half grey shows them as they are) and can be recoloured later.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/world/decoration/Placeable.h"
#include "game/world/shapes/StripMeshSource.h"

// The piece of an unbatched tinted strip: its own copy of the mesh.
class TintedMeshInstance final : public System::Object, public IPlaceable
{
    REDER_CLASS(TintedMeshInstance, System::Object);
    void ctor() { colour = {0.5f, 0.5f, 0.5f, 0.5f}; }
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return transform; }
    void set_Transform(Ref<RederEngine::Transform> value) { transform = value; }
    RederEngine::Color GetColor() override { return colour; }
    void SetColor(RederEngine::Color value) override;

    Ref<RederEngine::Mesh> mesh;
    Ref<System::Array<RederEngine::Color>> baseColors; // doubled
    RederEngine::Color colour;
    Ref<RederEngine::Transform> transform;
};

class StripMeshGenerator final : public RederEngine::MonoBehaviour, public IPlacementGenerator
{
    REDER_CLASS(StripMeshGenerator, RederEngine::MonoBehaviour);

    class Source final : public System::Object
    {
        REDER_CLASS(Source, System::Object);
        Ref<StripMeshSource> meshSource;
        Ref<System::String> name;
        bool tinted;
    };

    // Null for a batched untinted piece (it keeps the mesh's colours and needs no handle).
    Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) override;
    Ref<System::String> GetName(int32_t index) override { return (*sources)[index]->name; }
    int32_t get_Count() override { return sources ? sources->get_Length() : 0; }
    void RebuildCache() override;
    void ClearCache() override;
    void Unlock() { locked = false; }
    // Colours times two, so a tint of half grey reproduces them.
    static Ref<System::Array<RederEngine::Color>> Doubled(Ref<System::Array<RederEngine::Color>> colours);

    Ref<System::Array<Source>> sources;
    bool locked;

private:
    Ref<IPlaceable> CreateBatched(const Ref<Source>& source, const Ref<PlacedItem>& item);
    Ref<IPlaceable> CreateObject(const Ref<Source>& source, const Ref<PlacedItem>& item, const Ref<RederEngine::Transform>& parent);
};
