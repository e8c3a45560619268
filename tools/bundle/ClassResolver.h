// The classes a description names: native classes of the type registry and managed script
// classes of the loaded assemblies, with the nearest names when one is not found.
#pragma once
#include <string>
#include <vector>

struct TypeRecord;
struct ManagedClass;

// A non-abstract native class of that name that derives from base; false with a message that
// lists the nearest class names.
bool FindNativeClass(const std::string& name, const TypeRecord* base, const TypeRecord*& type, std::string& error);
// Whether "asset CLASS NAME" writes the class: not a component, manager, GameObject or script
// class, nor one of the kinds with statements of their own.
bool IsGenericAssetClass(const TypeRecord* type);
// Every non-abstract native class derived from base, by name.
std::vector<const TypeRecord*> NativeClassesDerivedFrom(const TypeRecord* base);

struct ScriptClass
{
    ManagedClass* klass = nullptr;
    std::string assembly; // "Assembly-CSharp.dll"
    std::string fullName; // "Namespace.Name" or "Name"
};

// What a script class derives from: components, or assets of their own.
enum class ScriptBase
{
    kMonoBehaviour,
    kScriptableObject,
};

// Non-abstract script classes derived from RederEngine.MonoBehaviour (or ScriptableObject) of the
// program's assemblies, in assembly and registration order.
std::vector<ScriptClass> AllScriptClasses(ScriptBase base = ScriptBase::kMonoBehaviour);
// By full or simple name; assembly (file name, with or without ".dll") picks one when two
// assemblies define the class. False with a message listing the nearest names or the assemblies.
bool FindScriptClass(const std::string& name, const std::string& assembly, ScriptClass& found, std::string& error,
                     ScriptBase base = ScriptBase::kMonoBehaviour);

// Up to count names of the candidates nearest to name (edit distance, case folded), nearest first.
std::vector<std::string> NearestNames(const std::string& name, const std::vector<std::string>& candidates, size_t count);
