// The base of the 2D colliders: it turns its kind's geometry into solver shapes attached to one
// body (its own Rigidbody2D's, else the nearest ancestor's, else the scene's ground body) and
// keeps them in step with activation, enabling, offset, trigger flag, material and body changes.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

class PhysicsMaterial2D;
class PhysicsScene2D;
class Rigidbody2D;
struct p2RigidBody;
struct p2Shape;
struct p2ShapeAttachment;

// Why shapes are destroyed.
enum ColliderDestroyMode : int32_t
{
    kColliderRebuild = 0,
    kColliderDeactivate = 1,
    kColliderDisable = 2,
    kColliderMoveBody = 3,
};

class Collider2D : public Behaviour
{
    REDER_DECLARE_CLASS(Collider2D, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit Collider2D(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(DeactivateMode mode) override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    bool CreateShapes(Rigidbody2D* excludedBody);
    void DestroyShapes(int32_t mode, bool sendCallbacks);
    void Recreate(Rigidbody2D* excludedBody);
    void SetOffset(const Vector2f& offset);
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetDensity(float density) { m_Density = density; }
    float GetDensity() const { return m_Density; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void UpdateShapeMaterials();
    void RefreshShapes();
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    AABB GetBounds();
    bool OverlapPoint(const Vector2f& point);
    void WakeTouchingBodies();
    void CheckRigidbodyChange();
    void RigidbodyAdded();
    // The world is going away with the shapes in it: forget them and the scene.
    void ForgetWorld();
    // Friction and bounciness: own material, the attached rigidbody's, the settings' default, 0.4 and 0.
    void ResolveMaterial(float& friction, float& bounciness) const;

    const dynamic_array<p2ShapeAttachment*>& GetShapes() const { return m_Shapes; }
    p2RigidBody* GetShapeBody() const;
    const Matrix4x4f& GetShapeMatrix() const { return m_ShapeMatrix; }
    const Vector3f& GetBodyScale() const { return m_BodyScale; }
    PhysicsScene2D* GetScene() const { return m_Scene; }
    uint32_t GetShapeStatus() const { return m_ShapeStatus; }
    bool IsActiveEnabledAndAdded() const;
    bool GetUsedByEffector() const { return m_UsedByEffector; }

    // The body a collider would attach to now, and the matrix from collider space to body space.
    p2RigidBody* FindAttachedBody(Rigidbody2D* excludedBody, Matrix4x4f& matrix) const;

    // The kinds.
    virtual int32_t GetCompositeCapability() const = 0;
    // Appends shapes from the scene's block allocator, in body space; false when none.
    virtual bool GenerateShapes(dynamic_array<p2Shape*>& shapes, const Matrix4x4f& matrix) = 0;

    static void InitializeClass();

protected:
    void SetShapeStatus(uint32_t status) { m_ShapeStatus = status; }
    // What smart resets fit to: the local bounds of the GameObject's renderer; false without one.
    bool GetRendererLocalBounds(AABB& bounds) const;
    void OnLayersChanged(const MessageData& data);

    float m_Density;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    bool m_UsedByComposite;
    Vector2f m_Offset;

private:
    dynamic_array<p2ShapeAttachment*> m_Shapes;
    Matrix4x4f m_ShapeMatrix;
    Vector3f m_BodyScale;
    PhysicsScene2D* m_Scene = nullptr;
    uint32_t m_ShapeStatus = 0;
};

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Transfer(m_UsedByComposite, "m_UsedByComposite", 0x800000);
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", 0x200000);
}
