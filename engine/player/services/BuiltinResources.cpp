#include "engine/player/services/BuiltinResources.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ScriptObjectServices.h"
#include "engine/serialize/PersistentManager.h"

namespace
{
struct BuiltinResource
{
    int64_t localFileID;
    const char* name;
    const char* className;
};

const BuiltinResource kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {300, "Internal-Skinning.compute", "ComputeShader"},
    {301, "Internal-BlendShape.compute", "ComputeShader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10200, "Sphere.fbx", "Mesh"},
    {10202, "Cube.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10400, "RederWaterMark-small.png", "Texture2D"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10403, "RederSplash-cube.png", "Texture2D"},
    {10404, "RederSplash-cube.png", "Sprite"},
    {10408, "RederWaterMark-beta.png", "Texture2D"},
    {10410, "RederWaterMark-dev.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10414, "RederWaterMarkPlugin-beta.png", "Texture2D"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11994, "TemplateAsset", "MonoScript"},
    {11996, "VisualTreeAsset", "MonoScript"},
    {11997, "StyleSheet", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
    {13312, "Tile", "MonoScript"},
    {13313, "TileBase", "MonoScript"},
    {15000, "VR/RederSplash-HolographicTrackingLoss.png", "Texture2D"},
};
static_assert(sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]) == 66, "the built-in resource list");

int CompareKey(const char* nameA, int32_t idA, const char* nameB, int32_t idB)
{
    int byName = std::strcmp(nameA, nameB);
    if (byName != 0)
        return byName;
    return idA < idB ? -1 : (idA > idB ? 1 : 0);
}

RuntimeStatic<BuiltinResourceTable> s_Table(kMemResource, "Resources", "BuiltinResourceTable");
} // namespace

BuiltinResourceTable::BuiltinResourceTable() : m_Entries(kMemResource), m_AcceptsAllNames(false)
{
}

void BuiltinResourceTable::Initialize()
{
    m_ResourceFilePath = kBuiltinResourceFilePath;
    m_AcceptsAllNames = true;
    m_Entries.clear();
    PersistentManager* persistentManager = GetPersistentManager();
    for (const BuiltinResource& resource : kBuiltinResources)
    {
        // A class this program lacks can never be asked for.
        const TypeRecord* type = FindTypeByName(resource.className);
        if (type == nullptr)
            continue;
        int32_t id = persistentManager != nullptr ? persistentManager->PathAndLocalIDToInstanceID(m_ResourceFilePath.c_str(), resource.localFileID) : 0;
        m_Entries.push_back(Entry{resource.name, type, resource.localFileID, id});
    }
    std::sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) {
        return CompareKey(a.name, a.type->persistentTypeID, b.name, b.type->persistentTypeID) < 0;
    });
}

const BuiltinResourceTable::Entry* BuiltinResourceTable::Find(const TypeRecord* type, const char* name) const
{
    const Entry* found = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0, [&](const Entry& entry, int) {
        return CompareKey(entry.name, entry.type->persistentTypeID, name, type->persistentTypeID) < 0;
    });
    if (found == m_Entries.end() || found->type != type || std::strcmp(found->name, name) != 0)
        return nullptr;
    return found;
}

int32_t BuiltinResourceTable::GetInstanceID(const TypeRecord* type, const char* name) const
{
    const Entry* entry = Find(type, name);
    return entry != nullptr ? entry->instanceID : 0;
}

Object* BuiltinResourceTable::GetResource(const TypeRecord* type, const char* name) const
{
    if (!m_AcceptsAllNames && std::strcmp(name, "Soft.psd") != 0 && std::strcmp(name, "Default-Material.mat") != 0)
        return nullptr;
    Object* object = ResolveInstanceID(GetInstanceID(type, name));
    if (object != nullptr && object->GetType()->IsDerivedFrom(type))
        return object;
    core::string message = FormatString("The resource %s could not be loaded from the resource file!", name);
    ErrorString(message.c_str());
    return nullptr;
}

void BuiltinResourceTable::Unload(const TypeRecord* type, const char* name)
{
    const Entry* entry = Find(type, name);
    if (entry != nullptr && IsRegisteredInstanceID(entry->instanceID))
        DestroyObjectByInstanceID(entry->instanceID, false);
}

void BuiltinResourceTable::UnloadAll()
{
    for (const Entry& entry : m_Entries)
        if (IsRegisteredInstanceID(entry.instanceID))
            DestroyObject(ResolveInstanceID(entry.instanceID));
    m_Entries.clear();
}

BuiltinResourceTable& GetBuiltinResourceTable()
{
    return *s_Table.GetOrCreate();
}

void InitializeBuiltinResources()
{
    GetBuiltinResourceTable().Initialize();
}

System::Object* GetScriptingBuiltinResource(System::Type* type, const char* path)
{
    if (path == nullptr || path[0] == 0)
        ThrowArgumentException("Invalid path");
    ManagedClass* klass = type != nullptr ? type->GetClass() : nullptr;
    if (klass == nullptr)
        return nullptr;
    const TypeRecord* nativeType = FindNativeTypeForManagedClassByName(klass);
    if (nativeType == nullptr)
        return nullptr;
    System::Object* managed = GetOrCreateManagedObject(GetBuiltinResourceTable().GetResource(nativeType, path));
    if (managed == nullptr || !ManagedClassIsSubclassOf(ManagedObjectClass(managed), klass))
        return nullptr;
    return managed;
}
