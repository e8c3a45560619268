// The node of a scene: a named, layered, tagged container of components, one of which is its
// Transform. GameObjects activate and deactivate with their subtree and pass messages on to
// their components.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/InternedString.h"
#include "engine/objects/Component.h"
#include "engine/objects/Serialize.h"

class AwakeQueue;
class Transform;
struct ManagedClass;

struct ComponentPair
{
    int32_t typeIndex; // the component class's runtime type index, so queries need not touch it
    DirectPPtr<Reder::Component> component;

    static const char* GetTypeString() { return "ComponentPair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(component, "component");
        if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
            typeIndex = component.Get() != nullptr ? int32_t(component->GetType()->runtimeTypeIndex) : 0;
    }
};

// A component as the script queries match it: its managed class, read once. A script
// component's class is its script's (null without a usable script), any other component's the
// managed counterpart of its engine class. `scriptAncestors` and `scriptDepth` are the script
// class's parent chain (see ManagedTypeTests), so that a script class test reads no class record;
// depth -1 for components that host no script or have none.
struct ComponentClassEntry
{
    Reder::Component* component;
    const ManagedClass* klass;
    const ManagedClass* const* scriptAncestors;
    int32_t scriptDepth;
};

// The component classes of one GameObject as they were when `epoch` was current. The script
// queries keep it; the GameObject clears the epoch whenever its list changes, and an epoch the
// queries have moved past (a script or the class tables changed) makes them read it again.
struct ComponentClassCache
{
    uint32_t epoch = 0; // 0: never filled
    dynamic_array<ComponentClassEntry> entries;
};

// Membership of a GameObject in one of the two active lists (circular, with a head node).
struct GameObjectListNode
{
    GameObjectListNode* previous = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsInList() const { return next != nullptr; }
};

// Activation state bits.
enum GameObjectActivationState : uint32_t
{
    kActivatingWalk = 1,
    kActivatingComponents = 2,
    kDeactivatingWalk = 4,
    kDeactivatingComponents = 8,
    kActivationInProgress = 15,
    kBeingDestroyed = 16,
};

class GameObject : public EditorExtension
{
    REDER_DECLARE_CLASS(GameObject, EditorExtension)
    REDER_DECLARE_TRANSFER()
public:
    explicit GameObject(MemLabelId label);
    ~GameObject() override;

    void AwakeAfterLoad(AwakeMode mode) override;
    // Repairs a loaded component list: duplicates, unloadable and foreign components, and
    // anything but exactly one Transform in the first place.
    void CheckConsistency() override;
    void ResetToDefaults() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    // Also gives every component the same hide flags.
    void SetHideFlags(uint32_t hideFlags) override;

    // Component list.
    Reder::Component* QueryComponentByType(const TypeRecord* type) const;
    Reder::Component* QueryComponentExactType(const TypeRecord* type) const;
    template<class T>
    T* QueryComponent() const { return static_cast<T*>(QueryComponentByType(TypeOf<T>())); }
    int32_t GetComponentCount() const { return int32_t(m_Component.size()); }
    Reder::Component& GetComponentAtIndex(int32_t index) const { return *m_Component[size_t(index)].component; }
    const ComponentPair& GetComponentPairAtIndex(int32_t index) const { return m_Component[size_t(index)]; }
    const dynamic_array<ComponentPair>& GetComponentPairs() const { return m_Component; }
    ComponentClassCache& GetComponentClassCache() { return m_ComponentClasses; }
    // Changes with every change of the component list and differs between GameObjects, so a
    // reader that kept it knows whether the list it read is still the one there.
    uint64_t GetComponentListStamp() const { return m_ComponentListStamp; }
    // -1 when absent.
    int32_t GetComponentIndex(const Reder::Component* component) const;
    void AttachComponent(Reder::Component& component);
    void AddComponentToList(Reder::Component& component);
    void AddComponentAtFront(Reder::Component& component);
    // Only appends and links: the caller awakens the component itself.
    void AppendComponentUnattached(Reder::Component& component);
    static ComponentPair MakeComponentPair(Reder::Component* component);
    void RemoveComponentAtIndex(int32_t index);
    // The first component in the Transform class's range.
    Transform* GetTransform() const;
    // Puts another Transform-derived component in the place of the Transform (the first entry);
    // the old one hands over its tree links and entry and is destroyed.
    void ReplaceTransform(Transform& newTransform);

    // Activation.
    // The GameObject and all its ancestors are active (never for objects of asset files).
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    void SetSelfActive(bool active);
    void Activate();
    void Deactivate(DeactivateMode mode);
    void ActivateAwakeRecursively(DeactivateMode mode);
    // After a parent change: walks again when the activity was ever computed.
    void RecheckActive();
    // Forgets the cached activity; the next query computes it again. Loading does it for every
    // GameObject of a batch before any of them awakens.
    void InvalidateActiveCache() { m_ActiveCache = 255; }
    uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsBeingDestroyed() const { return (m_ActivationState & kBeingDestroyed) != 0; }
    // Set when the GameObject's destruction begins; never cleared.
    void MarkBeingDestroyed() { m_ActivationState |= kBeingDestroyed; }

    uint32_t GetLayer() const { return m_Layer; }
    // The culling mask of the scene that holds the root Transform; without one, that of the
    // active (else the last loaded) scene; all bits when there is no scene at all.
    uint64_t GetSceneCullingMask() const;
    // A layer above 31 is refused with an error.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    uint32_t GetSupportedMessageMask() const { return m_SupportedMessages; }
    void RefreshSupportedMessageMask();
    // Delivers the message to every component whose class handles it; stops when a receiver
    // destroyed the GameObject.
    void SendMessage(const MessageId& message, const MessageData& data = MessageData());
    bool WillHandleMessage(const MessageId& message) const;

    // Layer, tag, own switch and name; the target's activity is recomputed later.
    static void CopyGameObjectSettings(const GameObject& source, GameObject& target);

    // The active lists: GameObjects active in the hierarchy, tagged and untagged. Null outside
    // the class's initialise and clean-up callbacks.
    static GameObjectListNode* GetActiveTaggedList();
    static GameObjectListNode* GetActiveUntaggedList();
    static void InitializeClass();
    static void CleanupClass();

private:
    template<class TransferFunction>
    void TransferLegacyComponents(TransferFunction& transfer);
    void RemoveUnresolvedComponents();
    GameObject* GetParentGameObject() const;
    void WalkActivation(DeactivateMode mode, AwakeQueue& queue);
    bool RefuseReenteredActivation() const;
    void UpdateActiveListMembership();
    // Exactly one Transform-derived component, kept first; false when there was not exactly one.
    bool EnsureUniqueTransform();
    // Called by every change of the component list, before it.
    void ForgetComponentClasses()
    {
        m_ComponentClasses.epoch = 0;
        m_ComponentListStamp = NextComponentListStamp();
    }
    static uint64_t NextComponentListStamp();

    dynamic_array<ComponentPair> m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_ActiveCache; // 0 or 1, 255 when unknown
    uint32_t m_ActivationState;
    uint32_t m_SupportedMessages;
    InternedString m_Name;
    GameObjectListNode m_ActiveNode;
    ComponentClassCache m_ComponentClasses;
    uint64_t m_ComponentListStamp = NextComponentListStamp();
};

extern MessageId kOnLayersChanged;
extern MessageId kOnDidAddComponent;
extern MessageId kOnDidRemoveComponent;

// The stored entry of the component list before class version 5: the class ID, then the reference.
struct LegacyComponentPair
{
    int32_t first = 0;
    DirectPPtr<Reder::Component> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

inline constexpr uint32_t kComponentListMetaFlags = 0x10000041;

template<class TransferFunction>
void GameObject::TransferLegacyComponents(TransferFunction& transfer)
{
    int32_t count = 0;
    if (!transfer.BeginArray("m_Component", "vector", count, kComponentListMetaFlags))
        return;
    m_Component.clear();
    if (IsStoredCountPlausible(transfer, count, sizeof(int32_t) + 12, "m_Component"))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            LegacyComponentPair pair;
            transfer.Transfer(pair, "data");
            if (pair.second.Get() != nullptr)
                m_Component.push_back(MakeComponentPair(pair.second.Get()));
        }
    }
    transfer.EndArray();
    transfer.Align();
}

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    ForgetComponentClasses();
    bool legacyLayout = transfer.IsVersionSmallerOrEqual(4);
    if ((transfer.GetFlags() & kTransferSerializedCopy) == 0)
    {
        if (legacyLayout)
            TransferLegacyComponents(transfer);
        else
            TransferArray(transfer, m_Component, "m_Component", 12, kComponentListMetaFlags);
    }
    transfer.Transfer(m_Layer, "m_Layer");
    TransferName(transfer, m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    if (!legacyLayout)
        RemoveUnresolvedComponents();
}
