#pragma once
// A self-signed certificate and its key, made with OpenSSL when a server starts, so no key
// is ever kept in the repository. The certificate is its own CA: a client trusts it by
// taking the certificate file as an extra CA file.
#include <string>
#include <vector>

struct TestCertificate {
    std::string CertificateFile; // PEM
    std::string KeyFile;         // PEM, unencrypted

    // Writes "<stem>.crt" and "<stem>.key" into `folder` for the given subject alternative
    // names ("IP:127.0.0.1", "DNS:localhost"). Returns false (and says why in `error`) on failure.
    static bool Make(const std::string& folder, const std::string& stem,
                     const std::vector<std::string>& names, TestCertificate& out, std::string& error);
};
