// Throw-away certificates for the loopback fakes: a test CA and a server leaf.
#pragma once

#include <string>

namespace corvel::test {

// PEM files of one test CA and of a leaf it signed for 127.0.0.1 and localhost.
struct TestCertificates {
  std::string ca_file;    // the CA certificate: point SSL_CERT_FILE here to trust it
  std::string cert_file;  // the leaf certificate (server side)
  std::string key_file;   // the leaf's private key
};

struct CertificateOptions {
  std::string name = "corvel test";  // goes into the subject names
  // The leaf's subject alternative names, in OpenSSL's configuration form.
  std::string subject_alt_names = "IP:127.0.0.1,DNS:localhost";
  bool expired = false;  // a leaf whose validity ended yesterday
};

// Makes a new CA and a leaf it signed (EC P-256, SHA-256) and writes them into
// `dir` as ca.pem, server.pem and server.key.
TestCertificates MakeTestCertificates(const std::string& dir,
                                      const CertificateOptions& options = {});

// The process-wide test certificates, made on first use in a temporary folder
// that is removed at exit. Every FakeServer serves this leaf.
const TestCertificates& SharedTestCertificates();

}  // namespace corvel::test
