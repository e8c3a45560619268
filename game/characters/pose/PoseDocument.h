// The pose interchange document: the exported layers of a cut-out animation with their per-frame
// keys, image definitions and image keys. Read with the runtime's own XML reader (no document
// types, no entities, nesting and length capped) and written by the same class, so that the
// element names live in one place:
//
//   <poseDocument>
//     <imageSuffix>png</imageSuffix> <firstFrame>0</firstFrame> <lastFrame>3</lastFrame>
//     <referenceWidth>1</referenceWidth> <referenceHeight>1</referenceHeight>
//     <layers>
//       <layer>
//         <name>arm</name> <parentName>body</parentName> <hasImages>true</hasImages>
//         <pivot><x>0</x><y>0</y></pivot>
//         <images><image><name>arm</name><position><x>8</x><y>4</y></position>
//                        <size><x>16</x><y>8</y></size></image></images>
//         <imageKeys><imageKey><imageName>arm</imageName><frame>0</frame></imageKey></imageKeys>
//         <keys><key><x>0</x><y>0</y><z>0</z><scaleX>1</scaleX><scaleY>1</scaleY>
//                    <rotation>0</rotation><skew>0</skew></key></keys>
//       </layer>
//     </layers>
//   </poseDocument>
//
// Missing elements keep their defaults; numbers use the invariant culture.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/characters/pose/PoseKey.h"

class PoseDocument;

class PoseDocumentImage final : public System::Object
{
    REDER_CLASS(PoseDocumentImage, System::Object);
    void ctor() {}
    Ref<System::String> get_name() { return name; }

    RederEngine::Vector2 position; // pixels
    Ref<System::String> name;
    RederEngine::Vector2 size; // pixels
};

class PoseDocumentImageKey final : public System::Object
{
    REDER_CLASS(PoseDocumentImageKey, System::Object);
    void ctor() {}
    Ref<System::String> get_imageName() { return imageName; }

    Ref<System::String> imageName; // empty: no image
    int32_t frame;                 // absolute frame number
};

class PoseDocumentLayer final : public System::Object
{
    REDER_CLASS(PoseDocumentLayer, System::Object);
    void ctor() {}
    Ref<System::String> get_Name() { return name; }
    // The image file beside the document: a plain name only (no folders, no "..", not absolute);
    // any other name is refused with a logged error and answers null.
    Ref<System::String> GetFilePath(Ref<System::String> imageName);

    RederEngine::Vector2 pivot;
    Ref<PoseDocument> document;
    Ref<System::String> name;
    Ref<System::String> parentName;
    Ref<System::Array<PoseDocumentImage>> images;
    Ref<System::Array<PoseDocumentImageKey>> imageKeys;
    Ref<System::Array<PoseKey>> keys;
    bool hasImages;
};

class PoseDocument final : public System::Object
{
    REDER_CLASS(PoseDocument, System::Object);
    static constexpr const char* kImageSeparator = ".";

    void ctor();
    // Remembers where the document lives and links every layer back to it.
    void Init(Ref<System::String> documentPath);

    Ref<System::Array<PoseDocumentLayer>> layers;
    Ref<System::String> imageSuffix;
    Ref<System::String> directory;
    Ref<System::String> path;
    int32_t firstFrame;
    int32_t lastFrame;
    int32_t referenceWidth;
    int32_t referenceHeight;
};
