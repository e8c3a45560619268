// The component every GameObject carries: its place in a tree of transforms and, through its
// entry in the tree's TransformHierarchy block, its local and world position, rotation and scale.
// While a transform has an entry, the entry holds its values; the serialized copies here are
// authoritative only before the first awake and while loading.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Component.h"
#include "engine/objects/Serialize.h"
#include "engine/objects/TransformHierarchy.h"

class Scene;
class Transform;

// Membership of a root transform in its scene's list of roots; the scene manager links it.
struct TransformRootListNode
{
    TransformRootListNode* previous = nullptr;
    TransformRootListNode* next = nullptr;
    Transform* owner = nullptr;

    bool IsInList() const { return next != nullptr; }
};

class Transform : public Reder::Component
{
    REDER_DECLARE_CLASS(Transform, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit Transform(MemLabelId label);
    ~Transform() override;

    // The main-thread clean-up: leaves the scene's root list and frees a block nobody detached.
    void CleanupBeforeDestroy() override;
    // Builds the tree's block on the first awake and joins the scene's root list.
    void AwakeAfterLoad(AwakeMode mode) override;
    // Repairs non-finite values, an unnormalised rotation and broken child links.
    void CheckConsistency() override;
    // Identity rotation, zero position, unit scale.
    void ResetToDefaults() override;
    // No behaviour here; RectTransform gives it one.
    virtual void ExtraHook() {}

    // Registers the change system that every new entry is interested in.
    static void InitializeClass();
    static void CleanupClass();
    // The bit of that system; 0 while it is not registered.
    static uint64_t GetHasChangedMask();

    // Tree links.
    Transform* GetParent() const { return m_Father; }
    int32_t GetChildrenCount() const { return int32_t(m_Children.size()); }
    Transform& GetChild(int32_t index) const { return *m_Children[size_t(index)]; }
    // Position in the children, or the child count when absent.
    int32_t FindChild(const Transform* child) const;
    TransformHierarchy* GetHierarchy() const { return m_Hierarchy; }
    uint32_t GetHierarchyIndex() const { return m_HierarchyIndex; }

    // For the scene manager.
    TransformRootListNode& GetSceneRootNode() { return m_SceneRootNode; }
    Scene* GetSceneRootListScene() const { return m_Scene; }
    void SetSceneInternal(Scene* scene) { m_Scene = scene; }

    // The block.
    // Waits for the job that last got the block.
    TransformAccess GetTransformAccess();
    TransformAccess GetTransformAccessNoSync() const { return TransformAccess{m_Hierarchy, m_HierarchyIndex}; }
    // Copies the entry's values into the serialized copies, and back.
    void SyncFromHierarchy();
    void PushToHierarchy();
    // One new block, of exactly the tree's size, for the whole tree of this transform's root.
    void RebuildTransformHierarchy();
    // Gives every entry's values back to its transform and frees the block.
    void ClearTransformHierarchy();
    void SetHierarchyCapacity(uint32_t capacity);
    // Grows the block to twice the needed size when extraEntries more do not fit.
    void EnsureCapacity(uint32_t extraEntries);
    // After entries moved: the owners of the run from firstIndex learn their block and index,
    // and the entries their parent indices.
    static void RefreshEntries(TransformHierarchy& hierarchy, int32_t firstIndex);
    uint32_t CountSubtree() const;
    // The last entry of this transform's subtree in depth-first order.
    int32_t GetLastDescendantIndex() const;
    // For callers that marked changes without queueing: queues the block when it has changes.
    void QueueHierarchyIfChanged();

    // Local values.
    Vector3f GetLocalPosition();
    Quaternionf GetLocalRotation();
    Vector3f GetLocalScale();
    void SetLocalPosition(const Vector3f& position);
    // Normalised before it is stored; a rotation of length 0 becomes identity.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    // Forms for systems that write transforms themselves: they mark further systems (or spare
    // some) and leave the queueing to the caller.
    void SetLocalPositionExtra(const Vector3f& position, uint64_t extraSystems);
    void SetLocalRotationExtra(const Quaternionf& rotation, uint64_t extraSystems);
    void SetLocalScaleExtra(const Vector3f& scale, uint64_t extraSystems);
    void SetLocalPositionSparing(const Vector3f& position, uint64_t sparedSystems);

    // World values.
    Vector3f GetPosition();
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    Vector3f GetLossyScale();
    Matrix3x3f GetWorldRotationAndScale();
    Matrix4x4f GetLocalToWorldMatrix();
    void GetLocalToWorldMatrix(Matrix4x4f& out);
    // A scale component below 1e-9 zeroes its axis instead of producing infinities.
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale();
    Matrix4x4f GetWorldToLocalMatrixNoScale();
    Vector3f TransformPoint(const Vector3f& point);
    Vector3f InverseTransformPoint(const Vector3f& point);
    // Directions keep their length; only the signs follow negative scales.
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformDirection(const Vector3f& direction);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // Without queueing the block.
    void SetPositionWithoutQueue(const Vector3f& position);
    void SetRotationWithoutQueue(const Quaternionf& rotation);
    // Turns the world rotation about a world axis; the position stays.
    void RotateAroundInternal(const Vector3f& axis, float angle);

    // Parenting. False, unchanged, when refused (logged) or when the new parent is this
    // transform or one of its descendants (silent).
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    void SetSiblingIndex(int32_t index);
    int32_t GetSiblingIndex() const;
    Transform& GetRoot();
    int32_t GetDepth() const;
    // True for the transform itself too.
    bool IsChildOf(const Transform& parent) const;
    Scene* GetScene() const;
    void SendMessageToSubtree(const MessageId& message, const MessageData& data = MessageData());
    // Takes the top transform of a GameObject tree that is being destroyed out of its tree.
    void DetachForDestroy();

    // Lookup by "/"-separated GameObject names.
    Transform* FindRelativeTransformWithPath(const char* path, bool activeOnly);
    // Among the active GameObjects; a leading "/" asks for a root.
    static Transform* FindTransformByPath(const char* path);
    // Names from below ancestor (or from the root) down to the transform, joined by "/".
    static core::string CalculateTransformPath(const Transform& transform, const Transform* ancestor);

    // Consistency repair of a GameObject with several transforms: moves the tree links of from
    // to into and, with copyValues, its local values.
    static void MergeTransform(Transform& from, Transform& into, bool copyValues);
    // For ReplaceTransform: into takes from's parent link, children, entry and scene place.
    static void TakeOverTransform(Transform& from, Transform& into);
    // Cloning: the count entries of run (depth-first, parent indices already set, each naming its
    // copy) become the copies' entries, their tree links follow the parent indices, and with a
    // parent the run is linked in as its last child's subtree.
    static void RelinkClonedEntries(TransformHierarchy& hierarchy, TransformEntryRun run, uint32_t count, Transform* parent);

    // Message callbacks: interest of the entry follows the GameObject's component types.
    void OnDidAddComponent(const MessageData& data);
    void OnDidRemoveComponent(const MessageData& data);

private:
    // Marks a local write's changes and optionally queues the block.
    void MarkChanged(uint64_t selfMask, uint64_t subtreeMask, bool queue);
    bool StoreLocalPosition(const Vector3f& position);
    bool StoreLocalRotation(const Quaternionf& rotation);
    bool StoreLocalScale(const Vector3f& scale);
    void RemoveFromParentChildren();
    void JoinSceneOnAwake();
    void AssignRebuiltEntries(TransformHierarchy& hierarchy, int32_t parentIndex, uint32_t& counter);
    // Stored children that did not resolve (missing, or not a Transform) or are listed twice are
    // dropped right after a read, with the consistency check's reports: the GameObject's check
    // merges transforms, which walks the children, before the Transform's own check runs.
    void DropBrokenChildLinks();
    // The top of the father chain; a chain that loops (corrupt data) is cut above this transform.
    Transform* FindRootCuttingLoops();
    // As CountSubtree, dropping children whose father link names another transform.
    uint32_t CountLinkedSubtree();
    // Every owner of the root's block loses its entry; the block is freed.
    void ReleaseBlockOfRoot();
    uint32_t MoveEntriesForNewParent(Transform* oldFather, Transform* newParent, int32_t insertAfter);

    TransformHierarchy* m_Hierarchy;
    uint32_t m_HierarchyIndex;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    dynamic_array<DirectPPtr<Transform>> m_Children;
    Transform* m_Father;
    TransformRootListNode m_SceneRootNode;
    Scene* m_Scene;
};

extern MessageId kOnBeforeTransformParentChanged;
extern MessageId kOnTransformParentChanged;
extern MessageId kOnTransformChildrenChanged;

inline constexpr uint32_t kTransformValueMetaFlags = 0x200000;
inline constexpr uint32_t kTransformChildrenMetaFlags = 0x41;

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsWriting)
        if (m_Hierarchy != nullptr)
            SyncFromHierarchy();
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation");
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformValueMetaFlags);
    if ((transfer.GetFlags() & kTransferSerializedCopy) == 0)
    {
        // A stored reference takes at least a file ID and a path ID.
        TransferArray(transfer, m_Children, "m_Children", sizeof(int32_t) + sizeof(int64_t), kTransformChildrenMetaFlags);
        DirectPPtr<Transform> father(m_Father);
        transfer.Transfer(father, "m_Father", kOwnershipReferenceMetaFlags);
        m_Father = father;
    }
    if constexpr (TransferFunction::kIsReading)
    {
        if ((transfer.GetFlags() & kTransferSerializedCopy) == 0)
            DropBrokenChildLinks();
        if (m_Hierarchy != nullptr)
            PushToHierarchy();
    }
}
