// RederEngineInternal.WebRequestUtils: the URL rules of web requests that live on the managed
// side: resolving a redirect's "Location", normalising a script's URL, decoding escapes.
#pragma once
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngineInternal
{
class WebRequestUtils final : public System::Object
{
    REDER_CLASS(WebRequestUtils, System::Object);

    // An absolute redirect target as it is; otherwise combined with the page's URL.
    static Ref<System::String> RedirectTo(Ref<System::String> baseUri, Ref<System::String> redirectUri);
    static Ref<System::String> NormalizeUrl(Ref<System::String> targetUrl, Ref<System::String> localBase);
    // "%41" -> "A", "+" -> " ", "%4G" -> "?".
    static Ref<System::String> DecodeUrlText(Ref<System::String> text);
};

// The base against which paths and relative names resolve.
inline constexpr const char* kWebRequestLocalBase = "http://localhost/";
} // namespace RederEngineInternal
