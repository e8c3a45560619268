#include "engine/objects/ObjectInstantiation.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/threads/Mutex.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/objects/TransformValues.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/PPtrRemapTransfer.h"

namespace
{
constexpr uint32_t kCloneWriteFlags = kTransferSerializedCopy;                                   // 16384
constexpr uint32_t kCloneReadFlags = kTransferSerializedCopy | kTransferCloneRead | 0x10000000u; // 268451968
constexpr uint32_t kCloneRemapFlags = kTransferSerializedCopy | kTransferCloneRead;              // 16512

struct RemapPair
{
    InstanceID source;
    InstanceID copy;
};

// Source instance ID to copy instance ID; sorted by source once collected.
class RemapTable
{
public:
    RemapTable() { m_Pairs.reserve(64); }
    void Add(Object& source, Object& copy) { m_Pairs.push_back(RemapPair{source.GetInstanceID(), copy.GetInstanceID()}); }
    void Sort()
    {
        std::sort(m_Pairs.begin(), m_Pairs.end(), [](const RemapPair& a, const RemapPair& b) { return a.source < b.source; });
    }
    // The copy's ID, or 0 when the source was not copied.
    InstanceID Find(InstanceID source) const
    {
        auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source, [](const RemapPair& pair, InstanceID id) { return pair.source < id; });
        return found != m_Pairs.end() && found->source == source ? found->copy : 0;
    }
    const dynamic_array<RemapPair>& Pairs() const { return m_Pairs; }

private:
    dynamic_array<RemapPair> m_Pairs{kMemTempAlloc};
};

// References to copied objects become references to their copies; others stay.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const RemapTable& table) : m_Table(table) {}
    int32_t MapInstanceID(int32_t instanceID, uint32_t) override
    {
        InstanceID copy = m_Table.Find(instanceID);
        return copy != 0 ? copy : instanceID;
    }

private:
    const RemapTable& m_Table;
};

// A new object of the source's class; a script component gets the source's script first.
Object* ProduceCopy(Object& source)
{
    const TypeRecord* type = source.GetType();
    Object* copy = ProduceObject(type, type, 0, source.GetMemoryLabel(), kCreateObjectDefault);
    if (copy == nullptr)
        return nullptr;
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    if (bridge != nullptr && HasTypeAttribute(GetManagedObjectHostAttributeSet(), type))
        bridge->SetScriptFrom(*copy, source);
    return copy;
}

// An empty GameObject with the settings of source and a copy of each of its components.
GameObject* ProduceGameObjectCopy(GameObject& source, RemapTable& table)
{
    GameObject* copy = static_cast<GameObject*>(ProduceCopy(source));
    table.Add(source, *copy);
    GameObject::CopyGameObjectSettings(source, *copy);
    for (int32_t i = 0; i < source.GetComponentCount(); ++i)
    {
        Reder::Component& component = source.GetComponentAtIndex(i);
        Reder::Component* componentCopy = static_cast<Reder::Component*>(ProduceCopy(component));
        if (componentCopy == nullptr)
            continue;
        copy->AppendComponentUnattached(*componentCopy);
        table.Add(component, *componentCopy);
    }
    return copy;
}

// Copies the tree of source into parent's block or a new block; answers the root's copy.
Transform& CopyTransformHierarchy(Transform& source, Transform* parent, RemapTable& table)
{
    if (source.GetHierarchy() == nullptr)
        source.RebuildTransformHierarchy();
    uint32_t count = source.GetHierarchy()->m_SubtreeSizes[source.GetHierarchyIndex()];

    TransformHierarchy* to;
    TransformEntryRun run;
    if (parent != nullptr)
    {
        // Growing the parent's block may move the source's entries too (one tree, one block).
        parent->EnsureCapacity(count);
        to = parent->GetHierarchy();
        run = MoveEntriesFiltered(*source.GetHierarchy(), source.GetHierarchyIndex(), *to);
    }
    else
    {
        to = TransformHierarchy::Create(count, kMemTransform);
        CopyEntriesToFrontFiltered(*source.GetHierarchy(), source.GetHierarchyIndex(), *to);
        run = TransformEntryRun{0, int32_t(count) - 1};
    }

    // The k-th source entry of the depth-first walk was copied to the k-th new entry. The path
    // from the root to the current entry maps source parents to new parents.
    TransformHierarchy& from = *source.GetHierarchy();
    struct PathEntry
    {
        int32_t source;
        int32_t copy;
    };
    dynamic_array<PathEntry> path(kMemTempAlloc);
    int32_t sourceEntry = int32_t(source.GetHierarchyIndex());
    int32_t entry = run.first;
    for (uint32_t k = 0; k < count; ++k, sourceEntry = from.m_Next[sourceEntry], entry = to->m_Next[entry])
    {
        if (k == 0)
            to->m_ParentIndices[entry] = parent != nullptr ? int32_t(parent->GetHierarchyIndex()) : -1;
        else
        {
            while (path.back().source != from.m_ParentIndices[sourceEntry])
                path.pop_back();
            to->m_ParentIndices[entry] = path.back().copy;
        }
        path.push_back(PathEntry{sourceEntry, entry});

        Transform& sourceTransform = *to->m_Transforms[entry];
        if (GameObject* gameObject = sourceTransform.GetGameObjectPtr())
            to->m_Transforms[entry] = ProduceGameObjectCopy(*gameObject, table)->GetTransform();
        else
        {
            Transform* copy = static_cast<Transform*>(ProduceCopy(sourceTransform));
            table.Add(sourceTransform, *copy);
            to->m_Transforms[entry] = copy;
        }
    }
    Transform::RelinkClonedEntries(*to, run, count, parent);

    Transform& root = *to->m_Transforms[run.first];
    if (ISceneManager* manager = GetSceneManagerInterface())
        if (Scene* scene = parent != nullptr ? parent->GetScene() : source.GetScene())
            manager->OnGameObjectChangedScene(root.GetGameObject(), scene, nullptr);
    GetTransformChangeDispatch().OfferHierarchy(*to);
    return root;
}

// Writes each source with the binary transfer, reads it into its copy and remaps the copy's
// references. GameObjects and plain Transforms were copied with the hierarchy.
void CopyObjectData(const RemapTable& table)
{
    RemapFunctorTempRemapTable functor(table);
    for (const RemapPair& pair : table.Pairs())
    {
        Object* source = ResolveInstanceID(pair.source);
        Object* copy = ResolveInstanceID(pair.copy);
        const TypeRecord* type = source->GetType();
        if (type == TypeOf<GameObject>() || type == TypeOf<Transform>())
            continue;

        BlockMemoryCacheWriter blocks(kMemTempAlloc);
        BinaryWriteTransfer write(kCloneWriteFlags);
        write.GetWriter().Init(&blocks);
        source->BinaryWrite(write);
        write.GetWriter().Finish();

        MemoryCacherReadBlocks cache(blocks.GetBlocks(), int32_t(blocks.GetFinishedSize()), BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kCloneReadFlags, copy->GetMemoryLabel());
        read.GetReader().Init(&cache, 0, blocks.GetFinishedSize());
        copy->BinaryRead(read);
        read.GetReader().End();

        PPtrRemapTransfer remap(kCloneRemapFlags, true);
        remap.SetFunctor(&functor);
        copy->RemapReferences(remap);
    }
}

// Produces every copy; answers the copy of source.
Object* CollectAndProduce(Object& source, Transform* parent, RemapTable& table)
{
    GameObject* gameObject = ObjectCast<GameObject>(&source);
    if (Reder::Component* component = ObjectCast<Reder::Component>(&source))
        gameObject = component->GetGameObjectPtr();
    {
        Mutex::AutoLock lock(GetObjectMutex());
        if (gameObject != nullptr && gameObject->GetTransform() != nullptr)
            CopyTransformHierarchy(*gameObject->GetTransform(), parent, table);
        else if (gameObject != nullptr)
            ProduceGameObjectCopy(*gameObject, table);
        else if (Object* copy = ProduceCopy(source))
            table.Add(source, *copy);
    }
    table.Sort();
    CopyObjectData(table);
    return ResolveInstanceID(table.Find(source.GetInstanceID()));
}

void AppendCloneToName(Object& copy)
{
    core::string name = core::string(copy.GetName()) + "(Clone)";
    copy.SetName(name.c_str());
}

Transform* TransformOf(Object& object)
{
    if (Transform* transform = ObjectCast<Transform>(&object))
        return transform;
    if (GameObject* gameObject = ObjectCast<GameObject>(&object))
        return gameObject->GetTransform();
    if (Reder::Component* component = ObjectCast<Reder::Component>(&object))
        return component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetTransform() : nullptr;
    return nullptr;
}

// Awakens every copy together, once all hold their data and references: in class order, and
// the scripts by execution order.
Object* AwakenCopies(const RemapTable& table, Object& result)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    for (const RemapPair& pair : table.Pairs())
    {
        Object* copy = ResolveInstanceID(pair.copy);
        copy->SetHideFlags(0);
        queue.Add(*copy);
    }
    InstanceID resultID = result.GetInstanceID();
    GameObject* transformOwner = ObjectCast<Transform>(&result) != nullptr ? static_cast<Transform&>(result).GetGameObjectPtr() : nullptr;
    InstanceID ownerID = transformOwner != nullptr ? transformOwner->GetInstanceID() : 0;
    queue.AwakeAllForInstantiation(kAwakeAfterCreation);
    if (!IsRegisteredInstanceID(resultID))
        return nullptr;
    // Awakening may have replaced the transform.
    if (ownerID != 0)
        return IsRegisteredInstanceID(ownerID) ? transformOwner->GetTransform() : nullptr;
    return ResolveInstanceID(resultID);
}

void CopyWorldPose(Transform& source, Transform& copy)
{
    Vector3f position;
    Quaternionf rotation;
    source.GetPositionAndRotation(position, rotation);
    Matrix3x3f rotationAndScale(source.GetLocalToWorldMatrix());
    UI::RectTransform* sourceRect = ObjectCast<UI::RectTransform>(&source);
    UI::RectTransform* copyRect = ObjectCast<UI::RectTransform>(&copy);
    RectTransformReparentState state;
    if (sourceRect != nullptr)
        state = sourceRect->CaptureForReparent();
    TransformAccess access = copy.GetTransformAccess();
    SetWorldPose(*access.hierarchy, access.index, position, rotation, rotationAndScale);
    GetTransformChangeDispatch().OfferHierarchy(*access.hierarchy);
    if (sourceRect != nullptr && copyRect != nullptr)
        copyRect->RestoreAfterReparent(state, true);
}
} // namespace

Object* CloneObject(Object& source)
{
    ManagedTempMemScopeGuard scope;
    RemapTable table;
    Object* copy = CollectAndProduce(source, nullptr, table);
    if (copy == nullptr)
        return nullptr;
    AppendCloneToName(*copy);
    return AwakenCopies(table, *copy);
}

Object* CloneObject(Object& source, Transform& parent, bool keepWorldPose)
{
    if (parent.IsPersistent())
    {
        ErrorStringObject("Cannot instantiate objects with a parent which is persistent. New object will be created without a parent.",
                          parent.GetInstanceID());
        return CloneObject(source);
    }
    ManagedTempMemScopeGuard scope;
    RemapTable table;
    Object* copy = CollectAndProduce(source, &parent, table);
    if (copy == nullptr)
        return nullptr;
    AppendCloneToName(*copy);
    Transform* sourceTransform = TransformOf(source);
    Transform* copyTransform = TransformOf(*copy);
    if (keepWorldPose && sourceTransform != nullptr && copyTransform != nullptr)
        CopyWorldPose(*sourceTransform, *copyTransform);
    InstanceID parentID = parent.GetInstanceID();
    Object* result = AwakenCopies(table, *copy);
    if (!IsRegisteredInstanceID(parentID))
        return result;
    if (TransformHierarchy* hierarchy = parent.GetHierarchy())
        GetTransformHierarchyChangeDispatch().NotifyAncestors(*hierarchy, int32_t(parent.GetHierarchyIndex()), kHierarchyChangeChildren);
    if (GameObject* gameObject = parent.GetGameObjectPtr())
        gameObject->SendMessage(kOnTransformChildrenChanged);
    return result;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    ManagedTempMemScopeGuard scope;
    RemapTable table;
    Object* copy = CollectAndProduce(source, nullptr, table);
    if (copy == nullptr)
        return nullptr;
    AppendCloneToName(*copy);
    if (Transform* transform = TransformOf(*copy))
    {
        UI::RectTransform* rect = ObjectCast<UI::RectTransform>(transform);
        if (rect != nullptr)
            rect->AwakeAfterLoad(kAwakeDefault);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        if (rect != nullptr)
            UI::RectTransform::UpdateRectTransforms();
    }
    return AwakenCopies(table, *copy);
}
