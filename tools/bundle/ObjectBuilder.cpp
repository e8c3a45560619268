#include "tools/bundle/ObjectBuilder.h"
#include <algorithm>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "tools/bundle/ClassResolver.h"
#include "tools/bundle/ObjectFields.h"

namespace
{
const std::pair<int, const char*> kBuiltinTags[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"},
                                                    {5, "MainCamera"}, {6, "Player"},  {7, "GameController"}};

// Whether the object can stand in a reference field of that class: a native class it derives
// from, or a script class its script is or derives from.
bool Fits(Object& object, const std::string& className)
{
    if (const TypeRecord* type = FindTypeByName(className.c_str()))
        return object.GetType()->IsDerivedFrom(type);
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&object);
    if (behaviour == nullptr)
        return false;
    for (ManagedClass* klass = behaviour->GetClass(); klass != nullptr; klass = ManagedClassParent(klass))
        if (className == ManagedClassName(klass) || className == ManagedClassFullName(klass))
            return true;
    return false;
}

// The GameObject itself or its first component that fits the class.
Object* ObjectOfClass(GameObject& gameObject, const std::string& className)
{
    if (Fits(gameObject, className))
        return &gameObject;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Fits(gameObject.GetComponentAtIndex(i), className))
            return &gameObject.GetComponentAtIndex(i);
    return nullptr;
}

class TreeReferences
{
public:
    TreeReferences(const BundleObjectTree* tree, const std::vector<GameObject*>& gameObjects, BuildContext& context)
        : m_Tree(tree), m_GameObjects(gameObjects), m_Context(context)
    {
    }

    bool Resolve(const FieldValue& value, const std::string& className, int32_t& id, std::string& error) const
    {
        Object* target = nullptr;
        if (value.reference == FieldValue::kAssetReference)
        {
            auto found = m_Context.assets.find(value.text);
            if (found == m_Context.assets.end())
                return error = "refers to no asset '" + value.text + "'", false;
            target = found->second;
        }
        else if (value.reference == FieldValue::kBuiltinReference)
        {
            auto found = m_Context.builtins.find(value.text);
            if (found == m_Context.builtins.end())
                return error = "refers to no built-in resource '" + value.text + "'", false;
            target = found->second;
        }
        else if (value.reference == FieldValue::kScriptReference)
        {
            // A clip's curve on a script's field names the script it animates.
            ScriptClass found;
            if (!FindScriptClass(value.text, "", found, error))
                return false;
            target = ScriptFor(found, m_Context);
        }
        else
        {
            GameObject* gameObject = nullptr;
            if (value.reference == FieldValue::kTemplateReference)
            {
                auto found = m_Context.templates.find(value.text);
                if (found == m_Context.templates.end())
                    return error = "refers to no template '" + value.text + "'", false;
                gameObject = found->second;
            }
            else
                gameObject = FindGameObject(value.text);
            if (gameObject == nullptr)
                return error = "refers to no object '" + value.text + "'", false;
            const std::string wanted = value.referenceClass.empty() ? className : value.referenceClass;
            target = ObjectOfClass(*gameObject, wanted);
            if (target == nullptr)
                return error = "refers to '" + value.text + "', which has no " + wanted, false;
        }
        if (!Fits(*target, className))
            return error = "expects a reference to a " + className + ", got a " + target->GetType()->className + " ('" + value.text + "')", false;
        id = target->GetInstanceID();
        return true;
    }

private:
    GameObject* FindGameObject(const std::string& name) const
    {
        const int index = m_Tree != nullptr ? m_Tree->Find(name) : -1;
        return index >= 0 ? m_GameObjects[size_t(index)] : nullptr;
    }

    const BundleObjectTree* m_Tree;
    const std::vector<GameObject*>& m_GameObjects;
    BuildContext& m_Context;
};

bool ResolveTag(FieldValue& value, const BuildContext& context, std::string& error)
{
    for (const auto& [number, name] : kBuiltinTags)
        if (value.text == name)
            return value = FieldValue::Number(number), true;
    auto found = std::find(context.tags.begin(), context.tags.end(), value.text);
    if (found == context.tags.end())
        return error = "no tag '" + value.text + "' (declare it with 'tag NAME')", false;
    value = FieldValue::Number(double(kFirstUserTag + (found - context.tags.begin())));
    return true;
}

bool Assign(Object& object, const std::string& className, const std::vector<FieldAssignment>& fields, const TreeReferences& references,
            BuildContext& context, std::string& error)
{
    if (fields.empty())
        return true;
    ObjectFields values;
    if (!values.Read(object, error))
        return error = fields[0].where.Where() + ": " + className + ": " + error, false;
    auto resolve = [&references](const FieldValue& value, const std::string& referenced, int32_t& id, std::string& message) {
        return references.Resolve(value, referenced, id, message);
    };
    for (const FieldAssignment& field : fields)
    {
        FieldValue value = field.value;
        if (field.path == "m_Tag" && value.kind == FieldValue::kString && dynamic_cast<GameObject*>(&object) != nullptr &&
            !ResolveTag(value, context, error))
            return error = field.where.Where() + ": " + error, false;
        if (!values.Assign(field.path, value, resolve, error))
            return error = field.where.Where() + ": " + className + ": " + error, false;
    }
    if (!values.Write(object, error))
        return error = fields[0].where.Where() + ": " + className + ": " + error, false;
    return true;
}

// The script asset of a class no loaded assembly has, in the game's assembly.
MonoScript* MissingScriptFor(const std::string& className, BuildContext& context)
{
    MonoScript*& script = context.scripts["missing:" + className];
    if (script == nullptr)
    {
        script = NewObject<MonoScript>();
        script->ResetToDefaults();
        script->Init(core::string(), className.c_str(), core::string(), "Assembly-CSharp.dll");
        script->SetName(className.c_str());
        context.scriptOrder.push_back(script);
    }
    return script;
}

// A statement's script class, looked up once for each name and assembly.
bool FindStatementScriptClass(const BundleComponent& statement, BuildContext& context, ScriptClass& found, std::string& error)
{
    const std::string key = statement.assembly + ":" + statement.className;
    auto known = context.scriptClasses.find(key);
    if (known != context.scriptClasses.end())
        return found = known->second, true;
    if (!FindScriptClass(statement.className, statement.assembly, found, error))
        return error = statement.where.Where() + ": " + error, false;
    context.scriptClasses[key] = found;
    return true;
}

// A component of the statement's class with the defaults of a fresh one; a Transform statement
// edits the object's own.
bool MakeComponent(const BundleComponent& statement, GameObject& gameObject, BuildContext& context, Object*& made, std::string& error)
{
    made = nullptr;
    if (statement.script && statement.missing)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(AddComponentUnchecked(gameObject, TypeOf<MonoBehaviour>()));
        behaviour->SetScript(MissingScriptFor(statement.className, context));
        made = behaviour;
        return true;
    }
    if (statement.script)
    {
        ScriptClass found;
        if (!FindStatementScriptClass(statement, context, found, error))
            return false;
        MonoScript* script = ScriptFor(found, context);
        auto* behaviour = static_cast<MonoBehaviour*>(AddComponentUnchecked(gameObject, TypeOf<MonoBehaviour>()));
        behaviour->SetScript(script);
        if (!behaviour->HasInstance())
            return error = statement.where.Where() + ": script class " + statement.className + " cannot be made", false;
        made = behaviour;
        return true;
    }
    const TypeRecord* type = nullptr;
    if (!FindNativeClass(statement.className, TypeOf<Reder::Component>(), type, error))
        return error = statement.where.Where() + ": " + error, false;
    if (type == TypeOf<MonoBehaviour>())
        return error = statement.where.Where() + ": a MonoBehaviour is written with 'script CLASS on OBJECT'", false;
    if (type == TypeOf<Transform>())
        return true;
    // A rect transform takes the place of the object's plain one, keeping its parent and children.
    if (type->IsDerivedFrom(TypeOf<Transform>()))
    {
        core::string reason;
        made = AddComponent(gameObject, type, nullptr, reason);
        if (made == nullptr)
            return error = statement.where.Where() + ": " + reason.c_str(), false;
        return true;
    }
    Reder::Component* component = AddComponentUnchecked(gameObject, type);
    if (component == nullptr)
        return error = statement.where.Where() + ": class " + statement.className + " cannot be made", false;
    component->ResetToDefaults();
    made = component;
    return true;
}
} // namespace

MonoScript* ScriptFor(const ScriptClass& found, BuildContext& context)
{
    MonoScript*& script = context.scripts[found.assembly + ":" + found.fullName];
    if (script == nullptr)
    {
        script = CreateMonoScriptForClass(found.klass);
        script->SetName(ManagedClassName(found.klass));
        context.scriptOrder.push_back(script);
    }
    return script;
}

bool BuildObjectTree(const BundleObjectTree& tree, BuildContext& context, std::vector<Object*>& objects, std::string& error)
{
    std::vector<GameObject*> gameObjects;
    for (const BundleObject& description : tree.objects)
    {
        GameObject* gameObject = CreateGameObject(description.name.c_str(), {"Transform"});
        // Built inactive, so that no script runs while the tool makes it: an awake script
        // changes what is written (a level runtime's awake adds a child object that is never
        // saved, and the written parent then lists a child no load can find).
        gameObject->Deactivate(kDeactivateNormal);
        Transform* transform = gameObject->GetTransform();
        if (description.parent >= 0)
            transform->SetParent(gameObjects[size_t(description.parent)]->GetTransform(), false);
        transform->SetLocalPosition(Vector3f(description.position[0], description.position[1], description.position[2]));
        gameObjects.push_back(gameObject);
        objects.push_back(gameObject);
        objects.push_back(transform);
    }
    // Every object exists before any field is set, so references may point forward.
    std::vector<Object*> components;
    for (const BundleComponent& statement : tree.components)
    {
        Object* made = nullptr;
        Transform* plain = gameObjects[size_t(statement.object)]->GetTransform();
        {
            LogCapture quiet; // scripts warn about their missing managers here; nothing runs
            if (!MakeComponent(statement, *gameObjects[size_t(statement.object)], context, made, error))
                return false;
        }
        components.push_back(made != nullptr ? made : gameObjects[size_t(statement.object)]->GetTransform());
        if (made != nullptr && made == gameObjects[size_t(statement.object)]->GetTransform() && made != plain)
            std::replace(objects.begin(), objects.end(), static_cast<Object*>(plain), made);
        else if (made != nullptr)
            objects.push_back(made);
    }
    const TreeReferences references(&tree, gameObjects, context);
    for (size_t i = 0; i < tree.objects.size(); ++i)
    {
        // Written active unless the description says otherwise; the flag is set as a field, so
        // nothing activates here.
        std::vector<FieldAssignment> fields = {FieldAssignment{"m_IsActive", FieldValue::Number(1), tree.objects[i].where}};
        fields.insert(fields.end(), tree.objects[i].fields.begin(), tree.objects[i].fields.end());
        if (!Assign(*gameObjects[i], "GameObject", fields, references, context, error))
            return false;
    }
    for (size_t i = 0; i < tree.components.size(); ++i)
        if (!Assign(*components[i], tree.components[i].className, tree.components[i].fields, references, context, error))
            return false;
    return true;
}

bool AssignObjectFields(Object& object, const std::vector<FieldAssignment>& fields, BuildContext& context, std::string& error)
{
    static const std::vector<GameObject*> none;
    const TreeReferences references(nullptr, none, context);
    return Assign(object, object.GetType()->className, fields, references, context, error);
}

bool PrepareScripts(const BundleObjectTree& tree, BuildContext& context, std::string& error)
{
    for (const BundleComponent& statement : tree.components)
    {
        if (!statement.script)
            continue;
        if (statement.missing)
        {
            MissingScriptFor(statement.className, context);
            continue;
        }
        ScriptClass found;
        if (!FindStatementScriptClass(statement, context, found, error))
            return false;
        LogCapture quiet;
        ScriptFor(found, context);
    }
    return true;
}
