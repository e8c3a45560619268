// The GL and WebGL extensions the back end tests, as two process-wide bit sets rebuilt from the
// driver's extension names at every GL-layer start.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum GLExtension : int
{
#define GL_EXTENSION(name) k##name,
#define WEBGL_EXTENSION(name)
#include "engine/gfx/gles/GLExtensionNames.inl"
#undef GL_EXTENSION
#undef WEBGL_EXTENSION
    kGLExtensionCount
};

enum WebGLExtension : int
{
#define GL_EXTENSION(name)
#define WEBGL_EXTENSION(name) k##name,
#include "engine/gfx/gles/GLExtensionNames.inl"
#undef GL_EXTENSION
#undef WEBGL_EXTENSION
    kWebGLExtensionCount
};

static_assert(kGLExtensionCount == 145 && kWebGLExtensionCount == 14);

bool HasGLExtension(GLExtension extension);
bool HasWebGLExtension(WebGLExtension extension);
const char* GetGLExtensionName(GLExtension extension);

// Clears both sets, then sets the bit of every name that matches a known extension exactly
// ("GL_"/"GLX_" names against the GL table, others against the WebGL table).
void ParseExtensionNames(const std::vector<std::string_view>& names);
// Every name preceded by one blank; empty for no names.
std::string JoinExtensionNames(const std::vector<std::string_view>& names);
