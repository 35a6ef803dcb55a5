#pragma once
// A self-signed certificate for 127.0.0.1, made once per process, and the server context that presents it.
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace peers {

// The server context; null when OpenSSL could not make the identity.
SSL_CTX* TlsServerContext();

// A PEM file holding the certificate, for the client to trust.
std::string TlsCertificateFile();

}  // namespace peers
