#include "engine/animation/playables/PlayableOutput.h"

#include <algorithm>
#include <cstring>
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

PlayableOutput::PlayableOutput(PlayableGraph* graph, const char* name)
    : m_Graph(graph), m_PendingNotifications(kMemDirector), m_Receivers(kMemDirector), m_ReceiverMethods(kMemDirector)
{
    const char* text = name != nullptr ? name : "";
    m_NameHash = Crc32Finish(Crc32Update(kCrc32Start, text, strlen(text)));
}

PlayableOutput::~PlayableOutput()
{
    if (m_HandleRecord != nullptr)
        GetPlayableGraphManager().ReleaseHandleRecord(m_HandleRecord);
    if (m_UserData != 0)
        FreeHandle(m_UserData);
    for (const PendingNotification& pending : m_PendingNotifications)
    {
        FreeHandle(pending.notification);
        FreeHandle(pending.context);
    }
    ClearNotificationReceivers();
}

PlayableOutput* PlayableOutput::FromHandle(const HPlayableOutput& handle)
{
    return static_cast<PlayableOutput*>(HandleTargetOfKind(handle, PlayableRecordKind::kOutput));
}

HPlayableOutput PlayableOutput::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = GetPlayableGraphManager().TakeHandleRecord(PlayableRecordKind::kOutput, this);
    return {&m_HandleRecord->header, m_HandleRecord->header.version};
}

bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        m_Source = kNullPlayableHandle;
        return true;
    }
    if (playable->GetKind() != kPlayableKindGeneric && uint32_t(playable->GetKind()) != uint32_t(GetOutputKind()))
        return false;
    m_Source = playable->GetHandle();
    m_NeedsRefresh = true;
    return true;
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    Playable* source = static_cast<Playable*>(HandleTargetOfKind(m_Source, PlayableRecordKind::kPlayable));
    return source != nullptr && !source->IsPendingDestruction() ? source : nullptr;
}

void PlayableOutput::SetUserData(System::Object* object)
{
    if (m_UserData != 0)
        FreeHandle(m_UserData);
    m_UserData = object != nullptr ? NewStrongHandle(object, false) : 0;
}

System::Object* PlayableOutput::GetUserData() const
{
    return m_UserData != 0 ? HandleTarget(m_UserData) : nullptr;
}

void PlayableOutput::RefreshIfNeeded()
{
    if (!m_NeedsRefresh)
        return;
    RefreshAfterChange();
    m_NeedsRefresh = false;
}

void PlayableOutput::ClearInvalidSource()
{
    if (GetSourcePlayable() == nullptr)
        SetSourcePlayable(nullptr);
}

void PlayableOutput::AddNotificationReceiver(System::Object* receiver)
{
    if (receiver == nullptr)
        return;
    for (uint32_t handle : m_Receivers)
        if (HandleTarget(handle) == receiver)
            return;
    ManagedMethod* method = FindManagedMethodByName(ManagedObjectClass(receiver), "OnNotify", -1);
    if (method == nullptr)
        return;
    m_Receivers.push_back(NewWeakHandle(receiver, false));
    m_ReceiverMethods.push_back(method);
}

void PlayableOutput::ClearNotificationReceivers()
{
    for (uint32_t handle : m_Receivers)
        FreeHandle(handle);
    m_Receivers.clear();
    m_ReceiverMethods.clear();
}

void PlayableOutput::PushNotification(const HPlayable& origin, System::Object* notification, System::Object* context)
{
    m_PendingNotifications.push_back({origin, notification != nullptr ? NewStrongHandle(notification, false) : 0u,
                                      context != nullptr ? NewStrongHandle(context, false) : 0u});
    m_Graph->SetFlags(kGraphNotificationsWaiting, true);
}

namespace
{
enum class ReceiverState
{
    kListening,
    kAsleep, // a disabled component or one on an inactive GameObject: kept, but skipped
    kGone,
};

ReceiverState StateOfReceiver(System::Object* receiver)
{
    if (receiver == nullptr)
        return ReceiverState::kGone;
    ManagedClass* componentClass = FindManagedClass(kPlayablesCoreModuleImage, "RederEngine", "Component");
    if (componentClass == nullptr || !ManagedClassIsSubclassOf(ManagedObjectClass(receiver), componentClass))
        return ReceiverState::kListening;
    const Reder::Component* component = static_cast<const Reder::Component*>(GetCachedPtr(receiver));
    if (component == nullptr)
        return ReceiverState::kGone;
    const GameObject* gameObject = component->GetGameObjectPtr();
    if (!component->GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
        return ReceiverState::kAsleep;
    return ReceiverState::kListening;
}
} // namespace

void PlayableOutput::DeliverNotifications()
{
    for (size_t i = 0; i < m_Receivers.size();)
    {
        System::Object* receiver = HandleTarget(m_Receivers[i]);
        const ReceiverState state = StateOfReceiver(receiver);
        if (state == ReceiverState::kGone)
        {
            FreeHandle(m_Receivers[i]);
            m_Receivers.erase(m_Receivers.begin() + i);
            m_ReceiverMethods.erase(m_ReceiverMethods.begin() + i);
            continue;
        }
        if (state == ReceiverState::kAsleep)
        {
            ++i;
            continue;
        }
        for (PendingNotification& pending : m_PendingNotifications)
        {
            ManagedMethodCall call(receiver, static_cast<ManagedMethod*>(m_ReceiverMethods[i]));
            call.AddValueByPointer(&pending.origin);
            call.AddObject(pending.notification != 0 ? HandleTarget(pending.notification) : nullptr);
            call.AddObject(pending.context != 0 ? HandleTarget(pending.context) : nullptr);
            System::Object* exception = nullptr;
            call.Invoke(&exception);
        }
        ++i;
    }
    for (const PendingNotification& pending : m_PendingNotifications)
    {
        if (pending.notification != 0)
            FreeHandle(pending.notification);
        if (pending.context != 0)
            FreeHandle(pending.context);
    }
    m_PendingNotifications.clear();
}

ManagedClass* ScriptPlayableOutput::GetOutputScriptType() const
{
    return FindManagedClass(kPlayablesCoreModuleImage, "RederEngine.Playables", "ScriptPlayableOutput");
}

bool ScriptPlayableOutput::IsOfOutputScriptType(ManagedClass* klass) const
{
    return klass != nullptr && klass == GetOutputScriptType();
}

void ScriptPlayableOutput::CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list)
{
    list.push_back({&PlayableEvaluation::ProcessScriptOutputs, 2});
}
