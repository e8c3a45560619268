// Script fields: the stored fields of a script component's managed instance, read through the
// class's command queue in the binary layout (first input byte even), or the whole component
// read through its type tree (odd).
#include <cstdlib>
#include <iterator>
#include <string>
#include "api/core/AnimationCurve.h"
#include "api/core/CoreModule.h"
#include "api/core/MonoBehaviour.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/player/PlayerClasses.h"
#include "engine/player/scenes/SceneClasses.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/fields/TransferManagedObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzSupport.h"

namespace FuzzScripts
{
// A script with a field of each kind the serializer stores.
class Tuned : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Tuned, RederEngine::MonoBehaviour);
    int32_t speed;
    float scale;
    bool flag;
    Ref<System::String> label;
    Ref<System::Array<int32_t>> values;
    Ref<System::Collections::Generic::List<float>> weights;
    Ref<RederEngine::Object> target;
    int64_t wide;
    Ref<RederEngine::AnimationCurve> ease;
};

REDER_CLASS_BEGIN(Tuned, "Game", "Tuned")
    REDER_FIELD(speed);
    REDER_FIELD(scale);
    REDER_FIELD(flag);
    REDER_FIELD(label);
    REDER_FIELD(values);
    REDER_FIELD(weights);
    REDER_FIELD(target);
    REDER_FIELD(wide);
    REDER_FIELD(ease);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterFuzzScripts)
    REDER_ASSEMBLY_CLASS(Tuned);
REDER_ASSEMBLY_END()
} // namespace FuzzScripts

namespace
{
using FuzzScripts::Tuned;

MonoBehaviour* s_Behaviour = nullptr;
TypeTree* s_Tree = nullptr;

void RegisterScriptingClasses()
{
    RegisterPlayerClasses();
    RegisterSceneClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
}

// A component of the script; made again when an input took its script away.
void CreateHost()
{
    if (s_Behaviour != nullptr)
        DestroyObjectHighLevel(s_Behaviour->GetGameObjectPtr());
    GameObject* host = CreateGameObjectForScripts("Fuzzed");
    s_Behaviour = static_cast<MonoBehaviour*>(MonoAddComponentWithType(*host, Tuned::ClassOf()));
    if (s_Behaviour == nullptr || GetManagedObjectOfHandle(s_Behaviour->GetManagedObjectHandle()) == nullptr)
        std::abort();
    if (s_Tree == nullptr)
    {
        s_Tree = new TypeTree(kMemTempAlloc);
        BuildRunningTypeTree(*s_Behaviour, *s_Tree, kTransferSerializedFile);
    }
}

Tuned* Instance()
{
    return static_cast<Tuned*>(GetManagedObjectOfHandle(s_Behaviour->GetManagedObjectHandle()));
}

void WriteSeeds()
{
    Tuned* tuned = Instance();
    for (int32_t seed = 0; seed < 3; ++seed)
    {
        tuned->speed = 40 + seed;
        tuned->scale = 1.5f * float(seed);
        tuned->flag = seed == 1;
        tuned->label = seed == 0 ? Ref<System::String>() : System::String::New(seed == 1 ? "hero" : "a longer label of the seed");
        tuned->values = System::Array<int32_t>::New(seed * 3);
        tuned->wide = int64_t(seed) << 40;
        tuned->ease = seed == 0 ? Ref<RederEngine::AnimationCurve>() : RederEngine::AnimationCurve::EaseInOut(0.0f, 1.0f, float(seed), 3.0f);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(kTransferSerializedFile);
        transfer.GetWriter().Init(&sink);
        TransferManagedObject(transfer, tuned, Tuned::ClassOf(), s_Behaviour->GetScriptCache());
        transfer.GetWriter().Finish();
        dynamic_array<uint8_t> whole(kMemTempAlloc);
        WriteObjectToBytes(*s_Behaviour, whole, kTransferSerializedFile);
        for (uint8_t mode : {0, 1})
        {
            const dynamic_array<uint8_t>& body = mode == 0 ? bytes : whole;
            dynamic_array<uint8_t> seedBytes(kMemTempAlloc);
            seedBytes.push_back(mode);
            seedBytes.insert(seedBytes.end(), body.begin(), body.end());
            WriteFuzzSeed(("fields-" + std::to_string(seed) + (mode ? "-tree" : "-binary")).c_str(), seedBytes.data(), seedBytes.size());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    // A curve field's wrapper makes its native curve through an internal call.
    SetInternalCallClassList(kCoreBindingClasses, kCoreBindingClassCount);
    RegisterAllInternalCalls();
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly({"Assembly-CSharp.dll", FuzzScripts::RegisterFuzzScripts});
    StartFuzzObjectModel(&RegisterScriptingClasses);
    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    Behaviour::InitializeClass();
    InstallManagedObjectBinding();
    InstallScriptingBridge();
    {
        LogCapture quiet;
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "Assembly-CSharp.dll"}, {2, 2, 1});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    CreateHost();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    if (GetManagedObjectOfHandle(s_Behaviour->GetManagedObjectHandle()) == nullptr || s_Behaviour->GetClass() != Tuned::ClassOf())
        CreateHost();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    if ((data[0] & 1) == 0)
    {
        BinaryReadTransfer transfer(kTransferSerializedFile, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        TransferManagedObject(transfer, Instance(), Tuned::ClassOf(), s_Behaviour->GetScriptCache());
        transfer.GetReader().End();
    }
    else
    {
        TypeTreeReadTransfer transfer(kTransferSerializedFile, kMemTempAlloc);
        transfer.Setup(s_Tree->Root(), &source, 0, bytes.size());
        s_Behaviour->ReadTypeTree(transfer);
        transfer.GetReader().End();
    }
    return 0;
}
