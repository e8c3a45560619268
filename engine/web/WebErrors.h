// The error vocabulary of web requests: web error codes with their texts, the HTTP reason
// phrases, and the map from the host's URL-loading error numbers to web errors.
#pragma once
#include <cstdint>

enum WebError : int32_t
{
    kWebErrorNone = 0,
    kWebErrorSatisfiedAtStart = 1,   // the download handler answered the request itself
    kWebErrorUnknown = 2,
    kWebErrorBackendInitialization = 3,
    kWebErrorUnsupportedProtocol = 4,
    kWebErrorMalformedUrl = 5,
    kWebErrorCannotResolveProxy = 6,
    kWebErrorCannotResolveHost = 7,
    kWebErrorCannotConnect = 8,
    kWebErrorAccessDenied = 9,
    kWebErrorGenericHttp = 10,
    kWebErrorWriteData = 11,
    kWebErrorReadData = 12,
    kWebErrorOutOfMemory = 13,
    kWebErrorTimeout = 14,
    kWebErrorHttpPost = 15,
    kWebErrorSslConnect = 16,
    kWebErrorAborted = 17,
    kWebErrorTooManyRedirects = 18,
    kWebErrorReceivedNoData = 19,
    kWebErrorSslNotSupported = 20,
    kWebErrorFailedToSend = 21,
    kWebErrorFailedToReceive = 22,
    kWebErrorSslCertificate = 23,
    kWebErrorSslCipher = 24,
    kWebErrorSslCaCert = 25,
    kWebErrorUnrecognizedContentEncoding = 26,
    kWebErrorLoginFailed = 27,
    kWebErrorSslShutdown = 28,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorInvalidRedirect = 30,
    kWebErrorCannotModifyRequest = 31,
    kWebErrorHeaderNameContainsInvalidCharacters = 32,
    kWebErrorHeaderValueContainsInvalidCharacters = 33,
    kWebErrorCannotOverrideSystemHeaders = 34,
    kWebErrorAlreadySent = 35,
    kWebErrorInvalidMethod = 36,
    kWebErrorNotImplemented = 37,
    kWebErrorNoInternetConnection = 38,
};

// 0 and 1 are both "no error".
inline bool IsWebError(int64_t code) { return code != kWebErrorNone && code != kWebErrorSatisfiedAtStart; }

// The text of codes 2 to 38; null for every other code.
const char* GetWebErrorString(int64_t code);
// The registry's reason phrase, or "Unknown HTTP status".
const char* GetHTTPStatusString(int64_t code);

// The host's URL-loading error numbers that the host connection reports.
enum HostURLError : int32_t
{
    kHostURLErrorCancelled = -999,
    kHostURLErrorTimedOut = -1001,
    kHostURLErrorUnsupportedURL = -1002,
    kHostURLErrorCannotFindHost = -1003,
    kHostURLErrorCannotConnectToHost = -1004,
    kHostURLErrorNetworkConnectionLost = -1005,
    kHostURLErrorNotConnectedToInternet = -1009,
    kHostURLErrorBadServerResponse = -1011,
    kHostURLErrorUserCancelledAuthentication = -1012,
    kHostURLErrorCannotDecodeContentData = -1016,
    kHostURLErrorInsecureConnectionRefused = -1022,
    kHostURLErrorCannotParseResponse = -1017,
    kHostURLErrorRequestBodyStreamExhausted = -1021,
    kHostURLErrorSecureConnectionFailed = -1200,
    kHostURLErrorServerCertificateUntrusted = -1202,
};

// Unlisted numbers give kWebErrorUnknown.
int32_t WebErrorFromPlatformCode(int64_t code);
