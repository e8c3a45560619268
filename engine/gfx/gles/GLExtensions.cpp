#include "engine/gfx/gles/GLExtensions.h"

namespace
{
const char* const kGLExtensionNames[] = {
#define GL_EXTENSION(name) #name,
#define WEBGL_EXTENSION(name)
#include "engine/gfx/gles/GLExtensionNames.inl"
#undef GL_EXTENSION
#undef WEBGL_EXTENSION
};
const char* const kWebGLExtensionNames[] = {
#define GL_EXTENSION(name)
#define WEBGL_EXTENSION(name) #name,
#include "engine/gfx/gles/GLExtensionNames.inl"
#undef GL_EXTENSION
#undef WEBGL_EXTENSION
};

uint32_t s_GLExtensionBits[5];
uint32_t s_WebGLExtensionBits[1];

template <size_t N>
int FindExtensionName(const char* const (&table)[N], std::string_view name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == table[i])
            return int(i);
    return -1;
}
} // namespace

bool HasGLExtension(GLExtension extension)
{
    return (s_GLExtensionBits[extension >> 5] >> (extension & 31)) & 1u;
}

bool HasWebGLExtension(WebGLExtension extension)
{
    return (s_WebGLExtensionBits[0] >> extension) & 1u;
}

const char* GetGLExtensionName(GLExtension extension)
{
    return kGLExtensionNames[extension];
}

void ParseExtensionNames(const std::vector<std::string_view>& names)
{
    for (uint32_t& word : s_GLExtensionBits)
        word = 0;
    s_WebGLExtensionBits[0] = 0;
    for (std::string_view name : names)
    {
        if (name.starts_with("GL_") || name.starts_with("GLX_"))
        {
            const int index = FindExtensionName(kGLExtensionNames, name);
            if (index >= 0)
                s_GLExtensionBits[index >> 5] |= 1u << (index & 31);
        }
        else
        {
            const int index = FindExtensionName(kWebGLExtensionNames, name);
            if (index >= 0)
                s_WebGLExtensionBits[0] |= 1u << index;
        }
    }
}

std::string JoinExtensionNames(const std::vector<std::string_view>& names)
{
    std::string text;
    for (std::string_view name : names)
    {
        text += ' ';
        text += name;
    }
    return text;
}
