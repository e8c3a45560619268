#include "tools/bundle/ShapeStyleAssetBuilder.h"
#include <fstream>
#include <iterator>
#include <sstream>
#include "engine/materials/Material.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture2D.h"
#include "game/world/shapes/ShapeSide.h"
#include "game/world/shapes/ShapeStyle.h"
#include "tools/bundle/AssetBuilder.h"
#include "tools/bundle/ScriptableAssetBuilder.h"

namespace
{
bool ReadFileText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct TableFrame
{
    std::string name;
    float x, y, width, height;
};

// "name x y width height" lines; blank and '#' lines are skipped.
bool ReadFrameTable(const std::string& path, std::vector<TableFrame>& frames, std::string& error)
{
    std::string text;
    if (!ReadFileText(path, text))
        return error = "cannot read " + path, false;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        std::istringstream fields(line);
        TableFrame frame;
        std::string rest;
        if (!(fields >> frame.name >> frame.x >> frame.y >> frame.width >> frame.height) || (fields >> rest) || frame.x < 0 || frame.y < 0 ||
            !(frame.width > 0) || !(frame.height > 0))
            return error = path + ":" + std::to_string(number) + ": expected 'name x y width height' in pixels", false;
        frames.push_back(frame);
    }
    return true;
}

Texture2D* FindTexture(const BuildContext& context, const std::string& name)
{
    auto found = context.assets.find(name);
    return found != context.assets.end() ? dynamic_cast<Texture2D*>(found->second) : nullptr;
}

Material* TextureMaterial(const std::string& shader, Texture2D& texture, const std::map<std::string, Object*>& shaders, std::string& error)
{
    Material* material = MakeShaderMaterial(shader, shaders, error);
    if (material == nullptr)
        return nullptr;
    const int32_t mainTexture = GetShaderPropertyID("_MainTex");
    material->GetSavedProperties().m_TexEnvs[mainTexture].m_Texture = PPtr<Texture>(&texture);
    material->SetTexture(mainTexture, &texture);
    return material;
}

std::string StyleErrorOf(const ThrownException& thrown)
{
    Ref<System::Exception> exception = thrown.GetException();
    Ref<System::String> message = exception ? exception->get_Message() : nullptr;
    return message ? message->ToUtf8() : std::string("unknown error");
}
} // namespace

bool MakeShapeStyleAssets(const BundleAsset& asset, const std::map<std::string, Object*>& shaders, BuildContext& context, std::vector<Object*>& objects,
                          std::string& error)
{
    const std::string prefix = "shape-style " + asset.name + ": ";
    std::vector<std::string> names = {asset.name + " Atlas Material", asset.name + " Atlas", asset.name};
    if (!asset.styleFill.empty())
        names.insert(names.begin(), asset.name + " Fill Material");
    for (const std::string& name : names)
        if (context.assets.count(name) != 0)
            return error = prefix + "the asset name '" + name + "' is taken", false;
    Texture2D* atlasTexture = FindTexture(context, asset.styleAtlas);
    Texture2D* fillTexture = asset.styleFill.empty() ? nullptr : FindTexture(context, asset.styleFill);
    if (atlasTexture == nullptr || (!asset.styleFill.empty() && fillTexture == nullptr))
        return error = prefix + "'" + (atlasTexture == nullptr ? asset.styleAtlas : asset.styleFill) + "' is not an earlier texture", false;
    std::string text;
    if (!ReadFileText(asset.file, text))
        return error = prefix + "cannot read " + asset.file, false;
    std::vector<TableFrame> table;
    if (!ReadFrameTable(asset.styleFrames, table, error))
        return error = prefix + error, false;

    Material* fillMaterial = fillTexture != nullptr ? TextureMaterial(asset.styleFillShader.empty() ? asset.source : asset.styleFillShader, *fillTexture, shaders, error) : nullptr;
    Material* atlasMaterial = TextureMaterial(asset.source, *atlasTexture, shaders, error);
    MonoBehaviour* atlasHost = atlasMaterial != nullptr ? MakeScriptableHost("FrameAtlas", "", context, error) : nullptr;
    MonoBehaviour* styleHost = atlasHost != nullptr ? MakeScriptableHost("ShapeStyle", "", context, error) : nullptr;
    std::vector<Object*> made = {atlasMaterial, atlasHost, styleHost};
    if (fillTexture != nullptr)
        made.insert(made.begin(), fillMaterial);
    auto destroyAll = [&made] {
        for (Object* object : made)
            if (object != nullptr)
                DestroyObject(object);
    };
    if (styleHost == nullptr || (fillTexture != nullptr && fillMaterial == nullptr))
        return destroyAll(), false;
    try
    {
        Ref<ShapeStyleDefinition> definition = ShapeStyleDefinition::Load(System::String::FromUtf8(text.data(), int32_t(text.size())));
        if (!definition)
            return destroyAll(), error = prefix + asset.file + " is not a shape style definition", false;
        Ref<FrameAtlas> atlas = As<FrameAtlas>(Ref<System::Object>(atlasHost->GetInstance()));
        atlas->material = As<RederEngine::Material>(Ref<System::Object>(ToManaged(atlasMaterial)));
        for (const TableFrame& entry : table)
        {
            Ref<AtlasFrame> frame = New<AtlasFrame>();
            frame->topLeft = {entry.x, entry.y};
            frame->bottomRight = {entry.x + entry.width, entry.y + entry.height};
            atlas->AddFrame(Str(entry.name.c_str()), frame);
        }
        atlas->Initialise();
        Ref<ShapeStyle> style = As<ShapeStyle>(Ref<System::Object>(styleHost->GetInstance()));
        style->BuildFromDefinition(definition);
        style->ResolvePieces(atlas);
        for (int32_t side = 0; side < style->get_SideCount(); ++side)
            for (const Ref<PieceList>& list : *(*style->sideDefinitions)[side]->pieceLists)
                for (const Ref<PieceEntry>& piece : *list->pieces)
                    if (!piece->region)
                        return destroyAll(), error = prefix + "the frame table has no frame '" + piece->name->ToUtf8() + "'", false;
        if (fillMaterial != nullptr)
            style->fillMaterial = As<RederEngine::Material>(Ref<System::Object>(ToManaged(fillMaterial)));
    }
    catch (const ThrownException& thrown)
    {
        destroyAll();
        return error = prefix + "the style cannot be built: " + StyleErrorOf(thrown), false;
    }
    for (size_t i = 0; i < made.size(); ++i)
    {
        made[i]->SetName(names[i].c_str());
        context.assets[names[i]] = made[i];
        objects.push_back(made[i]);
    }
    return true;
}
