// The tolerant character-level parser of the game's JSON texts: one pass with a stack of open
// containers, a token and a pending key. Brackets of the two kinds are not matched against each
// other, and an unquoted null is dropped.
#include "game/framework/data/JsonNode.h"
#include "game/framework/data/JsonLazyCreator.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/ReadFailureLog.h"

using System::String;

namespace
{
bool IsJsonTrimSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0;
}

Ref<String> TrimmedJsonKey(const std::u16string& key)
{
    size_t begin = 0, end = key.size();
    while (begin < end && IsJsonTrimSpace(key[begin]))
        ++begin;
    while (end > begin && IsJsonTrimSpace(key[end - 1]))
        --end;
    return NewString(std::u16string_view(key).substr(begin, end - begin));
}

int32_t JsonHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    ThrowNew<System::FormatException>(Str("Could not find any recognizable digits."));
}
} // namespace

Ref<JsonNode> JsonNode::ParseValue(const Ref<String>& token)
{
    int32_t integer = 0;
    if (System::Int32::TryParse(token, integer))
        return New<JsonData>(integer);
    double number = 0;
    if (System::Double::TryParse(token, number))
        return New<JsonData>(number);
    bool flag = false;
    if (TryParseBool(token, flag))
        return New<JsonData>(flag);
    ThrowNew<System::NotImplementedException>(token);
}

void JsonNode::AddElement(const Ref<JsonNode>& container, const std::u16string& token, const Ref<String>& key, bool quoted)
{
    Ref<JsonNode> leaf;
    if (quoted)
        leaf = New<JsonData>(NewString(token));
    else if (token == u"null")
        return;
    else
        leaf = ParseValue(NewString(token));
    if (As<JsonArray>(container).Get())
        container->Add(leaf);
    else
        container->Add(key, leaf);
}

static Ref<JsonNode> ParseJsonText(const Ref<String>& text)
{
    const std::u16string_view json = TextOf(text);
    Ref<System::Collections::Generic::List<JsonNode>> stack = New<System::Collections::Generic::List<JsonNode>>();
    Ref<JsonNode> current;
    std::u16string token;
    std::u16string pendingKey;
    bool inQuotes = false;
    bool quotedToken = false;

    for (size_t i = 0; i < json.size(); ++i)
    {
        const char16_t c = json[i];
        if (inQuotes && c != u'"' && c != u'\\' && c != u'\n' && c != u'\r')
        {
            token += c;
            continue;
        }
        switch (c)
        {
            case u'{':
            case u'[':
            {
                if (stack->get_Count() >= kMaxJsonDepth)
                    ThrowNew<System::Exception>(Str("JSON Parse: nesting deeper than 512 levels"));
                Ref<JsonNode> opened = c == u'{' ? Ref<JsonNode>(New<JsonObject>()) : Ref<JsonNode>(New<JsonArray>());
                stack->Add(opened);
                if (current.Get())
                {
                    const Ref<String> key = TrimmedJsonKey(pendingKey);
                    if (As<JsonArray>(current).Get())
                        current->Add(opened);
                    else if (key->get_Length() > 0)
                        current->Add(key, opened);
                }
                pendingKey.clear();
                token.clear();
                current = opened;
                break;
            }
            case u'}':
            case u']':
                if (stack->get_Count() == 0)
                    ThrowNew<System::Exception>(Str("JSON Parse: Too many closing brackets"));
                stack->RemoveAt(stack->get_Count() - 1);
                if (!token.empty())
                {
                    JsonNode::AddElement(current, token, TrimmedJsonKey(pendingKey), quotedToken);
                    quotedToken = false;
                }
                pendingKey.clear();
                token.clear();
                if (stack->get_Count() > 0)
                    current = (*stack)[stack->get_Count() - 1];
                break;
            case u':':
                pendingKey = token;
                token.clear();
                quotedToken = false;
                break;
            case u'"':
                inQuotes = !inQuotes;
                quotedToken = quotedToken || inQuotes;
                break;
            case u',':
                if (!token.empty())
                    JsonNode::AddElement(current, token, NewString(pendingKey), quotedToken);
                pendingKey.clear();
                token.clear();
                quotedToken = false;
                break;
            case u'\r':
            case u'\n':
                break;
            case u' ':
            case u'\t':
                break;
            case u'\\':
                ++i;
                if (!inQuotes || i >= json.size())
                    break;
                switch (json[i])
                {
                    case u'b': token += u'\b'; break;
                    case u'f': token += u'\f'; break;
                    case u'n': token += u'\n'; break;
                    case u'r': token += u'\r'; break;
                    case u't': token += u'\t'; break;
                    case u'u':
                    {
                        if (json.size() - (i + 1) < 4)
                            ThrowNew<System::ArgumentOutOfRangeException>(Str("length"));
                        int32_t unit = 0;
                        for (size_t k = 1; k <= 4; ++k)
                            unit = unit * 16 + JsonHexDigit(json[i + k]);
                        token += static_cast<char16_t>(unit);
                        i += 4;
                        break;
                    }
                    default: token += json[i]; break;
                }
                break;
            default: token += c; break;
        }
    }
    if (inQuotes)
        ThrowNew<System::Exception>(Str("JSON Parse: Quotation marks seems to be messed up."));
    return current;
}

Ref<JsonNode> JsonNode::Parse(const Ref<String>& text)
{
    try
    {
        return ParseJsonText(text);
    }
    catch (const ThrownException& thrown)
    {
        LogReadFailure(Str("The JSON text cannot be parsed"), thrown);
    }
}
