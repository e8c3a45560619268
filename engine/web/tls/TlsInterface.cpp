#include "engine/web/tls/TlsInterface.h"
#include <cstring>
#include <mutex>
#include <string>
#include <mbedtls/asn1.h>
#include <mbedtls/base64.h>
#include <mbedtls/entropy.h>
#include <mbedtls/oid.h>
#include <mbedtls/platform_util.h>
#include "engine/web/tls/TlsInternal.h"

// No threading hooks are installed: Debian's mbedTLS is built with MBEDTLS_THREADING_PTHREAD and
// without MBEDTLS_THREADING_ALT, so the library locks with its own pthread mutexes and offers no
// mbedtls_threading_set_alt.
namespace
{
struct SharedRandomState
{
    SharedRandomState()
    {
        mbedtls_x509_crt_init(&emptyChain);
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&generator);
        seeded = mbedtls_ctr_drbg_seed(&generator, mbedtls_entropy_func, &entropy, nullptr, 0) == 0;
    }
    ~SharedRandomState()
    {
        mbedtls_ctr_drbg_free(&generator);
        mbedtls_entropy_free(&entropy);
        mbedtls_x509_crt_free(&emptyChain);
    }
    mbedtls_x509_crt emptyChain;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context generator;
    bool seeded;
};

SharedRandomState& GetSharedRandomState()
{
    static SharedRandomState s_State;
    return s_State;
}

struct DefaultTrustStore
{
    std::mutex mutex;
    std::string path = "/etc/ssl/certs/ca-certificates.crt";
    TlsCertificateList* list = nullptr;
    bool loaded = false;
};

DefaultTrustStore& GetDefaultTrustStore()
{
    static DefaultTrustStore s_Store;
    return s_Store;
}

// SHA-224 and up; SHA-1 and older are refused, and RSA keys need 2048 bits.
const mbedtls_x509_crt_profile kVerifyProfile = {
    MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA224) | MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA256) | MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA384) |
        MBEDTLS_X509_ID_FLAG(MBEDTLS_MD_SHA512),
    0x0FFFFFFF,
    0x0FFFFFFF,
    2048,
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* FindN(const char* text, size_t length, const char* pattern)
{
    size_t patternLength = std::strlen(pattern);
    if (patternLength > length)
        return nullptr;
    for (size_t i = 0; i + patternLength <= length; ++i)
    {
        if (std::memcmp(text + i, pattern, patternLength) == 0)
            return text + i;
    }
    return nullptr;
}

// Decodes the first PEM block of the text into out.
size_t DecodePem(const char* text, size_t length, TlsScratch& out, TlsErrorState* state)
{
    const char* begin = FindN(text, length, "-----BEGIN ");
    if (begin == nullptr)
    {
        tls::RaiseError(state, tls::InvalidFormat);
        return 0;
    }
    const char* textEnd = text + length;
    const char* end = FindN(begin, size_t(textEnd - begin), "-----END ");
    const char* cursor = begin + 11;
    const char* limit = end != nullptr ? end : textEnd;
    while (cursor < limit && *cursor != '-')
        ++cursor;
    while (cursor < limit && (*cursor == '-' || IsBlank(*cursor)))
        ++cursor;
    if (end == nullptr || cursor >= end)
    {
        tls::RaiseError(state, tls::InvalidFormat);
        return 0;
    }
    size_t bodyLength = size_t(end - cursor);
    const void* nul = std::memchr(cursor, 0, bodyLength);
    if (nul != nullptr)
        bodyLength = size_t(static_cast<const char*>(nul) - cursor);
    if (bodyLength >= 1 && bodyLength <= 3)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return 0;
    }
    size_t needed = 0;
    const unsigned char* body = reinterpret_cast<const unsigned char*>(cursor);
    int result = mbedtls_base64_decode(nullptr, 0, &needed, body, bodyLength);
    if (result == MBEDTLS_ERR_BASE64_INVALID_CHARACTER)
    {
        TlsRaiseErrorWithNumber(state, tls::InvalidFormat, result);
        return 0;
    }
    out.Resize(needed);
    size_t written = 0;
    result = mbedtls_base64_decode(out.Data(), out.Size(), &written, body, bodyLength);
    if (result != 0)
    {
        TlsRaiseErrorWithNumber(state, result == MBEDTLS_ERR_BASE64_INVALID_CHARACTER ? tls::InvalidFormat : tls::InternalError, result);
        return 0;
    }
    out.Shrink(written);
    return written;
}

// An EncryptedPrivateKeyInfo (PKCS #8) is recognised by its outer shape, so that a missing
// password is reported as such without trying a made-up one.
bool LooksLikeEncryptedKey(const uint8_t* bytes, size_t length)
{
    unsigned char* p = const_cast<unsigned char*>(bytes);
    const unsigned char* end = p + length;
    size_t itemLength = 0;
    if (mbedtls_asn1_get_tag(&p, end, &itemLength, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) != 0)
        return false;
    end = p + itemLength;
    if (mbedtls_asn1_get_tag(&p, end, &itemLength, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) != 0)
        return false;
    mbedtls_asn1_buf oid;
    if (mbedtls_asn1_get_tag(&p, end, &oid.len, MBEDTLS_ASN1_OID) != 0)
        return false;
    oid.p = p;
    static const unsigned char kPbes2[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x05, 0x0D};
    static const unsigned char kPkcs12Pbe[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x0C, 0x01};
    return (oid.len == sizeof(kPbes2) && std::memcmp(oid.p, kPbes2, oid.len) == 0) ||
           (oid.len == sizeof(kPkcs12Pbe) + 1 && std::memcmp(oid.p, kPkcs12Pbe, sizeof(kPkcs12Pbe)) == 0);
}

struct VerifyCallbackData
{
    TlsVerifyCertificateCallback callback;
    void* userData;
    TlsErrorState* state;
    uint32_t result;
};

int VerifyCallbackBridge(void* data, mbedtls_x509_crt* certificate, int, uint32_t* flags)
{
    VerifyCallbackData* verify = static_cast<VerifyCallbackData*>(data);
    uint32_t answer = verify->callback(verify->userData, TlsHandle(reinterpret_cast<uintptr_t>(certificate)), tls::ConvertVerifyFlags(*flags),
                                       verify->state);
    verify->result = answer;
    *flags = (answer != 0 || !TlsStateUsable(verify->state)) ? MBEDTLS_X509_BADCERT_OTHER : 0;
    return 0;
}
} // namespace

TlsScratch::~TlsScratch()
{
    Release();
}

void TlsScratch::Resize(size_t size)
{
    if (size > m_Capacity)
    {
        Release();
        m_Heap = static_cast<uint8_t*>(REDER_MALLOC(kMemSecure, size));
        m_Capacity = size;
    }
    m_Size = size;
}

void TlsScratch::Release()
{
    mbedtls_platform_zeroize(Data(), m_Capacity);
    if (m_Heap != nullptr)
        REDER_FREE(kMemSecure, m_Heap);
    m_Heap = nullptr;
    m_Capacity = kStackBytes;
    m_Size = 0;
}

bool TlsStateUsable(const TlsErrorState* state)
{
    return state != nullptr && state->magic == kTlsErrorStateMagic && state->code == tls::Success;
}

void TlsRaiseErrorWithNumber(TlsErrorState* state, uint32_t code, int64_t number)
{
    if (state != nullptr && state->magic == kTlsErrorStateMagic && state->code == tls::Success)
    {
        state->code = code;
        state->reserved = number;
    }
}

mbedtls_ctr_drbg_context* TlsSharedRandom()
{
    return &GetSharedRandomState().generator;
}

mbedtls_x509_crt* TlsSharedEmptyChain()
{
    return &GetSharedRandomState().emptyChain;
}

TlsErrorState tls::CreateErrorState()
{
    return TlsErrorState{kTlsErrorStateMagic, tls::Success, 0};
}

void tls::RaiseError(TlsErrorState* state, uint32_t code)
{
    TlsRaiseErrorWithNumber(state, code, 0);
}

TlsHandle tls::GetKeyRef(TlsKey* key, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return kTlsInvalidHandle;
    if (key == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return kTlsInvalidHandle;
    }
    return TlsHandle(reinterpret_cast<uintptr_t>(key));
}

TlsKey* tls::ParseKeyDer(const uint8_t* bytes, size_t length, const char* password, size_t passwordLength, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return nullptr;
    if (bytes == nullptr || length == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return nullptr;
    }
    bool hasPassword = password != nullptr && passwordLength != 0;
    TlsKey* key = TLS_NEW(TlsKey);
    mbedtls_pk_init(&key->pk);
    int result = mbedtls_pk_parse_key(&key->pk, bytes, length, hasPassword ? reinterpret_cast<const unsigned char*>(password) : nullptr,
                                      hasPassword ? passwordLength : 0);
    if (result == 0)
        return key;
    mbedtls_pk_free(&key->pk);
    TLS_DELETE(key);
    bool passwordProblem = result == MBEDTLS_ERR_PK_PASSWORD_REQUIRED || result == MBEDTLS_ERR_PK_PASSWORD_MISMATCH ||
                           (!hasPassword && LooksLikeEncryptedKey(bytes, length));
    TlsRaiseErrorWithNumber(state, passwordProblem ? tls::InvalidPassword : tls::InvalidFormat, result);
    return nullptr;
}

TlsKey* tls::ParseKeyPem(const char* text, size_t length, const char* password, size_t passwordLength, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return nullptr;
    if (text == nullptr || length == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return nullptr;
    }
    TlsScratch der;
    size_t decoded = DecodePem(text, length, der, state);
    if (!TlsStateUsable(state))
        return nullptr;
    return tls::ParseKeyDer(der.Data(), decoded, password, passwordLength, state);
}

void tls::FreeKey(TlsKey* key, TlsErrorState*)
{
    if (key == nullptr)
        return;
    mbedtls_pk_free(&key->pk);
    TLS_DELETE(key);
}

size_t tls::ExportCertificateDer(TlsHandle certificate, uint8_t* buffer, size_t bufferLength, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return 0;
    if (certificate == kTlsInvalidHandle || certificate == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return 0;
    }
    const mbedtls_x509_crt* node = TlsChainFromHandle(certificate);
    if (buffer == nullptr)
        return node->raw.len;
    if (bufferLength < node->raw.len)
    {
        tls::RaiseError(state, tls::BufferOverflow);
        return 0;
    }
    std::memcpy(buffer, node->raw.p, node->raw.len);
    return node->raw.len;
}

TlsHandle tls::GetCertificateListRef(TlsCertificateList* list, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return kTlsInvalidHandle;
    if (list == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return kTlsInvalidHandle;
    }
    return TlsHandle(reinterpret_cast<uintptr_t>(&list->chain));
}

TlsHandle tls::GetCertificate(TlsHandle list, size_t index, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return kTlsInvalidHandle;
    if (list == kTlsInvalidHandle || list == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return kTlsInvalidHandle;
    }
    mbedtls_x509_crt* node = TlsChainFromHandle(list);
    for (size_t i = 0; i < index && node != nullptr; ++i)
        node = node->next;
    if (node == nullptr || node->raw.p == nullptr)
        return kTlsInvalidHandle;
    return TlsHandle(reinterpret_cast<uintptr_t>(node));
}

TlsCertificateList* tls::CreateCertificateList(TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return nullptr;
    TlsCertificateList* list = TLS_NEW(TlsCertificateList);
    mbedtls_x509_crt_init(&list->chain);
    return list;
}

void tls::AppendCertificateDer(TlsCertificateList* list, const uint8_t* bytes, size_t length, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (list == nullptr || bytes == nullptr || length == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    int result = mbedtls_x509_crt_parse_der(&list->chain, bytes, length);
    if (result != 0)
        TlsRaiseErrorWithNumber(state, tls::InvalidFormat, result);
}

void tls::AppendCertificate(TlsCertificateList* list, TlsHandle certificate, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (certificate == kTlsInvalidHandle || certificate == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    const mbedtls_x509_crt* node = TlsChainFromHandle(certificate);
    tls::AppendCertificateDer(list, node->raw.p, node->raw.len, state);
}

size_t tls::AppendCertificatePem(TlsCertificateList* list, const char* text, size_t length, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return 0;
    if (list == nullptr || text == nullptr || length == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return 0;
    }
    size_t appended = 0;
    const char* end = text + length;
    const char* block = FindN(text, length, "-----BEGIN ");
    while (block != nullptr)
    {
        TlsErrorState blockState = tls::CreateErrorState();
        TlsScratch der;
        size_t decoded = DecodePem(block, size_t(end - block), der, &blockState);
        if (TlsStateUsable(&blockState))
            tls::AppendCertificateDer(list, der.Data(), decoded, &blockState);
        if (TlsStateUsable(&blockState))
            ++appended;
        else
            TlsRaiseErrorWithNumber(state, blockState.code, blockState.reserved);
        block = FindN(block + 11, size_t(end - block - 11), "-----BEGIN ");
    }
    if (appended > 0)
        return appended;
    for (size_t i = 0; i < length; ++i)
    {
        if (!IsBlank(text[i]))
        {
            tls::RaiseError(state, tls::InvalidFormat);
            break;
        }
    }
    return 0;
}

void tls::FreeCertificateList(TlsCertificateList* list, TlsErrorState*)
{
    if (list == nullptr)
        return;
    mbedtls_x509_crt_free(&list->chain);
    TLS_DELETE(list);
}

TlsCertificateList* tls::CreateCertificateListFromDer(const uint8_t* bytes, size_t length, TlsErrorState* state)
{
    TlsCertificateList* list = tls::CreateCertificateList(state);
    tls::AppendCertificateDer(list, bytes, length, state);
    if (!TlsStateUsable(state))
    {
        tls::FreeCertificateList(list, state);
        return nullptr;
    }
    return list;
}

uint32_t tls::ConvertVerifyFlags(uint32_t libraryFlags)
{
    if (libraryFlags == 0)
        return 0;
    uint32_t result = libraryFlags & 0xF;
    if ((libraryFlags & 0xFFFF0) != 0)
        result |= kTlsVerifyOther;
    return result != 0 ? result : uint32_t(kTlsVerifyOther);
}

uint32_t tls::VerifyWithExplicitCA(TlsHandle chain, TlsHandle trusted, const char* name, size_t nameLength, TlsVerifyCertificateCallback callback,
                                   void* userData, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return kTlsVerifyFatal;
    if (chain == kTlsInvalidHandle || trusted == kTlsInvalidHandle || chain == 0 || trusted == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return kTlsVerifyFatal;
    }
    // The library wants the name NUL-terminated.
    TlsScratch nameCopy;
    bool checkName = name != nullptr && nameLength != SIZE_MAX;
    if (checkName)
    {
        nameCopy.Resize(nameLength + 1);
        std::memcpy(nameCopy.Data(), name, nameLength);
        nameCopy.Data()[nameLength] = 0;
    }
    uint32_t flags = 0;
    VerifyCallbackData data{callback, userData, state, 0};
    int result = mbedtls_x509_crt_verify_with_profile(TlsChainFromHandle(chain), TlsChainFromHandle(trusted), nullptr, &kVerifyProfile,
                                                      checkName ? reinterpret_cast<const char*>(nameCopy.Data()) : nullptr, &flags,
                                                      callback != nullptr ? &VerifyCallbackBridge : nullptr, &data);
    if (result != 0 && result != MBEDTLS_ERR_X509_CERT_VERIFY_FAILED)
        TlsRaiseErrorWithNumber(state, tls::InternalError, result);
    uint32_t answer = callback != nullptr ? data.result : tls::ConvertVerifyFlags(flags);
    if (answer == kTlsVerifyFatal)
    {
        tls::RaiseError(state, tls::UserUnknownError);
        return kTlsVerifyFatal;
    }
    return TlsStateUsable(state) ? answer : uint32_t(kTlsVerifyFatal);
}

void tls::SetDefaultCAFile(const char* path)
{
    DefaultTrustStore& store = GetDefaultTrustStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.path = path != nullptr ? path : "";
    TlsErrorState state = tls::CreateErrorState();
    tls::FreeCertificateList(store.list, &state);
    store.list = nullptr;
    store.loaded = false;
}

uint32_t tls::VerifyWithDefaultCA(TlsHandle chain, const char* name, size_t nameLength, TlsVerifyCertificateCallback callback, void* userData,
                                  TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return kTlsVerifyFatal;
    DefaultTrustStore& store = GetDefaultTrustStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (!store.loaded)
    {
        store.loaded = true;
        TlsErrorState loadState = tls::CreateErrorState();
        TlsCertificateList* list = tls::CreateCertificateList(&loadState);
        // The bundle may hold certificates the library cannot read; those are skipped.
        if (mbedtls_x509_crt_parse_file(&list->chain, store.path.c_str()) < 0 || list->chain.raw.p == nullptr)
            tls::FreeCertificateList(list, &loadState);
        else
            store.list = list;
    }
    if (store.list == nullptr)
    {
        tls::RaiseError(state, tls::InternalError);
        return kTlsVerifyFatal;
    }
    return tls::VerifyWithExplicitCA(chain, TlsHandle(reinterpret_cast<uintptr_t>(&store.list->chain)), name, nameLength, callback, userData, state);
}

void tls::GenerateRandomBytes(uint8_t* buffer, size_t length, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (buffer == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    SharedRandomState& shared = GetSharedRandomState();
    if (!shared.seeded)
    {
        tls::RaiseError(state, tls::EntropySourceFailed);
        return;
    }
    while (length > 0)
    {
        size_t step = length < 1024 ? length : 1024;
        int result = mbedtls_ctr_drbg_random(&shared.generator, buffer, step);
        if (result != 0)
        {
            bool entropy = result == MBEDTLS_ERR_CTR_DRBG_ENTROPY_SOURCE_FAILED || result == MBEDTLS_ERR_CTR_DRBG_REQUEST_TOO_BIG;
            TlsRaiseErrorWithNumber(state, entropy ? tls::EntropySourceFailed : tls::InternalError, result);
            return;
        }
        buffer += step;
        length -= step;
    }
}

const TlsInterface& GetTlsInterface()
{
    static const TlsInterface s_Interface = {
        kTlsInvalidHandle,
        kTlsDefaultProtocolRange,
        &tls::CreateErrorState,
        &tls::RaiseError,
        &tls::GetKeyRef,
        &tls::ParseKeyDer,
        &tls::ParseKeyPem,
        &tls::FreeKey,
        &tls::ExportCertificateDer,
        &tls::GetCertificateListRef,
        &tls::GetCertificate,
        &tls::CreateCertificateList,
        &tls::AppendCertificate,
        &tls::AppendCertificateDer,
        &tls::AppendCertificatePem,
        &tls::FreeCertificateList,
        &tls::VerifyWithDefaultCA,
        &tls::VerifyWithExplicitCA,
        &tls::CreateServerContext,
        &tls::CreateClientContext,
        &tls::RequireClientAuthentication,
        &tls::SetCertificateCallback,
        &tls::SetTraceCallback,
        &tls::SetVerifyCallback,
        &tls::SetSupportedCipherSuites,
        &tls::GetCipherSuite,
        &tls::GetProtocol,
        &tls::ProcessHandshake,
        &tls::Read,
        &tls::Write,
        &tls::NotifyClose,
        &tls::FreeContext,
        &tls::GenerateRandomBytes,
    };
    return s_Interface;
}
