/*
 * Builds a throwaway P-256 key and a certificate signed with that same key, then writes both as
 * PEM files. Make fills in the certificate's fields, adds the extensions through AddExtension and
 * signs last, since the signature covers everything set before it. The two paths reach the caller
 * through `out`, and each failure returns false with a reason in `error`.
 */
#include "TestCertificate.h"

#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {
bool AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate. The "hash" key identifier is computed from its
    // public key, so the key must be set before this runs.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) {
        return false;
    }
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
    X509_EXTENSION_free(ext);
    return ok;
}
} // namespace

bool TestCertificate::Make(const std::string& folder, const std::string& stem,
                           const std::vector<std::string>& names, TestCertificate& out, std::string& error) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) {
        error = "key generation failed";
        return false;
    }
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::rand() & 0x7fffffff) + 1);
    // Starting an hour in the past tolerates a client clock that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Clawmeadow ad server"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    std::string alt;
    for (const auto& n : names) {
        alt += (alt.empty() ? "" : ",") + n;
    }
    if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
        !AddExtension(cert.get(), NID_subject_key_identifier, "hash") ||
        (!alt.empty() && !AddExtension(cert.get(), NID_subject_alt_name, alt))) {
        error = "certificate extensions refused";
        return false;
    }
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        error = "signing failed";
        return false;
    }
    out.CertificateFile = folder + "/" + stem + ".crt";
    out.KeyFile = folder + "/" + stem + ".key";
    FILE* c = std::fopen(out.CertificateFile.c_str(), "wb");
    FILE* k = std::fopen(out.KeyFile.c_str(), "wb");
    bool ok = c && k && PEM_write_X509(c, cert.get()) == 1 &&
              PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) {
        std::fclose(c);
    }
    if (k) {
        std::fclose(k);
    }
    if (!ok) {
        error = "could not write into " + folder;
    }
    return ok;
}
