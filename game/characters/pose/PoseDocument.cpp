#include "game/characters/pose/PoseDocument.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedXml.h"

using System::Xml::XmlNode;
using System::Xml::XmlNodeType;

namespace
{
// A single plain path component.
bool IsPlainFileName(const Ref<System::String>& name)
{
    if (System::String::IsNullOrEmpty(name) || System::String::Equals(name, Str(".")) || System::String::Equals(name, Str("..")))
        return false;
    for (int32_t i = 0; i < name->get_Length(); ++i)
    {
        const char16_t c = name->get_Chars(i);
        if (c == u'/' || c == u'\\' || c == u':' || c == 0)
            return false;
    }
    return true;
}
} // namespace

void PoseDocument::ctor()
{
    layers = System::Array<PoseDocumentLayer>::New(0);
}

void PoseDocument::Init(Ref<System::String> documentPath)
{
    path = documentPath;
    directory = System::IO::Path::GetDirectoryName(documentPath);
    for (int32_t i = 0; i < layers->get_Length(); ++i)
        (*layers)[i]->document = this;
}

Ref<System::String> PoseDocumentLayer::GetFilePath(Ref<System::String> imageName)
{
    Ref<System::String> file = System::String::Concat(imageName, Str(PoseDocument::kImageSeparator), document->imageSuffix);
    if (!IsPlainFileName(imageName) || !IsPlainFileName(file))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("Pose document image name refused (not a plain file name): "), imageName));
        return nullptr;
    }
    return System::IO::Path::Combine(document->directory, file);
}

REDER_CLASS_BEGIN(PoseDocumentImage, "", "PoseDocumentImage")
    REDER_FIELD(position);
    REDER_FIELD(name);
    REDER_FIELD(size);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_name);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseDocumentImageKey, "", "PoseDocumentImageKey")
    REDER_FIELD(imageName);
    REDER_FIELD(frame);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_imageName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseDocumentLayer, "", "PoseDocumentLayer")
    REDER_FIELD(pivot);
    REDER_FIELD(document);
    REDER_FIELD(name);
    REDER_FIELD(parentName);
    REDER_FIELD(images);
    REDER_FIELD(imageKeys);
    REDER_FIELD(keys);
    REDER_FIELD(hasImages);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Name);
    REDER_METHOD(GetFilePath);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseDocument, "", "PoseDocument")
    REDER_FIELD(layers);
    REDER_FIELD(imageSuffix);
    REDER_FIELD(directory);
    REDER_FIELD(path);
    REDER_FIELD(firstFrame);
    REDER_FIELD(lastFrame);
    REDER_FIELD(referenceWidth);
    REDER_FIELD(referenceHeight);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Init);
REDER_CLASS_END()
