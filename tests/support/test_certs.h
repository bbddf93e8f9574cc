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

// Makes a new CA and leaf (EC P-256) and writes them into `dir` as ca.pem,
// server.pem and server.key. `name` goes into the subject names.
TestCertificates MakeTestCertificates(const std::string& dir, const std::string& name = "corvel test");

// The process-wide test certificates, made on first use in a temporary folder
// that is removed at exit. Every FakeServer serves this leaf.
const TestCertificates& SharedTestCertificates();

}  // namespace corvel::test
