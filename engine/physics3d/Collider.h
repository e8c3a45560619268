// The base of the 3D colliders: one shape of the physics kit, on the nearest active rigid body's
// actor (with its pose relative to that body) or on a static actor of its own.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "engine/physics3d/PhysicMaterialReference.h"

class GameObject;
class Rigidbody;
struct ColliderShapeDescription;
struct RaycastHit;

class Collider : public Behaviour
{
    REDER_DECLARE_CLASS(Collider, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit Collider(MemLabelId label);

    void ResetToDefaults() override;
    // Fields read into a live collider reach its shape.
    void AwakeAfterLoad(AwakeMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CleanupBeforeDestroy() override;
    // Only a shape on the collider's own static actor: a body reports for its shapes itself.
    void SupportedMessageMaskChanged(uint32_t mask) override;

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    // The stored physics material; no material class is registered in this build, so every shape
    // uses the default material and the reference is only kept.
    InstanceID GetMaterialInstanceID() const { return m_Material.id; }
    // Stores the reference; a shape takes the material it resolves to, here always the default.
    void SetMaterial(InstanceID material);
    // A new shape on the nearest body other than ignored, else on a static actor of its own.
    void CreateShape(Rigidbody* ignored = nullptr);
    // Without a shape, on an active game object and enabled: a new shape.
    void CreateIfNeeded();
    virtual void Cleanup();
    // Builds the shape again, e.g. after its body changed.
    void ReCreate();
    // The Transform moved or was scaled: the shape follows in place.
    void TransformChanged(bool positionOrRotation, bool scale, bool updateMass = false);
    // The geometry follows the size and the Transform's scale; the pairs the shape is in stay.
    void ScaleChanged();
    // The shape follows the Transform's pose and the centre.
    void PoseChanged(bool updateMass);
    // After a re-parenting: true when the shape had to move to another body.
    bool RecreateIfRigidbodyChanged();
    // The nearest body at or above the collider on an active game object, other than ignored.
    Rigidbody* FindAttachedRigidbody(Rigidbody* ignored = nullptr) const;
    // The body whose actor holds the shape; null without a shape or on a static actor.
    Rigidbody* GetRigidbody() const;
    physx::PxShape* GetShape() const { return m_Shape; }
    // Word 0 of the simulation filter data: the layer and, when the game object (or the body's)
    // has an OnCollision… receiver, the contact-report bits.
    void SetContactReportBits(uint32_t bits);
    // Bit 0x10 of word 2: the shape's body detects no collisions.
    void SetCollisionsDisabled(bool disabled);
    // Bits 0x4 and 0x8 of word 2: the body's continuous mode, so that the filter asks the kit
    // for continuous contacts between two continuous shapes.
    void SetCollisionDetectionMode(int32_t mode);

    // The ray against this collider alone; false without a shape or from inside it.
    bool Raycast(const Vector3f& origin, const Vector3f& unitDirection, RaycastHit& hit, float distance);
    // The world box of the shape (after the automatic transform sync); the Transform's position
    // with zero extent without a shape.
    AABB GetBounds() const;
    // The box or sphere in world space under the Transform's lossy scale.
    void DescribeShape(ColliderShapeDescription& description) const;

    // A pair of colliders that must not collide; the list is kept sorted.
    void SetIgnoreCollision(Collider* other, bool ignore);
    bool IsIgnoring(const Collider* other) const;
    void OnLayersChanged(const MessageData& data);
    // Sent by a body that appears above the collider: the shape moves onto that body.
    void OnForceRecreateCollider(const MessageData& data);

    static void InitializeClass();

protected:
    enum GeometryKind { kGeometrySphere, kGeometryBox, kGeometryNegativeBox };
    // The kit geometry under the given world scale.
    // The kit geometry under the Transform's scale; queueMessages only while a shape exists.
    virtual GeometryKind MakeGeometry(const Vector3f& scale, physx::PxBoxGeometry& box, physx::PxSphereGeometry& sphere, bool queueMessages) = 0;
    GeometryKind MakeGeometry(const Vector3f& scale, physx::PxBoxGeometry& box, physx::PxSphereGeometry& sphere) const
    {
        return const_cast<Collider*>(this)->MakeGeometry(scale, box, sphere, false);
    }
    virtual Vector3f GetCenter() const = 0;

    PhysicMaterialReference m_Material;
    bool m_IsTrigger = false;

private:
    // The physics scene of the game object's scene: a static shape's, and the one whose
    // contact pairs name this collider.
    PhysicsScene* OwnPhysicsScene() const;
    // The shape's pose relative to the body's Transform; a non-finite pose is refused with an error.
    void SetPoseRelativeTo(Rigidbody& body);
    // Trigger or solid, from m_IsTrigger.
    void ApplyShapeFlags();
    // The static actor's pose: the Transform's rotation at the world position of the centre.
    physx::PxTransform StaticPose() const;

    // The scene the shape was attached in; its receiver holds the shape's pairs.
    PhysicsScene* m_PhysicsScene = nullptr;
    physx::PxShape* m_Shape = nullptr;
    physx::PxRigidStatic* m_StaticActor = nullptr;
    std::vector<Collider*> m_IgnoredColliders;
    // Taken from the manager when the collider is made; later changes to the default apply to new colliders.
    float m_ContactOffset = 0.0f;
    bool m_IsRegistered = false;
};

// The local bounds of the game object's renderer, when it has one with a non-zero extent.
bool RendererBoundsToFit(GameObject* gameObject, AABB& bounds);

// The contact-report bits for a game object's message mask: 0x21C00 with an OnCollisionStay
// receiver, 0x21400 with only Enter or Exit, else 0.
uint32_t ContactReportBitsForMask(uint32_t mask);

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    // The stored layout has the enabled flag after the collider's own fields.
    Reder::Component::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    TransferEnabled(transfer);
    transfer.Align();
}

class BoxCollider : public Collider
{
    REDER_DECLARE_CLASS(BoxCollider, Collider)
    REDER_DECLARE_TRANSFER()
public:
    explicit BoxCollider(MemLabelId label) : Collider(label), m_Size(1, 1, 1), m_Center(0, 0, 0) {}
    void ResetToDefaults() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;
    void Cleanup() override;
    // Added beside a renderer, the box encloses the renderer's local bounds.
    void ResetFromSurroundings() override;
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    Vector3f GetCenter() const override { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The half extents under a world scale, absolute and at least the float epsilon.
    Vector3f GetScaledHalfExtents(const Vector3f& scale) const;

    static const char* const kNegativeSizeMessage;
    static const char* const kStaticCombinedMessage;

protected:
    GeometryKind MakeGeometry(const Vector3f& scale, physx::PxBoxGeometry& box, physx::PxSphereGeometry& sphere, bool queueMessages) override;

private:
    Vector3f m_Size;
    Vector3f m_Center;
};

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 1 stored half sizes.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            Vector3f extents = m_Size * 0.5f;
            transfer.Transfer(extents, "m_Extents");
            m_Size = extents * 2.0f;
        }
    }
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}

class SphereCollider : public Collider
{
    REDER_DECLARE_CLASS(SphereCollider, Collider)
    REDER_DECLARE_TRANSFER()
public:
    explicit SphereCollider(MemLabelId label) : Collider(label), m_Radius(0.5f), m_Center(0, 0, 0) {}
    void ResetToDefaults() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    // Added beside a renderer, the sphere reaches the largest extent of the renderer's local bounds.
    void ResetFromSurroundings() override;
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    Vector3f GetCenter() const override { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The radius under a world scale's largest absolute component, at least 1e-5.
    float GetScaledRadius(const Vector3f& scale) const;

protected:
    GeometryKind MakeGeometry(const Vector3f& scale, physx::PxBoxGeometry& box, physx::PxSphereGeometry& sphere, bool queueMessages) override;

private:
    float m_Radius;
    Vector3f m_Center;
};

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}
