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
#include "engine/objects/TagManager.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/scenes/PreloadData.h"
#include "engine/player/services/ResourceManager.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/Texture2D.h"
#include "engine/materials/Material.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/ui/text/Font.h"
#include "platform/linux/player/PlayerProgram.h"
#include "tools/bundle/AssetBuilder.h"
#include "tools/bundle/AudioClipBuilder.h"
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/GuiSkinBuilder.h"
#include "tools/bundle/ObjectBuilder.h"
#include "tools/bundle/ScriptableAssetBuilder.h"
#include "tools/bundle/SoundBankBuilder.h"
#include "tools/bundle/VideoClipBuilder.h"
#include "tools/bundle/LightVolumeMeshes.h"
#include "tools/bundle/LightProbeBuilder.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

namespace fs = std::filesystem;

namespace
{
// The game's scripts are in its one script assembly; their script assets lie with the global
// managers' assets, which the player loads at start, and scenes refer to them there.
const char kScriptAssetsFile[] = "globalgamemanagers.assets";
// The player reads the built-in resources from Data/"reder default resources" under this name.
const char kDefaultResourcesFile[] = "reder default resources";
const char kDefaultResourcesPath[] = "Library/reder default resources";

// Named assets and templates' prefabs, with the Resources index naming them.
const char kResourcesFile[] = "resources.assets";
// Sound banks, in the streaming assets.
const char kSoundBankFolder[] = "Raw/Audio";

struct StoredObject
{
    Object* object;
    int64_t localID;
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

// Script components name their script's type, added to the file's script types on first use.
std::vector<uint8_t> SerializeFile(const std::vector<StoredObject>& objects, const SharedObjects& shared)
{
    SerializedFileBuilder builder;
    FileIdentities identities(objects, shared, builder);
    std::vector<std::pair<int32_t, int64_t>> scriptTypes;
    for (const StoredObject& stored : objects)
    {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(stored.object);
        if (behaviour == nullptr)
        {
            builder.AddObject(*stored.object, stored.localID);
            continue;
        }
        std::pair<int32_t, int64_t> script;
        identities.InstanceIDToSerializedObjectIdentifier(behaviour->GetScriptInstanceID(), script.first, script.second);
        auto scriptType = std::find(scriptTypes.begin(), scriptTypes.end(), script);
        if (scriptType == scriptTypes.end())
        {
            builder.AddScriptType(script.first, script.second);
            scriptType = scriptTypes.insert(scriptTypes.end(), script);
        }
        builder.AddObject(*stored.object, stored.localID, int16_t(scriptType - scriptTypes.begin()));
    }
    dynamic_array<uint8_t> bytes = builder.Build();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The objects of one file, at local IDs from first on.
std::vector<StoredObject> Numbered(const std::vector<Object*>& objects, int64_t first)
{
    std::vector<StoredObject> stored;
    for (Object* object : objects)
        stored.push_back(StoredObject{object, first + int64_t(stored.size())});
    return stored;
}

// What the scenes share: the script assets, the named assets and the templates' prefabs.
struct SharedContent
{
    BuildContext context;
    std::vector<StoredObject> scripts;   // in the script assets file after its preload table
    std::vector<StoredObject> resources; // in the resources file
    SharedObjects shared;
};

// The shaders of "reder default resources", which the script mapper names.
struct DefaultResources
{
    std::vector<PackedShader> shaders;
    SharedObjects shared;
    // The soft round cookie the render settings look up by name ("Soft.psd").
    Texture2D* softCookie = nullptr;
    // The deferred lights' volumes and the unit cube, with their local IDs.
    std::vector<std::pair<Object*, int64_t>> meshes;
    // The built-in "Arial.ttf" font, its material and glyph texture, with their local IDs.
    std::vector<std::pair<Object*, int64_t>> builtinFont;
    // "Default-Particle": "Reder/Particle" over the shader's white default texture; null without
    // that shader in the pack.
    Material* defaultParticle = nullptr;
    // "GameSkin/GameSkin.guiskin" with its script and backgrounds, with their local IDs.
    std::vector<std::pair<Object*, int64_t>> builtinSkin;
    // The splash's engine logo, its texture and sprite, when the splash is on.
    std::vector<std::pair<Object*, int64_t>> splashLogo;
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

// Local IDs of "RederSplash-cube.png", the texture and its sprite, in the built-in resource table.
const int64_t kSplashLogoTextureLocalID = 10403, kSplashLogoSpriteLocalID = 10404;

// The engine's logo as the splash shows it: a white square with a soft transparent rim, which the
// logo style tints.
std::vector<std::pair<Object*, int64_t>> MakeSplashLogo()
{
    const int size = 32;
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    texture->SetName("RederSplash-cube.png");
    if (!texture->InitStorage(size, size, kTexFormatRGBA32, 0, 1, 1))
    {
        DestroyObject(texture);
        return {};
    }
    std::vector<ColorRGBA32> pixels(size_t(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int edge = std::min({x, y, size - 1 - x, size - 1 - y});
            pixels[size_t(y * size + x)] = ColorRGBA32(255, 255, 255, edge == 0 ? 0 : edge == 1 ? 128 : 255);
        }
    texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    LogCapture quiet;
    Sprite* sprite = Sprite::CreateSprite(texture, Rectf(0, 0, float(size), float(size)), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    if (sprite == nullptr)
    {
        DestroyObject(texture);
        return {};
    }
    sprite->SetName("RederSplash-cube.png");
    return {{texture, kSplashLogoTextureLocalID}, {sprite, kSplashLogoSpriteLocalID}};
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

// Local IDs of the built-in font's shader, material, font and texture in the resource table.
const int64_t kFontShaderLocalID = 10101, kFontMaterialLocalID = 10100, kFontLocalID = 10102, kFontTextureLocalID = 10103;
// The built-in font is DejaVu Sans under the name the engine looks up.
const char kBuiltinFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Local ID of the particles' default material; the player's resource table has no entry of its
// own for it, so it takes one beside the built-in meshes.
const int64_t kDefaultParticleLocalID = 10300;

Material* MakeDefaultParticleMaterial(const std::vector<PackedShader>& shaders)
{
    auto shader = std::find_if(shaders.begin(), shaders.end(), [](const PackedShader& packed) { return std::string(packed.shader->GetName()) == "Reder/Particle"; });
    if (shader == shaders.end())
        return nullptr;
    Material* material = Material::CreateMaterial(shader->shader, 0);
    material->SetName("Default-Particle");
    material->AddMissingSavedProperties();
    return material;
}

// Empty without the font shader in the pack.
bool MakeBuiltinFont(const std::vector<PackedShader>& shaders, std::vector<std::pair<Object*, int64_t>>& objects, std::string& error)
{
    auto shader = std::find_if(shaders.begin(), shaders.end(), [](const PackedShader& packed) { return packed.localID == kFontShaderLocalID; });
    if (shader == shaders.end())
        return true;
    TextRendering::Font* font = MakeDynamicFont(kBuiltinFontFile, "Font Texture", error);
    if (font == nullptr)
    {
        error = "the built-in font: " + error;
        return false;
    }
    font->SetName("Arial");
    font->GetImpl().m_FontNames.push_back("Arial");
    Texture* texture = font->m_Texture.Resolve();
    Material* material = Material::CreateMaterial(shader->shader, 0);
    material->SetName("Font Material");
    // The stored properties are what the player reads.
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    material->AddMissingSavedProperties();
    material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(texture);
    material->SetTexture(mainTex, texture);
    font->m_DefaultMaterial = PPtr<Material>(material);
    objects = {{material, kFontMaterialLocalID}, {font, kFontLocalID}, {texture, kFontTextureLocalID}};
    return true;
}

void DestroyDefaultResources(DefaultResources& resources)
{
    // The sprite before the texture it uses.
    for (auto it = resources.splashLogo.rbegin(); it != resources.splashLogo.rend(); ++it)
        DestroyObject(it->first);
    resources.splashLogo.clear();
    for (const auto& [object, localID] : resources.builtinSkin)
        DestroyObject(object);
    resources.builtinSkin.clear();
    if (resources.defaultParticle != nullptr)
        DestroyObject(resources.defaultParticle);
    resources.defaultParticle = nullptr;
    for (const auto& [object, localID] : resources.builtinFont)
        DestroyObject(object);
    resources.builtinFont.clear();
    DestroyPackedShaders(resources.shaders);
    for (const auto& [mesh, localID] : resources.meshes)
        DestroyObject(mesh);
    resources.meshes.clear();
    if (resources.softCookie != nullptr)
        DestroyObject(resources.softCookie);
    resources.softCookie = nullptr;
}

std::string Lowered(const std::string& name)
{
    std::string lowered = name;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

bool ConfigureManager(Object& manager, const BundleDescription& description, SharedContent& content, const DefaultResources& resources,
                      std::string& error)
{
    if (ResourceManager* index = dynamic_cast<ResourceManager*>(&manager))
    {
        for (const auto& [name, asset] : content.context.assets)
            index->AddResource(core::string(Lowered(name).c_str()), PPtr<Object>(asset));
        for (const auto& [name, prefab] : content.context.templates)
            index->AddResource(core::string(Lowered(name).c_str()), PPtr<Object>(prefab));
        return true;
    }
    if (TagManager* tags = dynamic_cast<TagManager*>(&manager))
    {
        for (size_t i = 0; i < description.tags.size(); ++i)
            tags->AddTag(kFirstUserTag + int32_t(i), core::string(description.tags[i].c_str()));
        for (const auto& [index, name] : description.layers)
            tags->AddLayer(index, core::string(name.c_str()));
        if (description.sortingLayers.empty())
            return true;
        // The default layer first, then the description's in order.
        FieldValue layers = FieldValue::Array({FieldValue::Array({FieldValue::String("Default"), FieldValue::Number(0)})});
        for (size_t i = 0; i < description.sortingLayers.size(); ++i)
            if (description.sortingLayers[i] != "Default")
                layers.items.push_back(FieldValue::Array({FieldValue::String(description.sortingLayers[i]), FieldValue::Number(double(i + 1))}));
        return AssignObjectFields(manager, {FieldAssignment{"m_SortingLayers", layers, SourceLine{"sorting-layer", 0}}}, content.context, error);
    }

    if (ScriptMapper* mapper = dynamic_cast<ScriptMapper*>(&manager))
    {
        for (const PackedShader& packed : resources.shaders)
            mapper->AddShader(*packed.shader, packed.shader->GetName());
        return true;
    }
    if (PlayerSettings* settings = dynamic_cast<PlayerSettings*>(&manager))
    {
        settings->companyName = description.companyName.c_str();
        settings->productName = description.productName.c_str();
        // Off unless asked for: the frames of the samples start with their first scene.
        settings->splashScreen.SetShowSplashScreen(description.splashScreen);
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
    else if (GraphicsSettings* graphics = dynamic_cast<GraphicsSettings*>(&manager))
    {
        // The game's cameras leave the path to the settings: forward on every tier.
        for (TierGraphicsSettings* tier : {&graphics->m_TierSettings_Tier1, &graphics->m_TierSettings_Tier2, &graphics->m_TierSettings_Tier3})
            tier->renderingPath = 1;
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
        for (const StoredObject& script : content.scripts)
            scripting->AddScript(*static_cast<MonoScript*>(script.object));
    }
    return true;
}

// Every global manager slot whose class the player registers, each at local ID slot + 1.
bool MakeGlobalManagers(const BundleDescription& description, SharedContent& content, const DefaultResources& resources,
                        std::vector<StoredObject>& managers, std::string& error)
{
    for (int32_t slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const TypeRecord* type = GetGameManagerTable().types[slot];
        if (type == nullptr || type->isAbstract)
            continue;
        const auto& leftOut = description.leftOutManagers;
        if (std::find(leftOut.begin(), leftOut.end(), type->className) != leftOut.end())
            continue;
        // The running scripting manager is written as it is: it knows the assemblies and every
        // script made, and a second one would close the assemblies when destroyed.
        Object* manager = type == TypeOf<MonoManager>() ? FindMonoManager() : nullptr;
        if (manager == nullptr)
        {
            manager = ProduceObject(type, type, 0, kMemManager, kCreateObjectDefault);
            if (manager == nullptr)
                continue;
            manager->ResetToDefaults();
        }
        managers.push_back(StoredObject{manager, slot + 1});
        if (!ConfigureManager(*manager, description, content, resources, error))
            return false;
        auto fields = description.managerFields.find(type->className);
        if (fields != description.managerFields.end() && !AssignObjectFields(*manager, fields->second, content.context, error))
            return false;
    }
    // A manager line for a class that is not written would be lost silently.
    for (const auto& entry : description.managerFields)
    {
        const std::string& className = entry.first;
        const bool written = std::any_of(managers.begin(), managers.end(),
                                         [&](const StoredObject& stored) { return className == stored.object->GetType()->className; });
        if (!written)
            return error = entry.second.front().where.Where() + ": manager: no global manager " + className + " is written", false;
    }
    return true;
}

// The scene's render settings, stored only when the scene asks for its own ambient light.
void AddSceneRenderSettings(const BundleScene& scene, std::vector<Object*>& stored)
{
    if (!scene.flatAmbient)
        return;
    RenderSettings* settings = NewObject<RenderSettings>();
    settings->ResetToDefaults();
    settings->m_AmbientMode = kAmbientFlat;
    const float* c = scene.ambientColor;
    settings->m_AmbientSkyColor = ColorRGBAf(c[0], c[1], c[2], c[3]);
    stored.push_back(settings);
}

// The scene's light probes and the lightmap settings that refer to them, when it has probes.
void AddSceneLightProbes(const BundleScene& scene, std::vector<Object*>& stored)
{
    if (!scene.lightProbes)
        return;
    const Vector3f min(scene.probeBoxMin[0], scene.probeBoxMin[1], scene.probeBoxMin[2]);
    const Vector3f max(scene.probeBoxMax[0], scene.probeBoxMax[1], scene.probeBoxMax[2]);
    const ColorRGBAf ambient(scene.probeAmbient[0], scene.probeAmbient[1], scene.probeAmbient[2], 1.0f);
    LightProbes* probes = BuildBoxLightProbes("LightProbes", min, max, ambient);
    LightmapSettings* settings = NewObject<LightmapSettings>();
    settings->ResetToDefaults();
    settings->SetLightProbes(probes);
    stored.push_back(settings);
    stored.push_back(probes);
}

// A file's preload table, local ID 1; nothing to preload.
std::vector<StoredObject> MakePreloadTable()
{
    return {StoredObject{NewObject<PreloadData>(), 1}};
}

// A GameObject takes its components and children along, so each object is looked up by its ID
// before it is destroyed. Shared objects are kept for the files still to come.
void DestroyObjects(const std::vector<Object*>& objects, const SharedObjects& kept = {})
{
    std::vector<InstanceID> ids;
    for (Object* object : objects)
        if (kept.count(object->GetInstanceID()) == 0)
            ids.push_back(object->GetInstanceID());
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
        name == kDefaultResourcesFile || name == kResourcesFile || name == kAudioResourceFile)
        return true;
    auto numbered = [&name](const std::string& prefix, const std::string& suffix) {
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            return false;
        return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return numbered("level", "") || numbered("sharedassets", ".assets");
}

// Every file under from, moved to the same place under to (folders made as needed).
void MoveFilesInto(const fs::path& from, const fs::path& to, std::error_code& code)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from, code))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path target = to / fs::relative(entry.path(), from);
        fs::create_directories(target.parent_path(), code);
        if (!code)
            fs::rename(entry.path(), target, code);
        if (code)
            return;
    }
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
    ShaderPackDescription shaders;
    for (const std::string& path : {description.defaultResources, description.splashShaders})
    {
        if (path.empty())
            continue;
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof())
        {
            error = "cannot read " + path;
            return false;
        }
        ShaderPackDescription pack;
        std::vector<std::string> errors;
        if (!ParseShaderPackDescription(text, pack, errors))
        {
            error = path + ": " + errors[0];
            return false;
        }
        shaders.shaders.insert(shaders.shaders.end(), pack.shaders.begin(), pack.shaders.end());
    }
    resources.shaders = PackShaders(shaders);
    if (description.splashScreen)
        resources.splashLogo = MakeSplashLogo();
    for (const PackedShader& packed : resources.shaders)
        resources.shared[packed.shader->GetInstanceID()] = SharedObject{kDefaultResourcesPath, packed.localID};
    resources.softCookie = MakeSoftCookie();
    if (resources.softCookie != nullptr)
        resources.shared[resources.softCookie->GetInstanceID()] = SharedObject{kDefaultResourcesPath, kSoftCookieLocalID};
    resources.meshes = MakeBuiltinMeshes();
    for (const auto& [mesh, localID] : resources.meshes)
        resources.shared[mesh->GetInstanceID()] = SharedObject{kDefaultResourcesPath, localID};
    if (!MakeBuiltinFont(resources.shaders, resources.builtinFont, error))
        return false;
    for (const auto& [object, localID] : resources.builtinFont)
        resources.shared[object->GetInstanceID()] = SharedObject{kDefaultResourcesPath, localID};
    resources.defaultParticle = MakeDefaultParticleMaterial(resources.shaders);
    if (resources.defaultParticle != nullptr)
        resources.shared[resources.defaultParticle->GetInstanceID()] = SharedObject{kDefaultResourcesPath, kDefaultParticleLocalID};
    if (!MakeBuiltinSkin(resources.builtinSkin, error))
        return false;
    for (const auto& [object, localID] : resources.builtinSkin)
        resources.shared[object->GetInstanceID()] = SharedObject{kDefaultResourcesPath, localID};
    return true;
}

std::string BootConfigText(const BundleDescription& description)
{
    std::string text;
    for (const auto& [key, value] : description.bootOptions)
        text += value.empty() ? key + "\n" : key + "=" + value + "\n";
    return text;
}


// The script assets, then the named assets and the templates' prefabs, all shared by the files;
// scriptable assets take their fields last, so they may refer to the prefabs.
bool MakeSharedContent(const BundleDescription& description, const DefaultResources& resources, SharedContent& content, std::string& error)
{
    content.context.tags = description.tags;
    for (const auto& [object, localID] : resources.builtinFont)
        if (dynamic_cast<TextRendering::Font*>(object) != nullptr)
            content.context.builtins["Arial.ttf"] = object;
    if (resources.defaultParticle != nullptr)
        content.context.builtins["Default-Particle.mat"] = resources.defaultParticle;
    for (const BundleTemplate& tree : description.templates)
        if (!PrepareScripts(tree.tree, content.context, error))
            return false;
    for (const BundleScene& scene : description.scenes)
        if (!PrepareScripts(scene.tree, content.context, error))
            return false;
    if (!PrepareAssetScripts(description.assets, content.context, error))
        return false;
    for (MonoScript* script : content.context.scriptOrder)
    {
        const int64_t localID = int64_t(content.scripts.size()) + 2;
        content.scripts.push_back(StoredObject{script, localID});
        content.shared[script->GetInstanceID()] = SharedObject{kScriptAssetsFile, localID};
    }
    std::map<std::string, Object*> shaders;
    for (const PackedShader& packed : resources.shaders)
        shaders[packed.shader->GetName()] = packed.shader;
    std::vector<Object*> objects;
    bool built = BuildAssets(description.assets, shaders, content.context, objects, error);
    for (size_t i = 0; built && i < description.templates.size(); ++i)
    {
        const size_t root = objects.size();
        built = BuildObjectTree(description.templates[i].tree, content.context, objects, error);
        if (objects.size() > root)
            content.context.templates[description.templates[i].name] = static_cast<GameObject*>(objects[root]);
    }
    built = built && AssignScriptableFields(description.assets, content.context, error);
    content.resources = Numbered(objects, 1);
    for (const StoredObject& stored : content.resources)
        content.shared[stored.object->GetInstanceID()] = SharedObject{kResourcesFile, stored.localID};
    return built;
}

std::vector<Object*> ObjectsOf(const std::vector<StoredObject>& stored)
{
    std::vector<Object*> objects;
    for (const StoredObject& entry : stored)
        objects.push_back(entry.object);
    return objects;
}

// Every serialized file of the bundle, in memory.
bool MakeFiles(const BundleDescription& description, const DefaultResources& resources, SharedContent& content, std::vector<OutputFile>& files,
               BundleWriteResult& result, std::string& error)
{
    SharedObjects shared = content.shared;
    shared.insert(resources.shared.begin(), resources.shared.end());
    auto addFile = [&files, &result, &shared](const std::string& name, const std::vector<StoredObject>& objects) {
        files.push_back(OutputFile{name, SerializeFile(objects, shared)});
        result.objectCount += int(objects.size());
    };
    if (description.writeGlobalGameManagers)
    {
        std::vector<StoredObject> managers;
        const bool made = MakeGlobalManagers(description, content, resources, managers, error);
        if (made)
            addFile("globalgamemanagers", managers);
        SharedObjects kept;
        if (MonoManager* running = FindMonoManager())
            kept[running->GetInstanceID()] = SharedObject();
        DestroyObjects(ObjectsOf(managers), kept);
        if (!made)
            return false;
        std::vector<StoredObject> assets = MakePreloadTable();
        assets.insert(assets.end(), content.scripts.begin(), content.scripts.end());
        addFile(kScriptAssetsFile, assets);
        DestroyObjects({assets[0].object});
    }
    if (!content.resources.empty())
        addFile(kResourcesFile, content.resources);
    for (size_t i = 0; i < description.scenes.size(); ++i)
    {
        const BundleScene& scene = description.scenes[i];
        std::vector<Object*> objects;
        const bool built = BuildObjectTree(scene.tree, content.context, objects, error);
        if (built)
        {
            AddSceneRenderSettings(scene, objects);
            AddSceneLightProbes(scene, objects);
            addFile("level" + std::to_string(i), Numbered(objects, 1));
        }
        DestroyObjects(objects, shared);
        if (!built)
            return false;
        std::vector<StoredObject> preload = MakePreloadTable();
        addFile("sharedassets" + std::to_string(i) + ".assets", preload);
        DestroyObjects(ObjectsOf(preload));
    }
    return true;
}

bool WriteFiles(const BundleDescription& description, const std::vector<OutputFile>& files, const fs::path& folder, std::string& error)
{
    const fs::path dataFolder = folder / "Data";
    std::error_code code;
    fs::create_directories(dataFolder, code);
    if (code)
    {
        error = "cannot make " + dataFolder.string() + ": " + code.message();
        return false;
    }
    const std::string bootConfig = BootConfigText(description);
    const std::string info = InfoText(description);
    if (!WriteWholeFile(dataFolder / "boot.config", bootConfig.data(), bootConfig.size(), error) ||
        !WriteWholeFile(folder / "Info.txt", info.data(), info.size(), error))
        return false;
    if (description.packArchive)
        return WriteArchive(dataFolder / "data.reder3d", files, error);
    for (const OutputFile& file : files)
        if (!WriteWholeFile(dataFolder / file.name, file.bytes.data(), file.bytes.size(), error))
            return false;
    return true;
}

// The finished files replace ours in the bundle; anything else there stays.
bool MoveIntoPlace(const fs::path& temporary, const fs::path& bundle, std::string& error)
{
    const fs::path dataFolder = bundle / "Data";
    std::error_code code;
    fs::create_directories(dataFolder, code);
    if (code)
    {
        error = "cannot make " + dataFolder.string() + ": " + code.message();
        return false;
    }
    if (!RemoveOurFiles(dataFolder, error))
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary / "Data", code))
    {
        // The streaming assets may hold the game's own files: only our banks are replaced.
        if (entry.path().filename() == "Raw")
        {
            MoveFilesInto(entry.path(), dataFolder / "Raw", code);
            if (code)
                break;
            continue;
        }
        fs::rename(entry.path(), dataFolder / entry.path().filename(), code);
        if (code)
            break;
    }
    if (!code)
        fs::rename(temporary / "Info.txt", bundle / "Info.txt", code);
    if (code)
    {
        error = "cannot move the bundle into " + bundle.string() + ": " + code.message();
        return false;
    }
    fs::remove_all(temporary, code);
    return true;
}
} // namespace

bool WriteBundle(const BundleDescription& description, const std::string& bundlePath, BundleWriteResult& result, std::string& error)
{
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
            error = scene.where.Where() + ": ambient: class RenderSettings is not registered in this build";
            return false;
        }
        if (scene.lightProbes && (FindTypeByName("LightmapSettings") == nullptr || FindTypeByName("LightProbes") == nullptr))
        {
            DestroyDefaultResources(resources);
            error = scene.where.Where() + ": light-probes: classes LightmapSettings and LightProbes are not registered in this build";
            return false;
        }
    }
    SharedContent content;
    std::vector<OutputFile> files;
    bool made = MakeSharedContent(description, resources, content, error) && MakeFiles(description, resources, content, files, result, error);
    DestroyObjects(ObjectsOf(content.resources));
    DestroyObjects(ObjectsOf(content.scripts));
    result.fileCount = int(files.size());
    const bool defaultResources = made && !resources.shaders.empty();
    if (defaultResources)
    {
        // Loose beside the archive: the player maps the built-in resource path to this file.
        std::vector<std::pair<Object*, int64_t>> others;
        if (resources.softCookie != nullptr)
            others.emplace_back(resources.softCookie, kSoftCookieLocalID);
        others.insert(others.end(), resources.meshes.begin(), resources.meshes.end());
        others.insert(others.end(), resources.builtinFont.begin(), resources.builtinFont.end());
        if (resources.defaultParticle != nullptr)
            others.emplace_back(resources.defaultParticle, kDefaultParticleLocalID);
        others.insert(others.end(), resources.builtinSkin.begin(), resources.builtinSkin.end());
        others.insert(others.end(), resources.splashLogo.begin(), resources.splashLogo.end());
        // References between the file's objects (the font's material, shader and texture).
        std::map<InstanceID, int64_t> localIDs;
        for (const PackedShader& packed : resources.shaders)
            localIDs[packed.shader->GetInstanceID()] = packed.localID;
        for (const auto& [object, localID] : others)
            localIDs[object->GetInstanceID()] = localID;
        WritingIdentities identities(localIDs);
        std::map<int64_t, int64_t> scriptOf;
        if (!resources.builtinSkin.empty())
            scriptOf[kBuiltinSkinLocalID] = kBuiltinSkinScriptLocalID;
        dynamic_array<uint8_t> bytes = WriteShaderPackFile(resources.shaders, others, scriptOf);
        result.objectCount += int(resources.shaders.size() + others.size());
        ++result.fileCount;
        files.push_back(OutputFile{kDefaultResourcesFile, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }
    DestroyDefaultResources(resources);
    if (!made)
        return false;

    // Written beside the bundle first, so that a failure leaves the bundle as it was.
    fs::path bundle = fs::path(bundlePath).lexically_normal();
    if (!bundle.has_filename())
        bundle = bundle.parent_path(); // "out/" names the folder "out"
    fs::path temporary = bundle;
    temporary += ".partial";
    std::error_code code;
    fs::remove_all(temporary, code);
    std::vector<OutputFile> serialized(files.begin(), files.end() - (defaultResources ? 1 : 0));
    bool written = WriteFiles(description, serialized, temporary, error);
    if (written && defaultResources)
        written = WriteWholeFile(temporary / "Data" / kDefaultResourcesFile, files.back().bytes.data(), files.back().bytes.size(), error);
    // The clips' sample banks, loose beside the archive: the clips read them as streamed resources.
    if (written && !content.context.audioResource.empty())
        written = WriteWholeFile(temporary / "Data" / kAudioResourceFile, content.context.audioResource.data(), content.context.audioResource.size(), error);
    // Sound banks lie in the streaming assets, where the sound kit opens them by name.
    if (written && !description.soundBanks.empty())
    {
        fs::create_directories(temporary / "Data" / kSoundBankFolder, code);
        for (const BundleSoundBank& bank : description.soundBanks)
        {
            if (!bank.file.empty())
            {
                if (written && !fs::copy_file(bank.file, temporary / "Data" / kSoundBankFolder / bank.name, code))
                    written = false, error = "soundbank " + bank.name + ": cannot copy " + bank.file + " (" + code.message() + ")";
                continue;
            }
            const std::vector<uint8_t> bytes = MakeSoundBank(bank);
            written = written && WriteWholeFile(temporary / "Data" / kSoundBankFolder / bank.name, bytes.data(), bytes.size(), error);
        }
    }
    // Clips played by path lie in the streaming assets too: copied files as they are, generated
    // ones encoded here.
    if (written && !description.rawVideos.empty())
    {
        fs::create_directories(temporary / "Data" / "Raw", code);
        for (const BundleAsset& video : description.rawVideos)
        {
            if (!video.file.empty())
            {
                if (written && !fs::copy_file(video.file, temporary / "Data" / "Raw" / video.name, code))
                    written = false, error = "raw-video " + video.name + ": cannot copy " + video.file + " (" + code.message() + ")";
                continue;
            }
            const std::vector<uint8_t> bytes = MakeGeneratedVideoBytes(video);
            if (bytes.empty())
                written = false, error = "raw-video " + video.name + ": the clip could not be encoded";
            written = written && WriteWholeFile(temporary / "Data" / "Raw" / video.name, bytes.data(), bytes.size(), error);
        }
    }
    written = written && MoveIntoPlace(temporary, bundle, error);
    if (!written)
        fs::remove_all(temporary, code);
    return written;
}
