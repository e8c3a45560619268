#include "game/characters/pose/PoseDocument.h"
#include <filesystem>
#include <system_error>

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
    // The full name of the folder, also for a path given relative to the working folder.
    const std::filesystem::path folder = std::filesystem::path(documentPath->ToUtf8()).parent_path();
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(folder, failed);
    directory = Str((failed ? folder : full).lexically_normal().string().c_str());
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
