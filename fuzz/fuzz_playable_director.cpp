// A stored PlayableDirector from outside: its bindings, its exposed references (keys stored as
// text) and, in type trees of versions 1 and 2, the old wrap-mode field and scene references. The
// first byte picks the binary form or one of four trees (versions 1, 2, 3, 3). The read director's
// tables are then looked up as the graph build does.
#include <cstdlib>
#include "engine/animation/director/PlayableDirector.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzStoredObject.h"
#include "fuzz/FuzzSupport.h"

namespace
{
TypeTree g_Trees[4];
constexpr int16_t kTreeVersions[4] = {1, 2, 3, 3};

void RegisterDirectorFuzzClasses()
{
    PlayableDirector::RegisterClass("Director");
}

void WriteDirectorSeeds()
{
    PlayableDirector* director = NewObject<PlayableDirector>();
    GameObject* key = NewObject<GameObject>();
    director->SetGenericBinding(key, key);
    director->GetExposedReferences().SetReferenceValue(-3, key->GetInstanceID());
    director->GetExposedReferences().SetReferenceValue(42, 0);
    WriteObjectFuzzSeed("bindings-binary", 0, *director);
    WriteObjectFuzzSeed("bindings-tree", 1, *director);
    WriteObjectFuzzSeed("bindings-tree-version-2", 3, *director);
    DestroyObject(director);
    DestroyObject(key);
}

void UseDirector(PlayableDirector& director)
{
    for (const DirectorGenericBinding& binding : director.GetGenericBindings())
        director.GetGenericBinding(binding.key.Resolve());
    for (const ExposedReference& reference : director.GetExposedReferences().GetReferences())
    {
        bool found = false;
        director.GetReferenceValue(reference.id, found);
        if (!found)
            std::abort(); // every stored id must be found after the sort
    }
    director.GetTime();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterDirectorFuzzClasses);
    if (FuzzSeedFolder() != nullptr)
    {
        WriteDirectorSeeds();
        std::exit(0);
    }
    BuildFuzzTypeTrees<PlayableDirector>(g_Trees, kTreeVersions);
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    PlayableDirector* director = ReadFuzzStoredObject<PlayableDirector>(data, size, g_Trees);
    UseDirector(*director);
    DestroyAllObjects();
    return 0;
}
