// Makes the engine objects of a scene's or a template's tree: GameObjects with their Transforms,
// then each component with the defaults of a freshly made one and the fields the description
// sets, references resolved to the objects, assets and prefabs they name.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/ClassResolver.h"

class GameObject;
class MonoScript;
class Object;

struct BuildContext
{
    std::map<std::string, Object*> assets;        // by name
    std::map<std::string, GameObject*> templates; // prefab roots by template name
    std::map<std::string, Object*> builtins;      // default resources by their built-in name ("Arial.ttf")
    std::map<std::string, MonoScript*> scripts;   // by assembly and class; made on first use
    std::vector<MonoScript*> scriptOrder;         // in order of first use
    std::vector<std::string> tags;                // the description's own tags, numbered from 20000
    std::map<std::string, ScriptClass> scriptClasses; // by assembly and name as a statement gives them
    std::vector<uint8_t> audioResource;           // the audio clips' sample banks, in clip order
};

// objects: each GameObject followed by its Transform in description order, then the components
// in description order. False with one "FILE:LINE: ..." message; the objects made so far are
// still listed, for the caller to destroy.
bool BuildObjectTree(const BundleObjectTree& tree, BuildContext& context, std::vector<Object*>& objects, std::string& error);

// Sets fields of any object (an asset's, a manager's) as the description gives them; references
// may name assets and templates only.
bool AssignObjectFields(Object& object, const std::vector<FieldAssignment>& fields, BuildContext& context, std::string& error);

// The class's script asset, made on first use.
MonoScript* ScriptFor(const ScriptClass& found, BuildContext& context);

// The script asset of every script class the tree uses, made now so that the files written
// before the tree's own know them. False with one "FILE:LINE: ..." message.
bool PrepareScripts(const BundleObjectTree& tree, BuildContext& context, std::string& error);
