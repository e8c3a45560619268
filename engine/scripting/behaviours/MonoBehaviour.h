// The component that hosts one instance of a game script (and, without a GameObject, the native
// side of a ScriptableObject). It turns the object life cycle into script messages: Awake,
// OnEnable, Start, Update, FixedUpdate, LateUpdate, OnDisable and OnDestroy, in their fixed
// order; it owns the script's coroutines and calls script methods by name. Main thread only.
//
// After every call into the script the behaviour tests whether the script destroyed it (its
// managed object no longer points back) and then skips the rest of that step.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/scripting/behaviours/ManagedMonoBehaviourRef.h"

struct Coroutine;
struct ManagedClass;
struct ManagedMethod;
struct MonoScriptCache;
class MonoScript;
namespace System { class Object; }

class MonoBehaviour : public Behaviour, public IManagedObjectHost
{
    REDER_DECLARE_CLASS(MonoBehaviour, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit MonoBehaviour(MemLabelId label);
    ~MonoBehaviour() override;

    // Object.
    // Leaves every list, releases the managed instance and the cache.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    bool HostsScriptInstance() const override { return true; }
    // The GameObject's name when attached, else the object's own.
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasScriptLayout() const override { return true; }

    // Component.
    // The supported-messages bits of the native messages the script has methods for.
    uint32_t GetSupportedMessageMask() const override;
    // OnDisable (scriptable kinds) and OnDestroy, once, for a behaviour that woke.
    void WillDestroyComponent() override;
    // Stops every coroutine, then leaves the managers.
    void Deactivate(DeactivateMode mode) override;

    // Behaviour: the per-frame messages and the managers.
    void Update() override { RunUpdateMessage(kScriptUpdateSlot); }
    void FixedUpdate() override { RunUpdateMessage(kScriptFixedUpdateSlot); }
    void LateUpdate() override { RunUpdateMessage(kScriptLateUpdateSlot); }
    void AddToManager() override;
    void RemoveFromManager() override;

    // IManagedObjectHost.
    ManagedMonoBehaviourRef& GetManagedReference() override { return m_ScriptReference; }
    void ReleaseManagedInstance() override;

    // The script.
    // Assigns the script asset (0 for none) and makes the managed instance.
    void SetScript(InstanceID script);
    void SetScript(MonoScript* script);
    // Makes the managed instance of a class; its script asset is looked up.
    void SetScriptClass(ManagedClass* klass);
    InstanceID GetScriptInstanceID() const { return m_ScriptReference.GetScriptInstanceID(); }
    MonoScriptCache* GetScriptCache() const { return m_ScriptReference.GetCache(); }
    // Null without a usable script.
    ManagedClass* GetClass() const;
    // The live managed instance, or null.
    System::Object* GetInstance() const;
    bool HasInstance() const { return GetInstance() != nullptr; }
    // A message method by slot (ScriptMessageSlot); null when the script lacks it.
    ManagedMethod* GetMethod(int32_t slot) const { return m_ScriptReference.GetMethod(slot); }
    bool IsScriptableKind() const;
    bool IsStateMachineBehaviour() const;
    int32_t GetExecutionOrder() const;

    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }
    // The managed instance still points back at this behaviour.
    bool IsStillAlive() const;
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // Calls.
    // A parameterless method, exceptions logged with this instance ID; false when it threw.
    bool InvokeMessage(ManagedMethod* method);
    // A method of no or one parameter with an optional argument, converted to the parameter's
    // kind where it can be; else the call goes by name through SetupCoroutine.InvokeMember.
    // Nothing is logged for an exception: it comes back in *exception.
    System::Object* InvokeMethodWithArgument(ManagedMethod* method, System::Object* argument, System::Object** exception);
    // Calls the method (exception logged) and runs a returned enumerator as a coroutine; the
    // coroutine when it still runs after its first step, else null.
    Coroutine* CallMethodOrRunAsCoroutine(ManagedMethod* method, System::Object* argument);
    // A parameterless method of that name in the class or its bases; false when there is none.
    bool InvokeMethodByName(const char* name);
    // The per-frame dispatch of one message slot (Start first when it has not run).
    void RunUpdateMessage(int32_t slot);
    // OnDisable and OnDisableINTERNAL of a ScriptableObject kind; whether the instance lives on.
    bool CallDisableForScriptableKind();
    // Awake (and __internalAwake before it), once.
    void CallAwake();
    // Main, then Start, once.
    void CallStart();

    // Hooks of other subsystems: list nodes and state they keep on the behaviour.
    BehaviourListNode& GetGUINode() { return m_GUINode; }
    BehaviourListNode& GetRenderObjectNode() { return m_RenderObjectNode; }
    void*& GetGUIState() { return m_GUIState; }
    int32_t GetGUITarget() const { return m_GUITarget; }
    void SetGUITarget(int32_t target) { m_GUITarget = target; }
    void*& GetAudioFilter() { return m_AudioFilter; }

    // Coroutines.
    // A coroutine of an enumerator; null when it finished in its first step or could not start.
    Coroutine* StartCoroutineFromEnumerator(System::Object* enumerator);
    Coroutine* StartCoroutineByName(const char* name, System::Object* argument);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(System::Object* enumerator);
    void StopCoroutineByRecord(Coroutine* coroutine);
    void StopAllCoroutines();
    // The running coroutines, oldest first (intrusive list head).
    Coroutine*& GetCoroutineListHead() { return m_CoroutineHead; }

    // The class initialise (the type registry's initialise callbacks): the native-message handler,
    // the enabled flag's animation binding and the accepted old field names; the clean-up frees
    // the binding.
    static void InitializeClass();
    static void CleanupClass();

    // The slots of the per-frame messages.
    static constexpr int32_t kScriptUpdateSlot = 0;
    static constexpr int32_t kScriptLateUpdateSlot = 1;
    static constexpr int32_t kScriptFixedUpdateSlot = 2;

private:
    bool IsGameObjectActiveInHierarchy() const;
    bool HasStartMethod() const;
    // Calls a message slot when the script has it; false when it threw.
    bool CallMessageSlot(int32_t slot);

    core::string m_Name;
    Coroutine* m_CoroutineHead;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    ManagedMonoBehaviourRef m_ScriptReference;
    BehaviourListNode m_RenderObjectNode;
    void* m_GUIState; // owned by the GUI hook, which frees it
    int32_t m_GUITarget;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    bool m_DisableNotified; // OnDisable already sent ahead of the release: destruction skips it
    void* m_AudioFilter;
};

// Registers TextAsset, MonoScript and MonoBehaviour with the type registry (module "Core").
void RegisterScriptComponentClasses();
// The object is a MonoBehaviour (non-zero instance ID, its runtime type in MonoBehaviour's range).
bool IsObjectMonoBehaviour(Object* object);
// Reset, reset to defaults and, when asked, awake after creation.
void ResetAndAwakeAfterLoad(Object& object, bool awake);
// A script object's execution order from its script cache, 0 for others.
// The component classes a script class requires, from the scripting manager's attribute cache;
// adds nothing without a scripting manager. Used when a component is added to a GameObject.
void GetRequiredComponentsForClass(ManagedClass* klass, dynamic_array<ManagedClass*>& out);
int32_t GetExecutionOrder(InstanceID instanceID);
// a's order is below b's.
bool CompareExecutionOrder(InstanceID a, InstanceID b);

template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_ScriptReference.Transfer(*this, transfer, 1);
    TransferString(transfer, m_Name, "m_Name", 0x80001);
    m_ScriptReference.Transfer(*this, transfer, 0);
}
