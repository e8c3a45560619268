#include "tools/shaders/ShaderPackDescription.h"
#include <cstdlib>
#include <sstream>

namespace
{
std::vector<std::string> SplitShaderPackWords(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool ParseShaderPackNumber(const std::string& text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// The text after the first word, trimmed: names may hold spaces.
std::string ShaderPackRest(const std::string& line, const std::string& keyword)
{
    size_t start = line.find(keyword) + keyword.size();
    size_t first = line.find_first_not_of(" \t", start);
    size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

const char* ParseShaderPackLine(const std::string& line, const std::vector<std::string>& words, ShaderPackDescription& description)
{
    const std::string& keyword = words[0];
    if (keyword == "shader")
    {
        ShaderPackShader& shader = description.shaders.emplace_back();
        shader.localID = int64_t(description.shaders.size());
        std::string rest = ShaderPackRest(line, keyword);
        size_t id = rest.rfind(" id ");
        if (id != std::string::npos)
        {
            char* end = nullptr;
            std::string number = rest.substr(id + 4);
            shader.localID = std::strtoll(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || shader.localID <= 0)
                return "the id must be a positive integer";
            rest = rest.substr(0, id);
        }
        if (rest.empty())
            return "a shader needs a name";
        shader.name = rest;
        return nullptr;
    }
    if (description.shaders.empty())
        return "expected \"shader NAME\" first";
    ShaderPackShader& shader = description.shaders.back();
    if (keyword == "fallback")
    {
        shader.fallback = ShaderPackRest(line, keyword);
        return nullptr;
    }
    if (keyword == "property")
    {
        if (words.size() < 3)
            return "expected \"property NAME TYPE VALUES\"";
        ShaderPackProperty property;
        property.name = words[1];
        const std::string& type = words[2];
        size_t valueCount = 0;
        if (type == "color" || type == "vector")
        {
            property.type = type == "color" ? 0 : 1;
            valueCount = 4;
        }
        else if (type == "float" || type == "range")
        {
            property.type = type == "float" ? 2 : 3;
            valueCount = 1;
        }
        else if (type == "texture")
        {
            property.type = 4;
            if (words.size() < 4 || words.size() > 5)
                return "expected \"property NAME texture DEFAULT [DIMENSION]\"";
            property.defaultTexture = words[3];
            float dimension = 2;
            if (words.size() == 5 && !ParseShaderPackNumber(words[4], dimension))
                return "the dimension must be a number";
            property.dimension = int32_t(dimension);
            shader.properties.push_back(property);
            return nullptr;
        }
        else
            return "the property type must be color, vector, float, range or texture";
        if (words.size() != 3 + valueCount)
            return "wrong number of values for the property type";
        for (size_t i = 0; i < valueCount; ++i)
        {
            if (!ParseShaderPackNumber(words[3 + i], property.values[i]))
                return "property values must be numbers";
        }
        shader.properties.push_back(property);
        return nullptr;
    }
    if (keyword == "subshader")
    {
        shader.subShaders.emplace_back();
        return nullptr;
    }
    if (shader.subShaders.empty())
        return "expected \"subshader\" first";
    ShaderPackSubShader& subShader = shader.subShaders.back();
    if (keyword == "lod")
    {
        float lod = 0;
        if (words.size() != 2 || !ParseShaderPackNumber(words[1], lod))
            return "expected \"lod N\"";
        subShader.lod = int32_t(lod);
        return nullptr;
    }
    if (keyword == "tag")
    {
        if (words.size() != 3)
            return "expected \"tag NAME VALUE\"";
        auto& tags = subShader.passes.empty() ? subShader.tags : subShader.passes.back().tags;
        tags.emplace_back(words[1], words[2]);
        return nullptr;
    }
    if (keyword == "pass")
    {
        subShader.passes.emplace_back().name = ShaderPackRest(line, keyword);
        return nullptr;
    }
    if (subShader.passes.empty())
        return "expected \"pass\" first";
    ShaderPackPass& pass = subShader.passes.back();
    if (keyword == "zwrite" || keyword == "ztest" || keyword == "cull" || keyword == "colmask")
    {
        float value = 0;
        if (words.size() == 2 && words[1].size() > 2 && words[1].front() == '[' && words[1].back() == ']')
        {
            pass.stateProperties.emplace_back(keyword, words[1].substr(1, words[1].size() - 2));
            return nullptr;
        }
        if (words.size() != 2 || !ParseShaderPackNumber(words[1], value))
            return "expected one number or [PROPERTY]";
        pass.state.emplace_back(keyword, value);
        return nullptr;
    }
    if (keyword == "blend" || keyword == "offset")
    {
        float first = 0, second = 0;
        if (words.size() != 3 || !ParseShaderPackNumber(words[1], first) || !ParseShaderPackNumber(words[2], second))
            return "expected two numbers";
        pass.state.emplace_back(keyword == "blend" ? "srcblend" : "offsetfactor", first);
        pass.state.emplace_back(keyword == "blend" ? "dstblend" : "offsetunits", second);
        return nullptr;
    }
    if (keyword == "variant")
    {
        pass.variants.emplace_back().keywords.assign(words.begin() + 1, words.end());
        return nullptr;
    }
    return "unknown statement";
}
} // namespace

bool ParseShaderPackDescription(std::string_view text, ShaderPackDescription& description, std::vector<std::string>& errors)
{
    std::istringstream stream{std::string(text)};
    std::string line;
    int lineNumber = 0;
    bool good = true;
    while (std::getline(stream, line))
    {
        ++lineNumber;
        std::vector<std::string> words = SplitShaderPackWords(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        const char* error = nullptr;
        if (words[0] == "glsl" || words[0] == "metal")
        {
            const bool metal = words[0] == "metal";
            ShaderPackVariant* variant = nullptr;
            if (!description.shaders.empty() && !description.shaders.back().subShaders.empty() &&
                !description.shaders.back().subShaders.back().passes.empty() && !description.shaders.back().subShaders.back().passes.back().variants.empty())
                variant = &description.shaders.back().subShaders.back().passes.back().variants.back();
            const int start = lineNumber;
            bool ended = false;
            std::string source;
            while (std::getline(stream, line))
            {
                ++lineNumber;
                if (line == "end")
                {
                    ended = true;
                    break;
                }
                source += line;
                source += '\n';
            }
            std::vector<uint32_t> channels;
            for (size_t i = 3; metal && i < words.size() && error == nullptr; ++i)
            {
                if (words[i].size() > 2 || words[i].find_first_not_of("0123456789") != std::string::npos || std::stoul(words[i]) > 13)
                    error = "a Metal vertex channel is a number from 0 to 13";
                else
                    channels.push_back(uint32_t(std::stoul(words[i])));
            }
            if (error != nullptr)
                ;   // a bad channel
            else if (!ended)
                error = metal ? "the metal text has no \"end\" line" : "the glsl text has no \"end\" line";
            else if (variant == nullptr)
                error = metal ? "expected \"variant\" before the metal text" : "expected \"variant\" before the glsl text";
            else if (metal && words.size() < 3)
                error = "metal needs the vertex and fragment function names";
            else if (metal)
            {
                variant->metalSource = source;
                variant->metalVertexEntry = words[1];
                variant->metalFragmentEntry = words[2];
                variant->metalChannels = channels.empty() ? std::vector<uint32_t>{0} : channels;
            }
            else
                variant->source = source;
            if (error != nullptr)
            {
                errors.push_back("line " + std::to_string(start) + ": " + error);
                good = false;
            }
            continue;
        }
        error = ParseShaderPackLine(line, words, description);
        if (error != nullptr)
        {
            errors.push_back("line " + std::to_string(lineNumber) + ": " + error);
            good = false;
        }
    }
    return good;
}
