// URI references (RFC 3986): splitting into their five parts, joining them back, removing dot
// segments and resolving a reference against a base. No escaping or normalisation beyond that.
#pragma once
#include <cstddef>
#include <string>

struct UriParts
{
    bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
    std::string scheme, authority, path, query, fragment;
};

// The length of the scheme when the text starts with one ("ALPHA *( ALPHA / DIGIT / + / - / . ) :"),
// else 0.
size_t UriSchemeLength(const std::string& text);
UriParts SplitUri(const std::string& text);
std::string JoinUri(const UriParts& parts);
std::string RemoveDotSegments(const std::string& path);
// An absolute reference as it is (dot segments removed); otherwise combined with the base.
std::string ResolveUriReference(const std::string& base, const std::string& reference);
