#pragma once
// The skeleton kit's JSON parser: RapidJSON's iterative parser into the reader's value tree,
// members in document order, numbers as float, nesting capped.
#include "platform/linux/skeleton/formats/SkeletonJsonValue.h"

namespace skeleton
{
inline constexpr int kMaxSkeletonJsonDepth = 64;
// False with a message when the text is not JSON or nests deeper than the cap.
bool ParseSkeletonJson(std::string_view text, SkeletonJsonValue& root, std::string& error);
} // namespace skeleton
