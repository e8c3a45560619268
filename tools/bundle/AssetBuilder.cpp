#include "tools/bundle/AssetBuilder.h"
#include <strings.h>
#include <fstream>
#include <iterator>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/image/TextureFormat.h"
#include "engine/materials/Material.h"
#include "engine/objects/TypeRegistry.h"
#include "tools/bundle/AudioClipBuilder.h"
#include "tools/bundle/PoseAssetBuilder.h"
#include "tools/bundle/ShapeStyleAssetBuilder.h"
#include "tools/bundle/VideoClipBuilder.h"
#include "tools/bundle/ScriptableAssetBuilder.h"
#include "tools/bundle/ControllerAssetBuilder.h"
#include "tools/bundle/ClassResolver.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/scripting/behaviours/TextAsset.h"
#include "engine/ui/text/Font.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/Texture2D.h"

namespace
{
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

Mesh* MakeQuad(const BundleAsset& asset)
{
    const float x = asset.size[0] * 0.5f;
    const float y = asset.size[1] * 0.5f;
    const Vector3f positions[4] = {{-x, -y, 0}, {x, -y, 0}, {-x, y, 0}, {x, y, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const uint32_t indices[6] = {0, 2, 1, 2, 3, 1};
    // White vertices: shaders that tint by vertex colour show the texture as it is.
    const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                  ColorRGBA32(255, 255, 255, 255)};
    Mesh* mesh = NewObject<Mesh>();
    mesh->SetPositions(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUvChannel(0, uvs, 2, 4);
    mesh->SetColors32(white, 4);
    mesh->SetIndices(0, kPrimitiveTriangles, indices, 6, true, 0);
    return mesh;
}

bool HoldsFallbackImage(Texture2D& texture, bool png)
{
    if (png)
        return texture.GetTextureFormat() != kTexFormatARGB32;
    if (texture.GetDataWidth() != 8 || texture.GetDataHeight() != 8 || texture.GetTextureFormat() != kTexFormatRGB24)
        return false;
    ColorRGBA32 pixels[64];
    if (!texture.GetPixels32(0, 0, 8, 8, 0, pixels, 0))
        return true;
    for (int i = 0; i < 64; ++i)
        if (pixels[i].r != kFallbackImageRGB24[i * 3] || pixels[i].g != kFallbackImageRGB24[i * 3 + 1] || pixels[i].b != kFallbackImageRGB24[i * 3 + 2])
            return false;
    return true;
}

// The file's pixels in a texture of the asked format (RGBA32 unless given), with or without mips.
Texture2D* MakeTexture(const BundleAsset& asset, std::string& error)
{
    // Pixels go in through SetPixels32, which compressed formats do not take.
    if (asset.format >= 0 && (!IsValidTextureFormat(asset.format) || GetBytesPerPixel(asset.format) == 0))
        return error = "texture format " + std::to_string(asset.format) + " cannot be written from pixels (a compressed or unknown format)", nullptr;
    std::vector<ColorRGBA32> pixels;
    int width = 0;
    int height = 0;
    if (!DecodeImageFile(asset.file, pixels, width, height, error))
        return nullptr;
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    const int32_t format = asset.format >= 0 ? asset.format : kTexFormatRGBA32;
    int mipCount = 1;
    if (asset.mips)
        for (int size = std::max(width, height); size > 1; size /= 2)
            ++mipCount;
    if (!texture->InitStorage(width, height, format, 0, 1, mipCount))
    {
        DestroyObject(texture);
        return error = "texture format " + std::to_string(format) + " cannot hold " + std::to_string(width) + "x" + std::to_string(height) + " pixels", nullptr;
    }
    texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    if (asset.mips)
        texture->RegenerateMipLevels();
    texture->SetFilterMode(asset.filter);
    texture->SetWrapMode(asset.wrap);
    texture->SetStreamingMipmaps(asset.streaming);
    return texture;
}

Object* MakeMaterial(const BundleAsset& asset, const std::map<std::string, Object*>& shaders, BuildContext& context, std::string& error)
{
    // The description's values go over the shader's stored properties, which the player reads.
    Material* material = MakeShaderMaterial(asset.source, shaders, error);
    if (material == nullptr)
        return nullptr;
    RederPropertySheet& saved = material->GetSavedProperties();
    for (const FieldAssignment& property : asset.fields)
    {
        const int32_t id = GetShaderPropertyID(property.path.c_str());
        const FieldValue& value = property.value;
        if (value.kind == FieldValue::kNumber)
        {
            saved.m_Floats[id] = float(std::strtod(value.text.c_str(), nullptr));
            material->SetFloat(id, saved.m_Floats[id]);
        }
        else if (value.kind == FieldValue::kTuple && value.items.size() == 4)
        {
            float c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = float(std::strtod(value.items[size_t(i)].text.c_str(), nullptr));
            saved.m_Colors[id] = Vector4f(c[0], c[1], c[2], c[3]);
            material->SetColor(id, saved.m_Colors[id]);
        }
        else if (value.kind == FieldValue::kReference && value.reference == FieldValue::kAssetReference &&
                 context.assets.count(value.text) != 0 && dynamic_cast<Texture*>(context.assets[value.text]) != nullptr)
        {
            saved.m_TexEnvs[id].m_Texture = PPtr<Texture>(static_cast<Texture*>(context.assets[value.text]));
            material->SetTexture(id, static_cast<Texture*>(context.assets[value.text]));
        }
        else
        {
            DestroyObject(material);
            return error = "material property " + property.path + " takes a number, a colour (r, g, b, a) or @asset:TEXTURE, got " +
                           value.KindName(),
                   nullptr;
        }
    }
    return material;
}

Object* MakeSprite(const BundleAsset& asset, BuildContext& context, std::string& error)
{
    auto found = context.assets.find(asset.source);
    Texture2D* texture = found != context.assets.end() ? dynamic_cast<Texture2D*>(found->second) : nullptr;
    if (texture == nullptr)
        return error = "sprite " + asset.name + ": no texture '" + asset.source + "' before this line", nullptr;
    const float* r = asset.rect;
    if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > float(texture->GetDataWidth()) || r[1] + r[3] > float(texture->GetDataHeight()))
        return error = "sprite " + asset.name + ": the rect leaves the texture", nullptr;
    LogCapture quiet;
    return Sprite::CreateSprite(texture, Rectf(r[0], r[1], r[2], r[3]), Vector2f(asset.pivot[0], asset.pivot[1]), asset.pixelsPerUnit, 0, 0,
                                Vector4f(asset.border[0], asset.border[1], asset.border[2], asset.border[3]), false);
}

// A fresh object of the class with the statement's fields; components, managers and the classes
// with statements of their own are refused.
Object* MakeGenericAsset(const BundleAsset& asset, BuildContext& context, std::string& error)
{
    const TypeRecord* type = nullptr;
    if (!FindNativeClass(asset.source, TypeOf<Object>(), type, error))
        return nullptr;
    if (!IsGenericAssetClass(type))
        return error = "class " + asset.source + " is not written with 'asset' (components go on objects; textures, sprites, " +
                       "materials, text and meshes have statements of their own)",
               nullptr;
    Object* object = ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return error = "class " + asset.source + " cannot be made", nullptr;
    object->ResetToDefaults();
    object->SetName(asset.name.c_str());
    if (!AssignObjectFields(*object, asset.fields, context, error))
    {
        DestroyObject(object);
        return nullptr;
    }
    // A clip for Animators and sequences is stored with its muscle clip, as a controller's clips are.
    if (auto* clip = dynamic_cast<AnimationClip*>(object); clip != nullptr && !clip->IsLegacy())
        BuildStoredMuscleClip(*clip, false);
    return object;
}

// Texts draw with their font's material, which samples the glyphs' alpha from the font's texture;
// without it a text draws each glyph as a filled box. A pack without the text shader leaves the
// font without one.
Object* MakeFont(const BundleAsset& asset, const std::map<std::string, Object*>& shaders, std::string& error)
{
    TextRendering::Font* font = MakeDynamicFont(asset.file, asset.name + " Texture", error);
    const char kTextShader[] = "GUI/Text Shader";
    if (font == nullptr || shaders.count(kTextShader) == 0)
        return font;
    Texture* texture = font->m_Texture.Resolve();
    Material* material = MakeShaderMaterial(kTextShader, shaders, error);
    material->SetName((asset.name + " Material").c_str());
    // The stored properties are what the player reads.
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(texture);
    material->SetTexture(mainTex, texture);
    font->m_DefaultMaterial = PPtr<Material>(material);
    return font;
}

Object* MakeAsset(const BundleAsset& asset, const std::map<std::string, Object*>& shaders, BuildContext& context, std::string& error)
{
    switch (asset.kind)
    {
        case BundleAsset::kMesh:
            return MakeQuad(asset);
        case BundleAsset::kMaterial:
            return MakeMaterial(asset, shaders, context, error);
        case BundleAsset::kTexture:
            return MakeTexture(asset, error);
        case BundleAsset::kSprite:
            return MakeSprite(asset, context, error);
        case BundleAsset::kText:
        {
            std::vector<uint8_t> bytes;
            if (!ReadFileBytes(asset.file, bytes))
                return error = "cannot read " + asset.file, nullptr;
            TextAsset* text = NewObject<TextAsset>();
            text->ResetToDefaults();
            text->SetText(core::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            return text;
        }
        case BundleAsset::kGeneric:
            return MakeGenericAsset(asset, context, error);
        case BundleAsset::kScriptable:
            return MakeScriptableAsset(asset, context, error);
        case BundleAsset::kPose:
            return error = "pose assets are made by MakePoseAssets", nullptr;
        case BundleAsset::kShapeStyle:
            return error = "shape styles are made by MakeShapeStyleAssets", nullptr;
        case BundleAsset::kAnimatorController:
            return MakeAnimatorControllerAsset(asset, context, error);
        case BundleAsset::kFont:
            return MakeFont(asset, shaders, error);
        case BundleAsset::kAudioTone:
            return MakeToneAudioClip(asset, context.audioResource, error);
        case BundleAsset::kVideo:
            return MakeVideoClip(asset, context.audioResource, error);
        case BundleAsset::kAudio:
        {
            if (asset.file.size() > 4 && strcasecmp(asset.file.c_str() + asset.file.size() - 4, ".wav") == 0)
                return MakeWavAudioClip(asset, context.audioResource, error);
            const char* className = "AudioClip";
            if (FindTypeByName(className) == nullptr)
                return error = std::string("class ") + className + " is not registered in this build", nullptr;
            return error = std::string("class ") + className + " has no importer in this tool yet", nullptr;
        }
    }
    return nullptr;
}
} // namespace

Material* MakeShaderMaterial(const std::string& shaderName, const std::map<std::string, Object*>& shaders, std::string& error)
{
    auto shader = shaders.find(shaderName);
    if (shader == shaders.end())
        return error = "no shader '" + shaderName + "' in the default resources", nullptr;
    Material* material = Material::CreateMaterial(static_cast<Shader*>(shader->second), 0);
    material->AddMissingSavedProperties();
    return material;
}

bool DecodeImageFile(const std::string& file, std::vector<ColorRGBA32>& pixels, int& width, int& height, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes))
        return error = "cannot read " + file, false;
    const bool png = bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    const bool jpeg = bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
    if (!png && !jpeg)
        return error = "'" + file + "' is not a PNG or JPEG image", false;
    Texture2D* decoded = NewObject<Texture2D>(kMemTexture);
    decoded->ResetToDefaults();
    pixels.clear();
    std::string complaint;
    bool cutShort = false;
    {
        LogCapture quiet;
        // A file the decoder rejects leaves the 8x8 fallback image in the texture instead.
        if (LoadImageIntoTexture(*decoded, bytes.data(), bytes.size(), false) && !HoldsFallbackImage(*decoded, png))
        {
            width = decoded->GetDataWidth();
            height = decoded->GetDataHeight();
            pixels.resize(size_t(width) * size_t(height));
            if (pixels.empty() || !decoded->GetPixels32(0, 0, width, height, 0, pixels.data(), 0))
                pixels.clear();
        }
        // The decoder's own report, without its "JPEG: " mark, is the reason; a picture whose data
        // ended early decodes with grey where the rest would be, and is refused.
        for (const std::string& message : quiet.Messages())
        {
            const std::string text = message.rfind("JPEG: ", 0) == 0 ? message.substr(6) : message;
            if (complaint.empty())
                complaint = text;
            if (text == "Premature end of JPEG file" || text.rfind("Corrupt JPEG data: premature end", 0) == 0)
                cutShort = true, complaint = text;
        }
    }
    DestroyObject(decoded);
    if (pixels.empty() || cutShort)
        return error = "cannot decode '" + file + "'" + (complaint.empty() ? "" : ": " + complaint), false;
    return true;
}

TextRendering::Font* MakeDynamicFont(const std::string& file, const std::string& textureName, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes))
        return error = "cannot read " + file, nullptr;
    TextRendering::Font* font = NewObject<TextRendering::Font>();
    font->ResetToDefaults();
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = TextRendering::kDynamicFont;
    impl.m_FontSize = 16;
    impl.m_FontData = bytes;
    {
        LogCapture quiet;
        impl.LoadFontDataFaces();
    }
    if (impl.GetFaceCache().empty())
    {
        DestroyObject(font);
        return error = "'" + file + "' is not a font file FreeType can open", nullptr;
    }
    if (FT_Face face = impl.GetFaceCache().begin()->second; face != nullptr && face->units_per_EM != 0)
        impl.m_Descent = float(face->descender) * float(impl.m_FontSize) / float(face->units_per_EM);
    Texture2D* texture = NewObject<Texture2D>();
    texture->ResetToDefaults();
    texture->SetName(textureName.c_str());
    // Stored as a blank 8-bit alpha pixel; the player sizes and fills it.
    texture->InitStorage(1, 1, kTexFormatAlpha8, 0, 1, 1);
    font->m_Texture = PPtr<Texture>(texture);
    return font;
}

bool BuildAssets(const std::vector<BundleAsset>& assets, const std::map<std::string, Object*>& shaders, BuildContext& context,
                 std::vector<Object*>& objects, std::string& error)
{
    for (const BundleAsset& asset : assets)
    {
        if (asset.kind == BundleAsset::kPose)
        {
            if (!MakePoseAssets(asset, shaders, context, objects, error))
                return error = error.rfind(asset.where.Where(), 0) == 0 ? error : asset.where.Where() + ": " + error, false;
            continue;
        }
        if (asset.kind == BundleAsset::kShapeStyle)
        {
            if (!MakeShapeStyleAssets(asset, shaders, context, objects, error))
                return error = asset.where.Where() + ": " + error, false;
            continue;
        }
        Object* made = MakeAsset(asset, shaders, context, error);
        if (made == nullptr)
            return error = error.rfind(asset.where.Where(), 0) == 0 ? error : asset.where.Where() + ": " + error, false;
        made->SetName(asset.name.c_str());
        context.assets[asset.name] = made;
        objects.push_back(made);
        // A font's glyph texture and material go into the bundle beside it.
        if (auto* font = dynamic_cast<TextRendering::Font*>(made); font != nullptr)
        {
            if (font->m_Texture.Resolve() != nullptr)
                objects.push_back(font->m_Texture.Resolve());
            if (font->m_DefaultMaterial.Resolve() != nullptr)
                objects.push_back(font->m_DefaultMaterial.Resolve());
        }
    }
    return true;
}
