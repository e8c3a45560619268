// The engine's one TLS implementation, over mbedTLS: keys, certificate lists, chain verification,
// random bytes and client/server connections over caller-supplied transports. Every operation
// reports through a caller-owned TlsErrorState (the first error wins) and does nothing on a state
// that is missing, invalid or already failed. The same functions are gathered in TlsInterface for
// the scripting runtime's secure streams.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kTlsErrorStateMagic = 0x6cbfac7;

struct TlsErrorState
{
    uint32_t magic;
    uint32_t code;
    int64_t reserved;   // the library's error number for the first error
};
static_assert(sizeof(TlsErrorState) == 16);

enum TlsErrorCode : uint32_t
{
    kTlsSuccess = 0,
    kTlsInvalidArgument = 1,
    kTlsInvalidFormat = 2,
    kTlsInvalidPassword = 3,
    kTlsInvalidState = 4,
    kTlsBufferOverflow = 5,
    kTlsInternalError = 7,
    kTlsEntropySourceFailed = 9,
    kTlsStreamClosed = 10,
    kTlsUserWouldBlock = 0x100001,
    kTlsUserUnknownError = 0x100004,
};

// Verification results.
enum TlsVerifyResult : uint32_t
{
    kTlsVerifySuccess = 0,
    kTlsVerifyExpired = 0x1,
    kTlsVerifyRevoked = 0x2,
    kTlsVerifyNameMismatch = 0x4,
    kTlsVerifyNotTrusted = 0x8,
    kTlsVerifyOther = 0x08000000,
    kTlsVerifyNotDone = 0x80000000,
    kTlsVerifyFatal = 0xFFFFFFFF,
};

enum TlsProtocol : uint32_t
{
    kTlsProtocolTls10 = 0,
    kTlsProtocolTls11 = 1,
    kTlsProtocolTls12 = 2,
    kTlsProtocolInvalid = 3,
};
inline constexpr uint32_t kTlsInvalidCipherSuite = 0xFFFFFF;

typedef uint64_t TlsHandle;   // the address of the object; 1 is the invalid handle
inline constexpr TlsHandle kTlsInvalidHandle = 1;

struct TlsKey;
struct TlsCertificateList;
struct TlsContext;

struct TlsProtocolRange
{
    uint32_t minimum;
    uint32_t maximum;
};
// Only TLS 1.2: older versions are not offered unless a caller asks for them.
inline constexpr TlsProtocolRange kTlsDefaultProtocolRange = {kTlsProtocolTls12, kTlsProtocolTls12};

typedef uint32_t (*TlsVerifyCertificateCallback)(void* userData, TlsHandle certificate, uint32_t resultSoFar, TlsErrorState* state);
typedef size_t (*TlsTransportRead)(void* userData, uint8_t* buffer, size_t length, TlsErrorState* state);
typedef size_t (*TlsTransportWrite)(void* userData, const uint8_t* data, size_t length, TlsErrorState* state);

struct TlsTransportCallbacks
{
    TlsTransportRead read;
    TlsTransportWrite write;
    void* userData;
};

typedef void (*TlsCertificateCallback)(void* userData, TlsContext* context, const char* name, size_t nameLength, uint64_t, uint64_t,
                                       TlsHandle* chain, TlsHandle* key, TlsErrorState* state);
typedef uint32_t (*TlsVerifyChainCallback)(void* userData, TlsHandle chain, TlsErrorState* state);
typedef void (*TlsTraceCallback)(void* userData, TlsContext* context, const char* message, size_t length);

TlsErrorState TlsCreateErrorState();
void TlsRaiseError(TlsErrorState* state, uint32_t code);

TlsHandle TlsGetKeyRef(TlsKey* key, TlsErrorState* state);
// No password (null or length 0) parses without one.
TlsKey* TlsParseKeyDer(const uint8_t* bytes, size_t length, const char* password, size_t passwordLength, TlsErrorState* state);
TlsKey* TlsParseKeyPem(const char* text, size_t length, const char* password, size_t passwordLength, TlsErrorState* state);
void TlsFreeKey(TlsKey* key, TlsErrorState* state);
// Without a buffer: the DER length.
size_t TlsExportCertificateDer(TlsHandle certificate, uint8_t* buffer, size_t bufferLength, TlsErrorState* state);
TlsHandle TlsGetCertificateListRef(TlsCertificateList* list, TlsErrorState* state);
TlsHandle TlsGetCertificate(TlsHandle list, size_t index, TlsErrorState* state);
TlsCertificateList* TlsCreateCertificateList(TlsErrorState* state);
void TlsAppendCertificate(TlsCertificateList* list, TlsHandle certificate, TlsErrorState* state);
void TlsAppendCertificateDer(TlsCertificateList* list, const uint8_t* bytes, size_t length, TlsErrorState* state);
// Every PEM block in order; a failing block's error is kept and the next block still tried.
size_t TlsAppendCertificatePem(TlsCertificateList* list, const char* text, size_t length, TlsErrorState* state);
void TlsFreeCertificateList(TlsCertificateList* list, TlsErrorState* state);
TlsCertificateList* TlsCreateCertificateListFromDer(const uint8_t* bytes, size_t length, TlsErrorState* state);
// A name length of SIZE_MAX skips the name check.
uint32_t TlsVerifyWithDefaultCA(TlsHandle chain, const char* name, size_t nameLength, TlsVerifyCertificateCallback callback, void* userData,
                                TlsErrorState* state);
uint32_t TlsVerifyWithExplicitCA(TlsHandle chain, TlsHandle trusted, const char* name, size_t nameLength, TlsVerifyCertificateCallback callback,
                                 void* userData, TlsErrorState* state);
void TlsGenerateRandomBytes(uint8_t* buffer, size_t length, TlsErrorState* state);
// Library problem flags to verification results.
uint32_t TlsConvertVerifyFlags(uint32_t libraryFlags);

// The trust store behind TlsVerifyWithDefaultCA: a PEM bundle read on first use after it is set.
void TlsSetDefaultCAFile(const char* path);

// Connections.
TlsContext* TlsCreateServerContext(TlsProtocolRange range, TlsTransportCallbacks callbacks, TlsHandle chain, TlsHandle key, TlsErrorState* state);
TlsContext* TlsCreateClientContext(TlsProtocolRange range, TlsTransportCallbacks callbacks, const char* name, size_t nameLength, TlsErrorState* state);
void TlsRequireClientAuthentication(TlsContext* context, TlsHandle trusted, TlsErrorState* state);
void TlsSetCertificateCallback(TlsContext* context, TlsCertificateCallback callback, void* userData, TlsErrorState* state);
// Library messages up to its level 2 (no key material); meant for a debug option only.
void TlsSetTraceCallback(TlsContext* context, TlsTraceCallback callback, void* userData, TlsErrorState* state);
void TlsSetVerifyCallback(TlsContext* context, TlsVerifyChainCallback callback, void* userData, TlsErrorState* state);
void TlsSetSupportedCipherSuites(TlsContext* context, const uint32_t* suites, size_t count, TlsErrorState* state);
uint32_t TlsGetCipherSuite(TlsContext* context, TlsErrorState* state);
uint32_t TlsGetProtocol(TlsContext* context, TlsErrorState* state);
// The verification result; raises UserWouldBlock while the transport must wait.
uint32_t TlsProcessHandshake(TlsContext* context, TlsErrorState* state);
size_t TlsRead(TlsContext* context, uint8_t* buffer, size_t length, TlsErrorState* state);
size_t TlsWrite(TlsContext* context, const uint8_t* data, size_t length, TlsErrorState* state);
void TlsNotifyClose(TlsContext* context, TlsErrorState* state);
void TlsFreeContext(TlsContext* context, TlsErrorState* state);

struct TlsInterface
{
    TlsHandle invalidHandle;
    TlsProtocolRange defaultProtocolRange;
    decltype(&TlsCreateErrorState) createErrorState;
    decltype(&TlsRaiseError) raiseError;
    decltype(&TlsGetKeyRef) getKeyRef;
    decltype(&TlsParseKeyDer) parseKeyDer;
    decltype(&TlsParseKeyPem) parseKeyPem;
    decltype(&TlsFreeKey) freeKey;
    decltype(&TlsExportCertificateDer) exportCertificateDer;
    decltype(&TlsGetCertificateListRef) getCertificateListRef;
    decltype(&TlsGetCertificate) getCertificate;
    decltype(&TlsCreateCertificateList) createCertificateList;
    decltype(&TlsAppendCertificate) appendCertificate;
    decltype(&TlsAppendCertificateDer) appendCertificateDer;
    decltype(&TlsAppendCertificatePem) appendCertificatePem;
    decltype(&TlsFreeCertificateList) freeCertificateList;
    decltype(&TlsVerifyWithDefaultCA) verifyWithDefaultCA;
    decltype(&TlsVerifyWithExplicitCA) verifyWithExplicitCA;
    decltype(&TlsCreateServerContext) createServerContext;
    decltype(&TlsCreateClientContext) createClientContext;
    decltype(&TlsRequireClientAuthentication) requireClientAuthentication;
    decltype(&TlsSetCertificateCallback) setCertificateCallback;
    decltype(&TlsSetTraceCallback) setTraceCallback;
    decltype(&TlsSetVerifyCallback) setVerifyCallback;
    decltype(&TlsSetSupportedCipherSuites) setSupportedCipherSuites;
    decltype(&TlsGetCipherSuite) getCipherSuite;
    decltype(&TlsGetProtocol) getProtocol;
    decltype(&TlsProcessHandshake) processHandshake;
    decltype(&TlsRead) read;
    decltype(&TlsWrite) write;
    decltype(&TlsNotifyClose) notifyClose;
    decltype(&TlsFreeContext) freeContext;
    decltype(&TlsGenerateRandomBytes) generateRandomBytes;
};

const TlsInterface& GetTlsInterface();
