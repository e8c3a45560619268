#include "engine/scripting/services/ComponentQueries.h"
#include <atomic>
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/behaviours/ManagedMonoBehaviourRef.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
constexpr const char* kHierarchyStillLoading = "Accessing game object transform hiearchy before loading of scene has completed. This is not allowed.";

enum class SearchKind
{
    Native,
    Script,
    Interface,
};

struct Search
{
    SearchKind kind;
    const ManagedClass* klass;
    const TypeRecord* nativeType;
    bool single;
    Reder::Component* first = nullptr; // single mode: the match, without a list
    dynamic_array<Reder::Component*> found{kMemTempAlloc};
};

// Starts at 1 so that a cache's 0 never reads as current. Scripts may be assigned on a loading
// thread while the main thread queries.
std::atomic<uint32_t> g_ClassAnswerEpoch{1};

uint32_t CurrentEpoch()
{
    return g_ClassAnswerEpoch.load(std::memory_order_relaxed);
}

// How the queries treat a requested class, remembered per class: the look-up of its native type
// is a search of the manager's table. A manager's end or table rebuild starts a new epoch.
struct ClassKind
{
    const ManagedClass* klass = nullptr;
    uint32_t epoch = 0;
    SearchKind kind = SearchKind::Script;
    const TypeRecord* nativeType = nullptr;
};

[[gnu::noinline]] void ClassifyClass(ClassKind& entry, ManagedClass* klass)
{
    entry = {klass, CurrentEpoch(), SearchKind::Script, GetMonoManager().GetNativeTypeForManagedClass(klass)};
    if (entry.nativeType != nullptr)
        entry.kind = SearchKind::Native;
    else if (ManagedClassIsInterface(klass))
        entry.kind = SearchKind::Interface;
}

inline const ClassKind& ClassKindOf(ManagedClass* klass)
{
    thread_local ClassKind kinds[64];
    ClassKind& entry = kinds[(reinterpret_cast<uintptr_t>(klass) >> 4) % 64];
    if (entry.klass != klass || entry.epoch != CurrentEpoch())
        ClassifyClass(entry, klass);
    return entry;
}

ManagedClass* HostedScriptClass(Reder::Component& component)
{
    // A bound script instance carries its class in its header, without the trip through the host.
    const ManagedObjectHandle& handle = component.GetManagedObjectHandle();
    if (handle.kind == kManagedHandleStrong && handle.cachedObject != nullptr)
        return ManagedObjectClass(GetManagedObjectOfHandle(handle));
    IManagedObjectHost* host = GetManagedObjectHost(&component);
    return host != nullptr ? host->GetManagedReference().GetClass() : nullptr;
}

ComponentClassEntry ReadComponentClass(const ComponentPair& pair)
{
    Reder::Component& component = *pair.component;
    const TypeRecord* type = component.GetType();
    if (!HasTypeAttribute(GetManagedObjectHostAttributeSet(), type))
        return {&component, GetMonoManager().GetClassForRuntimeTypeIndex(type->runtimeTypeIndex), nullptr, -1};
    const ManagedClass* klass = HostedScriptClass(component);
    if (klass == nullptr)
        return {&component, nullptr, nullptr, -1};
    const ManagedTypeTests& tests = ManagedTypeTestsOf(klass);
    return {&component, klass, tests.ancestors, tests.depth};
}

// The script class test of a cached entry: the class is the base or derives from it.
bool ScriptClassHasBase(const ComponentClassEntry& entry, int32_t baseDepth, const ManagedClass* base)
{
    return baseDepth <= entry.scriptDepth && entry.scriptAncestors[baseDepth] == base;
}

[[gnu::noinline]] void ReadComponentClasses(ComponentClassCache& cache, const dynamic_array<ComponentPair>& pairs, uint32_t epoch)
{
    cache.entries.resize_uninitialized(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        cache.entries[i] = ReadComponentClass(pairs[i]);
    cache.epoch = epoch;
}

// The classes of the GameObject's components, in component order, read again only when the
// list or a class answer changed since the last query.
inline const dynamic_array<ComponentClassEntry>& ComponentClassesOf(GameObject& gameObject)
{
    ComponentClassCache& cache = gameObject.GetComponentClassCache();
    const dynamic_array<ComponentPair>& pairs = gameObject.GetComponentPairs();
    const uint32_t epoch = CurrentEpoch();
    if (cache.epoch != epoch || cache.entries.size() != pairs.size())
        ReadComponentClasses(cache, pairs, epoch);
    return cache.entries;
}

bool Matches(const Search& search, const ComponentClassEntry& entry)
{
    if (search.kind == SearchKind::Script)
        return ScriptClassHasBase(entry, ManagedTypeTestsOf(search.klass).depth, search.klass);
    return ManagedClassIsSubclassOf(entry.klass, search.klass);
}

// Records a match; true when single mode has its answer.
bool Found(Search& search, Reder::Component& component)
{
    if (search.single)
    {
        search.first = &component;
        return true;
    }
    if (search.found.empty())
        search.found.reserve(10);
    search.found.push_back(&component);
    return false;
}

// True when the search is done (single mode found its match).
bool SearchGameObject(Search& search, GameObject& gameObject)
{
    if (search.kind == SearchKind::Native)
    {
        // A range test on each component's type: no managed class needed.
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Reder::Component& component = gameObject.GetComponentAtIndex(i);
            if (component.GetType()->IsDerivedFrom(search.nativeType) && Found(search, component))
                return true;
        }
        return false;
    }
    for (const ComponentClassEntry& entry : ComponentClassesOf(gameObject))
        if (Matches(search, entry) && Found(search, *entry.component))
            return true;
    return false;
}

// The generic GetComponent of a script class or interface: the loop of class tests alone.
Reder::Component* FirstManagedMatch(SearchKind kind, const ManagedClass* klass, GameObject& gameObject)
{
    const dynamic_array<ComponentClassEntry>& entries = ComponentClassesOf(gameObject);
    if (kind == SearchKind::Script)
    {
        const int32_t depth = ManagedTypeTestsOf(klass).depth;
        for (const ComponentClassEntry& entry : entries)
            if (ScriptClassHasBase(entry, depth, klass))
                return entry.component;
        return nullptr;
    }
    for (const ComponentClassEntry& entry : entries)
        if (ManagedClassIsSubclassOf(entry.klass, klass))
            return entry.component;
    return nullptr;
}

// False when a child transform has no GameObject: the scene is still loading.
bool SearchChildren(Search& search, Transform& transform, bool includeInactive, bool& done)
{
    for (int32_t i = 0; i < transform.GetChildrenCount() && !done; ++i)
    {
        Transform& child = transform.GetChild(i);
        GameObject* gameObject = child.GetGameObjectPtr();
        if (gameObject == nullptr)
            return false;
        if (!includeInactive && !gameObject->IsSelfActive())
            continue;
        done = SearchGameObject(search, *gameObject);
        if (!done && !SearchChildren(search, child, includeInactive, done))
            return false;
    }
    return true;
}

void SearchParents(Search& search, GameObject& start, bool includeInactive)
{
    for (Transform* transform = start.GetTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            return;
        if ((includeInactive || gameObject->IsActive()) && SearchGameObject(search, *gameObject))
            return;
    }
}

System::Object* ManagedObjectOf(Reder::Component* component)
{
    return GetOrCreateManagedObject(component);
}

// The fields of a List`1 that a query fills, found by name once for each run of one list class
// (class records and their fields live as long as the program).
struct ListFields
{
    ManagedClass* klass = nullptr;
    ManagedField* items = nullptr;
    ManagedField* size = nullptr;
    ManagedField* version = nullptr;
};

const ListFields& ListFieldsOf(System::Object* list)
{
    thread_local ListFields last;
    ManagedClass* klass = ManagedObjectClass(list);
    if (last.klass != klass)
        last = {klass, FindManagedField(klass, "_items"), FindManagedField(klass, "_size"), FindManagedField(klass, "_version")};
    return last;
}

template<class T>
T& FieldAt(System::Object* object, ManagedField* field)
{
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + ManagedFieldOffset(field));
}
} // namespace

ComponentQuery MakeGetComponentQuery(GameObject& gameObject, System::Type* type)
{
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.type = type;
    return query;
}

System::Object* QueryComponentsForScript(const ComponentQuery& query, System::Exception** exception)
{
    *exception = nullptr;
    ManagedClass* klass = query.type != nullptr ? query.type->GetClass() : nullptr;
    if (klass == nullptr)
    {
        *exception = MakeArgumentException("Type cannot be null.");
        return nullptr;
    }
    const ClassKind& kind = ClassKindOf(klass);
    Search search{kind.kind, klass, kind.nativeType, query.single != 0};

    GameObject& gameObject = *query.gameObject;
    if (query.recursive == 0)
    {
        SearchGameObject(search, gameObject);
    }
    else if (query.reverse == 0)
    {
        bool done = SearchGameObject(search, gameObject);
        Transform* transform = gameObject.GetTransform();
        if (!done && transform != nullptr && !SearchChildren(search, *transform, query.includeInactive != 0, done))
        {
            *exception = MakeInvalidOperationException("%s", kHierarchyStillLoading);
            return nullptr;
        }
    }
    else if (query.reverse == 1)
    {
        SearchParents(search, gameObject, query.includeInactive != 0);
    }

    if (search.single)
        return search.first != nullptr ? ManagedObjectOf(search.first) : nullptr;
    ManagedClass* elementClass = query.typedResult != 0 ? klass : GetCoreModuleLookupTable()[kCore_Component].klass;
    if (query.resultList != nullptr)
    {
        FillManagedComponentList(query.resultList, elementClass, search.found);
        return nullptr;
    }
    System::ArrayBase* array = NewManagedArray(elementClass, uint32_t(search.found.size()));
    for (size_t i = 0; i < search.found.size(); ++i)
        ManagedArraySetElement(array, int32_t(i), ManagedObjectOf(search.found[i]));
    return array;
}

System::Object* QueryComponentsForScriptOrThrow(const ComponentQuery& query)
{
    System::Exception* exception = nullptr;
    System::Object* result = QueryComponentsForScript(query, &exception);
    if (exception != nullptr)
        ThrowManagedException(exception);
    return result;
}

System::Object* GetComponentFastPathForScript(GameObject& gameObject, System::Type* type)
{
    ManagedClass* klass = type != nullptr ? type->GetClass() : nullptr;
    if (klass == nullptr)
        return QueryComponentsForScriptOrThrow(MakeGetComponentQuery(gameObject, type));
    const ClassKind& kind = ClassKindOf(klass);
    if (kind.kind == SearchKind::Native)
        return ManagedObjectOf(gameObject.QueryComponentByType(kind.nativeType));
    return ManagedObjectOf(FirstManagedMatch(kind.kind, klass, gameObject));
}

void InvalidateComponentClassAnswers()
{
    // 0 is the never-filled cache's epoch.
    if (g_ClassAnswerEpoch.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
        g_ClassAnswerEpoch.fetch_add(1, std::memory_order_relaxed);
}

void FillManagedComponentList(System::Object* list, ManagedClass* elementClass, const dynamic_array<Reder::Component*>& found)
{
    const ListFields& fields = ListFieldsOf(list);
    ManagedField* itemsField = fields.items;
    ManagedField* sizeField = fields.size;
    ManagedField* versionField = fields.version;
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        return; // not a List`1: nothing to fill
    System::ArrayBase*& items = FieldAt<System::ArrayBase*>(list, itemsField);
    if (items == nullptr || ManagedArrayLength(items) < found.size())
    {
        // A grown store keeps the list's own element class, so that a List<T> never holds a
        // store of another element type.
        ManagedClass* listElement = items != nullptr ? ManagedClassElementType(ManagedObjectClass(items)) : nullptr;
        items = NewManagedArray(listElement != nullptr ? listElement : elementClass, uint32_t(found.size()));
    }
    for (size_t i = 0; i < found.size(); ++i)
        ManagedArraySetElement(items, int32_t(i), ManagedObjectOf(found[i]));
    FieldAt<int32_t>(list, sizeField) = int32_t(found.size());
    FieldAt<int32_t>(list, versionField) += 1;
}
