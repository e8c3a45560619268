#include "tools/bundle/BundleWriter.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/archive/ArchiveFormat.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/scenes/PreloadData.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/materials/Material.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/Texture2D.h"
#include "platform/linux/player/PlayerProgram.h"
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/LightVolumeMeshes.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

namespace fs = std::filesystem;

namespace
{
// The game's scripts are in its one script assembly; their script assets lie with the global
// managers' assets, which the player loads at start, and scenes refer to them there.
const char kGameScriptAssembly[] = "Assembly-CSharp.dll";
const char kScriptAssetsFile[] = "globalgamemanagers.assets";
// The player reads the built-in resources from Data/"reder default resources" under this name.
const char kDefaultResourcesFile[] = "reder default resources";
const char kDefaultResourcesPath[] = "Library/reder default resources";

struct StoredObject
{
    Object* object;
    int64_t localID;
    // A script component's script and the values of its fields.
    const BundleScript* script = nullptr;
};

// Objects stored in another file of the bundle than the one being written: file and local ID.
struct SharedObject
{
    std::string file;
    int64_t localID;
};
using SharedObjects = std::map<InstanceID, SharedObject>;

struct OutputFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

std::map<InstanceID, int64_t> LocalIDsOf(const std::vector<StoredObject>& objects)
{
    std::map<InstanceID, int64_t> localIDs;
    for (const StoredObject& stored : objects)
        localIDs[stored.object->GetInstanceID()] = stored.localID;
    return localIDs;
}

// While one file is written, references between its objects are stored as their local IDs in
// that file and references to shared objects through the file's external references, added on
// first use; references to anything else are stored as null.
class FileIdentities final : public WritingIdentities
{
public:
    FileIdentities(const std::vector<StoredObject>& objects, const SharedObjects& shared, SerializedFileBuilder& builder)
        : WritingIdentities(LocalIDsOf(objects)), m_Shared(shared), m_Builder(builder)
    {
    }

    void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID) override
    {
        WritingIdentities::InstanceIDToSerializedObjectIdentifier(id, fileIndex, localID);
        if (localID != 0)
            return;
        auto shared = m_Shared.find(id);
        if (shared == m_Shared.end())
            return;
        auto external = std::find(m_Externals.begin(), m_Externals.end(), shared->second.file);
        if (external == m_Externals.end())
        {
            const uint32_t noGuid[4] = {};
            m_Builder.AddExternalReference(shared->second.file.c_str(), noGuid, 0);
            external = m_Externals.insert(m_Externals.end(), shared->second.file);
        }
        fileIndex = int32_t(external - m_Externals.begin()) + 1;
        localID = shared->second.localID;
    }

private:
    const SharedObjects& m_Shared;
    SerializedFileBuilder& m_Builder;
    std::vector<std::string> m_Externals;
};

// The game's classes are not loaded here, so a script component has no script instance to write
// its fields from: the component's own fields come from its transfer and the script's int fields
// from the description, appended to both its tree and its bytes.
void AddScriptComponent(SerializedFileBuilder& builder, FileIdentities& identities, const StoredObject& stored,
                        std::vector<std::pair<int32_t, int64_t>>& scriptTypes)
{
    std::pair<int32_t, int64_t> script;
    identities.InstanceIDToSerializedObjectIdentifier(static_cast<MonoBehaviour*>(stored.object)->GetScriptInstanceID(), script.first,
                                                      script.second);
    auto scriptType = std::find(scriptTypes.begin(), scriptTypes.end(), script);
    if (scriptType == scriptTypes.end())
    {
        builder.AddScriptType(script.first, script.second);
        scriptType = scriptTypes.insert(scriptTypes.end(), script);
    }
    TypeTree tree;
    BuildRunningTypeTree(*stored.object, tree, kTransferSerializedFile);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*stored.object, bytes, kTransferSerializedFile);
    for (const auto& [name, value] : stored.script->fields)
    {
        TypeTreeIterator field = tree.AddChildNode(tree.Root());
        tree.SetTypeName(field, "int");
        tree.SetFieldName(field, name.c_str());
        tree.GetNode(field).byteSize = 4;
        tree.GetNode(field).index = int32_t(field.GetIndex());
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(value));
    }
    const int32_t type = builder.AddType(stored.object->GetType()->persistentTypeID, tree, int16_t(scriptType - scriptTypes.begin()));
    builder.AddRawObject(type, stored.localID, bytes.data(), bytes.size());
}

std::vector<uint8_t> SerializeFile(const std::vector<StoredObject>& objects, const SharedObjects& shared)
{
    SerializedFileBuilder builder;
    FileIdentities identities(objects, shared, builder);
    std::vector<std::pair<int32_t, int64_t>> scriptTypes;
    for (const StoredObject& stored : objects)
    {
        if (stored.script != nullptr)
            AddScriptComponent(builder, identities, stored, scriptTypes);
        else
            builder.AddObject(*stored.object, stored.localID);
    }
    dynamic_array<uint8_t> bytes = builder.Build();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The script asset of every class that the scenes' scripts name, in order of first mention, in
// the script assets file after its preload table.
struct ScriptAssets
{
    std::map<std::string, MonoScript*> byClass;
    std::vector<StoredObject> stored;
    SharedObjects shared;
};

ScriptAssets MakeScriptAssets(const BundleDescription& description)
{
    ScriptAssets assets;
    for (const BundleScene& scene : description.scenes)
    {
        for (const BundleScript& script : scene.scripts)
        {
            MonoScript*& asset = assets.byClass[script.className];
            if (asset != nullptr)
                continue;
            asset = NewObject<MonoScript>();
            asset->ResetToDefaults();
            asset->Init(core::string(), script.className.c_str(), core::string(), kGameScriptAssembly);
            asset->SetName(script.className.c_str());
            const int64_t localID = int64_t(assets.stored.size()) + 2;
            assets.stored.push_back(StoredObject{asset, localID});
            assets.shared[asset->GetInstanceID()] = SharedObject{kScriptAssetsFile, localID};
        }
    }
    return assets;
}

// The shaders of "reder default resources", which the script mapper names.
struct DefaultResources
{
    std::vector<PackedShader> shaders;
    SharedObjects shared;
    // The soft round cookie the render settings look up by name ("Soft.psd").
    Texture2D* softCookie = nullptr;
    // The deferred lights' volumes and the unit cube, with their local IDs.
    std::vector<std::pair<Object*, int64_t>> meshes;
};

// Local ID of "Soft.psd" in the player's built-in resource table.
const int64_t kSoftCookieLocalID = 10001;

// White with an alpha that falls off smoothly from the centre to 0 at the edge.
Texture2D* MakeSoftCookie()
{
    const int size = 16;
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    texture->SetName("Soft.psd");
    if (!texture->InitStorage(size, size, kTexFormatRGBA32, 0, 1, 1))
    {
        DestroyObject(texture);
        return nullptr;
    }
    std::vector<ColorRGBA32> pixels(size_t(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const float alpha = t * t * (3.0f - 2.0f * t);
            pixels[size_t(y * size + x)] = ColorRGBA32(255, 255, 255, uint8_t(std::lround(alpha * 255.0f)));
        }
    texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    return texture;
}

Mesh* MakeVolumeMesh(const char* name, const VolumeMeshGeometry& geometry)
{
    Mesh* mesh = NewObject<Mesh>();
    mesh->SetName(name);
    mesh->SetPositions(geometry.positions.data(), geometry.positions.size());
    mesh->SetNormals(geometry.normals.data(), geometry.normals.size());
    mesh->SetIndices(0, kPrimitiveTriangles, geometry.indices.data(), geometry.indices.size(), true, 0);
    return mesh;
}

// At the local IDs of the player's built-in resource table.
std::vector<std::pair<Object*, int64_t>> MakeBuiltinMeshes()
{
    return {{MakeVolumeMesh("Cube", MakeUnitCube()), 10202},
            {MakeVolumeMesh("icosphere", MakeEnclosingSphere(2)), 10211},
            {MakeVolumeMesh("icosahedron", MakeEnclosingSphere(0)), 10212},
            {MakeVolumeMesh("pyramid", MakeSpotPyramid()), 10213}};
}

void DestroyDefaultResources(DefaultResources& resources)
{
    DestroyPackedShaders(resources.shaders);
    for (const auto& [mesh, localID] : resources.meshes)
        DestroyObject(mesh);
    resources.meshes.clear();
    if (resources.softCookie != nullptr)
        DestroyObject(resources.softCookie);
    resources.softCookie = nullptr;
}

void ConfigureManager(Object& manager, const BundleDescription& description, const ScriptAssets& scripts, const DefaultResources& resources)
{
    if (ScriptMapper* mapper = dynamic_cast<ScriptMapper*>(&manager))
    {
        for (const PackedShader& packed : resources.shaders)
            mapper->AddShader(*packed.shader, packed.shader->GetName());
        return;
    }
    if (PlayerSettings* settings = dynamic_cast<PlayerSettings*>(&manager))
    {
        settings->companyName = description.companyName.c_str();
        settings->productName = description.productName.c_str();
    }
    else if (BuildSettings* build = dynamic_cast<BuildSettings*>(&manager))
    {
        build->scenes.clear();
        for (const BundleScene& scene : description.scenes)
            build->scenes.push_back(core::string(scene.path.c_str()));
        build->version = description.buildVersion.c_str();
        // The phone build's renderers in order of preference: Metal, OpenGL ES 3, OpenGL ES 2.
        build->graphicsAPIs.clear();
        for (int32_t renderer : {16, 11, 8})
            build->graphicsAPIs.push_back(renderer);
    }
    else if (MonoManager* scripting = dynamic_cast<MonoManager*>(&manager))
    {
        // The player's assemblies, so that the scripts of the scenes find their classes.
        const PlayerProgramLists& lists = GetPlayerProgramLists();
        std::vector<std::string> names;
        std::vector<int32_t> types;
        for (size_t i = 0; i < lists.assemblyCount; ++i)
        {
            names.emplace_back(lists.assemblies[i].fileName);
            types.push_back(lists.assemblyTypes != nullptr ? lists.assemblyTypes[i] : 2); // no codes: engine modules
        }
        scripting->SetAssemblyList(names, types);
        for (const StoredObject& script : scripts.stored)
            scripting->AddScript(*static_cast<MonoScript*>(script.object));
    }
}

// Every global manager slot whose class the player registers, each at local ID slot + 1.
std::vector<StoredObject> MakeGlobalManagers(const BundleDescription& description, const ScriptAssets& scripts, const DefaultResources& resources)
{
    std::vector<StoredObject> managers;
    for (int32_t slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const TypeRecord* type = GetGameManagerTable().types[slot];
        if (type == nullptr || type->isAbstract)
            continue;
        const auto& leftOut = description.leftOutManagers;
        if (std::find(leftOut.begin(), leftOut.end(), type->className) != leftOut.end())
            continue;
        Object* manager = ProduceObject(type, type, 0, kMemManager, kCreateObjectDefault);
        if (manager == nullptr)
            continue;
        manager->ResetToDefaults();
        ConfigureManager(*manager, description, scripts, resources);
        managers.push_back(StoredObject{manager, slot + 1});
    }
    return managers;
}

// Script components on the scene's GameObjects, in description order. The game's classes are not
// loaded here, so to the engine every script is missing, which it warns about: not news.
void AddSceneScripts(const BundleScene& scene, const ScriptAssets& scripts, std::vector<StoredObject>& stored)
{
    for (const BundleScript& description : scene.scripts)
    {
        GameObject* gameObject = static_cast<GameObject*>(stored[size_t(description.object) * 2].object);
        auto* component = static_cast<MonoBehaviour*>(AddComponentUnchecked(*gameObject, TypeOf<MonoBehaviour>()));
        {
            LogCapture quiet;
            component->SetScript(scripts.byClass.at(description.className));
        }
        stored.push_back(StoredObject{component, int64_t(stored.size()) + 1, &description});
    }
}

// 2D physics components on the scene's GameObjects, in description order. They are stored, not
// awoken: the player builds their bodies and shapes when it loads the scene.
void AddScenePhysics2D(const BundleScene& scene, std::vector<StoredObject>& stored)
{
    for (const BundlePhysics2D& description : scene.physics2d)
    {
        GameObject& gameObject = *static_cast<GameObject*>(stored[size_t(description.object) * 2].object);
        Reder::Component* component = nullptr;
        if (description.kind == BundlePhysics2D::kRigidbody)
        {
            auto* body = static_cast<Rigidbody2D*>(AddComponentUnchecked(gameObject, TypeOf<Rigidbody2D>()));
            body->ResetToDefaults();
            body->SetBodyType(description.bodyType, false);
            component = body;
        }
        else if (description.kind == BundlePhysics2D::kBoxCollider)
        {
            auto* box = static_cast<BoxCollider2D*>(AddComponentUnchecked(gameObject, TypeOf<BoxCollider2D>()));
            box->ResetToDefaults();
            box->SetSize(Vector2f(description.size[0], description.size[1]));
            component = box;
        }
        else
        {
            auto* circle = static_cast<CircleCollider2D*>(AddComponentUnchecked(gameObject, TypeOf<CircleCollider2D>()));
            circle->ResetToDefaults();
            circle->SetRadius(description.size[0]);
            component = circle;
        }
        stored.push_back(StoredObject{component, int64_t(stored.size()) + 1});
    }
}

// Cameras on the scene's GameObjects, in description order: the camera's defaults with the
// statement's settings.
void AddSceneCameras(const BundleScene& scene, std::vector<StoredObject>& stored)
{
    for (const BundleCamera& description : scene.cameras)
    {
        GameObject& gameObject = *static_cast<GameObject*>(stored[size_t(description.object) * 2].object);
        auto* camera = static_cast<Camera*>(AddComponentUnchecked(gameObject, TypeOf<Camera>()));
        camera->ResetToDefaults();
        if (description.solid)
        {
            camera->SetClearFlags(2);
            const float* c = description.color;
            camera->SetBackgroundColor(ColorRGBAf(c[0], c[1], c[2], c[3]));
        }
        camera->SetOrthographic(description.orthographic);
        camera->SetOrthographicSize(description.orthographicSize);
        camera->SetDepth(description.depth);
        stored.push_back(StoredObject{camera, int64_t(stored.size()) + 1});
    }
}

// Quad meshes, each stored in the scene's file just before the MeshFilter that holds it.
void AddSceneMeshes(const BundleScene& scene, std::vector<StoredObject>& stored)
{
    for (const BundleQuadMesh& description : scene.meshes)
    {
        GameObject& gameObject = *static_cast<GameObject*>(stored[size_t(description.object) * 2].object);
        const float x = description.size[0] * 0.5f;
        const float y = description.size[1] * 0.5f;
        const Vector3f positions[4] = {{-x, -y, 0}, {x, -y, 0}, {-x, y, 0}, {x, y, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        const uint32_t indices[6] = {0, 2, 1, 2, 3, 1};
        Mesh* mesh = NewObject<Mesh>();
        mesh->SetName((std::string(gameObject.GetName()) + " Quad").c_str());
        mesh->SetPositions(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUvChannel(0, uvs, 2, 4);
        mesh->SetIndices(0, kPrimitiveTriangles, indices, 6, true, 0);
        stored.push_back(StoredObject{mesh, int64_t(stored.size()) + 1});
        auto* filter = static_cast<MeshFilter*>(AddComponentUnchecked(gameObject, TypeOf<MeshFilter>()));
        filter->SetSharedMesh(mesh);
        stored.push_back(StoredObject{filter, int64_t(stored.size()) + 1});
    }
}

Shader* FindPackedShader(const DefaultResources& resources, const std::string& name)
{
    for (const PackedShader& packed : resources.shaders)
        if (name == packed.shader->GetName())
            return packed.shader;
    return nullptr;
}

// Mesh renderers, each stored just after its white material; the material names its shader in
// the default resources.
void AddSceneMeshRenderers(const BundleScene& scene, const DefaultResources& resources, std::vector<StoredObject>& stored)
{
    for (const BundleMeshRenderer& description : scene.meshRenderers)
    {
        GameObject& gameObject = *static_cast<GameObject*>(stored[size_t(description.object) * 2].object);
        Material* material = Material::CreateMaterial(FindPackedShader(resources, description.shader), 0);
        material->SetName((std::string(gameObject.GetName()) + " Material").c_str());
        material->SetColor(GetShaderPropertyID("_Color"), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        stored.push_back(StoredObject{material, int64_t(stored.size()) + 1});
        auto* renderer = static_cast<MeshRenderer*>(AddComponentUnchecked(gameObject, TypeOf<MeshRenderer>()));
        renderer->ResetToDefaults();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        stored.push_back(StoredObject{renderer, int64_t(stored.size()) + 1});
    }
}

// The scene's render settings, stored only when the scene asks for its own ambient light.
void AddSceneRenderSettings(const BundleScene& scene, std::vector<StoredObject>& stored)
{
    if (!scene.flatAmbient)
        return;
    RenderSettings* settings = NewObject<RenderSettings>();
    settings->ResetToDefaults();
    settings->m_AmbientMode = kAmbientFlat;
    const float* c = scene.ambientColor;
    settings->m_AmbientSkyColor = ColorRGBAf(c[0], c[1], c[2], c[3]);
    stored.push_back(StoredObject{settings, int64_t(stored.size()) + 1});
}

// GameObjects with their Transforms: object i is local ID 2i + 1, its Transform 2i + 2; then the
// scripts, the 2D physics components, the cameras, the quad meshes with their filters, the mesh
// renderers with their materials and the render settings.
std::vector<StoredObject> MakeSceneObjects(const BundleScene& scene, const ScriptAssets& scripts, const DefaultResources& resources)
{
    std::vector<StoredObject> stored;
    std::vector<Transform*> transforms;
    for (const BundleObject& description : scene.objects)
    {
        GameObject* gameObject = CreateGameObject(description.name.c_str(), {"Transform"});
        Transform* transform = gameObject->GetTransform();
        if (description.parent >= 0)
            transform->SetParent(transforms[size_t(description.parent)], false);
        transform->SetLocalPosition(Vector3f(description.position[0], description.position[1], description.position[2]));
        transforms.push_back(transform);
        int64_t localID = int64_t(stored.size()) + 1;
        stored.push_back(StoredObject{gameObject, localID});
        stored.push_back(StoredObject{transform, localID + 1});
    }
    AddSceneScripts(scene, scripts, stored);
    AddScenePhysics2D(scene, stored);
    AddSceneCameras(scene, stored);
    AddSceneMeshes(scene, stored);
    AddSceneMeshRenderers(scene, resources, stored);
    AddSceneRenderSettings(scene, stored);
    return stored;
}

// A file's preload table, local ID 1; nothing to preload.
std::vector<StoredObject> MakePreloadTable()
{
    return {StoredObject{NewObject<PreloadData>(), 1}};
}

// A GameObject takes its components and children along, so each object is looked up by its ID
// before it is destroyed. Shared objects are kept for the files still to come.
void DestroyObjects(const std::vector<StoredObject>& objects, const SharedObjects& kept = {})
{
    std::vector<InstanceID> ids;
    for (const StoredObject& stored : objects)
        if (kept.count(stored.object->GetInstanceID()) == 0)
            ids.push_back(stored.object->GetInstanceID());
    for (InstanceID id : ids)
    {
        if (!IsRegisteredInstanceID(id))
            continue;
        Object* object = ResolveInstanceID(id);
        if (dynamic_cast<GameObject*>(object) != nullptr)
            DestroyObjectHighLevel(object);
        else if (dynamic_cast<Reder::Component*>(object) == nullptr)
            DestroyObject(object);
    }
}

// The application's facts that the host reads from the bundle: its identifier (made of company
// and product, letters, digits and '-' only), build and version.
std::string IdentifierPart(const std::string& name)
{
    std::string part;
    for (char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            part += c;
        else if (!part.empty() && part.back() != '-')
            part += '-';
    }
    while (!part.empty() && part.back() == '-')
        part.pop_back();
    return part.empty() ? std::string("app") : part;
}

std::string InfoText(const BundleDescription& description)
{
    return "CFBundleIdentifier=com." + IdentifierPart(description.companyName) + "." + IdentifierPart(description.productName) +
           "\nCFBundleVersion=1.0\nCFBundleShortVersionString=1.0\n";
}

bool IsOurFile(const std::string& name)
{
    if (name == "boot.config" || name == "globalgamemanagers" || name == "globalgamemanagers.assets" || name == "data.reder3d" ||
        name == kDefaultResourcesFile)
        return true;
    auto numbered = [&name](const std::string& prefix, const std::string& suffix) {
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            return false;
        return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return numbered("level", "") || numbered("sharedassets", ".assets");
}

bool RemoveOurFiles(const fs::path& dataFolder, std::string& error)
{
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder, code))
    {
        if (entry.is_regular_file() && IsOurFile(entry.path().filename().string()) && !fs::remove(entry.path(), code))
        {
            error = "cannot remove " + entry.path().string() + ": " + code.message();
            return false;
        }
    }
    if (code)
        error = "cannot list " + dataFolder.string() + ": " + code.message();
    return !code;
}

bool WriteWholeFile(const fs::path& path, const void* bytes, size_t size, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    out.close();
    if (!out)
        error = "cannot write " + path.string();
    return bool(out);
}

bool WriteArchive(const fs::path& path, const std::vector<OutputFile>& files, std::string& error)
{
    ArchiveStorageWriter writer;
    bool written = writer.Begin(path.c_str(), false, false) && writer.BeginBlock(false, kCompressionLz4, 5, 131072);
    uint64_t offset = 0;
    for (const OutputFile& file : files)
    {
        written = written && writer.AddData(file.bytes.data(), file.bytes.size()) &&
                  writer.AddNode(file.name.c_str(), kArchiveNodeSerializedFile, offset, file.bytes.size());
        offset += file.bytes.size();
    }
    written = written && writer.Finish(nullptr);
    if (!written)
        error = "cannot write the archive " + path.string();
    return written;
}

// Packs the shaders of the description's default resources; nothing without one.
bool MakeDefaultResources(const BundleDescription& description, DefaultResources& resources, std::string& error)
{
    if (description.defaultResources.empty())
        return true;
    std::ifstream in(description.defaultResources, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
    {
        error = "cannot read " + description.defaultResources;
        return false;
    }
    ShaderPackDescription shaders;
    std::vector<std::string> errors;
    if (!ParseShaderPackDescription(text, shaders, errors))
    {
        error = description.defaultResources + ": " + errors[0];
        return false;
    }
    resources.shaders = PackShaders(shaders);
    for (const PackedShader& packed : resources.shaders)
        resources.shared[packed.shader->GetInstanceID()] = SharedObject{kDefaultResourcesPath, packed.localID};
    resources.softCookie = MakeSoftCookie();
    if (resources.softCookie != nullptr)
        resources.shared[resources.softCookie->GetInstanceID()] = SharedObject{kDefaultResourcesPath, kSoftCookieLocalID};
    resources.meshes = MakeBuiltinMeshes();
    for (const auto& [mesh, localID] : resources.meshes)
        resources.shared[mesh->GetInstanceID()] = SharedObject{kDefaultResourcesPath, localID};
    return true;
}

std::string BootConfigText(const BundleDescription& description)
{
    std::string text;
    for (const auto& [key, value] : description.bootOptions)
        text += value.empty() ? key + "\n" : key + "=" + value + "\n";
    return text;
}
} // namespace

bool WriteBundle(const BundleDescription& description, const std::string& bundlePath, BundleWriteResult& result, std::string& error)
{
    const fs::path dataFolder = fs::path(bundlePath) / "Data";
    std::error_code code;
    fs::create_directories(dataFolder, code);
    if (code)
    {
        error = "cannot make " + dataFolder.string() + ": " + code.message();
        return false;
    }
    if (!RemoveOurFiles(dataFolder, error))
        return false;

    std::vector<OutputFile> files;
    result = BundleWriteResult();
    DefaultResources resources;
    if (!MakeDefaultResources(description, resources, error))
        return false;
    for (const BundleScene& scene : description.scenes)
    {
        // Render settings the player cannot read would make the scene fail to load.
        if (scene.flatAmbient && FindTypeByName("RenderSettings") == nullptr)
        {
            DestroyDefaultResources(resources);
            error = "ambient: the player does not register RenderSettings";
            return false;
        }
        for (const BundleMeshRenderer& renderer : scene.meshRenderers)
            if (FindPackedShader(resources, renderer.shader) == nullptr)
            {
                DestroyDefaultResources(resources);
                error = "mesh-renderer: no shader '" + renderer.shader + "' in the default resources";
                return false;
            }
    }
    const ScriptAssets scripts = MakeScriptAssets(description);
    SharedObjects sceneShared = scripts.shared;
    sceneShared.insert(resources.shared.begin(), resources.shared.end());
    auto addFile = [&files, &result, &scripts, &sceneShared](const std::string& name, const std::vector<StoredObject>& objects) {
        files.push_back(OutputFile{name, SerializeFile(objects, sceneShared)});
        result.objectCount += int(objects.size());
        DestroyObjects(objects, scripts.shared);
    };
    if (description.writeGlobalGameManagers)
    {
        std::vector<StoredObject> managers = MakeGlobalManagers(description, scripts, resources);
        SharedObjects shared = scripts.shared;
        shared.insert(resources.shared.begin(), resources.shared.end());
        files.push_back(OutputFile{"globalgamemanagers", SerializeFile(managers, shared)});
        result.objectCount += int(managers.size());
        DestroyObjects(managers, scripts.shared);
        std::vector<StoredObject> assets = MakePreloadTable();
        assets.insert(assets.end(), scripts.stored.begin(), scripts.stored.end());
        addFile(kScriptAssetsFile, assets);
    }
    for (size_t i = 0; i < description.scenes.size(); ++i)
    {
        addFile("level" + std::to_string(i), MakeSceneObjects(description.scenes[i], scripts, resources));
        addFile("sharedassets" + std::to_string(i) + ".assets", MakePreloadTable());
    }
    DestroyObjects(scripts.stored);
    result.fileCount = int(files.size());
    if (!resources.shaders.empty())
    {
        // Loose beside the archive: the player maps the built-in resource path to this file.
        std::vector<std::pair<Object*, int64_t>> others;
        if (resources.softCookie != nullptr)
            others.emplace_back(resources.softCookie, kSoftCookieLocalID);
        others.insert(others.end(), resources.meshes.begin(), resources.meshes.end());
        dynamic_array<uint8_t> bytes = WriteShaderPackFile(resources.shaders, others);
        result.objectCount += int(resources.shaders.size() + others.size());
        ++result.fileCount;
        DestroyDefaultResources(resources);
        if (!WriteWholeFile(dataFolder / kDefaultResourcesFile, bytes.data(), bytes.size(), error))
            return false;
    }

    const std::string bootConfig = BootConfigText(description);
    if (!WriteWholeFile(dataFolder / "boot.config", bootConfig.data(), bootConfig.size(), error))
        return false;
    const std::string info = InfoText(description);
    if (!WriteWholeFile(dataFolder.parent_path() / "Info.txt", info.data(), info.size(), error))
        return false;
    if (description.packArchive)
        return WriteArchive(dataFolder / "data.reder3d", files, error);
    for (const OutputFile& file : files)
        if (!WriteWholeFile(dataFolder / file.name, file.bytes.data(), file.bytes.size(), error))
            return false;
    return true;
}
