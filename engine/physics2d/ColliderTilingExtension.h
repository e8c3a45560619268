// The second base of colliders that can follow a tiled or sliced sprite: it caches the sprite
// renderer's tiling state from its "OnSpriteTilingPropertyChange" messages and rebuilds the
// collider when that state changes while auto tiling is on. The re-laid shapes come from the
// sprite module through ColliderTilingHooks.
#pragma once
#include <cmath>
#include <cstdint>
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"

class GameObject;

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
        transfer.Transfer(border, "border", 0x200000);
        transfer.Transfer(pivot, "pivot");
        transfer.Transfer(oldSize, "oldSize");
        transfer.Transfer(newSize, "newSize");
        transfer.Transfer(adaptiveTilingThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(drawMode, "drawMode");
        transfer.Transfer(adaptiveTiling, "adaptiveTiling");
        transfer.Align();
    }
};

// Equal when everything matches exactly except the thresholds, which may differ by 1e-6.
inline bool operator==(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
{
    return a.border == b.border && a.pivot == b.pivot && a.oldSize == b.oldSize && a.newSize == b.newSize && a.drawMode == b.drawMode &&
           a.adaptiveTiling == b.adaptiveTiling && std::fabs(a.adaptiveTilingThreshold - b.adaptiveTilingThreshold) <= 1e-6f;
}
inline bool operator!=(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
{
    return !(a == b);
}

class ColliderTilingExtension
{
public:
    virtual ~ColliderTilingExtension() = default;
    virtual void ResetTiling() { m_AutoTiling = false; }
    virtual void RecreateForTiling() = 0;

    // Null property: the cached draw mode becomes simple.
    void OnTilingPropertyChange(const SpriteTilingProperty* property);
    // Caches the tiling values of the GameObject's sprite renderer, when it has one (smart resets).
    void RefreshTilingProperty(GameObject& gameObject);
    bool UsesTiling() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }
    void SetAutoTiling(bool on) { m_AutoTiling = on; }
    bool GetAutoTiling() const { return m_AutoTiling; }
    const SpriteTilingProperty& GetTilingProperty() const { return m_SpriteTilingProperty; }

protected:
    bool m_AutoTiling = false;
    SpriteTilingProperty m_SpriteTilingProperty;
};
