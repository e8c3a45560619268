#include "platform/linux/skeleton/formats/SkeletonJsonParser.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace skeleton
{
namespace
{
class TreeBuilder
{
public:
    explicit TreeBuilder(SkeletonJsonValue& root) : m_Root(root) {}

    bool Null() { return Put().Kind == SkeletonJsonValue::Type::Null; }
    bool Bool(bool value)
    {
        SkeletonJsonValue& v = Put();
        v.Kind = SkeletonJsonValue::Type::Boolean;
        v.Boolean = value;
        return true;
    }
    bool Number(double value)
    {
        SkeletonJsonValue& v = Put();
        v.Kind = SkeletonJsonValue::Type::Number;
        v.Number = static_cast<float>(value);
        return true;
    }
    bool Int(int value) { return Number(value); }
    bool Uint(unsigned value) { return Number(value); }
    bool Int64(int64_t value) { return Number(static_cast<double>(value)); }
    bool Uint64(uint64_t value) { return Number(static_cast<double>(value)); }
    bool Double(double value) { return Number(value); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        SkeletonJsonValue& v = Put();
        v.Kind = SkeletonJsonValue::Type::String;
        v.String.assign(text, length);
        return true;
    }
    bool StartObject() { return Open(SkeletonJsonValue::Type::Object); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        m_Key.assign(text, length);
        m_HaveKey = true;
        return true;
    }
    bool EndObject(rapidjson::SizeType) { m_Stack.pop_back(); return true; }
    bool StartArray() { return Open(SkeletonJsonValue::Type::Array); }
    bool EndArray(rapidjson::SizeType) { m_Stack.pop_back(); return true; }
    bool TooDeep() const { return m_TooDeep; }

private:
    SkeletonJsonValue& Put()
    {
        if (m_Stack.empty())
            return m_Root;
        SkeletonJsonValue& parent = *m_Stack.back();
        if (parent.Kind == SkeletonJsonValue::Type::Object)
        {
            parent.Members.push_back(SkeletonJsonMember{std::move(m_Key), SkeletonJsonValue()});
            m_HaveKey = false;
            return parent.Members.back().second;
        }
        parent.Items.emplace_back();
        return parent.Items.back();
    }
    bool Open(SkeletonJsonValue::Type type)
    {
        if (static_cast<int>(m_Stack.size()) >= kMaxSkeletonJsonDepth)
        {
            m_TooDeep = true;
            return false;
        }
        SkeletonJsonValue& v = Put();
        v.Kind = type;
        // Children are appended only to the innermost open value, so this pointer stays valid.
        m_Stack.push_back(&v);
        return true;
    }

    SkeletonJsonValue& m_Root;
    std::vector<SkeletonJsonValue*> m_Stack;
    std::string m_Key;
    bool m_HaveKey = false;
    bool m_TooDeep = false;
};
} // namespace

bool ParseSkeletonJson(std::string_view text, SkeletonJsonValue& root, std::string& error)
{
    root = SkeletonJsonValue();
    TreeBuilder builder(root);
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder);
    if (!result)
    {
        if (builder.TooDeep())
            error = "the skeleton JSON nests deeper than " + std::to_string(kMaxSkeletonJsonDepth) + " levels";
        else
            error = std::string("the skeleton JSON is invalid: ") + rapidjson::GetParseError_En(result.Code()) + " at " + std::to_string(result.Offset());
        root = SkeletonJsonValue();
        return false;
    }
    return true;
}
} // namespace skeleton
