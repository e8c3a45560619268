// Makes the description's assets: textures decoded from PNG or JPEG files, sprites cut from
// them, materials of the default resources' shaders, text assets, quad meshes. Kinds whose
// classes this build does not register (fonts, audio, video) fail with a message saying so.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"
#include "engine/core/math/Color.h"
#include "tools/bundle/ObjectBuilder.h"

class Material;
class Object;
namespace TextRendering
{
class Font;
}

// Each asset named in context.assets and listed in objects, in description order. shaders are
// the default resources' by name. False with one "FILE:LINE: ..." message.
bool BuildAssets(const std::vector<BundleAsset>& assets, const std::map<std::string, Object*>& shaders, BuildContext& context,
                 std::vector<Object*>& objects, std::string& error);

// The pixels of a PNG or JPEG file, bottom row first as textures hold them. False with a message
// for a file that cannot be read or decoded.
bool DecodeImageFile(const std::string& file, std::vector<ColorRGBA32>& pixels, int& width, int& height, std::string& error);

// A fresh material of the default resources' shader with every stored property; null with a
// message when the shader is not there.
Material* MakeShaderMaterial(const std::string& shaderName, const std::map<std::string, Object*>& shaders, std::string& error);

// A dynamic font over the file's bytes with its metrics read now, and an empty glyph texture of
// that name that the player fills; the file must be one FreeType opens. Null with a message.
TextRendering::Font* MakeDynamicFont(const std::string& file, const std::string& textureName, std::string& error);
