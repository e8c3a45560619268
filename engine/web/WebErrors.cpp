#include "engine/web/WebErrors.h"
#include <algorithm>
#include <iterator>

namespace
{
const char* const kWebErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
};
static_assert(std::size(kWebErrorTexts) == 37);

struct StatusText
{
    int64_t code;
    const char* text;
};

// Sorted by code.
const StatusText kStatusTexts[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

struct PlatformMapping
{
    int64_t platformCode;
    int32_t webError;
};

const PlatformMapping kPlatformMappings[] = {
    {-999, kWebErrorAborted},
    {-1001, kWebErrorTimeout},
    {-1002, kWebErrorMalformedUrl},
    {-1003, kWebErrorCannotResolveHost},
    {-1004, kWebErrorCannotConnect},
    {-1005, kWebErrorCannotConnect},
    {-1007, kWebErrorTooManyRedirects},
    {-1009, kWebErrorNoInternetConnection},
    {-1010, kWebErrorInvalidRedirect},
    {-1015, kWebErrorUnrecognizedContentEncoding},
    {-1016, kWebErrorUnrecognizedContentEncoding},
    {-1102, kWebErrorReadData},
    {-1200, kWebErrorSslConnect},
    {-3003, kWebErrorWriteData},
    {-72007, kWebErrorTimeout},
    {122, kWebErrorLoginFailed},
    {300, kWebErrorSslNotSupported},
    {303, kWebErrorHeaderNameContainsInvalidCharacters},
    {305, kWebErrorMalformedUrl},
    {306, kWebErrorCannotResolveProxy},
};
} // namespace

const char* GetWebErrorString(int64_t code)
{
    if (code < kWebErrorUnknown || code > kWebErrorNoInternetConnection)
        return nullptr;
    return kWebErrorTexts[code - kWebErrorUnknown];
}

const char* GetHTTPStatusString(int64_t code)
{
    const StatusText* end = std::end(kStatusTexts);
    const StatusText* found = std::lower_bound(std::begin(kStatusTexts), end, code,
                                               [](const StatusText& entry, int64_t value) { return entry.code < value; });
    if (found != end && found->code == code)
        return found->text;
    return "Unknown HTTP status";
}

int32_t WebErrorFromPlatformCode(int64_t code)
{
    if (code >= -1206 && code <= -1201)
        return kWebErrorSslCertificate;
    for (const PlatformMapping& mapping : kPlatformMappings)
    {
        if (mapping.platformCode == code)
            return mapping.webError;
    }
    return kWebErrorUnknown;
}
