// Libraries and pipelines of the stand-in. No Metal shading language compiler exists on Linux: a
// library only scans its source for the entry points (vertex, fragment and kernel functions), a
// [[patch(...)]] attribute in front of one, and the [[attribute(n)]] members (with their types) of
// the structure a function takes as [[stage_in]]. Unbalanced brackets and a source without any entry point are
// refused as a compiler would.
#include <cctype>
#include <charconv>
#include <map>
#include "platform/linux/metal/MetalStandInObjects.h"

namespace
{
class StandInFunction final : public MTLFunction
{
public:
    StandInFunction(std::string name, MTLFunctionType type, MTLPatchType patch, int64_t controlPoints, std::vector<MTLAttribute> attributes)
        : m_Name(std::move(name)), m_Type(type), m_Patch(patch), m_ControlPoints(controlPoints), m_Attributes(std::move(attributes))
    {
    }
    const std::string& name() const override { return m_Name; }
    MTLFunctionType functionType() const override { return m_Type; }
    MTLPatchType patchType() const override { return m_Patch; }
    int64_t patchControlPointCount() const override { return m_ControlPoints; }
    const std::vector<MTLAttribute>& stageInputAttributes() const override { return m_Attributes; }
    const std::vector<MTLAttribute>& vertexAttributes() const override { return m_Attributes; }

private:
    metalstandin::LiveToken m_Live;
    std::string m_Name;
    MTLFunctionType m_Type;
    MTLPatchType m_Patch;
    int64_t m_ControlPoints;
    std::vector<MTLAttribute> m_Attributes;
};

struct ScannedFunction
{
    MTLFunctionType type;
    MTLPatchType patch;
    int64_t controlPoints;
    std::vector<MTLAttribute> attributes;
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
        const ScannedFunction& function = found->second;
        return new StandInFunction(name, function.type, function.patch, function.controlPoints, function.attributes);
    }

private:
    metalstandin::LiveToken m_Live;
    std::map<std::string, ScannedFunction> m_Functions;
};

class StandInPipeline final : public MTLRenderPipelineState
{
public:
    explicit StandInPipeline(const MTLRenderPipelineDescriptor& from) : m_Vertex(from.vertexFunction), m_Fragment(from.fragmentFunction)
    {
        descriptor = from;
    }

private:
    metalstandin::LiveToken m_Live;
    MetalRef<MTLFunction> m_Vertex, m_Fragment;
};

class StandInComputePipeline final : public MTLComputePipelineState
{
public:
    explicit StandInComputePipeline(uint64_t maxThreads) : m_MaxThreads(maxThreads) {}
    uint64_t maxTotalThreadsPerThreadgroup() const override { return m_MaxThreads; }

private:
    metalstandin::LiveToken m_Live;
    uint64_t m_MaxThreads;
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

// MTLDataType of a vector or scalar type name; 0 for any other.
uint32_t MetalStandInDataType(const std::string& type)
{
    static const std::map<std::string, uint32_t> kBases = {{"float", 3}, {"half", 16}, {"int", 29}, {"uint", 33},
                                                            {"short", 37}, {"ushort", 41}, {"char", 45}, {"uchar", 49}};
    size_t digits = type.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(type[digits - 1])) != 0)
        --digits;
    const auto base = kBases.find(type.substr(0, digits));
    if (base == kBases.end() || type.size() - digits > 1)
        return 0;
    const int components = digits == type.size() ? 1 : type[digits] - '0';
    return components >= 1 && components <= 4 ? base->second + uint32_t(components - 1) : 0;
}

// A structure's [[attribute(n)]] members and the structures it holds as patch_control_point<...>.
struct ScannedStruct
{
    std::vector<MTLAttribute> attributes;
    std::vector<std::string> controlPoints;
};

// The leading decimal digits of a token; false when they do not fit the type.
template <typename Number>
bool ParseMetalNumber(const std::string& token, Number& value)
{
    return std::from_chars(token.data(), token.data() + token.size(), value).ec == std::errc();
}

// `badIndex` receives the first attribute index too large to be one.
std::map<std::string, ScannedStruct> ScanStructAttributes(const std::vector<std::string>& tokens, std::string& badIndex)
{
    std::map<std::string, ScannedStruct> structs;
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
    {
        if (tokens[i] != "struct" || tokens[i + 2] != "{")
            continue;
        ScannedStruct& scanned = structs[tokens[i + 1]];
        for (size_t j = i + 3; j < tokens.size() && tokens[j] != "}"; ++j)
        {
            // "type name [[attribute(n)]]": the type is four tokens before "attribute".
            if (tokens[j] == "attribute" && j + 2 < tokens.size() && tokens[j + 1] == "(" &&
                std::isdigit(static_cast<unsigned char>(tokens[j + 2][0])) != 0)
            {
                uint32_t index = 0;
                if (!ParseMetalNumber(tokens[j + 2], index))
                {
                    badIndex = tokens[j + 2];
                    return structs;
                }
                scanned.attributes.push_back({index, j >= 4 ? MetalStandInDataType(tokens[j - 4]) : 0, false, false});
            }
            if (tokens[j] == "patch_control_point" && j + 3 < tokens.size() && tokens[j + 1] == "<")
                scanned.controlPoints.push_back(tokens[j + 2]);
        }
    }
    return structs;
}

// The stage inputs of a function whose [[stage_in]] parameter starts at `type`.
std::vector<MTLAttribute> StageInputsStandIn(const std::map<std::string, ScannedStruct>& structs, const std::vector<std::string>& tokens,
                                             size_t stageIn, bool patch)
{
    std::vector<MTLAttribute> attributes;
    auto add = [&](const std::string& name, bool patchData, bool controlPoint) {
        const auto found = structs.find(name);
        if (found == structs.end())
            return;
        for (MTLAttribute attribute : found->second.attributes)
        {
            attribute.isPatchData = patchData;
            attribute.isPatchControlPointData = controlPoint;
            attributes.push_back(attribute);
        }
        if (!controlPoint)
        {
            for (const std::string& points : found->second.controlPoints)
            {
                const auto inner = structs.find(points);
                if (inner == structs.end())
                    continue;
                for (MTLAttribute attribute : inner->second.attributes)
                {
                    attribute.isPatchControlPointData = patch;
                    attributes.push_back(attribute);
                }
            }
        }
    };
    // "patch_control_point<T> name [[stage_in]]" or "T name [[stage_in]]".
    if (stageIn >= 7 && tokens[stageIn - 4] == ">" && tokens[stageIn - 7] == "patch_control_point")
        add(tokens[stageIn - 5], false, patch);
    else if (stageIn >= 4)
        add(tokens[stageIn - 4], patch, false);
    return attributes;
}
} // namespace

namespace metalstandin
{
MTLLibrary* NewStandInLibrary(const std::string& source, const MTLCompileOptions& options, NSError** error)
{
    RecordLibraryCompile(source, options);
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
    std::string badNumber;
    const std::map<std::string, ScannedStruct> structs = ScanStructAttributes(tokens, badNumber);
    if (!badNumber.empty())
    {
        if (error != nullptr)
            *error = NewStandInError("Compilation failed", "attribute index " + badNumber + " is out of range");
        return nullptr;
    }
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
                                 MTLPatchTypeNone, 0, {}};
        // [[patch(quad, n)]] or [[patch(triangle, n)]] right before the qualifier.
        if (i >= 4 && tokens[i - 1] == "]" && tokens[i - 2] == "]")
        {
            for (size_t j = i - 2; j > 0 && tokens[j] != "[" ; --j)
            {
                if (tokens[j] == "patch" && j + 2 < i)
                    function.patch = tokens[j + 2] == "quad" ? MTLPatchTypeQuad : MTLPatchTypeTriangle;
                if (tokens[j] == "patch" && j + 4 < i && tokens[j + 3] == "," && std::isdigit(static_cast<unsigned char>(tokens[j + 4][0])) != 0 &&
                    !ParseMetalNumber(tokens[j + 4], function.controlPoints))
                    badNumber = tokens[j + 4];
            }
        }
        // A parameter "Type name [[stage_in]]" names the structure of the stage inputs.
        int parentheses = 0;
        for (size_t j = open; j < tokens.size(); ++j)
        {
            parentheses += tokens[j] == "(" ? 1 : (tokens[j] == ")" ? -1 : 0);
            if (parentheses == 0)
                break;
            if (tokens[j] == "stage_in")
                function.attributes = StageInputsStandIn(structs, tokens, j, function.patch != MTLPatchTypeNone);
        }
        functions[tokens[open - 1]] = function;
    }
    if (!badNumber.empty())
    {
        if (error != nullptr)
            *error = NewStandInError("Compilation failed", "patch control point count " + badNumber + " is out of range");
        return nullptr;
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
    else if (descriptor.maxTessellationFactor > 16)
        problem = "maximum tessellation factor is above 16";
    for (int i = 0; i < 8 && problem == nullptr; ++i)
    {
        const MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        if (attachment.blendingEnabled && (attachment.rgbBlendOperation > 4 || attachment.alphaBlendOperation > 4))
            problem = "blend operation is not valid";
    }
    if (problem != nullptr)
    {
        if (error != nullptr)
            *error = NewStandInError("Pipeline creation failed", problem);
        return nullptr;
    }
    StandInPipeline* pipeline = new StandInPipeline(descriptor);
    for (int i = 0; i < 8; ++i)
        pipeline->colorPixelFormats[i] = descriptor.colorAttachments[i].pixelFormat;
    pipeline->depthPixelFormat = descriptor.depthAttachmentPixelFormat;
    pipeline->sampleCount = descriptor.sampleCount;
    pipeline->setLabel(descriptor.label);
    return pipeline;
}
MTLComputePipelineState* NewStandInComputePipeline(MTLFunction* function, uint64_t maxThreads, NSError** error)
{
    if (function == nullptr || function->functionType() != MTLFunctionTypeKernel)
    {
        if (error != nullptr)
            *error = NewStandInError("Compute pipeline creation failed", "the function is no kernel function");
        return nullptr;
    }
    return new StandInComputePipeline(maxThreads);
}

MTLComputePipelineState* NewStandInComputePipeline(const MTLComputePipelineDescriptor& descriptor, uint64_t maxThreads, NSError** error)
{
    RecordComputePipelineDescriptor(descriptor);
    MTLFunction* kernel = descriptor.computeFunction;
    if (kernel != nullptr && kernel->functionType() == MTLFunctionTypeKernel && !kernel->stageInputAttributes().empty())
    {
        const MTLStageInputOutputDescriptor& stageIn = descriptor.stageInputDescriptor;
        for (const MTLAttribute& input : kernel->stageInputAttributes())
        {
            const bool described = descriptor.hasStageInputDescriptor && input.attributeIndex < 31 && stageIn.attributes[input.attributeIndex].format != 0 &&
                                   stageIn.attributes[input.attributeIndex].bufferIndex < 31 &&
                                   stageIn.layouts[stageIn.attributes[input.attributeIndex].bufferIndex].stride != 0;
            if (!described)
            {
                if (error != nullptr)
                    *error = NewStandInError("Compute pipeline creation failed", "a stage input attribute has no format or buffer layout");
                return nullptr;
            }
        }
    }
    MTLComputePipelineState* pipeline = NewStandInComputePipeline(kernel, maxThreads, error);
    if (pipeline != nullptr)
        pipeline->setLabel(descriptor.label);
    return pipeline;
}
} // namespace metalstandin
