#include "engine/gfx/gles/GlslCompilerGLES.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
struct GlslAttributeName
{
    const char* name;
    uint32_t channel;
};
constexpr GlslAttributeName kGlslAttributeNames[30] = {
    {"_glesVertex", 0}, {"in_POSITION0", 0}, {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1}, {"in_NORMAL0", 1}, {"_glesTANGENT", 2}, {"in_TANGENT0", 2},
    {"_glesColor", 3}, {"in_COLOR0", 3},
    {"_glesMultiTexCoord0", 4}, {"in_TEXCOORD0", 4}, {"_glesMultiTexCoord1", 5}, {"in_TEXCOORD1", 5},
    {"_glesMultiTexCoord2", 6}, {"in_TEXCOORD2", 6}, {"_glesMultiTexCoord3", 7}, {"in_TEXCOORD3", 7},
    {"_glesMultiTexCoord4", 8}, {"in_TEXCOORD4", 8}, {"_glesMultiTexCoord5", 9}, {"in_TEXCOORD5", 9},
    {"_glesMultiTexCoord6", 10}, {"in_TEXCOORD6", 10}, {"_glesMultiTexCoord7", 11}, {"in_TEXCOORD7", 11},
    {"_glesBLENDWEIGHT", 12}, {"in_BLENDWEIGHT0", 12}, {"_glesBLENDINDICES", 13}, {"in_BLENDINDICES0", 13},
};

constexpr std::string_view kFragmentPrecisionHigh = "#ifdef GL_FRAGMENT_PRECISION_HIGH";
constexpr std::string_view kDynamicIndexOff = "#define REDER_DYNAMIC_INDEX_ES2 0";

bool IsGlslBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsGlslLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Position after the block comment that starts at i; an unterminated one runs to the end.
size_t SkipGlslBlockComment(std::string_view text, size_t i)
{
    const size_t end = text.find("*/", i + 2);
    return end == std::string_view::npos ? text.size() : end + 2;
}

void ApplyContextVersion(std::string& text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (gles.patchGLSLVersion)
        PatchGlslVersion(text, gles.glMajorVersion, gles.glMinorVersion);
}

uint32_t PatchAndCompileFragmentShader(ApiGLESImpl& api, std::string_view fragment, bool precisionRetry)
{
    std::string text(fragment);
    ApplyContextVersion(text);
    if (precisionRetry)
    {
        const size_t at = text.find(kFragmentPrecisionHigh);
        if (at != std::string::npos)
            text.replace(at, kFragmentPrecisionHigh.size(), std::string("#if 1") + std::string(kFragmentPrecisionHigh.size() - 5, ' '));
    }
    if (GetGraphicsCapsGLES().hasDynamicIndexing)
    {
        const size_t at = text.find(kDynamicIndexOff);
        if (at != std::string::npos)
            text[at + kDynamicIndexOff.size() - 1] = '1';
    }
    return api.CompileShader(kShaderStageFragmentGLES, text.c_str());
}

uint32_t PatchAndCompileVertexShader(ApiGLESImpl& api, std::string_view vertex)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (!gles.hasVertexTextures && (vertex.find("texture2D") != std::string_view::npos || vertex.find("tex2D") != std::string_view::npos))
    {
        // Without the vertex stage the link below fails and reports the program.
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return 0;
    }
    std::string text(vertex);
    ApplyContextVersion(text);
    if (!gles.hasVertexTextures && gles.vendorNVIDIA)
    {
        // These drivers refuse the external-image extension line in a vertex stage.
        const size_t use = text.find("GL_OES_EGL_image_external");
        const size_t line = use == std::string::npos ? use : text.rfind("#extension", use);
        if (line != std::string::npos)
        {
            const size_t end = text.find('\n', line);
            text.erase(line, end == std::string::npos ? std::string::npos : end - line);
        }
    }
    return api.CompileShader(kShaderStageVertexGLES, text.c_str());
}
constexpr std::string_view kGlslTrimmed = " \n\t";

std::string TrimGlsl(const std::string& text)
{
    const size_t first = text.find_first_not_of(kGlslTrimmed);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kGlslTrimmed) - first + 1);
}

} // namespace

void CutGlslStages(std::string_view source, std::string (&texts)[6])
{
    std::string remainder(source);
    const std::string_view names[6] = {{}, "VERTEX", "FRAGMENT", "GEOMETRY", "HULL", "DOMAIN"};
    for (int stage = 1; stage < 6; ++stage)
    {
        core::string outside;
        texts[stage] = std::string_view(ExtractIfdefBlocks(names[stage], remainder, &outside));
        remainder = std::string_view(outside);
    }
    // What is outside every block is common to all stages; stages of two characters or less
    // are blanks left by empty blocks.
    for (int stage = 1; stage < 6; ++stage)
    {
        if (texts[stage].size() > 2)
            texts[stage] = remainder + texts[stage];
        texts[stage] = TrimGlsl(texts[stage]);
    }
}

size_t SplitPreamble(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        if (IsGlslBlank(text[i]))
            ++i;
        else if (text.substr(i, 2) == "/*")
            i = SkipGlslBlockComment(text, i);
        else if (text.substr(i, 2) == "//")
        {
            while (i < n && !IsGlslLineEnd(text[i]))
                ++i;
        }
        else if (text[i] == '#')
        {
            // A block comment inside a directive line ends the line's skip: the walk goes on
            // behind the comment as at the start of a line.
            while (i < n && !IsGlslLineEnd(text[i]))
            {
                if (text.substr(i, 2) == "/*")
                {
                    i = SkipGlslBlockComment(text, i);
                    break;
                }
                ++i;
            }
        }
        else
            break;
    }
    return i;
}

std::string InsertDefineAfterPreamble(std::string_view text, std::string_view line)
{
    const size_t head = SplitPreamble(text);
    std::string result;
    result.reserve(text.size() + line.size());
    result.append(text.substr(0, head)).append(line).append(text.substr(head));
    return result;
}

void PatchGlslVersion(std::string& text, int major, int minor)
{
    constexpr std::string_view kVersion = "#version ";
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1))
    {
        if (text.compare(at, kVersion.size(), kVersion) != 0)
            continue;
        const size_t digits = at + kVersion.size();
        if (text.compare(digits, 3, "100") == 0 || digits + 2 > text.size())
            return;
        text[digits] = char('0' + major);
        text[digits + 1] = char('0' + minor);
        return;
    }
}

bool BindVertexAttributeLocations(ApiGLESImpl& api, std::string_view vertex, uint32_t program, uint32_t& channelMask)
{
    const int32_t maxAttributes = GetGraphicsCapsGLES().maxVertexAttribs;
    uint32_t mask = 0;
    GLuint location = 0;
    for (const GlslAttributeName& attribute : kGlslAttributeNames)
    {
        if (vertex.find(attribute.name) == std::string_view::npos)
            continue;
        if (int32_t(location) >= maxAttributes)
        {
            ErrorString(FormatString("Shader uses too many vertex attributes for this platform (max is %i)", maxAttributes).c_str());
            return false;
        }
        api.gl.glBindAttribLocation(program, location, attribute.name);
        mask |= 1u << attribute.channel;
        ++location;
    }
    channelMask = mask;
    return true;
}

GlslBuildResult CompileAndLinkGlslProgram(ApiGLESImpl& api, uint32_t& program, const GlslStageTexts& texts, uint32_t& channelMask, bool precisionRetry)
{
    program = 0;
    const uint32_t features = GetGraphicsCaps().shaderCaps;
    if ((!texts.geometry.empty() && (features & kFeatureGeometry) == 0) ||
        ((!texts.hull.empty() || !texts.domain.empty()) && (features & kFeatureTessellation) == 0))
        return kGlslBuildStageUnsupported;

    uint32_t vertex = texts.vertex.empty() ? 0 : PatchAndCompileVertexShader(api, texts.vertex);
    uint32_t fragment = texts.fragment.empty() ? 0 : PatchAndCompileFragmentShader(api, texts.fragment, precisionRetry);
    uint32_t geometry = texts.geometry.empty() ? 0 : api.CompileShader(kShaderStageGeometryGLES, std::string(texts.geometry).c_str());
    uint32_t hull = texts.hull.empty() ? 0 : api.CompileShader(kShaderStageHullGLES, std::string(texts.hull).c_str());
    uint32_t domain = texts.domain.empty() ? 0 : api.CompileShader(kShaderStageDomainGLES, std::string(texts.domain).c_str());

    // Every stage is checked, so each failing stage prints its own log.
    bool compiled = true;
    for (uint32_t* shader : {&vertex, &fragment, &geometry, &hull, &domain})
        if (*shader != 0 && !api.CheckShader(*shader))
            compiled = false;
    GlslBuildResult result = kGlslBuildCompileFailed;
    if (compiled)
    {
        uint32_t linked = api.CreateProgram(vertex, hull, domain, geometry, fragment);
        BindVertexAttributeLocations(api, texts.vertex, linked, channelMask);
        api.LinkProgram(linked);
        api.DetachShaders(linked, vertex, hull, domain, geometry, fragment);
        if (api.CheckProgram(linked))
        {
            program = linked;
            result = kGlslBuildLinked;
        }
        else
            result = kGlslBuildLinkFailed;
    }
    for (uint32_t* shader : {&vertex, &fragment, &geometry, &hull, &domain})
        api.DeleteShader(*shader);
    return result;
}

bool CreateGlslProgram(ApiGLESImpl& api, uint32_t& program, const GlslStageTexts& texts, uint32_t& channelMask)
{
    const GlslBuildResult result = CompileAndLinkGlslProgram(api, program, texts, channelMask, false);
    if (result != kGlslBuildLinkFailed)
        return result == kGlslBuildLinked;
    if (GetGraphicsCapsGLES().hasFragmentHighp)
        return false;
    return CompileAndLinkGlslProgram(api, program, texts, channelMask, true) == kGlslBuildLinked;
}
