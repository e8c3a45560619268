// What a decoration layout's items turn into: placeable pieces (prefab copies, batched pieces
// through their colour handles, wrappers of plain objects), the generators that make pieces from
// items, and the optional variant interface. Objects outside a layout that follow its palettes are
// IColorTargets, the interface the menu highlights drive.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Color.h"

class PlacedItem;

class IPlaceable
{
    REDER_INTERFACE(IPlaceable);
    virtual void Prepare() = 0;
    // Null for a piece without an object of its own.
    virtual Ref<RederEngine::Transform> get_Transform() = 0;
    virtual RederEngine::Color GetColor() = 0;
    virtual void SetColor(RederEngine::Color colour) = 0;
};

class IPlacementGenerator
{
    REDER_INTERFACE(IPlacementGenerator);
    // The item's prefab index holds the generator's local index.
    virtual Ref<IPlaceable> Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent) = 0;
    virtual Ref<System::String> GetName(int32_t localIndex) = 0;
    virtual int32_t get_Count() = 0;
    virtual void RebuildCache() = 0;
    virtual void ClearCache() = 0;
};

class IVariantTarget
{
    REDER_INTERFACE(IVariantTarget);
    virtual int32_t get_VariantCount() = 0;
    virtual void SetVariant(int32_t variant) = 0;
};

// A piece that is only a scene object: white, and colour changes do nothing.
class PlainPlaceable final : public System::Object, public IPlaceable
{
    REDER_CLASS(PlainPlaceable, System::Object);
    void ctor() {}
    void ctor(Ref<RederEngine::Transform> value) { transform = value; }
    void Prepare() override {}
    Ref<RederEngine::Transform> get_Transform() override { return transform; }
    void set_Transform(Ref<RederEngine::Transform> value) { transform = value; }
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    void SetColor(RederEngine::Color) override {}

    Ref<RederEngine::Transform> transform;
};
