// Libraries and pipelines of the stand-in. No Metal shading language compiler exists on Linux: a
// library only scans its source for the entry points (vertex, fragment and kernel functions), a
// [[patch(...)]] attribute in front of one, and the [[attribute(n)]] members of the structure a
// function takes as [[stage_in]]. Unbalanced brackets and a source without any entry point are
// refused as a compiler would.
#include <cctype>
#include <map>
#include "platform/linux/metal/MetalStandInObjects.h"

namespace
{
class StandInFunction final : public MTLFunction
{
public:
    StandInFunction(std::string name, MTLFunctionType type, MTLPatchType patch, std::vector<uint32_t> attributes)
        : m_Name(std::move(name)), m_Type(type), m_Patch(patch), m_Attributes(std::move(attributes))
    {
    }
    const std::string& name() const override { return m_Name; }
    MTLFunctionType functionType() const override { return m_Type; }
    MTLPatchType patchType() const override { return m_Patch; }
    const std::vector<uint32_t>& stageInputAttributes() const override { return m_Attributes; }

private:
    metalstandin::LiveToken m_Live;
    std::string m_Name;
    MTLFunctionType m_Type;
    MTLPatchType m_Patch;
    std::vector<uint32_t> m_Attributes;
};

struct ScannedFunction
{
    MTLFunctionType type;
    MTLPatchType patch;
    std::vector<uint32_t> attributes;
};

class StandInLibrary final : public MTLLibrary
{
public:
    explicit StandInLibrary(std::map<std::string, ScannedFunction> functions) : m_Functions(std::move(functions)) {}
    std::vector<std::string> functionNames() const override
    {
        std::vector<std::string> names;
        for (const auto& [name, function] : m_Functions)
            names.push_back(name);
        return names;
    }
    MTLFunction* newFunctionWithName(const std::string& name) override
    {
        auto found = m_Functions.find(name);
        if (found == m_Functions.end())
            return nullptr;
        return new StandInFunction(name, found->second.type, found->second.patch, found->second.attributes);
    }

private:
    metalstandin::LiveToken m_Live;
    std::map<std::string, ScannedFunction> m_Functions;
};

class StandInPipeline final : public MTLRenderPipelineState
{
    metalstandin::LiveToken m_Live;
};

NSError* NewStandInError(const std::string& description, const std::string& reason)
{
    NSError* error = new NSError();
    error->localizedDescription = description;
    error->localizedFailureReason = reason;
    return error;
}

bool IsMetalIdentifierCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The source as a list of identifiers, numbers and single punctuation characters; comments dropped.
std::vector<std::string> TokenizeMetalSource(const std::string& source)
{
    std::vector<std::string> tokens;
    for (size_t i = 0; i < source.size();)
    {
        const char c = source[i];
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
            ++i;
        else if (source.compare(i, 2, "//") == 0)
            i = source.find('\n', i) == std::string::npos ? source.size() : source.find('\n', i);
        else if (source.compare(i, 2, "/*") == 0)
            i = source.find("*/", i + 2) == std::string::npos ? source.size() : source.find("*/", i + 2) + 2;
        else if (IsMetalIdentifierCharacter(c))
        {
            size_t end = i;
            while (end < source.size() && IsMetalIdentifierCharacter(source[end]))
                ++end;
            tokens.push_back(source.substr(i, end - i));
            i = end;
        }
        else
        {
            tokens.push_back(std::string(1, c));
            ++i;
        }
    }
    return tokens;
}

// The [[attribute(n)]] numbers of each structure's members.
std::map<std::string, std::vector<uint32_t>> ScanStructAttributes(const std::vector<std::string>& tokens)
{
    std::map<std::string, std::vector<uint32_t>> structs;
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
    {
        if (tokens[i] != "struct" || tokens[i + 2] != "{")
            continue;
        std::vector<uint32_t>& attributes = structs[tokens[i + 1]];
        for (size_t j = i + 3; j < tokens.size() && tokens[j] != "}"; ++j)
        {
            if (tokens[j] == "attribute" && j + 2 < tokens.size() && tokens[j + 1] == "(" &&
                std::isdigit(static_cast<unsigned char>(tokens[j + 2][0])) != 0)
                attributes.push_back(uint32_t(std::stoul(tokens[j + 2])));
        }
    }
    return structs;
}
} // namespace

namespace metalstandin
{
MTLLibrary* NewStandInLibrary(const std::string& source, NSError** error)
{
    const std::vector<std::string> tokens = TokenizeMetalSource(source);
    int depth[3] = {};
    for (const std::string& token : tokens)
    {
        const char c = token[0];
        depth[0] += c == '(' ? 1 : (c == ')' ? -1 : 0);
        depth[1] += c == '[' ? 1 : (c == ']' ? -1 : 0);
        depth[2] += c == '{' ? 1 : (c == '}' ? -1 : 0);
        if (depth[0] < 0 || depth[1] < 0 || depth[2] < 0)
            break;
    }
    if (depth[0] != 0 || depth[1] != 0 || depth[2] != 0)
    {
        if (error != nullptr)
            *error = NewStandInError("Compilation failed", "unbalanced brackets");
        return nullptr;
    }
    const std::map<std::string, std::vector<uint32_t>> structs = ScanStructAttributes(tokens);
    std::map<std::string, ScannedFunction> functions;
    int braces = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        braces += tokens[i] == "{" ? 1 : (tokens[i] == "}" ? -1 : 0);
        const std::string& word = tokens[i];
        if (braces != 0 || (word != "vertex" && word != "fragment" && word != "kernel"))
            continue;
        // The function's name is the identifier in front of the first "(".
        size_t open = i + 1;
        while (open < tokens.size() && tokens[open] != "(")
            ++open;
        if (open >= tokens.size() || open < i + 2 || !IsMetalIdentifierCharacter(tokens[open - 1][0]))
            continue;
        ScannedFunction function{word == "vertex" ? MTLFunctionTypeVertex : (word == "fragment" ? MTLFunctionTypeFragment : MTLFunctionTypeKernel),
                                 MTLPatchTypeNone, {}};
        // [[patch(quad, n)]] or [[patch(triangle, n)]] right before the qualifier.
        if (i >= 4 && tokens[i - 1] == "]" && tokens[i - 2] == "]")
        {
            for (size_t j = i - 2; j > 0 && tokens[j] != "[" ; --j)
            {
                if (tokens[j] == "patch" && j + 2 < i)
                    function.patch = tokens[j + 2] == "quad" ? MTLPatchTypeQuad : MTLPatchTypeTriangle;
            }
        }
        // A parameter "Type name [[stage_in]]" names the structure of the stage inputs.
        int parentheses = 0;
        for (size_t j = open; j < tokens.size(); ++j)
        {
            parentheses += tokens[j] == "(" ? 1 : (tokens[j] == ")" ? -1 : 0);
            if (parentheses == 0)
                break;
            if (tokens[j] == "stage_in" && j >= 4)
            {
                auto found = structs.find(tokens[j - 4]);
                if (found != structs.end())
                    function.attributes = found->second;
            }
        }
        functions[tokens[open - 1]] = function;
    }
    if (functions.empty())
    {
        if (error != nullptr)
            *error = NewStandInError("Compilation failed", "no vertex, fragment or kernel function");
        return nullptr;
    }
    return new StandInLibrary(std::move(functions));
}

MTLRenderPipelineState* NewStandInPipeline(const MTLRenderPipelineDescriptor& descriptor, NSError** error)
{
    const char* problem = nullptr;
    if (descriptor.vertexFunction == nullptr || descriptor.vertexFunction->functionType() != MTLFunctionTypeVertex)
        problem = "vertex function is missing or not a vertex function";
    else if (descriptor.fragmentFunction != nullptr && descriptor.fragmentFunction->functionType() != MTLFunctionTypeFragment)
        problem = "fragment function is not a fragment function";
    else if (descriptor.sampleCount == 0 || descriptor.sampleCount > 8)
        problem = "sample count is not supported";
    if (problem != nullptr)
    {
        if (error != nullptr)
            *error = NewStandInError("Pipeline creation failed", problem);
        return nullptr;
    }
    StandInPipeline* pipeline = new StandInPipeline();
    for (int i = 0; i < 8; ++i)
        pipeline->colorPixelFormats[i] = descriptor.colorPixelFormats[i];
    pipeline->depthPixelFormat = descriptor.depthAttachmentPixelFormat;
    pipeline->sampleCount = descriptor.sampleCount;
    pipeline->setLabel(descriptor.label);
    return pipeline;
}
} // namespace metalstandin
