// File access of the presentation screens: names from data may only reach the file system as
// one plain path component, and pictures decode through the engine's image loader.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Sprite;
}

class ScreenFiles final : public System::Object
{
    REDER_CLASS(ScreenFiles, System::Object);

    // Not empty, and no '/', '\', NUL, "." or "..".
    static bool IsPlainName(const Ref<System::String>& name);
    // True when no component of the path is "." or ".." and it holds no NUL: the path cannot climb
    // out of the folder it names.
    static bool IsSafePath(const Ref<System::String>& path);
    // The folder joined with the name, or null (with a logged error) unless the name is plain.
    static Ref<System::String> InFolder(const Ref<System::String>& folder, const Ref<System::String>& name);
    // A sprite over the whole decoded picture (pivot at the lower-left corner, 100 pixels a unit),
    // or null with a logged error for a missing, unsafe or undecodable file.
    static Ref<RederEngine::Sprite> LoadSprite(const Ref<System::String>& path);
    // The file's text (UTF-8, a byte-order mark dropped), or null with a logged error.
    static Ref<System::String> ReadText(const Ref<System::String>& path);
};
