// What the key/certificate half and the connection half of the TLS interface share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/pk.h>
#include <mbedtls/x509_crt.h>
#include "engine/core/memory/Memory.h"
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

// Keys, lists and contexts are made and freed under the secure label. (The library's own blocks
// stay in its allocator: Debian builds it without MBEDTLS_PLATFORM_MEMORY.)
#define TLS_NEW(type) REDER_NEW(type, kMemSecure)
#define TLS_DELETE(pointer) REDER_DELETE(pointer, kMemSecure)

// A temporary copy of key material or a name: on the stack up to kStackBytes, in secure heap
// memory beyond; wiped when it goes.
class TlsScratch
{
public:
    static constexpr size_t kStackBytes = 1999;

    TlsScratch() = default;
    explicit TlsScratch(size_t size) { Resize(size); }
    TlsScratch(const TlsScratch&) = delete;
    TlsScratch& operator=(const TlsScratch&) = delete;
    ~TlsScratch();

    // Keeps no earlier contents.
    void Resize(size_t size);
    // A smaller size; the storage stays.
    void Shrink(size_t size) { m_Size = size < m_Size ? size : m_Size; }
    uint8_t* Data() { return m_Heap != nullptr ? m_Heap : m_Stack; }
    size_t Size() const { return m_Size; }
    bool IsOnStack() const { return m_Heap == nullptr; }

private:
    void Release();

    uint8_t m_Stack[kStackBytes];
    uint8_t* m_Heap = nullptr;
    size_t m_Capacity = kStackBytes;
    size_t m_Size = 0;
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
