#include "engine/scripting/services/ComponentQueries.h"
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
    ManagedClass* klass;
    const TypeRecord* nativeType;
    bool single;
    Reder::Component* first = nullptr; // single mode: the match, without a list
    dynamic_array<Reder::Component*> found{kMemTempAlloc};
};

ManagedClass* HostedScriptClass(Reder::Component& component)
{
    // A bound script instance carries its class in its header, without the trip through the host.
    const ManagedObjectHandle& handle = component.GetManagedObjectHandle();
    if (handle.kind == kManagedHandleStrong && handle.cachedObject != nullptr)
        return ManagedObjectClass(GetManagedObjectOfHandle(handle));
    IManagedObjectHost* host = GetManagedObjectHost(&component);
    return host != nullptr ? host->GetManagedReference().GetClass() : nullptr;
}

bool Matches(const Search& search, Reder::Component& component)
{
    const TypeRecord* type = component.GetType();
    switch (search.kind)
    {
    case SearchKind::Native:
        return type->IsDerivedFrom(search.nativeType);
    case SearchKind::Script:
    {
        if (!HasTypeAttribute(GetManagedObjectHostAttributeSet(), type))
            return false;
        const ManagedClass* klass = HostedScriptClass(component);
        return klass != nullptr && ManagedClassHasBase(klass, search.klass);
    }
    case SearchKind::Interface:
    {
        ManagedClass* klass = HasTypeAttribute(GetManagedObjectHostAttributeSet(), type)
            ? HostedScriptClass(component)
            : GetMonoManager().GetClassForRuntimeTypeIndex(type->runtimeTypeIndex);
        return ManagedClassIsSubclassOf(klass, search.klass);
    }
    }
    return false;
}

// True when the search is done (single mode found its match).
bool SearchGameObject(Search& search, GameObject& gameObject)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Reder::Component& component = gameObject.GetComponentAtIndex(i);
        if (!Matches(search, component))
            continue;
        if (search.single)
        {
            search.first = &component;
            return true;
        }
        if (search.found.empty())
            search.found.reserve(10);
        search.found.push_back(&component);
    }
    return false;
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
    Search search{SearchKind::Script, klass, nullptr, query.single != 0};
    if (const TypeRecord* nativeType = GetMonoManager().GetNativeTypeForManagedClass(klass))
    {
        search.kind = SearchKind::Native;
        search.nativeType = nativeType;
    }
    else if (ManagedClassIsInterface(klass))
    {
        search.kind = SearchKind::Interface;
    }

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
    if (const TypeRecord* nativeType = klass != nullptr ? GetMonoManager().GetNativeTypeForManagedClass(klass) : nullptr)
        return ManagedObjectOf(gameObject.QueryComponentByType(nativeType));
    return QueryComponentsForScriptOrThrow(MakeGetComponentQuery(gameObject, type));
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
