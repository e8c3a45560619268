// The round collider: one circle of m_Radius around the offset, grown by the larger of the
// body's world scale magnitudes.
#pragma once
#include <cmath>
#include "engine/physics2d/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    REDER_DECLARE_CLASS(CircleCollider2D, Collider2D)
    REDER_DECLARE_TRANSFER()
public:
    explicit CircleCollider2D(MemLabelId label);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Fits the circle around the renderer's local bounds.
    void ResetFromSurroundings() override;

    // Changes of 1e-6 or less are ignored; stored within 0.0001 .. 1000000.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }

    int32_t GetCompositeCapability() const override { return 0; }
    bool GenerateShapes(dynamic_array<p2Shape*>& shapes, const Matrix4x4f& matrix) override;

private:
    float m_Radius;
};

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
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
