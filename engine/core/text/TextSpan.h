// A view of characters that it does not own: (characters, length).
#pragma once
#include <cstdint>
#include <cstring>

struct TextSpan
{
    const char* characters = "";
    uint64_t length = 0;

    constexpr TextSpan() = default;
    constexpr TextSpan(const char* chars, uint64_t count) : characters(chars), length(count) {}
    TextSpan(const char* text) : characters(text), length(std::strlen(text)) {}
    // Any string that exposes c_str() and size(), the core string included.
    template<class String>
        requires requires(const String& s) { s.c_str(); s.size(); }
    TextSpan(const String& s) : characters(s.c_str()), length(s.size()) {}

    const char* begin() const { return characters; }
    const char* end() const { return characters + length; }
    bool empty() const { return length == 0; }
};
