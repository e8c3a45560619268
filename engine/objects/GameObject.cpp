#include "engine/serialize/TransferImplement.h"
#include "engine/objects/GameObject.h"
#include <atomic>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/AwakeQueue.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/StructureStamp.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(GameObject, "GameObject", "", 1, kTypeConcrete, GameObject::InitializeClass, nullptr, GameObject::CleanupClass)

MessageId kOnLayersChanged("OnLayersChanged", 0);
MessageId kOnDidAddComponent("OnDidAddComponent", 0, &Reder::Component::s_TypeRecord);
MessageId kOnDidRemoveComponent("OnDidRemoveComponent", 0, &Reder::Component::s_TypeRecord);

namespace
{
struct ActiveLists
{
    GameObjectListNode tagged;
    GameObjectListNode untagged;
};
ActiveLists* s_ActiveLists = nullptr;

constexpr uint8_t kActiveUnknown = 255;

void InitListHead(GameObjectListNode& head)
{
    head.previous = &head;
    head.next = &head;
}

void Unlink(GameObjectListNode& node)
{
    if (!node.IsInList())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
}

void Append(GameObjectListNode& head, GameObjectListNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}
} // namespace

void GameObject::InitializeClass()
{
    if (s_ActiveLists != nullptr)
        return;
    s_ActiveLists = REDER_NEW(ActiveLists, kMemBaseObject)();
    InitListHead(s_ActiveLists->tagged);
    InitListHead(s_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    REDER_DELETE(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
}

GameObjectListNode* GameObject::GetActiveTaggedList()
{
    return s_ActiveLists != nullptr ? &s_ActiveLists->tagged : nullptr;
}

GameObjectListNode* GameObject::GetActiveUntaggedList()
{
    return s_ActiveLists != nullptr ? &s_ActiveLists->untagged : nullptr;
}

uint64_t GameObject::NextComponentListStamp()
{
    // GameObjects are made on loading threads too. Every list change changes the structure.
    static std::atomic<uint64_t> s_Stamp{0};
    AdvanceStructureStamp();
    return s_Stamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

GameObject::GameObject(MemLabelId label)
    : EditorExtension(label), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(false), m_ActiveCache(kActiveUnknown), m_ActivationState(0),
      m_SupportedMessages(0)
{
    m_ActiveNode.owner = this;
}

GameObject::~GameObject()
{
    // A GameObject destroyed without being deactivated must not stay in an active list.
    Unlink(m_ActiveNode);
}

void GameObject::ResetToDefaults()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(uint32_t hideFlags)
{
    Super::SetHideFlags(hideFlags);
    for (ComponentPair& pair : m_Component)
        pair.component->SetHideFlags(hideFlags);
}

void GameObject::AwakeAfterLoad(AwakeMode mode)
{
    if (mode == kAwakeAfterLoad)
        m_ActiveCache = kActiveUnknown;
    RefreshSupportedMessageMask();
    UpdateActiveListMembership();
}

Reder::Component* GameObject::QueryComponentByType(const TypeRecord* type) const
{
    for (const ComponentPair& pair : m_Component)
        if (IsDerivedFrom(uint32_t(pair.typeIndex), type))
            return pair.component;
    return nullptr;
}

Reder::Component* GameObject::QueryComponentExactType(const TypeRecord* type) const
{
    for (const ComponentPair& pair : m_Component)
        if (uint32_t(pair.typeIndex) == type->runtimeTypeIndex)
            return pair.component;
    return nullptr;
}

int32_t GameObject::GetComponentIndex(const Reder::Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Get() == component)
            return int32_t(i);
    return -1;
}

ComponentPair GameObject::MakeComponentPair(Reder::Component* component)
{
    ComponentPair pair;
    pair.typeIndex = component != nullptr ? int32_t(component->GetType()->runtimeTypeIndex) : int32_t(kRuntimeTypeIndexUnassigned);
    pair.component = component;
    return pair;
}

void GameObject::AttachComponent(Reder::Component& component)
{
    component.SetGameObjectInternal(this);
    component.SetHideFlags(GetHideFlags());
    RefreshSupportedMessageMask();
    component.AwakeAfterLoad(IsActive() ? kAwakeAfterActivation : kAwakeDefault);
}

void GameObject::AddComponentToList(Reder::Component& component)
{
    ForgetComponentClasses();
    m_Component.push_back(MakeComponentPair(&component));
    AttachComponent(component);
}

void GameObject::AddComponentAtFront(Reder::Component& component)
{
    ForgetComponentClasses();
    m_Component.insert(m_Component.begin(), MakeComponentPair(&component));
    AttachComponent(component);
}

void GameObject::AppendComponentUnattached(Reder::Component& component)
{
    ForgetComponentClasses();
    m_Component.push_back(MakeComponentPair(&component));
    component.SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int32_t index)
{
    Reder::Component* component = m_Component[size_t(index)].component;
    ForgetComponentClasses();
    m_Component.erase(m_Component.begin() + index);
    component->SetGameObjectInternal(nullptr);
    InstanceID self = GetInstanceID();
    SendMessage(kOnDidRemoveComponent, MessageData{TypeOf<Reder::Component>(), component});
    if (IsRegisteredInstanceID(self))
        RefreshSupportedMessageMask();
}

Transform* GameObject::GetTransform() const
{
    return static_cast<Transform*>(QueryComponentByType(TypeOf<Transform>()));
}

GameObject* GameObject::GetParentGameObject() const
{
    Transform* transform = GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

void GameObject::ReplaceTransform(Transform& newTransform)
{
    Transform& old = *GetTransform();
    Transform::TakeOverTransform(old, newTransform);
    // The replaced transform's local x and y become the anchored position.
    if (UI::RectTransform* rect = ObjectCast<UI::RectTransform>(&newTransform))
    {
        Vector3f position = rect->GetHierarchy() != nullptr ? rect->GetLocalPosition() : Vector3f::zero;
        rect->SetAnchoredPositionDirect(Vector2f(position.x, position.y));
    }
    ForgetComponentClasses();
    m_Component[size_t(GetComponentIndex(&old))] = MakeComponentPair(&newTransform);
    AttachComponent(newTransform);
    old.SetGameObjectInternal(nullptr);
    DestroyObject(&old);
    if (TransformHierarchy* hierarchy = newTransform.GetHierarchy())
    {
        uint32_t index = newTransform.GetHierarchyIndex();
        GetTransformChangeDispatch().InitializeInterest(*hierarchy, index);
        GetTransformHierarchyChangeDispatch().InitializeInterest(*hierarchy, index);
        GetTransformHierarchyChangeDispatch().NotifyEntry(*hierarchy, int32_t(index), kHierarchyChangeTransformReplaced);
    }
}

bool GameObject::IsActive() const
{
    if (m_ActiveCache != kActiveUnknown)
        return m_ActiveCache != 0;
    bool active = m_IsActive && !IsPersistent();
    if (active)
    {
        GameObject* parent = GetParentGameObject();
        if (parent != nullptr)
            active = parent->IsActive();
    }
    m_ActiveCache = active ? 1 : 0;
    return active;
}

void GameObject::SetSelfActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivateNormal);
}

bool GameObject::RefuseReenteredActivation() const
{
    // Refused before the switch changes, so a refused request changes nothing.
    if ((m_ActivationState & kActivationInProgress) == 0)
        return false;
    ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
    return true;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    if (IsBeingDestroyed())
    {
        ErrorStringObject("GameObjects can not be made active when they are being destroyed.", GetInstanceID());
        return;
    }
    if (RefuseReenteredActivation())
        return;
    m_IsActive = true;
    ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::Deactivate(DeactivateMode mode)
{
    if (!IsActive())
    {
        m_IsActive = false;
        return;
    }
    if (RefuseReenteredActivation())
        return;
    m_IsActive = false;
    ActivateAwakeRecursively(mode);
}

void GameObject::ActivateAwakeRecursively(DeactivateMode mode)
{
    AwakeQueue queue;
    WalkActivation(mode, queue);
    queue.AwakeFromLoad(kAwakeAfterActivation);
}

void GameObject::RecheckActive()
{
    if (m_ActiveCache != kActiveUnknown)
        ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::WalkActivation(DeactivateMode mode, AwakeQueue& queue)
{
    if ((m_ActivationState & kActivationInProgress) != 0)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    bool changed = m_ActiveCache == kActiveUnknown;
    uint8_t oldCache = m_ActiveCache;
    m_ActiveCache = kActiveUnknown;
    AdvanceStructureStamp();
    bool active = IsActive();
    if (!changed)
        changed = (active ? 1 : 0) != oldCache;

    // Bit 16 (being destroyed) survives every step of the walk.
    uint32_t kept = m_ActivationState & kBeingDestroyed;
    m_ActivationState = kept | (active ? kActivatingWalk : kDeactivatingWalk);

    if (Transform* transform = GetTransform())
    {
        for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->WalkActivation(mode, queue);
    }

    if (changed)
    {
        m_ActivationState = kept | (active ? kActivatingComponents : kDeactivatingComponents);
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Reder::Component& component = *m_Component[i].component;
            if (active)
            {
                component.SetGameObjectInternal(this);
                queue.Add(component);
            }
            else
                component.Deactivate(mode);
        }
        UpdateActiveListMembership();
    }
    m_ActivationState = kept;
}

void GameObject::UpdateActiveListMembership()
{
    Unlink(m_ActiveNode);
    if (s_ActiveLists != nullptr && IsActive())
        Append(m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged, m_ActiveNode);
}

uint64_t GameObject::GetSceneCullingMask() const
{
    ISceneManager* scenes = GetSceneManagerInterface();
    if (scenes == nullptr)
        return ~uint64_t(0);
    const Transform* transform = QueryComponent<Transform>();
    Scene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    if (scene == nullptr)
        scene = scenes->GetActiveScene();
    if (scene == nullptr)
        scene = scenes->GetLastLoadedScene();
    return scene != nullptr ? scenes->GetSceneCullingMask(*scene) : ~uint64_t(0);
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        ErrorStringObject("A game object can only be in one layer. The layer needs to be in the range [0...31]", GetInstanceID());
        return;
    }
    m_Layer = layer;
    SendMessage(kOnLayersChanged);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    if (m_ActiveNode.IsInList())
        UpdateActiveListMembership();
}

void GameObject::RefreshSupportedMessageMask()
{
    if (IsBeingDestroyed())
        return;
    uint32_t mask = 0;
    for (const ComponentPair& pair : m_Component)
        mask |= pair.component->GetSupportedMessageMask();
    if (mask == m_SupportedMessages)
        return;
    m_SupportedMessages = mask;
    for (const ComponentPair& pair : m_Component)
        pair.component->SupportedMessageMaskChanged(mask);
}

void GameObject::SendMessage(const MessageId& message, const MessageData& data)
{
    if ((GetExecutionRestrictions() & kRestrictSendMessage) != 0)
        WarningStringObject("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate", GetInstanceID());

    const MessageHandler& handler = GetMessageHandler();
    int32_t messageIndex = message.GetIndex();
    InstanceID self = GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        uint32_t classIndex = uint32_t(m_Component[i].typeIndex);
        if (!handler.Supports(classIndex, messageIndex))
            continue;
        handler.Dispatch(classIndex, m_Component[i].component, messageIndex, data);
        // A receiver may have destroyed this GameObject: then nothing of it may be read again.
        if (!IsRegisteredInstanceID(self))
            return;
    }
}

bool GameObject::WillHandleMessage(const MessageId& message) const
{
    const MessageHandler& handler = GetMessageHandler();
    for (const ComponentPair& pair : m_Component)
    {
        uint32_t classIndex = uint32_t(pair.typeIndex);
        if (handler.Supports(classIndex, message.GetIndex()) && handler.AcceptsMessage(classIndex, pair.component, message))
            return true;
    }
    return false;
}

void GameObject::CopyGameObjectSettings(const GameObject& source, GameObject& target)
{
    target.m_Layer = source.m_Layer;
    target.m_Tag = source.m_Tag;
    target.m_IsActive = source.m_IsActive;
    target.m_Name = source.m_Name;
    target.m_ActiveCache = kActiveUnknown;
}

void GameObject::RemoveUnresolvedComponents()
{
    ForgetComponentClasses();
    size_t kept = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Get() != nullptr)
            m_Component[kept++] = m_Component[i];
    if (kept == m_Component.size())
        return;
    m_Component.resize_initialized(kept);
    WarningStringObject("GameObject contains a component type that is not recognized", GetInstanceID());
}

REDER_IMPLEMENT_TRANSFER(GameObject)
