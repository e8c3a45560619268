// The text from which reder-shader-pack writes Shader assets. One statement a line; blank lines
// and lines starting with '#' are skipped:
//   shader NAME [id LOCALID]      a new shader; its object's local ID in the written file
//                                 (default: its position, from 1)
//   fallback NAME                 the shader's fallback shader
//   property NAME color|vector X Y Z W
//   property NAME float|range X
//   property NAME texture DEFAULT [DIMENSION]
//   subshader                     a new subshader of the last shader
//   lod N                         the last subshader's level of detail
//   tag NAME VALUE                a tag of the last pass, or of the subshader before its first pass
//   pass [NAME]                   a new pass of the last subshader
//   zwrite|ztest|cull|colmask V   render state of the last pass; [NAME] in place of V reads it
//                                 from that material or global float when the pass is applied
//   blend SRC DST                 its colour and alpha blend factors
//   offset FACTOR UNITS           its depth offset
//   variant [KEYWORD ...]         a new program variant of the last pass, for these keywords
//   glsl                          the variant's GLSL ES 3.00 text follows, up to a line "end":
//                                 one source with "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks,
//                                 stored as written (every line ends with a newline)
//   metal VERTEX FRAGMENT [CHANNEL ...]
//                                 the variant's Metal shading-language text follows, up to a line
//                                 "end": one source holding the vertex and fragment functions of
//                                 those names; vertex channel c is read from [[attribute(c)]]
//                                 (channel 0, the position, when none is listed)
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ShaderPackProperty
{
    std::string name;
    int32_t type = 0;            // the stored property types: 0 colour ... 4 texture
    float values[4] = {};
    std::string defaultTexture;
    int32_t dimension = 2;
};

struct ShaderPackVariant
{
    std::vector<std::string> keywords;
    std::string source;
    // Empty when the variant has no Metal programs.
    std::string metalSource;
    std::string metalVertexEntry, metalFragmentEntry;
    std::vector<uint32_t> metalChannels;
};

struct ShaderPackPass
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> tags;
    // Render state values by name ("zwrite", "ztest", "cull", "colmask", "srcblend", "dstblend",
    // "offsetfactor", "offsetunits"), in order of appearance.
    std::vector<std::pair<std::string, float>> state;
    // Render states read from a property when the pass is applied: (state name, property name).
    std::vector<std::pair<std::string, std::string>> stateProperties;
    std::vector<ShaderPackVariant> variants;
};

struct ShaderPackSubShader
{
    int32_t lod = 0;
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<ShaderPackPass> passes;
};

struct ShaderPackShader
{
    std::string name;
    int64_t localID = 0;
    std::string fallback;
    std::vector<ShaderPackProperty> properties;
    std::vector<ShaderPackSubShader> subShaders;
};

struct ShaderPackDescription
{
    std::vector<ShaderPackShader> shaders;
};

// Adds the statements of the text to the description. A bad line is reported as "line N: ..."
// and skipped; false when any line was bad.
bool ParseShaderPackDescription(std::string_view text, ShaderPackDescription& description, std::vector<std::string>& errors);
