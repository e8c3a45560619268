// What the key/certificate half and the connection half of the TLS interface share.
#pragma once
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/pk.h>
#include <mbedtls/x509_crt.h>
#include "engine/web/tls/TlsInterface.h"

struct TlsKey
{
    mbedtls_pk_context pk;
};

// A list handle is the address of its head node; a certificate handle the address of one node.
struct TlsCertificateList
{
    mbedtls_x509_crt chain;
};

bool TlsStateUsable(const TlsErrorState* state);
void TlsRaiseErrorWithNumber(TlsErrorState* state, uint32_t code, int64_t number);
inline mbedtls_x509_crt* TlsChainFromHandle(TlsHandle handle)
{
    return reinterpret_cast<mbedtls_x509_crt*>(static_cast<uintptr_t>(handle));
}

// The shared generator, seeded once from the library's entropy source.
mbedtls_ctr_drbg_context* TlsSharedRandom();
// An empty chain: the library's own trust list, so that verification happens in our hook.
mbedtls_x509_crt* TlsSharedEmptyChain();
