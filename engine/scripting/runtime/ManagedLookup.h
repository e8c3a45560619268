// Finding managed classes and methods by name. A class is named by its assembly's file name
// ("RederEngine.CoreModule.dll"), its namespace (empty for none) and its name, or for a nested
// class the path of simple names joined by "/", outermost first ("ProfilerMarker/AutoScope").
//
// Lookups answer null and never throw; only the ...OrLogError forms report, and they answer null
// too. Nothing is cached: callers that need an answer more than once keep it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ManagedClass;
struct ManagedImage;
struct ManagedMethod;

// Bits of a method lookup's options; 0 restricts nothing.
enum MethodLookupOptions : uint32_t
{
    kMethodLookupInstanceOnly = 1,
    kMethodLookupStaticOnly = 2,
    kMethodLookupNoParameters = 4,
    kMethodLookupDeclaredOnly = 8, // the given class only, not its base classes
};

// Bits of an assembly's kind: a lookup in the table's first assembly falls back to the other
// assemblies that have one of them (the engine's module assemblies).
inline constexpr int32_t kAssemblyKindFallbackMask = 2 | 4;

// The script assemblies that the scripting manager opened, in its list order.
class ManagedAssemblyTable
{
public:
    // One kind per name. An empty name, or one that no loaded assembly answers, keeps its index
    // with no image. Each opened assembly is known by its name as listed and by the name's last
    // path component without its extension.
    void Open(const std::vector<std::string>& names, const std::vector<int32_t>& kinds);
    // The class in the named assembly; for the first assembly, else in the first of the other
    // assemblies whose kind has a fallback bit.
    ManagedClass* FindClass(const char* assemblyFileName, const char* nameSpace, const char* name) const;

    int32_t GetCount() const { return static_cast<int32_t>(m_Entries.size()); }
    // Null past the end and for an assembly that was not opened.
    ManagedImage* GetImage(int32_t index) const;
    // The name as listed; "" past the end.
    const char* GetName(int32_t index) const;
    // -1 when no opened assembly has the image.
    int32_t IndexOfImage(const ManagedImage* image) const;

private:
    struct Entry
    {
        std::string name;
        std::string stem;
        ManagedImage* image;
        int32_t kind;
    };
    int32_t IndexOf(const char* name) const;

    std::vector<Entry> m_Entries;
};

// The table FindManagedClassByAssembly uses; null (the start) leaves only the base class library.
void SetManagedAssemblyTable(const ManagedAssemblyTable* table);

// The base class library's file name answers from its image; any other from the table.
ManagedClass* FindManagedClassByAssembly(const char* assemblyFileName, const char* nameSpace, const char* name);

// A nested path walks the classes declared directly in each class; a trailing "/" answers the
// class before it. Only the outermost class is matched against the namespace.
ManagedClass* FindManagedClass(const char* assemblyFileName, const char* nameSpace, const char* name);
// Logs "Unable to find type [assembly]namespace.name" when the answer is null.
ManagedClass* FindManagedClassOrLogError(const char* assemblyFileName, const char* nameSpace, const char* name);

// The first method of that name in the class or its base classes, any parameters, instance or
// static.
ManagedMethod* FindManagedMethod(const char* assemblyFileName, const char* nameSpace, const char* className, const char* methodName);
// Logs "Unable to find method m in [assembly]namespace.name" when the answer is null.
ManagedMethod* FindManagedMethodOrLogError(const char* assemblyFileName, const char* nameSpace, const char* className, const char* methodName);

// The first method in declaration order with that name (case-sensitive) and, unless
// parameterCount is -1, that many parameters, passing the options; then the base classes, nearest
// first, unless kMethodLookupDeclaredOnly. Non-public methods are found; open generic methods
// never are.
ManagedMethod* FindManagedMethodInClass(ManagedClass* klass, const char* name, int32_t parameterCount, uint32_t options);
ManagedMethod* FindManagedMethodByName(ManagedClass* klass, const char* name, int32_t parameterCount);
// The method whose parameters are exactly these classes, taken by value; the same search order.
ManagedMethod* FindManagedMethodWithParameterTypes(ManagedClass* klass, const char* name, ManagedClass* const* parameterTypes, int32_t count);
