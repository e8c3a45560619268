#include <cstring>
#include <string>
#include <vector>
#include <mbedtls/debug.h>
#include <mbedtls/ssl.h>
#include "engine/web/tls/TlsInterface.h"
#include "engine/web/tls/TlsInternal.h"

struct TlsContext
{
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config config;
    TlsTransportCallbacks callbacks;
    std::string expectedName;
    bool isServer = false;
    TlsCertificateCallback certificateCallback = nullptr;
    void* certificateUserData = nullptr;
    TlsVerifyChainCallback verifyCallback = nullptr;
    void* verifyUserData = nullptr;
    TlsTraceCallback traceCallback = nullptr;
    void* traceUserData = nullptr;
    uint32_t verifyResult = kTlsVerifyNotDone;
    TlsErrorState readState;
    TlsErrorState writeState;
    bool handshakeDone = false;
    bool closed = false;
    mbedtls_x509_crt ownChain;
    mbedtls_pk_context ownKey;
    mbedtls_x509_crt clientCAs;
    std::vector<int> cipherSuites;
};

namespace
{
// The library's trace level ceiling: level 3 and up print handshake internals.
constexpr int kMaximumTraceLevel = 2;

int SendBridge(void* data, const unsigned char* buffer, size_t length)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    context->writeState = tls::CreateErrorState();
    size_t written = context->callbacks.write(context->callbacks.userData, buffer, length, &context->writeState);
    if (context->writeState.code == tls::UserWouldBlock)
        return MBEDTLS_ERR_SSL_WANT_WRITE;
    if (context->writeState.code != tls::Success || context->writeState.magic != kTlsErrorStateMagic)
        return -1;
    return int(written);
}

int ReceiveBridge(void* data, unsigned char* buffer, size_t length)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    context->readState = tls::CreateErrorState();
    size_t read = context->callbacks.read(context->callbacks.userData, buffer, length, &context->readState);
    if (context->readState.code == tls::UserWouldBlock)
        return MBEDTLS_ERR_SSL_WANT_READ;
    if (context->readState.code != tls::Success || context->readState.magic != kTlsErrorStateMagic)
        return -1;
    return int(read);
}

int VerifyHook(void* data, mbedtls_x509_crt* certificate, int depth, uint32_t* flags)
{
    if (depth > 0)
    {
        *flags = 0;
        return 0;
    }
    TlsContext* context = static_cast<TlsContext*>(data);
    TlsErrorState state = tls::CreateErrorState();
    TlsHandle chain = TlsHandle(reinterpret_cast<uintptr_t>(certificate));
    uint32_t result = context->verifyCallback != nullptr
                          ? context->verifyCallback(context->verifyUserData, chain, &state)
                          : tls::VerifyWithDefaultCA(chain, context->expectedName.c_str(), context->expectedName.size(), nullptr, nullptr, &state);
    if (!TlsStateUsable(&state))
        result = kTlsVerifyFatal;
    context->verifyResult = result;
    *flags = result != 0 ? MBEDTLS_X509_BADCERT_OTHER : 0;
    return TlsStateUsable(&state) ? 0 : MBEDTLS_ERR_X509_FATAL_ERROR;
}

void DebugHook(void* data, int, const char*, int, const char* message)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    if (context->traceCallback != nullptr)
        context->traceCallback(context->traceUserData, context, message, std::strlen(message));
}

int ServerNameHook(void* data, mbedtls_ssl_context* ssl, const unsigned char* name, size_t nameLength)
{
    TlsContext* context = static_cast<TlsContext*>(data);
    TlsErrorState state = tls::CreateErrorState();
    TlsHandle chain = kTlsInvalidHandle, key = kTlsInvalidHandle;
    context->certificateCallback(context->certificateUserData, context, reinterpret_cast<const char*>(name), nameLength, 0, 0, &chain, &key, &state);
    if (chain == kTlsInvalidHandle || key == kTlsInvalidHandle || !TlsStateUsable(&state))
        return -1;
    TlsKey* tlsKey = reinterpret_cast<TlsKey*>(static_cast<uintptr_t>(key));
    return mbedtls_ssl_set_hs_own_cert(ssl, TlsChainFromHandle(chain), &tlsKey->pk);
}

bool ProtocolToMinor(uint32_t protocol, int& minor)
{
    if (protocol > kTlsProtocolTls12)
        return false;
    minor = int(protocol) + 1;
    return true;
}

void FreeContextMembers(TlsContext* context)
{
    mbedtls_ssl_free(&context->ssl);
    mbedtls_ssl_config_free(&context->config);
    mbedtls_x509_crt_free(&context->ownChain);
    mbedtls_pk_free(&context->ownKey);
    mbedtls_x509_crt_free(&context->clientCAs);
}

TlsContext* CreateCommon(int endpoint, TlsProtocolRange range, TlsTransportCallbacks callbacks, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return nullptr;
    if (range.maximum < range.minimum || callbacks.read == nullptr || callbacks.write == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return nullptr;
    }
    TlsContext* context = TLS_NEW(TlsContext);
    mbedtls_ssl_init(&context->ssl);
    mbedtls_ssl_config_init(&context->config);
    mbedtls_x509_crt_init(&context->ownChain);
    mbedtls_pk_init(&context->ownKey);
    mbedtls_x509_crt_init(&context->clientCAs);
    context->callbacks = callbacks;
    context->readState = tls::CreateErrorState();
    context->writeState = tls::CreateErrorState();
    context->isServer = endpoint == MBEDTLS_SSL_IS_SERVER;

    int result = mbedtls_ssl_config_defaults(&context->config, endpoint, MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT);
    if (result != 0)
    {
        TlsRaiseErrorWithNumber(state, tls::InternalError, result);
        FreeContextMembers(context);
        TLS_DELETE(context);
        return nullptr;
    }
    mbedtls_ssl_conf_rng(&context->config, mbedtls_ctr_drbg_random, TlsSharedRandom());
    int minimum = 0, maximum = 0;
    if (!ProtocolToMinor(range.minimum, minimum))
        TlsRaiseErrorWithNumber(state, tls::InvalidArgument, range.minimum);
    if (!ProtocolToMinor(range.maximum, maximum))
        TlsRaiseErrorWithNumber(state, tls::InvalidArgument, range.maximum);
    if (!TlsStateUsable(state))
    {
        FreeContextMembers(context);
        TLS_DELETE(context);
        return nullptr;
    }
    mbedtls_ssl_conf_min_version(&context->config, MBEDTLS_SSL_MAJOR_VERSION_3, minimum);
    mbedtls_ssl_conf_max_version(&context->config, MBEDTLS_SSL_MAJOR_VERSION_3, maximum);
    mbedtls_ssl_conf_ca_chain(&context->config, TlsSharedEmptyChain(), nullptr);
    mbedtls_ssl_conf_verify(&context->config, &VerifyHook, context);
    mbedtls_ssl_set_bio(&context->ssl, context, &SendBridge, &ReceiveBridge, nullptr);
    return context;
}

bool SetUp(TlsContext* context, TlsErrorState* state)
{
    int result = mbedtls_ssl_setup(&context->ssl, &context->config);
    if (result != 0)
    {
        TlsRaiseErrorWithNumber(state, tls::InternalError, result);
        return false;
    }
    return true;
}

bool Established(TlsContext* context, TlsErrorState* state)
{
    if (!context->handshakeDone)
    {
        tls::RaiseError(state, tls::InvalidState);
        return false;
    }
    if (context->closed)
    {
        tls::RaiseError(state, tls::StreamClosed);
        return false;
    }
    return true;
}

// The caller's state takes the transport's state, then the library's answer is mapped.
size_t MapIoResult(TlsContext* context, int result, const TlsErrorState& transportState, TlsErrorState* state)
{
    if (transportState.code != tls::Success)
        TlsRaiseErrorWithNumber(state, transportState.code, transportState.reserved);
    if (result >= 0)
        return size_t(result);
    if (result == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || result == MBEDTLS_ERR_SSL_CONN_EOF)
    {
        context->closed = true;
        tls::RaiseError(state, tls::StreamClosed);
    }
    else if (result == MBEDTLS_ERR_SSL_WANT_READ || result == MBEDTLS_ERR_SSL_WANT_WRITE)
    {
        tls::RaiseError(state, tls::UserWouldBlock);
    }
    else
    {
        TlsRaiseErrorWithNumber(state, tls::InternalError, result);
    }
    return 0;
}
} // namespace

TlsContext* tls::CreateServerContext(TlsProtocolRange range, TlsTransportCallbacks callbacks, TlsHandle chain, TlsHandle key, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return nullptr;
    if (chain == kTlsInvalidHandle || key == kTlsInvalidHandle || chain == 0 || key == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return nullptr;
    }
    TlsContext* context = CreateCommon(MBEDTLS_SSL_IS_SERVER, range, callbacks, state);
    if (context == nullptr)
        return nullptr;
    for (const mbedtls_x509_crt* node = TlsChainFromHandle(chain); node != nullptr && node->raw.p != nullptr; node = node->next)
    {
        int result = mbedtls_x509_crt_parse_der(&context->ownChain, node->raw.p, node->raw.len);
        if (result != 0)
            TlsRaiseErrorWithNumber(state, tls::InternalError, result);
    }
    if (TlsStateUsable(state))
    {
        TlsScratch der(5679);
        TlsKey* source = reinterpret_cast<TlsKey*>(static_cast<uintptr_t>(key));
        int written = mbedtls_pk_write_key_der(&source->pk, der.Data(), der.Size());
        if (written < 0)
            TlsRaiseErrorWithNumber(state, tls::InternalError, written);
        else if (int result = mbedtls_pk_parse_key(&context->ownKey, der.Data() + der.Size() - written, size_t(written), nullptr, 0); result != 0)
            TlsRaiseErrorWithNumber(state, tls::InternalError, result);
    }
    if (TlsStateUsable(state))
    {
        int result = mbedtls_ssl_conf_own_cert(&context->config, &context->ownChain, &context->ownKey);
        if (result != 0)
            TlsRaiseErrorWithNumber(state, tls::InternalError, result);
    }
    if (!TlsStateUsable(state) || !SetUp(context, state))
    {
        FreeContextMembers(context);
        TLS_DELETE(context);
        return nullptr;
    }
    return context;
}

TlsContext* tls::CreateClientContext(TlsProtocolRange range, TlsTransportCallbacks callbacks, const char* name, size_t nameLength, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return nullptr;
    if (name == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return nullptr;
    }
    TlsContext* context = CreateCommon(MBEDTLS_SSL_IS_CLIENT, range, callbacks, state);
    if (context == nullptr)
        return nullptr;
    context->expectedName.assign(name, nameLength);
    mbedtls_ssl_conf_authmode(&context->config, MBEDTLS_SSL_VERIFY_OPTIONAL);
    if (!SetUp(context, state))
    {
        FreeContextMembers(context);
        TLS_DELETE(context);
        return nullptr;
    }
    int result = mbedtls_ssl_set_hostname(&context->ssl, context->expectedName.c_str());
    if (result != 0)
    {
        TlsRaiseErrorWithNumber(state, tls::InternalError, result);
        FreeContextMembers(context);
        TLS_DELETE(context);
        return nullptr;
    }
    return context;
}

void tls::RequireClientAuthentication(TlsContext* context, TlsHandle trusted, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (context == nullptr || trusted == kTlsInvalidHandle || trusted == 0 || !context->isServer)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    for (const mbedtls_x509_crt* node = TlsChainFromHandle(trusted); node != nullptr && node->raw.p != nullptr; node = node->next)
    {
        int result = mbedtls_x509_crt_parse_der(&context->clientCAs, node->raw.p, node->raw.len);
        if (result != 0)
        {
            TlsRaiseErrorWithNumber(state, tls::InternalError, result);
            return;
        }
    }
    mbedtls_ssl_conf_ca_chain(&context->config, &context->clientCAs, nullptr);
    mbedtls_ssl_conf_authmode(&context->config, MBEDTLS_SSL_VERIFY_OPTIONAL);
}

void tls::SetCertificateCallback(TlsContext* context, TlsCertificateCallback callback, void* userData, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (context == nullptr || callback == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    context->certificateCallback = callback;
    context->certificateUserData = userData;
    if (context->isServer)
        mbedtls_ssl_conf_sni(&context->config, &ServerNameHook, context);
}

void tls::SetTraceCallback(TlsContext* context, TlsTraceCallback callback, void* userData, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (context == nullptr || callback == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    context->traceCallback = callback;
    context->traceUserData = userData;
    mbedtls_debug_set_threshold(kMaximumTraceLevel);
    mbedtls_ssl_conf_dbg(&context->config, &DebugHook, context);
}

void tls::SetVerifyCallback(TlsContext* context, TlsVerifyChainCallback callback, void* userData, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (context == nullptr || callback == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    context->verifyCallback = callback;
    context->verifyUserData = userData;
}

void tls::SetSupportedCipherSuites(TlsContext* context, const uint32_t* suites, size_t count, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (context == nullptr || suites == nullptr || count == 0)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (suites[i] == kTlsInvalidCipherSuite)
        {
            tls::RaiseError(state, tls::InvalidArgument);
            return;
        }
    }
    context->cipherSuites.assign(suites, suites + count);
    context->cipherSuites.push_back(0);
    mbedtls_ssl_conf_ciphersuites(&context->config, context->cipherSuites.data());
}

uint32_t tls::GetCipherSuite(TlsContext* context, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return kTlsInvalidCipherSuite;
    if (context == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return kTlsInvalidCipherSuite;
    }
    if (!Established(context, state))
        return kTlsInvalidCipherSuite;
    return uint32_t(mbedtls_ssl_get_ciphersuite_id(mbedtls_ssl_get_ciphersuite(&context->ssl)));
}

uint32_t tls::GetProtocol(TlsContext* context, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return kTlsProtocolInvalid;
    if (context == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return kTlsProtocolInvalid;
    }
    if (!Established(context, state))
        return kTlsProtocolInvalid;
    int minor = context->ssl.minor_ver;
    return minor >= 1 && minor <= 3 ? uint32_t(minor - 1) : uint32_t(kTlsProtocolInvalid);
}

uint32_t tls::ProcessHandshake(TlsContext* context, TlsErrorState* state)
{
    if (context == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return kTlsVerifyFatal;
    }
    if (context->handshakeDone)
        return context->verifyResult;
    while (TlsStateUsable(state))
    {
        if (context->ssl.state == MBEDTLS_SSL_HANDSHAKE_OVER)
        {
            context->handshakeDone = true;
            return context->verifyResult;
        }
        int result = mbedtls_ssl_handshake_step(&context->ssl);
        if (result != 0)
        {
            if (result == MBEDTLS_ERR_SSL_WANT_READ || result == MBEDTLS_ERR_SSL_WANT_WRITE)
                tls::RaiseError(state, tls::UserWouldBlock);
            else
                TlsRaiseErrorWithNumber(state, tls::InternalError, result);
            break;
        }
        if (!context->isServer && context->ssl.state == MBEDTLS_SSL_CLIENT_CERTIFICATE && context->certificateCallback != nullptr &&
            context->ssl.handshake != nullptr && context->ssl.client_auth)
        {
            TlsHandle chain = kTlsInvalidHandle, key = kTlsInvalidHandle;
            context->certificateCallback(context->certificateUserData, context, context->expectedName.c_str(), context->expectedName.size(), 0, 0,
                                         &chain, &key, state);
            if ((chain == kTlsInvalidHandle) != (key == kTlsInvalidHandle))
            {
                tls::RaiseError(state, tls::InternalError);
                context->verifyResult = kTlsVerifyFatal;
            }
            else if (chain != kTlsInvalidHandle)
            {
                TlsKey* tlsKey = reinterpret_cast<TlsKey*>(static_cast<uintptr_t>(key));
                int own = mbedtls_ssl_conf_own_cert(&context->config, TlsChainFromHandle(chain), &tlsKey->pk);
                if (own != 0)
                    TlsRaiseErrorWithNumber(state, tls::InternalError, own);
            }
        }
    }
    return context->verifyResult;
}

size_t tls::Read(TlsContext* context, uint8_t* buffer, size_t length, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return 0;
    if (context == nullptr || buffer == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return 0;
    }
    if (!Established(context, state) || length == 0)
        return 0;
    int result = mbedtls_ssl_read(&context->ssl, buffer, length);
    // 0 is the transport's end without a close notification: the stream is over all the same.
    if (result == 0)
        result = MBEDTLS_ERR_SSL_CONN_EOF;
    return MapIoResult(context, result, context->readState, state);
}

size_t tls::Write(TlsContext* context, const uint8_t* data, size_t length, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return 0;
    if (context == nullptr || data == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return 0;
    }
    if (!Established(context, state) || length == 0)
        return 0;
    int result = mbedtls_ssl_write(&context->ssl, data, length);
    return MapIoResult(context, result, context->writeState, state);
}

void tls::NotifyClose(TlsContext* context, TlsErrorState* state)
{
    if (!TlsStateUsable(state))
        return;
    if (context == nullptr)
    {
        tls::RaiseError(state, tls::InvalidArgument);
        return;
    }
    if (!Established(context, state))
        return;
    int result = mbedtls_ssl_close_notify(&context->ssl);
    if (result == 0)
        context->closed = true;
    else if (result == MBEDTLS_ERR_SSL_WANT_READ || result == MBEDTLS_ERR_SSL_WANT_WRITE)
        tls::RaiseError(state, tls::UserWouldBlock);
    else
        TlsRaiseErrorWithNumber(state, tls::InternalError, result);
}

void tls::FreeContext(TlsContext* context, TlsErrorState*)
{
    if (context == nullptr)
        return;
    FreeContextMembers(context);
    TLS_DELETE(context);
}
