// The rectangle collider: a box of m_Size around the offset, optionally rounded by an edge
// radius; with auto tiling on a tiled or sliced sprite, the tiled sprite's outline instead.
#pragma once
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ColliderTilingExtension.h"

class Polygon2D;
extern MessageId kOnSpriteTilingPropertyChange;
extern MessageId kOnSetPolygon2D;

class BoxCollider2D : public Collider2D, public ColliderTilingExtension
{
    REDER_DECLARE_CLASS(BoxCollider2D, Collider2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit BoxCollider2D(MemLabelId label);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override { SmartReset(); }
    // Takes the sprite renderer's tiling, then sizes the box to the renderer's local bounds (unless
    // they are empty).
    void SmartReset();
    void RecreateForTiling() override { Recreate(nullptr); }

    // Changes below 1e-5 in length are ignored; each component at least 0.0001.
    void SetSize(const Vector2f& size);
    const Vector2f& GetSize() const { return m_Size; }
    void SetEdgeRadius(float radius);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    // The bounding box of every point becomes the offset and size.
    void FitToPolygon(const Polygon2D& polygon);
    void GetBoxPaths(dynamic_array<dynamic_array<Vector2f>>& paths) const;

    int32_t GetCompositeCapability() const override { return 1; }
    bool GenerateShapes(dynamic_array<p2Shape*>& shapes, const Matrix4x4f& matrix) override;

    static void InitializeClass();

private:
    void OnTilingMessage(const MessageData& data);
    void OnSetPolygonMessage(const MessageData& data);

    Vector2f m_Size;
    float m_EdgeRadius;
};

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty", 0x800011);
    transfer.Transfer(m_AutoTiling, "m_AutoTiling", 0x800000);
    transfer.Align();
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", 0x200000);
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 1 kept the offset as m_Center.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            transfer.Transfer(m_Offset, "m_Center");
            if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
                m_Offset = Vector2f(0.0f, 0.0f);
        }
    }
}
