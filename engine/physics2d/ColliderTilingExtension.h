// The second base of colliders that can follow a tiled or sliced sprite: it caches the sprite
// renderer's tiling state from its "OnSpriteTilingPropertyChange" messages and rebuilds the
// collider when that state changes while auto tiling is on.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"

// The tiling state a sprite renderer sends; drawMode 0 is simple, others tiled or sliced.
struct SpriteTilingProperty
{
    Vector4f border;
    Vector2f pivot;
    Vector2f oldSize;
    Vector2f newSize;
    float adaptiveTilingThreshold = 0.0f;
    int32_t drawMode = 0;
    bool adaptiveTiling = false;

    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(border, "border");
        transfer.Transfer(pivot, "pivot");
        transfer.Transfer(oldSize, "oldSize");
        transfer.Transfer(newSize, "newSize");
        transfer.Transfer(adaptiveTilingThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(drawMode, "drawMode");
        transfer.Transfer(adaptiveTiling, "adaptiveTiling");
        transfer.Align();
    }
};

// Equal floats, draw mode and flag; thresholds within 1e-6.
bool TilingPropertiesEqual(const SpriteTilingProperty& a, const SpriteTilingProperty& b);

// Stand-in until the sprite module exists: the outline of a tiled sprite drawn over the box from
// corner min to corner max, one four-point path per tile of the sprite's old size.
void GenerateTiledColliderBox(const SpriteTilingProperty& property, const Vector2f& min, const Vector2f& max,
                              dynamic_array<dynamic_array<Vector2f>>& paths);

// Stand-in until the sprite module exists: the tiled sprite's outline for a polygon collider,
// each path point carried from the sprite's old size to its new size about the origin; detail
// and tolerance are passed through for the real generator.
void GenerateTiledColliderPaths(const SpriteTilingProperty& property, int32_t detail, const dynamic_array<dynamic_array<Vector2f>>& paths,
                                float tolerance, dynamic_array<dynamic_array<Vector2f>>& outPaths);

class ColliderTilingExtension
{
public:
    virtual ~ColliderTilingExtension() = default;
    virtual void ResetTiling() { m_AutoTiling = false; }
    virtual void RecreateForTiling() = 0;

    // Null property: the cached draw mode becomes simple.
    void OnTilingPropertyChange(const SpriteTilingProperty* property);
    bool UsesTiling() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }
    void SetAutoTiling(bool on) { m_AutoTiling = on; }
    bool GetAutoTiling() const { return m_AutoTiling; }
    const SpriteTilingProperty& GetTilingProperty() const { return m_SpriteTilingProperty; }

protected:
    bool m_AutoTiling = false;
    SpriteTilingProperty m_SpriteTilingProperty;
};
