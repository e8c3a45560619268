#include "tools/bundle/ClassResolver.h"
#include <algorithm>
#include <cctype>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/PlayerStartup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "platform/linux/player/PlayerProgram.h"

namespace
{
size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            const size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool IsScriptClassOf(ManagedClass* klass, ScriptBase base)
{
    if (ManagedClassIsAbstract(klass) || ManagedClassIsInterface(klass) || klass->IsValueType() || klass->isGenericDefinition)
        return false;
    const char* baseName = base == ScriptBase::kScriptableObject ? "ScriptableObject" : "MonoBehaviour";
    for (ManagedClass* parent = klass->parent; parent != nullptr; parent = parent->parent)
        if (parent->name == baseName && parent->nameSpace == "RederEngine")
            return true;
    return false;
}

std::string WithoutDll(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0 ? name.substr(0, name.size() - 4) : name;
}
} // namespace

std::vector<std::string> NearestNames(const std::string& name, const std::vector<std::string>& candidates, size_t count)
{
    std::vector<std::pair<size_t, std::string>> scored;
    for (const std::string& candidate : candidates)
        scored.emplace_back(EditDistance(name, candidate), candidate);
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> nearest;
    for (size_t i = 0; i < scored.size() && i < count; ++i)
        nearest.push_back(scored[i].second);
    return nearest;
}

bool IsGenericAssetClass(const TypeRecord* type)
{
    for (const char* excluded : {"Component", "GameManager", "GameObject", "MonoScript", "Texture", "Sprite", "Material", "TextAsset", "Mesh",
                                 "Shader", "PreloadData", "AssetBundle", "AssetBundleManifest"})
    {
        const TypeRecord* base = FindTypeByName(excluded);
        if (base != nullptr && type->IsDerivedFrom(base))
            return false;
    }
    return !type->isAbstract;
}

std::vector<const TypeRecord*> NativeClassesDerivedFrom(const TypeRecord* base)
{
    dynamic_array<const TypeRecord*> found(kMemTempAlloc);
    FindAllDerivedClasses(base, found, true);
    std::vector<const TypeRecord*> types(found.begin(), found.end());
    std::sort(types.begin(), types.end(), [](const TypeRecord* a, const TypeRecord* b) { return std::string(a->className) < b->className; });
    return types;
}

bool FindNativeClass(const std::string& name, const TypeRecord* base, const TypeRecord*& type, std::string& error)
{
    type = FindTypeByName(name.c_str());
    if (type != nullptr && !type->isAbstract && type->IsDerivedFrom(base))
        return true;
    std::vector<std::string> names;
    for (const TypeRecord* candidate : NativeClassesDerivedFrom(base))
        names.emplace_back(candidate->className);
    if (type != nullptr)
        error = "class " + name + (type->isAbstract ? " is abstract" : std::string(" is not a ") + base->className) + "; nearest: " +
                JoinNames(NearestNames(name, names, 5));
    else
        error = "unknown class " + name + "; nearest: " + JoinNames(NearestNames(name, names, 5));
    return false;
}

std::vector<ScriptClass> AllScriptClasses(ScriptBase base)
{
    std::vector<ScriptClass> classes;
    const PlayerProgramLists& lists = GetPlayerProgramLists();
    for (size_t i = 0; i < lists.assemblyCount; ++i)
    {
        ManagedAssembly* assembly = FindManagedAssembly(lists.assemblies[i].fileName);
        ManagedImage* image = assembly != nullptr ? ManagedAssemblyImage(assembly) : nullptr;
        if (image == nullptr)
            continue;
        for (ManagedClass* klass : image->classes)
            if (IsScriptClassOf(klass, base))
                classes.push_back(ScriptClass{klass, image->fileName, klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name});
    }
    return classes;
}

bool FindScriptClass(const std::string& name, const std::string& assembly, ScriptClass& found, std::string& error, ScriptBase base)
{
    std::vector<ScriptClass> matches;
    std::vector<std::string> names;
    for (const ScriptClass& candidate : AllScriptClasses(base))
    {
        names.push_back(candidate.fullName);
        if (candidate.fullName != name && candidate.klass->name != name)
            continue;
        if (assembly.empty() || WithoutDll(assembly) == WithoutDll(candidate.assembly))
            matches.push_back(candidate);
    }
    if (matches.size() == 1)
    {
        found = matches[0];
        return true;
    }
    if (matches.empty())
    {
        error = std::string(base == ScriptBase::kScriptableObject ? "unknown scriptable object class " : "unknown script class ") + name + (assembly.empty() ? "" : " in " + assembly) + "; nearest: " + JoinNames(NearestNames(name, names, 5));
        return false;
    }
    std::vector<std::string> assemblies;
    for (const ScriptClass& match : matches)
        assemblies.push_back(match.assembly);
    error = "script class " + name + " is in more than one assembly (" + JoinNames(assemblies) + "): add 'assembly NAME'";
    return false;
}
