#include "tools/bundle/ClassListing.h"
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "tools/bundle/ClassResolver.h"
#include "tools/bundle/ObjectFields.h"

namespace
{
// Asset classes a description makes with their own statements.
const char* const kAssetClasses[] = {"Texture2D", "Sprite", "Material", "TextAsset", "Mesh"};

void DescribeObject(Object& object, const std::string& title, std::string& text)
{
    TypeTree tree(kMemTempAlloc);
    BuildRunningTypeTree(object, tree, kTransferSerializedFile);
    text += title + "\n";
    DescribeFields(tree.Root(), 0, text);
}

// The class's fields, from an object made for the purpose; components sit on a GameObject.
void DescribeNative(const TypeRecord* type, const char* kind, std::string& text)
{
    LogCapture quiet;
    const std::string title = std::string(kind) + " " + type->className;
    if (type->IsDerivedFrom(TypeOf<Reder::Component>()))
    {
        GameObject* gameObject = CreateGameObject("Listing", {"Transform"});
        Object* component = type == TypeOf<Transform>() ? static_cast<Object*>(gameObject->GetTransform()) : AddComponentUnchecked(*gameObject, type);
        if (component != nullptr)
        {
            component->ResetToDefaults();
            DescribeObject(*component, title, text);
        }
        DestroyObjectHighLevel(gameObject);
        return;
    }
    Object* object = ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return;
    object->ResetToDefaults();
    DescribeObject(*object, title, text);
    DestroyObject(object);
}

void DescribeScript(const ScriptClass& found, std::string& text)
{
    LogCapture quiet;
    GameObject* gameObject = CreateGameObject("Listing", {"Transform"});
    // Inactive, as the objects the tool builds are: a listed script does not wake (an awake one
    // starts what the listing never stops, such as the stores' background thread).
    gameObject->Deactivate(kDeactivateNormal);
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponentUnchecked(*gameObject, TypeOf<MonoBehaviour>()));
    MonoScript* script = CreateMonoScriptForClass(found.klass);
    behaviour->SetScript(script);
    DescribeObject(*behaviour, "script " + found.fullName + " (" + found.assembly + ")", text);
    DestroyObjectHighLevel(gameObject);
    DestroyObject(script);
}

bool Listed(const TypeRecord* type)
{
    if (type->IsDerivedFrom(TypeOf<Reder::Component>()))
        return type != TypeOf<MonoBehaviour>();
    for (const char* name : kAssetClasses)
        if (std::string(type->className) == name)
            return true;
    return IsGenericAssetClass(type);
}
} // namespace

bool ListClasses(const std::string& name, std::string& text, std::string& error)
{
    std::vector<const TypeRecord*> natives;
    for (const TypeRecord* type : NativeClassesDerivedFrom(TypeOf<Object>()))
        if (Listed(type))
            natives.push_back(type);
    const std::vector<ScriptClass> scripts = AllScriptClasses();
    std::vector<std::string> names;
    bool found = false;
    for (const TypeRecord* type : natives)
    {
        names.emplace_back(type->className);
        if (name.empty() || name == type->className)
        {
            DescribeNative(type, type->IsDerivedFrom(TypeOf<Reder::Component>()) ? "component" : "asset", text);
            found = true;
        }
    }
    for (const ScriptClass& script : scripts)
    {
        names.push_back(script.fullName);
        if (name.empty() || name == script.fullName || name == ManagedClassName(script.klass))
        {
            DescribeScript(script, text);
            found = true;
        }
    }
    if (found)
        return true;
    std::string nearest;
    for (const std::string& candidate : NearestNames(name, names, 5))
        nearest += (nearest.empty() ? "" : ", ") + candidate;
    error = "unknown class " + name + "; nearest: " + nearest;
    return false;
}
