// Persistent event calls as a scene stores them: the stored argument type name and method name
// (the input, split at its first zero byte) are tidied, resolved and invoked on a live target.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include "api/core/CoreModule.h"
#include "api/core/RederEvent.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "fuzz/FuzzSupport.h"

namespace FuzzEvents
{
class Target : public RederEngine::Object
{
    REDER_CLASS(Target, RederEngine::Object);
    void Take(Ref<RederEngine::Object>) { ++calls; }
    void Ping() { ++calls; }
    int32_t calls;
};

REDER_CLASS_BEGIN(Target, "FuzzEvents", "Target")
    REDER_METHOD(Take);
    REDER_METHOD(Ping);
    REDER_FIELD(calls);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterFuzzEventScripts)
    REDER_ASSEMBLY_CLASS(Target);
REDER_ASSEMBLY_END()
} // namespace FuzzEvents

namespace
{
int s_FuzzEventNative = 0;

void WriteFuzzEventSeeds()
{
    const char seeds[][64] = {"FuzzEvents.Target, Assembly-CSharp, Version=0.0.0.0\0Take", "RederEngine.Object, RederEngine.CoreModule\0Take",
                              "\0Ping"};
    for (size_t i = 0; i < std::size(seeds); ++i)
        WriteFuzzSeed(("event-" + std::to_string(i)).c_str(), seeds[i], sizeof(seeds[i]));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteFuzzEventSeeds();
        std::exit(0);
    }
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1],
                                                       {"Assembly-CSharp.dll", &FuzzEvents::RegisterFuzzEventScripts}};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace RederEngine::Events;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t typeSize = zero != nullptr ? size_t(zero - data) : size;
    const std::string typeName(reinterpret_cast<const char*>(data), typeSize);
    const std::string methodName = zero != nullptr ? std::string(reinterpret_cast<const char*>(zero + 1), size - typeSize - 1) : std::string();

    LogCapture quiet;
    Ref<FuzzEvents::Target> target = New<FuzzEvents::Target>();
    target->m_CachedPtr = &s_FuzzEventNative;
    Ref<RederEvent> event = New<RederEvent>();
    for (PersistentListenerMode mode : {PersistentListenerMode::EventDefined, PersistentListenerMode::Void, PersistentListenerMode::Object})
    {
        Ref<PersistentCall> call = New<PersistentCall>();
        call->m_Target = Ref<RederEngine::Object>(target.Get());
        call->m_MethodName = NewManagedStringWithLength(methodName.data(), int32_t(methodName.size()));
        call->m_Mode = mode;
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName = NewManagedStringWithLength(typeName.data(), int32_t(typeName.size()));
        call->m_Arguments->m_ObjectArgument = Ref<RederEngine::Object>(target.Get());
        call->m_Arguments->OnAfterDeserialize();
        event->m_PersistentCalls->m_Calls->Add(call);
    }
    event->OnAfterDeserialize();
    // A listener's exception leaves Invoke (a call may reach an internal call this process never
    // registered); the player reports it through the log, as any script exception.
    try
    {
        event->Invoke();
    }
    catch (const ThrownException& thrown)
    {
        LogManagedException(thrown.GetException().Get(), 0);
    }
    return 0;
}
