/*
 * Makes, once per process, a fresh P-256 key and a self-signed certificate for 127.0.0.1. The
 * certificate is written as PEM to a temporary file, and key and certificate are loaded into a TLS
 * server context. TheIdentity caches the result in a function-local static, so both accessors
 * share one identity, and an atexit handler deletes the file. Failures leave the context null or
 * the file name empty instead of throwing.
 */
#include "tls_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace peers {
namespace {

struct Identity {
    SSL_CTX* context = nullptr;
    std::string certificateFile;
};

X509* SelfSigned(EVP_PKEY* key) {
    X509* cert = X509_new();
    // The value 2 means X.509 version 3, which the extensions below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to a week ahead, so small clock differences do not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, making the certificate its own issuer.
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        // An extension that cannot be built is skipped without error.
        if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value)) {
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    X509_sign(cert, key, EVP_sha256());
    return cert;
}

Identity Make() {
    Identity identity;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) return identity;
    X509* cert = SelfSigned(key);
    // mkstemp rewrites the XXXXXX in place, so path then holds the real file name. fclose closes
    // the descriptor fdopen took over.
    char path[] = "/tmp/velmora-peer-cert-XXXXXX";
    int fd = mkstemp(path);
    if (FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr) {
        PEM_write_X509(f, cert);
        std::fclose(f);
        identity.certificateFile = path;
    }
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // The context is kept only when both the certificate and the key load; otherwise
    // identity.context stays null.
    if (context && SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1)
        identity.context = context;
    // The context takes its own references to certificate and key, so freeing the local ones
    // leaves its copies intact.
    X509_free(cert);
    EVP_PKEY_free(key);
    return identity;
}

const Identity& TheIdentity() {
    static Identity identity = [] {
        Identity made = Make();
        // The name is copied to a static because an atexit handler must be a captureless function.
        static std::string file = made.certificateFile;
        std::atexit([] { if (!file.empty()) ::unlink(file.c_str()); });
        return made;
    }();
    return identity;
}

}  // namespace

SSL_CTX* TlsServerContext() { return TheIdentity().context; }

std::string TlsCertificateFile() { return TheIdentity().certificateFile; }

}  // namespace peers
