// Turning the five stage texts of a GLSL program into one linked GL program: the texts are
// patched for the context (defines behind the leading directives, the context's "#version",
// the forced high-precision branch after a failed link), compiled, given the engine's attribute
// locations and linked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ApiGLESImpl;

// Empty texts are absent stages.
struct GlslStageTexts
{
    std::string_view vertex, fragment, geometry, hull, domain;
};

enum GlslBuildResult : int32_t
{
    kGlslBuildLinked = 0,
    kGlslBuildCompileFailed = 1,
    kGlslBuildLinkFailed = 2,
    kGlslBuildStageUnsupported = 3,
};

// Cuts a program's combined text into its stages (index 1 vertex, 2 fragment, 3 geometry, 4 hull,
// 5 domain; 0 stays empty): the inside of each "#ifdef <STAGE>" block up to its matching
// "#endif", after the text outside all blocks, trimmed of blanks.
void CutGlslStages(std::string_view source, std::string (&texts)[6]);

// Length of the text's leading run of blanks, directive lines, line comments and block comments.
size_t SplitPreamble(std::string_view text);
// The line (with its newline) inserted after the leading directives, before the first declaration.
std::string InsertDefineAfterPreamble(std::string_view text, std::string_view line);
// Puts the context's version digits into the first "#version" line unless it declares 100.
void PatchGlslVersion(std::string& text, int major, int minor);
// Binds locations 0, 1, ... to the engine attribute names the text mentions, in table order,
// and sets one mask bit per channel; false when they exceed the context's attribute count.
bool BindVertexAttributeLocations(ApiGLESImpl& api, std::string_view vertex, uint32_t program, uint32_t& channelMask);

// program is 0 unless linked.
GlslBuildResult CompileAndLinkGlslProgram(ApiGLESImpl& api, uint32_t& program, const GlslStageTexts& texts, uint32_t& channelMask, bool precisionRetry);
// A failed link is tried again with the high-precision branch forced when the context lacks
// high-precision fragment floats.
bool CreateGlslProgram(ApiGLESImpl& api, uint32_t& program, const GlslStageTexts& texts, uint32_t& channelMask);
