#pragma once
// The parsed shape the JSON skeleton reader works on: objects keep their members in document
// order and every number is a single-precision float. The skeleton kit's parser builds it.
#include <string>
#include <string_view>
#include <vector>

namespace skeleton
{
struct SkeletonJsonMember;

struct SkeletonJsonValue
{
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type Kind = Type::Null;
    bool Boolean = false;
    float Number = 0;
    std::string String;
    std::vector<SkeletonJsonValue> Items;
    std::vector<SkeletonJsonMember> Members;

    // The first member under key, or null.
    const SkeletonJsonValue* Find(std::string_view key) const;
};

struct SkeletonJsonMember
{
    std::string first;
    SkeletonJsonValue second;
};

inline const SkeletonJsonValue* SkeletonJsonValue::Find(std::string_view key) const
{
    for (const auto& member : Members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}
} // namespace skeleton
