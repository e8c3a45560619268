#include "tests/support/TestCertificates.h"
#include <cstring>
#include <vector>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/oid.h>
#include <mbedtls/pk.h>
#include <mbedtls/rsa.h>
#include <mbedtls/x509_crt.h>

struct TestCertificateAuthority::State
{
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context random;
    mbedtls_pk_context caKey;
    int serial = 1;
};

namespace
{
bool MakeEcKey(mbedtls_pk_context& key, mbedtls_ctr_drbg_context& random)
{
    return mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)) == 0 &&
           mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key), mbedtls_ctr_drbg_random, &random) == 0;
}

bool MakeRsaKey(mbedtls_pk_context& key, mbedtls_ctr_drbg_context& random, unsigned bits)
{
    return mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_RSA)) == 0 &&
           mbedtls_rsa_gen_key(mbedtls_pk_rsa(key), mbedtls_ctr_drbg_random, &random, bits, 65537) == 0;
}

std::string KeyPem(mbedtls_pk_context& key)
{
    std::vector<unsigned char> buffer(16000);
    if (mbedtls_pk_write_key_pem(&key, buffer.data(), buffer.size()) != 0)
        return std::string();
    return reinterpret_cast<const char*>(buffer.data());
}

// SubjectAltName: dNSName entries, and the loopback address as an iPAddress entry.
std::vector<unsigned char> SubjectAltName(const std::vector<std::string>& dnsNames, bool loopbackAddress)
{
    std::vector<unsigned char> body;
    for (const std::string& name : dnsNames)
    {
        body.push_back(0x82);
        body.push_back(static_cast<unsigned char>(name.size()));
        body.insert(body.end(), name.begin(), name.end());
    }
    if (loopbackAddress)
    {
        const unsigned char address[] = {0x87, 4, 127, 0, 0, 1};
        body.insert(body.end(), address, address + sizeof(address));
    }
    unsigned char length = static_cast<unsigned char>(body.size());
    body.insert(body.begin(), length);
    body.insert(body.begin(), 0x30);
    return body;
}

std::string WriteCertificate(mbedtls_pk_context& subjectKey, mbedtls_pk_context& issuerKey, const char* subject,
                             const char* issuer, bool isCa, mbedtls_md_type_t digest, const char* notBefore, const char* notAfter, int serialNumber,
                             const std::vector<unsigned char>& altName, mbedtls_ctr_drbg_context& random)
{
    mbedtls_x509write_cert writer;
    mbedtls_x509write_crt_init(&writer);
    mbedtls_mpi serial;
    mbedtls_mpi_init(&serial);
    mbedtls_mpi_lset(&serial, serialNumber);
    mbedtls_x509write_crt_set_version(&writer, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_serial(&writer, &serial);
    mbedtls_x509write_crt_set_validity(&writer, notBefore, notAfter);
    mbedtls_x509write_crt_set_subject_name(&writer, subject);
    mbedtls_x509write_crt_set_issuer_name(&writer, issuer);
    mbedtls_x509write_crt_set_subject_key(&writer, &subjectKey);
    mbedtls_x509write_crt_set_issuer_key(&writer, &issuerKey);
    mbedtls_x509write_crt_set_md_alg(&writer, digest);
    mbedtls_x509write_crt_set_basic_constraints(&writer, isCa ? 1 : 0, -1);
    mbedtls_x509write_crt_set_key_usage(&writer, isCa ? (MBEDTLS_X509_KU_KEY_CERT_SIGN | MBEDTLS_X509_KU_CRL_SIGN)
                                                       : (MBEDTLS_X509_KU_DIGITAL_SIGNATURE | MBEDTLS_X509_KU_KEY_ENCIPHERMENT));
    if (!altName.empty())
        mbedtls_x509write_crt_set_extension(&writer, MBEDTLS_OID_SUBJECT_ALT_NAME, MBEDTLS_OID_SIZE(MBEDTLS_OID_SUBJECT_ALT_NAME), 0,
                                            altName.data(), altName.size());
    std::vector<unsigned char> buffer(8192);
    int result = mbedtls_x509write_crt_pem(&writer, buffer.data(), buffer.size(), mbedtls_ctr_drbg_random, &random);
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&writer);
    return result == 0 ? std::string(reinterpret_cast<const char*>(buffer.data())) : std::string();
}

const char kCaName[] = "CN=Reder Test CA,O=Reder Tests";
const char kValidFrom[] = "20200101000000";
const char kValidTo[] = "20491231235959";
} // namespace

TestCertificateAuthority::TestCertificateAuthority() : m_State(new State)
{
    mbedtls_entropy_init(&m_State->entropy);
    mbedtls_ctr_drbg_init(&m_State->random);
    mbedtls_pk_init(&m_State->caKey);
    const char personal[] = "reder test certificates";
    mbedtls_ctr_drbg_seed(&m_State->random, mbedtls_entropy_func, &m_State->entropy, reinterpret_cast<const unsigned char*>(personal), sizeof(personal));
    MakeEcKey(m_State->caKey, m_State->random);
    m_CertificatePem = WriteCertificate(m_State->caKey, m_State->caKey, kCaName, kCaName, true, MBEDTLS_MD_SHA256, kValidFrom, kValidTo,
                                        m_State->serial++, {}, m_State->random);
}

TestCertificateAuthority::~TestCertificateAuthority()
{
    mbedtls_pk_free(&m_State->caKey);
    mbedtls_ctr_drbg_free(&m_State->random);
    mbedtls_entropy_free(&m_State->entropy);
    delete m_State;
}

TestCertificate TestCertificateAuthority::MakeLeaf(TestLeafKind kind)
{
    mbedtls_pk_context key;
    mbedtls_pk_init(&key);
    if (kind == TestLeafKind::Rsa1024)
        MakeRsaKey(key, m_State->random, 1024);
    else
        MakeEcKey(key, m_State->random);

    const char* subject = kind == TestLeafKind::WrongName ? "CN=wrong.example" : "CN=localhost";
    std::vector<unsigned char> altName = kind == TestLeafKind::WrongName ? SubjectAltName({"wrong.example"}, false)
                                                                          : SubjectAltName({"localhost", "127.0.0.1"}, true);
    bool selfSigned = kind == TestLeafKind::SelfSigned;
    mbedtls_md_type_t digest = kind == TestLeafKind::Sha1 ? MBEDTLS_MD_SHA1 : MBEDTLS_MD_SHA256;
    const char* notAfter = kind == TestLeafKind::Expired ? "20210101000000" : kValidTo;
    TestCertificate leaf;
    leaf.certificatePem = WriteCertificate(key, selfSigned ? key : m_State->caKey, subject, selfSigned ? subject : kCaName, false, digest, kValidFrom,
                                           notAfter, m_State->serial++, altName, m_State->random);
    if (!selfSigned)
        leaf.certificatePem += m_CertificatePem;
    leaf.keyPem = KeyPem(key);
    mbedtls_pk_free(&key);
    return leaf;
}
