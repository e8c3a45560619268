#include "bench/scripting/BenchScriptClasses.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace bench_scripts
{
REDER_CLASS_BEGIN(EngineObject, "RederEngine", "Object")
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Mixed, "", "Mixed")
    REDER_FIELD(a);
    REDER_FIELD(b);
    REDER_FIELD(c);
    REDER_FIELD(d);
    REDER_FIELD(e);
    REDER_FIELD(f);
    REDER_FIELD(g);
    REDER_FIELD(h);
    REDER_FIELD(alive);
    REDER_FIELD(visible);
    REDER_FIELD(name);
    REDER_FIELD(tag);
    REDER_FIELD(position);
    REDER_FIELD(velocity);
    REDER_FIELD(ids);
    REDER_FIELD(counts);
    REDER_FIELD(weights);
    REDER_FIELD(big);
    REDER_FIELD(precise);
    REDER_FIELD(level);
REDER_CLASS_END()
} // namespace bench_scripts

REDER_VALUE_TYPE_BEGIN(bench_scripts::Vector3, "RederEngine", "Vector3")
REDER_VALUE_TYPE_END()

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterBenchCoreModule)
    REDER_ASSEMBLY_CLASS(bench_scripts::EngineObject);
    REDER_ASSEMBLY_VALUE_TYPE(bench_scripts::Vector3);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterBenchGame)
    REDER_ASSEMBLY_CLASS(bench_scripts::Mixed);
REDER_ASSEMBLY_END()
} // namespace

void StartBenchScripting()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly({"RederEngine.CoreModule.dll", RegisterBenchCoreModule});
    LoadManagedAssembly({"Assembly-CSharp.dll", RegisterBenchGame});
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    InitializeTypeRegistry();
    ResolveGameManagerTypes();
    InstallManagedObjectBinding();
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.CoreModule.dll", "Assembly-CSharp.dll"}, {2, 1});
    manager->AwakeAfterLoad(kAwakeAfterLoad);
}

