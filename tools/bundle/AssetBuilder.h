// Makes the description's assets: textures decoded from PNG or JPEG files, sprites cut from
// them, materials of the default resources' shaders, text assets, quad meshes. Kinds whose
// classes this build does not register (fonts, audio, video) fail with a message saying so.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/ObjectBuilder.h"

class Object;
namespace TextRendering
{
class Font;
}

// Each asset named in context.assets and listed in objects, in description order. shaders are
// the default resources' by name. False with one "FILE:LINE: ..." message.
bool BuildAssets(const std::vector<BundleAsset>& assets, const std::map<std::string, Object*>& shaders, BuildContext& context,
                 std::vector<Object*>& objects, std::string& error);

// A dynamic font over the file's bytes with its metrics read now, and an empty glyph texture of
// that name that the player fills; the file must be one FreeType opens. Null with a message.
TextRendering::Font* MakeDynamicFont(const std::string& file, const std::string& textureName, std::string& error);
