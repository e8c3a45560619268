// Certificates made at test time with mbedTLS's writer: a test CA, a "localhost"/127.0.0.1 leaf
// (ECDSA P-256, SHA-256) and leaves that a client must refuse.
#pragma once
#include <string>

enum class TestLeafKind
{
    Good,
    SelfSigned,
    WrongName,
    Expired,
    Sha1,
    Rsa1024,
};

struct TestCertificate
{
    std::string certificatePem;   // the leaf, then the CA when the CA signed it
    std::string keyPem;
};

class TestCertificateAuthority
{
public:
    // Makes the CA key and certificate.
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::string& GetCertificatePem() const { return m_CertificatePem; }
    TestCertificate MakeLeaf(TestLeafKind kind);

private:
    struct State;
    State* m_State;
    std::string m_CertificatePem;
};
