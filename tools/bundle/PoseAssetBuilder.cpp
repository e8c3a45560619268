#include "tools/bundle/PoseAssetBuilder.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include "engine/core/logging/LogCapture.h"
#include "engine/image/TextureFormat.h"
#include "engine/materials/Material.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture2D.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/characters/pose/PoseDocument.h"
#include "game/characters/pose/PoseDocumentLoader.h"
#include "tools/bundle/AssetBuilder.h"
#include "tools/bundle/ScriptableAssetBuilder.h"

namespace
{
// Images are packed in rows with this gap, so that filtering never reads a neighbour.
constexpr int kPadding = 2;
constexpr int kMaxSheetSize = 4096;

struct SheetImage
{
    std::string name; // the sheet's frame name: image name, separator, suffix
    std::vector<ColorRGBA32> pixels;
    int width = 0;
    int height = 0;
    int x = 0; // top-left corner, y measured downward
    int y = 0;
};

int PowerOfTwoAtLeast(int value)
{
    int size = 1;
    while (size < value)
        size *= 2;
    return size;
}

// Rows of images, tallest first; the sheet is a power of two each way.
bool PackImages(std::vector<SheetImage>& images, int& width, int& height, std::string& error)
{
    std::vector<SheetImage*> order;
    int64_t area = 0;
    int widest = 1;
    for (SheetImage& image : images)
    {
        order.push_back(&image);
        area += int64_t(image.width + kPadding) * (image.height + kPadding);
        widest = std::max(widest, image.width + kPadding);
    }
    std::stable_sort(order.begin(), order.end(), [](const SheetImage* a, const SheetImage* b) { return a->height > b->height; });
    width = PowerOfTwoAtLeast(std::max(widest, int(std::ceil(std::sqrt(double(area))))));
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (SheetImage* image : order)
    {
        if (x + image->width + kPadding > width)
            x = 0, y += rowHeight, rowHeight = 0;
        image->x = x;
        image->y = y;
        x += image->width + kPadding;
        rowHeight = std::max(rowHeight, image->height + kPadding);
    }
    height = PowerOfTwoAtLeast(std::max(1, y + rowHeight));
    if (width > kMaxSheetSize || height > kMaxSheetSize)
        return error = "the pose images need a sheet of " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
                       std::to_string(kMaxSheetSize),
               false;
    return true;
}

// Texture rows run bottom up; image positions are measured from the top.
Texture2D* MakeSheetTexture(const std::vector<SheetImage>& images, int width, int height)
{
    std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0));
    for (const SheetImage& image : images)
        for (int row = 0; row < image.height; ++row)
            std::copy_n(image.pixels.begin() + ptrdiff_t(row) * image.width, image.width,
                        pixels.begin() + ptrdiff_t(height - image.y - image.height + row) * width + image.x);
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    texture->InitStorage(width, height, kTexFormatRGBA32, 0, 1, 1);
    texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    texture->SetWrapMode(1);
    return texture;
}

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return !in.bad();
}

std::string MessageOf(const ThrownException& thrown)
{
    Ref<System::Exception> exception = thrown.GetException();
    Ref<System::String> message = exception ? exception->get_Message() : nullptr;
    return message ? message->ToUtf8() : std::string("unknown error");
}

// Every distinct image the document's layers show, read from the files beside it.
bool ReadImages(const Ref<PoseDocument>& document, std::vector<SheetImage>& images, std::string& error)
{
    for (int32_t i = 0; i < document->layers->get_Length(); ++i)
    {
        Ref<PoseDocumentLayer> layer = (*document->layers)[i];
        if (!layer->hasImages || !layer->images)
            continue;
        for (int32_t j = 0; j < layer->images->get_Length(); ++j)
        {
            Ref<System::String> imageName = (*layer->images)[j]->name;
            if (System::String::IsNullOrEmpty(imageName))
                continue;
            const std::string name = imageName->ToUtf8() + PoseDocument::kImageSeparator + (document->imageSuffix ? document->imageSuffix->ToUtf8() : "");
            if (std::any_of(images.begin(), images.end(), [&name](const SheetImage& image) { return image.name == name; }))
                continue;
            Ref<System::String> path;
            {
                LogCapture quiet;
                path = layer->GetFilePath(imageName);
            }
            if (!path)
                return error = "image name '" + imageName->ToUtf8() + "' is not a plain file name", false;
            SheetImage image;
            image.name = name;
            if (!DecodeImageFile(path->ToUtf8(), image.pixels, image.width, image.height, error))
                return false;
            images.push_back(std::move(image));
        }
    }
    return true;
}

Ref<System::Array<FrameRange>> MakeRanges(const std::vector<BundleAsset::PoseRange>& specs)
{
    Ref<System::Array<FrameRange>> ranges = System::Array<FrameRange>::New(int32_t(specs.size()));
    for (size_t i = 0; i < specs.size(); ++i)
    {
        Ref<FrameRange> range = New<FrameRange>(specs[i].first, specs[i].last);
        range->speed = specs[i].speed;
        range->name = Str(specs[i].name.c_str());
        range->mode = specs[i].mode;
        (*ranges)[int32_t(i)] = range;
    }
    return ranges;
}

// The sheet: the material and one frame per image, in pixels of the packed texture.
Ref<FrameAtlas> FillSheet(MonoBehaviour& host, Material& material, const std::vector<SheetImage>& images)
{
    Ref<FrameAtlas> sheet = As<FrameAtlas>(Ref<System::Object>(host.GetInstance()));
    sheet->material = As<RederEngine::Material>(Ref<System::Object>(ToManaged(&material)));
    sheet->frameNames = System::Array<System::String>::New(int32_t(images.size()));
    sheet->frames = System::Array<AtlasFrame>::New(int32_t(images.size()));
    for (size_t i = 0; i < images.size(); ++i)
    {
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->topLeft = {float(images[i].x), float(images[i].y)};
        frame->bottomRight = {float(images[i].x + images[i].width), float(images[i].y + images[i].height)};
        frame->alignSize = {1.0f, 0.0f};
        (*sheet->frameNames)[int32_t(i)] = Str(images[i].name.c_str());
        (*sheet->frames)[int32_t(i)] = frame;
    }
    sheet->RefreshInverseSize();
    return sheet;
}
} // namespace

bool MakePoseAssets(const BundleAsset& asset, const std::map<std::string, Object*>& shaders, BuildContext& context, std::vector<Object*>& objects,
                    std::string& error)
{
    const std::string names[] = {asset.name + " Texture", asset.name + " Material", asset.name + " Sheet", asset.name};
    for (const std::string& name : names)
        if (context.assets.count(name) != 0)
            return error = "pose " + asset.name + ": the asset name '" + name + "' is taken", false;
    std::string text;
    if (!ReadText(asset.file, text))
        return error = "cannot read " + asset.file, false;
    Ref<System::String> managedText = System::String::FromUtf8(text.data(), int32_t(text.size()));
    std::vector<SheetImage> images;
    int width = 0;
    int height = 0;
    try
    {
        Ref<PoseDocument> document = PoseDocumentLoader::LoadFromText(managedText);
        document->Init(Str(asset.file.c_str()));
        if (!ReadImages(document, images, error) || !PackImages(images, width, height, error))
            return error = "pose " + asset.name + ": " + error, false;
    }
    catch (const ThrownException& thrown)
    {
        return error = "pose " + asset.name + ": the document cannot be read: " + MessageOf(thrown), false;
    }

    Material* material = MakeShaderMaterial(asset.source, shaders, error);
    if (material == nullptr)
        return false;
    Texture2D* texture = MakeSheetTexture(images, width, height);
    const int32_t mainTexture = GetShaderPropertyID("_MainTex");
    material->GetSavedProperties().m_TexEnvs[mainTexture].m_Texture = PPtr<Texture>(texture);
    material->SetTexture(mainTexture, texture);
    MonoBehaviour* sheetHost = MakeScriptableHost("FrameAtlas", "", context, error);
    MonoBehaviour* poseHost = sheetHost != nullptr ? MakeScriptableHost("PoseAnimationAsset", "", context, error) : nullptr;
    Object* made[] = {texture, material, sheetHost, poseHost};
    if (poseHost == nullptr)
    {
        for (Object* object : made)
            if (object != nullptr)
                DestroyObject(object);
        return false;
    }
    try
    {
        Ref<FrameAtlas> sheet = FillSheet(*sheetHost, *material, images);
        Ref<PoseAnimationAsset> pose = As<PoseAnimationAsset>(Ref<System::Object>(poseHost->GetInstance()));
        LogCapture quiet; // the import's summary line
        pose->Import(nullptr, managedText, sheet);
        pose->data->ranges = MakeRanges(asset.poseRanges);
    }
    catch (const ThrownException& thrown)
    {
        for (Object* object : made)
            DestroyObject(object);
        return error = "pose " + asset.name + ": the import failed: " + MessageOf(thrown), false;
    }
    for (size_t i = 0; i < std::size(made); ++i)
    {
        made[i]->SetName(names[i].c_str());
        context.assets[names[i]] = made[i];
        objects.push_back(made[i]);
    }
    return true;
}
