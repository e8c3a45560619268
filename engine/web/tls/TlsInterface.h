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

namespace tls
{
enum ErrorCode : uint32_t
{
    Success = 0,
    InvalidArgument = 1,
    InvalidFormat = 2,
    InvalidPassword = 3,
    InvalidState = 4,
    BufferOverflow = 5,
    InternalError = 7,
    EntropySourceFailed = 9,
    StreamClosed = 10,
    UserWouldBlock = 0x100001,
    UserUnknownError = 0x100004,
};
} // namespace tls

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

namespace tls
{
TlsErrorState CreateErrorState();
void RaiseError(TlsErrorState* state, uint32_t code);

TlsHandle GetKeyRef(TlsKey* key, TlsErrorState* state);
// No password (null or length 0) parses without one.
TlsKey* ParseKeyDer(const uint8_t* bytes, size_t length, const char* password, size_t passwordLength, TlsErrorState* state);
TlsKey* ParseKeyPem(const char* text, size_t length, const char* password, size_t passwordLength, TlsErrorState* state);
void FreeKey(TlsKey* key, TlsErrorState* state);
// Without a buffer: the DER length.
size_t ExportCertificateDer(TlsHandle certificate, uint8_t* buffer, size_t bufferLength, TlsErrorState* state);
TlsHandle GetCertificateListRef(TlsCertificateList* list, TlsErrorState* state);
TlsHandle GetCertificate(TlsHandle list, size_t index, TlsErrorState* state);
TlsCertificateList* CreateCertificateList(TlsErrorState* state);
void AppendCertificate(TlsCertificateList* list, TlsHandle certificate, TlsErrorState* state);
void AppendCertificateDer(TlsCertificateList* list, const uint8_t* bytes, size_t length, TlsErrorState* state);
// Every PEM block in order; a failing block's error is kept and the next block still tried.
size_t AppendCertificatePem(TlsCertificateList* list, const char* text, size_t length, TlsErrorState* state);
void FreeCertificateList(TlsCertificateList* list, TlsErrorState* state);
TlsCertificateList* CreateCertificateListFromDer(const uint8_t* bytes, size_t length, TlsErrorState* state);
// A name length of SIZE_MAX skips the name check.
uint32_t VerifyWithDefaultCA(TlsHandle chain, const char* name, size_t nameLength, TlsVerifyCertificateCallback callback, void* userData,
                             TlsErrorState* state);
uint32_t VerifyWithExplicitCA(TlsHandle chain, TlsHandle trusted, const char* name, size_t nameLength, TlsVerifyCertificateCallback callback,
                              void* userData, TlsErrorState* state);
void GenerateRandomBytes(uint8_t* buffer, size_t length, TlsErrorState* state);
// Library problem flags to verification results.
uint32_t ConvertVerifyFlags(uint32_t libraryFlags);

// The trust store behind VerifyWithDefaultCA: a PEM bundle read on first use after it is set.
void SetDefaultCAFile(const char* path);

// Connections.
TlsContext* CreateServerContext(TlsProtocolRange range, TlsTransportCallbacks callbacks, TlsHandle chain, TlsHandle key, TlsErrorState* state);
TlsContext* CreateClientContext(TlsProtocolRange range, TlsTransportCallbacks callbacks, const char* name, size_t nameLength, TlsErrorState* state);
void RequireClientAuthentication(TlsContext* context, TlsHandle trusted, TlsErrorState* state);
void SetCertificateCallback(TlsContext* context, TlsCertificateCallback callback, void* userData, TlsErrorState* state);
// Library messages up to its level 2 (no key material); meant for a debug option only.
void SetTraceCallback(TlsContext* context, TlsTraceCallback callback, void* userData, TlsErrorState* state);
void SetVerifyCallback(TlsContext* context, TlsVerifyChainCallback callback, void* userData, TlsErrorState* state);
void SetSupportedCipherSuites(TlsContext* context, const uint32_t* suites, size_t count, TlsErrorState* state);
uint32_t GetCipherSuite(TlsContext* context, TlsErrorState* state);
uint32_t GetProtocol(TlsContext* context, TlsErrorState* state);
// The verification result; raises UserWouldBlock while the transport must wait.
uint32_t ProcessHandshake(TlsContext* context, TlsErrorState* state);
size_t Read(TlsContext* context, uint8_t* buffer, size_t length, TlsErrorState* state);
size_t Write(TlsContext* context, const uint8_t* data, size_t length, TlsErrorState* state);
void NotifyClose(TlsContext* context, TlsErrorState* state);
void FreeContext(TlsContext* context, TlsErrorState* state);
} // namespace tls

struct TlsInterface
{
    TlsHandle invalidHandle;
    TlsProtocolRange defaultProtocolRange;
    decltype(&tls::CreateErrorState) CreateErrorState;
    decltype(&tls::RaiseError) RaiseError;
    decltype(&tls::GetKeyRef) GetKeyRef;
    decltype(&tls::ParseKeyDer) ParseKeyDer;
    decltype(&tls::ParseKeyPem) ParseKeyPem;
    decltype(&tls::FreeKey) FreeKey;
    decltype(&tls::ExportCertificateDer) ExportCertificateDer;
    decltype(&tls::GetCertificateListRef) GetCertificateListRef;
    decltype(&tls::GetCertificate) GetCertificate;
    decltype(&tls::CreateCertificateList) CreateCertificateList;
    decltype(&tls::AppendCertificate) AppendCertificate;
    decltype(&tls::AppendCertificateDer) AppendCertificateDer;
    decltype(&tls::AppendCertificatePem) AppendCertificatePem;
    decltype(&tls::FreeCertificateList) FreeCertificateList;
    decltype(&tls::VerifyWithDefaultCA) VerifyWithDefaultCA;
    decltype(&tls::VerifyWithExplicitCA) VerifyWithExplicitCA;
    decltype(&tls::CreateServerContext) CreateServerContext;
    decltype(&tls::CreateClientContext) CreateClientContext;
    decltype(&tls::RequireClientAuthentication) RequireClientAuthentication;
    decltype(&tls::SetCertificateCallback) SetCertificateCallback;
    decltype(&tls::SetTraceCallback) SetTraceCallback;
    decltype(&tls::SetVerifyCallback) SetVerifyCallback;
    decltype(&tls::SetSupportedCipherSuites) SetSupportedCipherSuites;
    decltype(&tls::GetCipherSuite) GetCipherSuite;
    decltype(&tls::GetProtocol) GetProtocol;
    decltype(&tls::ProcessHandshake) ProcessHandshake;
    decltype(&tls::Read) Read;
    decltype(&tls::Write) Write;
    decltype(&tls::NotifyClose) NotifyClose;
    decltype(&tls::FreeContext) FreeContext;
    decltype(&tls::GenerateRandomBytes) GenerateRandomBytes;
};

const TlsInterface& GetTlsInterface();
