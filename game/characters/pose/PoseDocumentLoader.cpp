#include "game/characters/pose/PoseDocumentLoader.h"
#include <algorithm>
#include <initializer_list>
#include <string>

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedXml.h"
#include "engine/core/format/AppendInteger.h"

using System::Xml::XmlNode;
using System::Xml::XmlNodeType;

namespace
{
namespace PoseXml
{
constexpr const char* kRoot = "poseDocument";
constexpr const char* kImageSuffix = "imageSuffix";
constexpr const char* kFirstFrame = "firstFrame";
constexpr const char* kLastFrame = "lastFrame";
constexpr const char* kReferenceWidth = "referenceWidth";
constexpr const char* kReferenceHeight = "referenceHeight";
constexpr const char* kLayers = "layers";
constexpr const char* kLayer = "layer";
constexpr const char* kName = "name";
constexpr const char* kParentName = "parentName";
constexpr const char* kHasImages = "hasImages";
constexpr const char* kPivot = "pivot";
constexpr const char* kImages = "images";
constexpr const char* kImage = "image";
constexpr const char* kPosition = "position";
constexpr const char* kSize = "size";
constexpr const char* kImageKeys = "imageKeys";
constexpr const char* kImageKey = "imageKey";
constexpr const char* kImageName = "imageName";
constexpr const char* kFrame = "frame";
constexpr const char* kKeys = "keys";
constexpr const char* kKey = "key";
constexpr const char* kX = "x";
constexpr const char* kY = "y";
constexpr const char* kZ = "z";
constexpr const char* kScaleX = "scaleX";
constexpr const char* kScaleY = "scaleY";
constexpr const char* kRotation = "rotation";
constexpr const char* kSkew = "skew";
} // namespace PoseXml

Ref<XmlNode> PoseChild(const Ref<XmlNode>& node, const char* name)
{
    return node->SelectSingleNode(Str(name));
}

Ref<System::String> PoseText(const Ref<XmlNode>& node, const char* name)
{
    Ref<XmlNode> child = PoseChild(node, name);
    return child ? child->get_InnerText() : nullptr;
}

float PoseFloat(const Ref<XmlNode>& node, const char* name, float fallback)
{
    Ref<XmlNode> child = PoseChild(node, name);
    return child ? System::Single::Parse(child->get_InnerText()) : fallback;
}

int32_t PoseInt(const Ref<XmlNode>& node, const char* name)
{
    Ref<XmlNode> child = PoseChild(node, name);
    return child ? System::Int32::Parse(child->get_InnerText()) : 0;
}

RederEngine::Vector2 PosePair(const Ref<XmlNode>& node, const char* name)
{
    Ref<XmlNode> child = PoseChild(node, name);
    if (!child)
        return {0.0f, 0.0f};
    return {PoseFloat(child, PoseXml::kX, 0.0f), PoseFloat(child, PoseXml::kY, 0.0f)};
}

// The child elements of the named list element (comments and other nodes are skipped).
template<class T, class Read>
Ref<System::Array<T>> PoseList(const Ref<XmlNode>& node, const char* listName, const char* itemName, Read read)
{
    Ref<XmlNode> list = PoseChild(node, listName);
    int32_t count = 0;
    if (list)
        for (const Ref<XmlNode>& child : *list->get_ChildNodes())
            count += child->get_NodeType() == XmlNodeType::Element && System::String::Equals(child->get_Name(), Str(itemName)) ? 1 : 0;
    Ref<System::Array<T>> items = System::Array<T>::New(count);
    int32_t at = 0;
    if (list)
        for (const Ref<XmlNode>& child : *list->get_ChildNodes())
            if (child->get_NodeType() == XmlNodeType::Element && System::String::Equals(child->get_Name(), Str(itemName)))
                (*items)[at++] = read(child);
    return items;
}

Ref<PoseKey> ReadPoseKey(const Ref<XmlNode>& node)
{
    Ref<PoseKey> key = New<PoseKey>();
    key->position = {PoseFloat(node, PoseXml::kX, 0.0f), PoseFloat(node, PoseXml::kY, 0.0f), PoseFloat(node, PoseXml::kZ, 0.0f)};
    key->scale = {PoseFloat(node, PoseXml::kScaleX, 0.0f), PoseFloat(node, PoseXml::kScaleY, 0.0f)};
    key->rotation = PoseFloat(node, PoseXml::kRotation, 0.0f);
    key->skew = PoseFloat(node, PoseXml::kSkew, 0.0f);
    return key;
}

Ref<PoseDocumentLayer> ReadPoseLayer(const Ref<XmlNode>& node)
{
    Ref<PoseDocumentLayer> layer = New<PoseDocumentLayer>();
    layer->pivot = PosePair(node, PoseXml::kPivot);
    layer->name = PoseText(node, PoseXml::kName);
    layer->parentName = PoseText(node, PoseXml::kParentName);
    layer->images = PoseList<PoseDocumentImage>(node, PoseXml::kImages, PoseXml::kImage, [](const Ref<XmlNode>& item) {
        Ref<PoseDocumentImage> image = New<PoseDocumentImage>();
        image->position = PosePair(item, PoseXml::kPosition);
        image->name = PoseText(item, PoseXml::kName);
        image->size = PosePair(item, PoseXml::kSize);
        return image;
    });
    layer->imageKeys = PoseList<PoseDocumentImageKey>(node, PoseXml::kImageKeys, PoseXml::kImageKey, [](const Ref<XmlNode>& item) {
        Ref<PoseDocumentImageKey> key = New<PoseDocumentImageKey>();
        key->imageName = PoseText(item, PoseXml::kImageName);
        key->frame = PoseInt(item, PoseXml::kFrame);
        return key;
    });
    layer->keys = PoseList<PoseKey>(node, PoseXml::kKeys, PoseXml::kKey, ReadPoseKey);
    Ref<System::String> hasImages = PoseText(node, PoseXml::kHasImages);
    layer->hasImages = hasImages && System::String::Equals(hasImages, Str("true"));
    return layer;
}

void AppendEscaped(const Ref<System::Text::StringBuilder>& out, const Ref<System::String>& text)
{
    if (!text)
        return;
    for (int32_t i = 0; i < text->get_Length(); ++i)
    {
        const char16_t c = text->get_Chars(i);
        if (c == u'&')
            out->Append(Str("&amp;"));
        else if (c == u'<')
            out->Append(Str("&lt;"));
        else if (c == u'>')
            out->Append(Str("&gt;"));
        else
            out->Append(c);
    }
}

void AppendOpen(const Ref<System::Text::StringBuilder>& out, const char* name)
{
    out->Append(u'<')->Append(Str(name))->Append(u'>');
}

void AppendClose(const Ref<System::Text::StringBuilder>& out, const char* name)
{
    out->Append(Str("</"))->Append(Str(name))->Append(u'>');
}

void AppendText(const Ref<System::Text::StringBuilder>& out, const char* name, const Ref<System::String>& text)
{
    AppendOpen(out, name);
    AppendEscaped(out, text);
    AppendClose(out, name);
}

void AppendFloat(const Ref<System::Text::StringBuilder>& out, const char* name, float value)
{
    AppendOpen(out, name);
    out->Append(value);
    AppendClose(out, name);
}

void AppendInt(const Ref<System::Text::StringBuilder>& out, const char* name, int32_t value)
{
    AppendOpen(out, name);
    out->Append(value);
    AppendClose(out, name);
}

void AppendPair(const Ref<System::Text::StringBuilder>& out, const char* name, RederEngine::Vector2 value)
{
    AppendOpen(out, name);
    AppendFloat(out, PoseXml::kX, value.x);
    AppendFloat(out, PoseXml::kY, value.y);
    AppendClose(out, name);
}

} // namespace

Ref<PoseDocument> PoseDocumentLoader::LoadFromText(Ref<System::String> text)
{
    if (text->get_Length() > kMaxDocumentLength)
        ThrowNew<System::Xml::XmlException>(Str("The pose document is too long."));
    Ref<System::Xml::XmlDocument> xml = New<System::Xml::XmlDocument>();
    xml->LoadXml(text);
    Ref<System::Xml::XmlElement> root = xml->get_DocumentElement();
    if (!root || !System::String::Equals(root->get_Name(), Str(PoseXml::kRoot)))
        ThrowNew<System::Xml::XmlException>(Str("The root element of a pose document is <poseDocument>."));
    Ref<PoseDocument> document = New<PoseDocument>();
    document->imageSuffix = PoseText(root, PoseXml::kImageSuffix);
    document->firstFrame = PoseInt(root, PoseXml::kFirstFrame);
    document->lastFrame = PoseInt(root, PoseXml::kLastFrame);
    document->referenceWidth = PoseInt(root, PoseXml::kReferenceWidth);
    document->referenceHeight = PoseInt(root, PoseXml::kReferenceHeight);
    document->layers = PoseList<PoseDocumentLayer>(root, PoseXml::kLayers, PoseXml::kLayer, ReadPoseLayer);
    for (int32_t i = 0; i < document->layers->get_Length(); ++i)
        (*document->layers)[i]->document = document;
    return document;
}

Ref<System::String> PoseDocumentLoader::DecodeFileText(const uint8_t* bytes, size_t count)
{
    auto starts = [&](std::initializer_list<uint8_t> mark) {
        return count >= mark.size() && std::equal(mark.begin(), mark.end(), bytes);
    };
    int unit = 0;
    bool bigEndian = false;
    if (starts({0xFF, 0xFE, 0x00, 0x00}))
        unit = 4;
    else if (starts({0x00, 0x00, 0xFE, 0xFF}))
        unit = 4, bigEndian = true;
    else if (starts({0xFF, 0xFE}))
        unit = 2;
    else if (starts({0xFE, 0xFF}))
        unit = 2, bigEndian = true;
    else
    {
        const size_t skip = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
        if (count - skip > static_cast<size_t>(kMaxDocumentLength))
            ThrowNew<System::Xml::XmlException>(Str("The pose document is too long."));
        return System::String::FromUtf8(reinterpret_cast<const char*>(bytes) + skip, static_cast<int32_t>(count - skip));
    }
    if ((count - unit) / unit > static_cast<size_t>(kMaxDocumentLength))
        ThrowNew<System::Xml::XmlException>(Str("The pose document is too long."));
    std::u16string text;
    for (size_t at = unit; at < count; at += unit)
    {
        if (at + unit > count)
        {
            text.push_back(u'\uFFFD'); // a cut final unit
            break;
        }
        uint32_t value = 0;
        for (int i = 0; i < unit; ++i)
            value |= static_cast<uint32_t>(bytes[at + i]) << (8 * (bigEndian ? unit - 1 - i : i));
        if (unit == 2)
            text.push_back(static_cast<char16_t>(value));
        else if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            text.push_back(u'\uFFFD');
        else if (value >= 0x10000)
        {
            text.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        }
        else
            text.push_back(static_cast<char16_t>(value));
    }
    return System::String::FromUtf16(text.data(), static_cast<int32_t>(text.size()));
}

Ref<PoseDocument> PoseDocumentLoader::LoadFromFile(Ref<System::String> path)
{
    Ref<System::Array<uint8_t>> bytes = System::IO::File::ReadAllBytes(path);
    Ref<PoseDocument> document = LoadFromText(DecodeFileText(bytes->begin(), static_cast<size_t>(bytes->get_Length())));
    document->Init(path);
    return document;
}

Ref<System::String> PoseDocumentLoader::ToText(Ref<PoseDocument> document)
{
    Ref<System::Text::StringBuilder> out = New<System::Text::StringBuilder>();
    AppendOpen(out, PoseXml::kRoot);
    AppendText(out, PoseXml::kImageSuffix, document->imageSuffix);
    AppendInt(out, PoseXml::kFirstFrame, document->firstFrame);
    AppendInt(out, PoseXml::kLastFrame, document->lastFrame);
    AppendInt(out, PoseXml::kReferenceWidth, document->referenceWidth);
    AppendInt(out, PoseXml::kReferenceHeight, document->referenceHeight);
    AppendOpen(out, PoseXml::kLayers);
    for (const Ref<PoseDocumentLayer>& layer : *document->layers)
    {
        AppendOpen(out, PoseXml::kLayer);
        AppendText(out, PoseXml::kName, layer->name);
        if (layer->parentName)
            AppendText(out, PoseXml::kParentName, layer->parentName);
        AppendText(out, PoseXml::kHasImages, Str(layer->hasImages ? "true" : "false"));
        AppendPair(out, PoseXml::kPivot, layer->pivot);
        AppendOpen(out, PoseXml::kImages);
        for (int32_t i = 0; layer->images && i < layer->images->get_Length(); ++i)
        {
            Ref<PoseDocumentImage> image = (*layer->images)[i];
            AppendOpen(out, PoseXml::kImage);
            AppendText(out, PoseXml::kName, image->name);
            AppendPair(out, PoseXml::kPosition, image->position);
            AppendPair(out, PoseXml::kSize, image->size);
            AppendClose(out, PoseXml::kImage);
        }
        AppendClose(out, PoseXml::kImages);
        AppendOpen(out, PoseXml::kImageKeys);
        for (int32_t i = 0; layer->imageKeys && i < layer->imageKeys->get_Length(); ++i)
        {
            Ref<PoseDocumentImageKey> key = (*layer->imageKeys)[i];
            AppendOpen(out, PoseXml::kImageKey);
            AppendText(out, PoseXml::kImageName, key->imageName);
            AppendInt(out, PoseXml::kFrame, key->frame);
            AppendClose(out, PoseXml::kImageKey);
        }
        AppendClose(out, PoseXml::kImageKeys);
        AppendOpen(out, PoseXml::kKeys);
        for (int32_t i = 0; layer->keys && i < layer->keys->get_Length(); ++i)
        {
            Ref<PoseKey> key = (*layer->keys)[i];
            AppendOpen(out, PoseXml::kKey);
            AppendFloat(out, PoseXml::kX, key->position.x);
            AppendFloat(out, PoseXml::kY, key->position.y);
            AppendFloat(out, PoseXml::kZ, key->position.z);
            AppendFloat(out, PoseXml::kScaleX, key->scale.x);
            AppendFloat(out, PoseXml::kScaleY, key->scale.y);
            AppendFloat(out, PoseXml::kRotation, key->rotation);
            AppendFloat(out, PoseXml::kSkew, key->skew);
            AppendClose(out, PoseXml::kKey);
        }
        AppendClose(out, PoseXml::kKeys);
        AppendClose(out, PoseXml::kLayer);
    }
    AppendClose(out, PoseXml::kLayers);
    AppendClose(out, PoseXml::kRoot);
    return out->ToString();
}

REDER_CLASS_BEGIN(PoseDocumentLoader, "", "PoseDocumentLoader")
    REDER_METHOD(LoadFromText);
    REDER_METHOD(LoadFromFile);
    REDER_METHOD(ToText);
REDER_CLASS_END()
