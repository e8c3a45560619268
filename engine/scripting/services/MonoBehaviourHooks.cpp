#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/IMGUIInterface.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/Coroutine.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
ManagedMethod* MessageMethod(const MonoBehaviour& behaviour, int32_t messageIndex)
{
    return behaviour.GetMethod(kScriptMessageSlotCount + messageIndex);
}

bool IsGameObjectActive(const MonoBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void StartIfNeeded(MonoBehaviour& behaviour)
{
    if (!behaviour.DidStart())
        behaviour.CallStart();
}

Collision2DMessageConverter s_Collision2DMessageConverter = nullptr;
CollisionMessageConverter s_CollisionMessageConverter = nullptr;

// A managed argument must be of the method's parameter class; false refuses the call.
bool AddManagedMessageArgument(MonoBehaviour& behaviour, ManagedMethod* method, System::Object* argument, ManagedMethodCall& call)
{
    ManagedClass* parameterClass = ManagedMethodParameterCount(method) > 0 ? ManagedClassFromType(ManagedMethodParameterType(method, 0)) : nullptr;
    if (argument != nullptr && parameterClass != nullptr && !ManagedClassIsSubclassOf(ManagedObjectClass(argument), parameterClass))
    {
        core::string message = FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.", ManagedMethodName(method),
                                            ManagedClassName(parameterClass), ManagedClassName(ManagedObjectClass(argument)));
        ErrorStringObject(message.c_str(), behaviour.GetInstanceID());
        return false;
    }
    call.AddObject(argument);
    return true;
}

// False when the argument cannot be passed and the method must not be called.
bool AddMessageArgument(MonoBehaviour& behaviour, ManagedMethod* method, const MessageData& data, ManagedMethodCall& call)
{
    const TypeRecord* type = data.type;
    if (type == nullptr)
        return true;
    if (type == &MessageParameterType::Int)
        call.AddInt(*static_cast<const int32_t*>(data.value));
    else if (type == &MessageParameterType::Float)
        call.AddFloat(*static_cast<const float*>(data.value));
    else if (type == &MessageParameterType::Bool)
        call.AddBoolean(*static_cast<const bool*>(data.value));
    else if (type == &MessageParameterType::Collision2D)
    {
        if (ManagedMethodParameterCount(method) == 0)
            return true; // a handler without the parameter needs no report
        System::Object* collision = s_Collision2DMessageConverter != nullptr ? s_Collision2DMessageConverter(data.value) : nullptr;
        return collision != nullptr && AddManagedMessageArgument(behaviour, method, collision, call);
    }
    else if (type == &MessageParameterType::Collision)
    {
        if (ManagedMethodParameterCount(method) == 0)
            return true;
        System::Object* collision = s_CollisionMessageConverter != nullptr ? s_CollisionMessageConverter(data.value) : nullptr;
        return collision != nullptr && AddManagedMessageArgument(behaviour, method, collision, call);
    }
    else if (type == &MessageParameterType::ManagedObjectParameterType)
        return AddManagedMessageArgument(behaviour, method, const_cast<System::Object*>(static_cast<const System::Object*>(data.value)), call);
    else
        call.AddObject(GetOrCreateManagedObject(const_cast<Object*>(static_cast<const Object*>(data.value))));
    return true;
}
} // namespace

void SetCollision2DMessageConverter(Collision2DMessageConverter converter)
{
    s_Collision2DMessageConverter = converter;
}

void SetCollisionMessageConverter(CollisionMessageConverter converter)
{
    s_CollisionMessageConverter = converter;
}

void RegisterMonoBehaviourMessageHandler()
{
    GetMessageHandler().SetGenericHandler(TypeOf<MonoBehaviour>(), HandleNotifyMessage, CanHandleNotifyMessage);
}

bool CanHandleNotifyMessage(Object* receiver, int32_t messageIndex, const MessageData&)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.HasInstance() && MessageMethod(behaviour, messageIndex) != nullptr;
}

void HandleNotifyMessage(Object* receiver, int32_t messageIndex, const MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    System::Object* instance = behaviour.GetInstance();
    ManagedMethod* method = MessageMethod(behaviour, messageIndex);
    if (behaviour.IsStateMachineBehaviour() || instance == nullptr || method == nullptr)
        return;
    if (!behaviour.GetEnabled() && MessageIdAt(messageIndex).HasOption(kMessageSkipDisabledScripts))
        return;
    ManagedMethodCall call(instance, method);
    call.SetLogInstanceID(behaviour.GetInstanceID());
    if (!AddMessageArgument(behaviour, method, data, call))
        return;
    System::Object* exception = nullptr;
    System::Object* returned = call.Invoke(&exception);
    if (returned != nullptr && exception == nullptr)
        StartCoroutineIfEnumerator(behaviour, method, returned);
}

uint32_t GetSupportedMessages(MonoBehaviour& behaviour)
{
    if (!behaviour.HasInstance())
        return 0;
    uint32_t mask = 0;
    const dynamic_array<MessageId*>& messages = GetMessageList();
    for (const MessageId* message : messages)
    {
        const int32_t index = message->GetIndex();
        if (index < 0 || !message->HasOption(kMessageSendToScripts) || !message->HasOption(kMessageInComponentMask))
            continue;
        // Messages with a mask bit are numbered first, so the index is the bit.
        if (index < 32 && MessageMethod(behaviour, index) != nullptr)
            mask |= 1u << index;
    }
    return mask;
}

namespace
{
RenderObjectListFunction s_RenderObjectList = nullptr;
}

void SetRenderObjectListFunction(RenderObjectListFunction function)
{
    s_RenderObjectList = function;
}

void AddMonoBehaviourHooks(MonoBehaviour& behaviour)
{
    if (s_RenderObjectList != nullptr && behaviour.GetMethod(kScriptOnRenderObject) != nullptr)
        s_RenderObjectList(behaviour.GetRenderObjectNode());
    if (behaviour.GetMethod(kScriptOnGUI) == nullptr)
        return;
    IIMGUI* gui = GetIMGUIInterface();
    if (gui == nullptr)
    {
        PrintConsole("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
        return;
    }
    behaviour.SetGUITarget(gui->GetGUITargetMask(ManagedClassTypeObject(behaviour.GetClass())));
    gui->RegisterBehaviour(behaviour.GetGUINode());
}

namespace
{
ImageFilterRegistration s_ImageFilterRegistration = nullptr;
const AudioFilterHooks* s_AudioFilterHooks = nullptr;
const MonoBehaviourBindingHooks* s_BindingHooks = nullptr;
}

void ReleaseMonoBehaviourHooks(MonoBehaviour& behaviour)
{
    if (behaviour.GetGUIState() != nullptr)
        if (IIMGUI* gui = GetIMGUIInterface())
            gui->ReleaseControlIDList(behaviour.GetGUIState());
    if (s_AudioFilterHooks != nullptr && behaviour.GetAudioFilter() != nullptr)
        s_AudioFilterHooks->destroy(behaviour);
}

void SetImageFilterRegistration(ImageFilterRegistration registration)
{
    s_ImageFilterRegistration = registration;
}

void SetImageFilterRegistered(MonoBehaviour& behaviour, bool registered)
{
    if (s_ImageFilterRegistration != nullptr && behaviour.HasInstance() && behaviour.GetMethod(kScriptOnRenderImage) != nullptr)
        s_ImageFilterRegistration(behaviour, registered);
}

void RenderImageFilter(MonoBehaviour& behaviour, Object* source, Object* destination)
{
    if (behaviour.IsStateMachineBehaviour() || !behaviour.HasInstance())
        return;
    StartIfNeeded(behaviour);
    ManagedMethod* method = behaviour.GetMethod(kScriptOnRenderImage);
    if (method == nullptr || !behaviour.HasInstance())
        return;
    ManagedMethodCall call(behaviour.GetInstance(), method);
    call.SetLogInstanceID(behaviour.GetInstanceID());
    call.AddObject(source != nullptr ? GetOrCreateManagedObject(source) : nullptr);
    call.AddObject(destination != nullptr ? GetOrCreateManagedObject(destination) : nullptr);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

void RenderObject(MonoBehaviour& behaviour)
{
    if (!behaviour.HasInstance())
        return;
    StartIfNeeded(behaviour);
    ManagedMethod* method = behaviour.GetMethod(kScriptOnRenderObject);
    if (method != nullptr && behaviour.HasInstance() && IsGameObjectActive(behaviour))
        behaviour.InvokeMessage(method);
}

bool DoGUI(MonoBehaviour& behaviour, int32_t useGUILayout, int32_t skinMode, int32_t display)
{
    if (!behaviour.HasInstance() || behaviour.GetMethod(kScriptOnGUI) == nullptr)
        return false;
    StartIfNeeded(behaviour);
    // The GUI module runs OnGUI; without it nothing runs.
    IIMGUI* gui = GetIMGUIInterface();
    if (gui == nullptr || !behaviour.HasInstance())
        return false;
    return gui->DoGUI(display, gui->GetControlIDList(behaviour.GetGUIState()), useGUILayout, skinMode, behaviour.GetMethod(kScriptOnGUI),
                      behaviour.GetInstanceID());
}

// The audio module makes and owns the DSP; while it is absent there is none and bypass requests
// do nothing.
void SetAudioFilterHooks(const AudioFilterHooks* hooks)
{
    s_AudioFilterHooks = hooks;
}

void* GetOrCreateAudioFilterDSP(MonoBehaviour& behaviour)
{
    return s_AudioFilterHooks != nullptr ? s_AudioFilterHooks->getOrCreateDSP(behaviour) : nullptr;
}

void* GetAudioFilterDSP(MonoBehaviour& behaviour)
{
    return s_AudioFilterHooks != nullptr ? s_AudioFilterHooks->getDSP(behaviour) : nullptr;
}

void SetAudioFilterBypass(MonoBehaviour& behaviour, bool bypass)
{
    if (s_AudioFilterHooks != nullptr)
        s_AudioFilterHooks->setBypass(behaviour, bypass);
}

void SetMonoBehaviourBindingHooks(const MonoBehaviourBindingHooks* hooks)
{
    s_BindingHooks = hooks;
}

void CreateMonoBehaviourPropertyBinding()
{
    if (s_BindingHooks != nullptr)
        s_BindingHooks->create();
}

void DestroyMonoBehaviourPropertyBinding()
{
    if (s_BindingHooks != nullptr)
        s_BindingHooks->destroy();
}
