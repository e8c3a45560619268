#include "engine/objects/ComponentRequirements.h"
#include <cstring>
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/objects/TypeRegistry.h"

namespace
{
// Pairs naming classes that this program does not register count for nothing; they stay out.
const RequiredComponentPair kCoreRequiredComponents[] = {
    {"Camera", "Transform"},
    {"FlareLayer", "Camera"},
    {"GUIElement", "Transform"},
    {"GUILayer", "Camera"},
    {"TrailRenderer", "Transform"},
    {"LineRenderer", "Transform"},
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"SkinnedMeshRenderer", "Transform"},
    {"MeshRenderer", "Transform"},
    {"SpriteRenderer", "Transform"},
};
const RequiredComponentList kCoreModule = {kCoreRequiredComponents, sizeof(kCoreRequiredComponents) / sizeof(kCoreRequiredComponents[0])};

const RequiredComponentPair kConflictingComponents[] = {
    {"MeshFilter", "TextMesh"},       {"TextMesh", "MeshFilter"},      {"MeshFilter", "SpriteRenderer"},  {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"}, {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},     {"Rigidbody", "Collider2D"},     {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},      {"Collider", "Collider2D"},      {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},         {"Joint", "Collider2D"},         {"Joint", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},     {"Rigidbody2D", "Collider"},     {"Rigidbody2D", "Joint"},
    {"Collider2D", "Rigidbody"},      {"Collider2D", "Collider"},      {"Collider2D", "Joint"},
    {"Joint2D", "Rigidbody"},         {"Joint2D", "Collider"},         {"Joint2D", "Joint"},
};

const char* const kMultipleAllowed[] = {"SpringJoint2D", "FixedJoint2D",   "HingeJoint2D",     "SliderJoint2D", "HingeJoint",
                                        "AudioSource",   "VideoPlayer",    "MonoBehaviour",    "BoxCollider",   "SphereCollider",
                                        "CircleCollider2D", "BoxCollider2D", "PolygonCollider2D"};

struct RequirementTables
{
    bool componentRulesBuilt = false;
    dynamic_array<dynamic_array<const TypeRecord*>> componentRequirements{kMemBaseObject};
    dynamic_array<dynamic_array<const TypeRecord*>> componentConflicts{kMemBaseObject};
    dynamic_array<bool> multipleComponentClasses{kMemBaseObject};
};
RuntimeStatic<RequirementTables> s_Tables(kMemBaseObject, "Objects", "ComponentRequirements");
bool s_CoreModuleInitialized = false;

// Adds the class once to the list of first and of every class derived from it.
void AddPair(dynamic_array<dynamic_array<const TypeRecord*>>& lists, const RequiredComponentPair& pair)
{
    const TypeRecord* first = FindTypeByName(pair.className);
    const TypeRecord* second = FindTypeByName(pair.requiredClassName);
    if (first == nullptr || second == nullptr)
        return;
    dynamic_array<const TypeRecord*> family(kMemTempAlloc);
    FindAllDerivedClasses(first, family, false);
    for (const TypeRecord* member : family)
    {
        dynamic_array<const TypeRecord*>& list = lists[member->runtimeTypeIndex];
        bool present = false;
        for (const TypeRecord* existing : list)
            present = present || existing == second;
        if (!present)
            list.push_back(second);
    }
}

void AddTable(dynamic_array<dynamic_array<const TypeRecord*>>& lists, const RequiredComponentList& table)
{
    for (uint32_t i = 0; i < table.count; ++i)
        AddPair(lists, table.pairs[i]);
}

RequirementTables& BuildComponentRules()
{
    RequirementTables& tables = *s_Tables.GetOrCreate();
    if (tables.componentRulesBuilt)
        return tables;
    uint32_t count = GetRuntimeTypeCount();
    tables.componentRequirements.resize_initialized(count, dynamic_array<const TypeRecord*>(kMemBaseObject));
    tables.componentConflicts.resize_initialized(count, dynamic_array<const TypeRecord*>(kMemBaseObject));
    tables.multipleComponentClasses.resize_initialized(count, false);
    AddTable(tables.componentRequirements, kCoreModule);
    for (const void* module : GetModuleRegistrationCallbacks().modules)
        AddTable(tables.componentRequirements, *static_cast<const RequiredComponentList*>(module));
    for (const RequiredComponentPair& pair : kConflictingComponents)
        AddPair(tables.componentConflicts, pair);
    for (const char* name : kMultipleAllowed)
        if (const TypeRecord* type = FindTypeByName(name))
            tables.multipleComponentClasses[type->runtimeTypeIndex] = true;
    tables.componentRulesBuilt = true;
    return tables;
}

const dynamic_array<const TypeRecord*>& EmptyList()
{
    static const dynamic_array<const TypeRecord*> empty;
    return empty;
}
} // namespace

const RequiredComponentList& GetCoreModuleRequiredComponents()
{
    return kCoreModule;
}

void RegisterCoreModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kCoreModule);
    registry.initialize.RegisterCallback([](void*) { s_CoreModuleInitialized = true; });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { s_CoreModuleInitialized = false; });
}

bool IsCoreModuleInitialized()
{
    return s_CoreModuleInitialized;
}

const dynamic_array<const TypeRecord*>& GetRequiredComponents(const TypeRecord* type)
{
    RequirementTables& tables = BuildComponentRules();
    return type->runtimeTypeIndex < tables.componentRequirements.size() ? tables.componentRequirements[type->runtimeTypeIndex] : EmptyList();
}

const dynamic_array<const TypeRecord*>& GetConflictingComponents(const TypeRecord* type)
{
    RequirementTables& tables = BuildComponentRules();
    return type->runtimeTypeIndex < tables.componentConflicts.size() ? tables.componentConflicts[type->runtimeTypeIndex] : EmptyList();
}

bool AllowsMultipleComponents(const TypeRecord* type)
{
    RequirementTables& tables = BuildComponentRules();
    return type->runtimeTypeIndex < tables.multipleComponentClasses.size() && tables.multipleComponentClasses[type->runtimeTypeIndex];
}

void ClearComponentRequirementTables()
{
    RequirementTables* tables = s_Tables.Get();
    if (tables == nullptr)
        return;
    tables->componentRequirements.clear_and_free();
    tables->componentConflicts.clear_and_free();
    tables->multipleComponentClasses.clear_and_free();
    tables->componentRulesBuilt = false;
}
