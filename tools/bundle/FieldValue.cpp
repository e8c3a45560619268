#include "tools/bundle/FieldValue.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
bool IsWordBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsWordBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWordBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The items of "(a, b)" or "[a, b]" between the brackets, split at top-level commas.
bool SplitItems(std::string_view inner, std::vector<std::string_view>& items, std::string& error)
{
    int depth = 0;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i <= inner.size(); ++i)
    {
        const char c = i < inner.size() ? inner[i] : ',';
        if (quoted)
        {
            if (c == '\\' && i + 1 < inner.size())
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        else if (c == ',' && depth == 0)
        {
            std::string_view item = TrimBlanks(inner.substr(start, i - start));
            if (item.empty() && !(i == inner.size() && items.empty() && TrimBlanks(inner).empty()))
            {
                error = "an empty item in a list";
                return false;
            }
            if (!item.empty())
                items.push_back(item);
            start = i + 1;
        }
    }
    return true;
}

std::string FormatNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}
} // namespace

FieldValue FieldValue::Number(double value)
{
    FieldValue result;
    result.kind = kNumber;
    result.text = FormatNumber(value);
    return result;
}

FieldValue FieldValue::String(std::string value)
{
    FieldValue result;
    result.kind = kString;
    result.text = std::move(value);
    return result;
}

FieldValue FieldValue::Reference(ReferenceKind kind, std::string name, std::string className)
{
    FieldValue result;
    result.kind = kReference;
    result.reference = kind;
    result.text = std::move(name);
    result.referenceClass = std::move(className);
    return result;
}

FieldValue FieldValue::Tuple(std::vector<double> values)
{
    FieldValue result;
    result.kind = kTuple;
    for (double value : values)
        result.items.push_back(Number(value));
    return result;
}

FieldValue FieldValue::Array(std::vector<FieldValue> items)
{
    FieldValue result;
    result.kind = kArray;
    result.items = std::move(items);
    return result;
}

const char* FieldValue::KindName() const
{
    switch (kind)
    {
        case kNumber: return "a number";
        case kBool: return "a boolean";
        case kString: return "a string";
        case kTuple: return "a tuple";
        case kArray: return "an array";
        case kReference: return "a reference";
        case kNull: return "null";
    }
    return "a value";
}

bool ParseFieldValue(std::string_view text, FieldValue& value, std::string& error)
{
    text = TrimBlanks(text);
    value = FieldValue();
    if (text.empty())
    {
        error = "a field needs a value after '='";
        return false;
    }
    if (text == "null")
        return true;
    if (text == "true" || text == "false" || text == "on" || text == "off")
    {
        value.kind = FieldValue::kBool;
        value.boolean = text == "true" || text == "on";
        return true;
    }
    if (text.front() == '"')
    {
        if (text.size() < 2 || text.back() != '"')
        {
            error = "a string is not closed: " + std::string(text);
            return false;
        }
        value.kind = FieldValue::kString;
        for (size_t i = 1; i + 1 < text.size(); ++i)
        {
            if (text[i] == '\\' && i + 2 < text.size())
            {
                ++i;
                value.text += text[i] == 'n' ? '\n' : text[i] == 't' ? '\t' : text[i];
            }
            else
                value.text += text[i];
        }
        return true;
    }
    if (text.front() == '(' || text.front() == '[')
    {
        const char close = text.front() == '(' ? ')' : ']';
        if (text.back() != close)
        {
            error = std::string("'") + text.front() + "' is not closed: " + std::string(text);
            return false;
        }
        value.kind = close == ')' ? FieldValue::kTuple : FieldValue::kArray;
        std::vector<std::string_view> items;
        if (!SplitItems(text.substr(1, text.size() - 2), items, error))
            return false;
        for (std::string_view item : items)
        {
            FieldValue parsed;
            if (!ParseFieldValue(item, parsed, error))
                return false;
            if (value.kind == FieldValue::kTuple && parsed.kind != FieldValue::kNumber)
            {
                error = "a tuple holds numbers only, got " + std::string(item);
                return false;
            }
            value.items.push_back(std::move(parsed));
        }
        if (value.kind == FieldValue::kTuple && value.items.empty())
        {
            error = "an empty tuple";
            return false;
        }
        return true;
    }
    if (text.front() == '@')
    {
        std::string_view name = text.substr(1);
        value.kind = FieldValue::kReference;
        for (auto [prefix, kind] : {std::pair{std::string_view("asset:"), FieldValue::kAssetReference},
                                    std::pair{std::string_view("template:"), FieldValue::kTemplateReference},
                                    std::pair{std::string_view("builtin:"), FieldValue::kBuiltinReference},
                                    std::pair{std::string_view("script:"), FieldValue::kScriptReference}})
        {
            if (name.substr(0, prefix.size()) == prefix)
            {
                value.reference = kind;
                name.remove_prefix(prefix.size());
            }
        }
        if (value.reference == FieldValue::kObjectReference)
        {
            // The class follows the last '/': "@World/Hero/Camera" is the Camera on World/Hero.
            const size_t slash = name.rfind('/');
            if (slash != std::string_view::npos)
            {
                value.referenceClass = std::string(name.substr(slash + 1));
                name = name.substr(0, slash);
            }
        }
        value.text = Unquote(std::string(name));
        if (value.text.empty() || text.back() == '/')
        {
            error = "a reference needs a name: " + std::string(text);
            return false;
        }
        return true;
    }
    const std::string number(text);
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(number.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed))
    {
        error = "'" + number + "' is not a value (a number, true/false, \"text\", (x, y), [a, b] or @reference)";
        return false;
    }
    value.kind = FieldValue::kNumber;
    value.text = number;
    return true;
}

bool SplitDescriptionWords(std::string_view line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && IsWordBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const size_t start = i;
        int depth = 0;
        bool quoted = false;
        for (; i < line.size(); ++i)
        {
            const char c = line[i];
            if (quoted)
            {
                if (c == '\\' && i + 1 < line.size())
                    ++i;
                else if (c == '"')
                    quoted = false;
            }
            else if (c == '"')
                quoted = true;
            else if (c == '(' || c == '[')
                ++depth;
            else if ((c == ')' || c == ']') && depth > 0)
                --depth;
            else if (IsWordBlank(c) && depth == 0)
                break;
        }
        if (quoted || depth != 0)
        {
            error = std::string(quoted ? "a quote" : "a bracket") + " is not closed: " + std::string(line.substr(start));
            return false;
        }
        words.emplace_back(line.substr(start, i - start));
    }
    return true;
}

std::string Unquote(const std::string& word)
{
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        return word.substr(1, word.size() - 2);
    return word;
}
