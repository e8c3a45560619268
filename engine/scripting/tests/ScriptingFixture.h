// The managed and native stand-ins the scripting bridge's tests run against, and a fixture that
// gives every test a fresh object model with a scripting manager over these assemblies:
//   "RederEngine.dll"             the engine's first assembly (no classes of its own)
//   "RederEngine.CoreModule.dll"  RederEngine.Object and the engine-called classes, as doubles
//   "RederEngine.FixtureModule.dll" the managed side of the native fixture classes (module "Fixture")
//   "Assembly-CSharp.dll"         a game assembly
#pragma once
#include <gtest/gtest.h>
#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>
#include "engine/objects/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

class MonoManager;

namespace RederEngine
{
class Object : public System::Object
{
    REDER_CLASS(Object, System::Object);
    static bool ReadsAsNull(const Object* object) { return object->m_CachedPtr == nullptr; }

    void* m_CachedPtr;
};

class RederException : public System::Exception
{
    REDER_CLASS(RederException, System::Exception);
    using System::Exception::ctor;
};

// What the engine asks of the managed side, recorded for the tests.
struct ManagedSideLog
{
    static inline int initializeSynchronizationContextCalls = 0;
    static inline int registerUECatcherCalls = 0;
    static inline int executionOrderCalls = 0;
    static inline std::string projectFolder;
    // ExtractStackTrace answers this; ExtractStringFromExceptionInternal throws while the flag is set.
    static inline std::string rawStackTrace;
    static inline bool extractStackTraceThrows = false;
    static inline bool extractExceptionStringThrows = false;
    static inline bool wantsToQuit = true;
    static inline bool wantsToQuitThrows = false;
    static inline std::vector<std::string> calls;
    static void Reset();
};

class StackTraceUtility : public System::Object
{
    REDER_CLASS(StackTraceUtility, System::Object);
    static void SetProjectFolder(Ref<System::String> folder);
    static Ref<System::String> ExtractStackTrace();
    // The message is "Class: text", the trace the exception's own.
    static void ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message, Ref<System::String>& stackTrace);
};

class AttributeHelperEngine : public System::Object
{
    REDER_CLASS(AttributeHelperEngine, System::Object);
    // 7 for every class; counts the calls.
    static int32_t GetDefaultExecutionOrderFor(Ref<System::Type> type);
    // { Object, null, the class itself }.
    static Ref<System::Array<System::Type>> GetRequiredComponents(Ref<System::Type> type);
    // The class's parent.
    static Ref<System::Type> GetParentTypeDisallowingMultipleInclusion(Ref<System::Type> type);
};

class UnhandledExceptionHandler : public System::Object
{
    REDER_CLASS(UnhandledExceptionHandler, System::Object);
    // Registers a handler that prints "unhandled <Class>: <message>" on the standard error stream.
    static void RegisterUECatcher();
};

class RederSynchronizationContext : public System::Object
{
    REDER_CLASS(RederSynchronizationContext, System::Object);
    static void InitializeSynchronizationContext();
};

class Application : public System::Object
{
    REDER_CLASS(Application, System::Object);
    static bool Internal_ApplicationWantsToQuit();
    static void InvokeFocusChanged(bool focus);
    static void InvokeFocusChanged(int32_t ignored, bool focus);
};

// Methods the call tests invoke.
class Probe : public System::Object
{
    REDER_CLASS(Probe, System::Object);
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    static void TakeOne(int32_t) {}
    static bool Echo(bool value) { return value; }
    static void Fail(Ref<System::String> message);
    // Records every argument as text, one call per entry of ManagedSideLog::calls.
    static void Record(bool flag, int32_t number, float ratio, double precise, Ref<System::String> text, int32_t mode, int64_t big, void* pointer,
                       uint64_t huge, Ref<System::String>& out);
    int32_t Triple(int32_t value) { return 3 * value + bias; }

    int32_t bias;
};

class FixtureThing : public Object
{
    REDER_CLASS(FixtureThing, Object);
    // Counts the objects made of this class (the runtime places each with this constructor).
    FixtureThing() { ++s_Allocations; }
    // An internal call that needs the native object.
    int32_t get_value();

    static inline std::atomic<int> s_Allocations{0};
};

// Carries a native class's name without deriving from RederEngine.Object.
class Impostor : public System::Object
{
    REDER_CLASS(Impostor, System::Object);
};

class TrackedState : public System::Object
{
    REDER_CLASS(TrackedState, System::Object);
    void* m_Ptr;
};
} // namespace RederEngine

namespace Game
{
class Hero : public System::Object
{
    REDER_CLASS(Hero, System::Object);
};
} // namespace Game

// Native classes of module "Fixture".
class FixtureThing : public Object
{
    REDER_DECLARE_CLASS(FixtureThing, Object)
public:
    explicit FixtureThing(MemLabelId label) : Object(label), value(42) {}
    int32_t value;
};

// No managed class of its own: gets FixtureThing's.
class FixtureDerived : public FixtureThing
{
    REDER_DECLARE_CLASS(FixtureDerived, FixtureThing)
public:
    explicit FixtureDerived(MemLabelId label) : FixtureThing(label) {}
};

class FixtureImpostor : public Object
{
    REDER_DECLARE_CLASS(FixtureImpostor, Object)
public:
    explicit FixtureImpostor(MemLabelId label) : Object(label) {}
};

// Hosts a script instance, as a MonoBehaviour does.
class FixtureScriptHost : public Object
{
    REDER_DECLARE_CLASS(FixtureScriptHost, Object)
public:
    explicit FixtureScriptHost(MemLabelId label) : Object(label) {}
    bool HostsScriptInstance() const override { return true; }
};

inline constexpr const char* kEngineAssembly = "RederEngine.dll";
inline constexpr const char* kCoreModuleAssembly = "RederEngine.CoreModule.dll";
inline constexpr const char* kFixtureModuleAssembly = "RederEngine.FixtureModule.dll";
inline constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

// Loads the fixture assemblies once per process.
void LoadFixtureAssemblies();

// A fresh object model: the core classes and the scripting manager's, then those registerClasses
// adds; numbered messages, the game-manager types and the managed binding installed.
void ResetScriptingObjectModel(void (*registerClasses)());
// A scripting manager over the assemblies, woken.
MonoManager* NewAwakeMonoManager(const std::vector<std::string>& names, const std::vector<int32_t>& types);
// Destroys every object left but the kept ones: GameObjects with a Transform first, through the
// high-level path that takes their components and children along.
void DestroyLeftoverObjects(std::initializer_list<const Object*> kept);
// Runs the domain-unload callbacks and removes the managed binding.
void UnloadScriptingDomain();

// A fresh object model with the fixture's native classes, the managed binding installed, and no
// scripting manager until the test makes one.
class ScriptingTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the manager over the four assemblies (the fixture module with type code 2 unless
    // given) and wakes it.
    MonoManager& AwakeMonoManager(const std::vector<std::string>& names = {kEngineAssembly, kCoreModuleAssembly, kFixtureModuleAssembly, kGameAssembly},
                                  const std::vector<int32_t>& types = {2, 2, 2, 1});
    void DestroyMonoManager();

    MonoManager* m_Manager = nullptr;
};
