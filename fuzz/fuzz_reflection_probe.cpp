// A reflection probe's stored form from outside: read into a new probe (binary form for an even
// first byte; for an odd one the type-tree form of the version-1 layout, which converts the
// intensity), repaired and used as after a load: texture choice, bounds, decode values.
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
TypeTree g_VersionOneTree;

void RegisterReflectionProbeFuzzClasses()
{
    ReflectionProbe::RegisterClass("Core");
}

void WriteReflectionProbeSeeds()
{
    ReflectionProbe* probe = NewObject<ReflectionProbe>();
    probe->SetMode(kReflectionProbeRealtime);
    probe->SetBoxSize(Vector3f(4.0f, -2.0f, 8.0f));
    probe->SetIntensityMultiplier(0.5f);
    WriteObjectFuzzSeed("realtime-binary", 0, *probe);
    WriteObjectFuzzSeed("realtime-version-one", 1, *probe);
    probe->SetMode(7);
    WriteObjectFuzzSeed("unknown-mode", 0, *probe);
    DestroyObject(probe);
}

void UseProbe(ReflectionProbe& probe)
{
    probe.CheckConsistency();
    probe.GetTextureInstanceID();
    probe.GetCenter();
    probe.GetExtents();
    probe.GetHDRDecodeValues();
    probe.UsesHDRFormat();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterReflectionProbeFuzzClasses);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteReflectionProbeSeeds();
        std::exit(0);
    }
    ReflectionProbe* shape = NewObject<ReflectionProbe>();
    TypeTreeBuildTransfer build(g_VersionOneTree, 0, shape, sizeof(ReflectionProbe));
    shape->BuildTypeTree(build);
    g_VersionOneTree.GetNode(TypeTreeIterator(&g_VersionOneTree, 0)).version = 1;
    DestroyObject(shape);
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    ReflectionProbe* probe = NewObject<ReflectionProbe>();
    MemoryCacheReader source(bytes);
    if ((data[0] & 1) == 0)
    {
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        probe->BinaryRead(transfer);
        transfer.GetReader().End();
    }
    else
    {
        TypeTreeReadTransfer transfer(0, kMemTempAlloc);
        transfer.Setup(g_VersionOneTree.Root(), &source, 0, bytes.size());
        probe->ReadTypeTree(transfer);
        transfer.GetReader().End();
    }
    UseProbe(*probe);
    DestroyAllObjects();
    return 0;
}
