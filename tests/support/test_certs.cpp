// Throw-away certificates for the loopback fakes: a test CA and a server leaf.
#include "support/test_certs.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "support/temp_dir.h"

namespace corvel::test {
namespace {

// One deleter with an overload per OpenSSL type, so Owned<T> calls the matching free function.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

void Check(bool ok, const char* what) {
  // Every OpenSSL failure here becomes an exception naming the failing step, e.g. "test
  // certificate: BN_rand failed".
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // No configuration database is attached; the issuer and subject set next let values like "hash"
  // and "keyid:always" find the keys they derive from.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  Check(ext != nullptr, value);
  // -1 appends the extension after those already present.
  Check(X509_add_ext(cert, ext.get(), -1) == 1, "X509_add_ext");
}

// An unsigned certificate for `key`, named `common_name`, issued by `issuer`
// (null: by itself). Validity in seconds relative to now.
Owned<X509> MakeCertificate(EVP_PKEY* key, const std::string& common_name, X509* issuer,
                            long not_before, long not_after) {
  Owned<X509> cert(X509_new());
  Check(cert != nullptr, "X509_new");
  // Versions count from zero: 2 is X.509 version 3, which extensions need.
  X509_set_version(cert.get(), 2);
  Owned<BIGNUM> serial(BN_new());
  // 63 random bits keep the serial below 2^63, so it is never negative and fits in 8 bytes.
  Check(BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "BN_rand");
  Check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr, "serial");
  // Offsets in seconds from now; negative values put the time in the past.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), not_before);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), not_after);
  Check(X509_set_pubkey(cert.get(), key) == 1, "X509_set_pubkey");
  X509_NAME* subject = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("corvel tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  // With no issuer, the certificate names itself as its issuer.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  Check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1,
        "X509_set_issuer_name");
  // The subject key identifier is added first because, for a self-issued certificate, the
  // authority key identifier is copied from it.
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  return cert;
}

void Sign(X509* cert, EVP_PKEY* key) { Check(X509_sign(cert, key, EVP_sha256()) > 0, "X509_sign"); }

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  Owned<BIO> bio(BIO_new_file(path.c_str(), "w"));
  Check(bio != nullptr, "BIO_new_file");
  if (cert != nullptr) Check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM_write_bio_X509");
  if (key != nullptr) {
    // The key is written unencrypted: no cipher and no passphrase.
    Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM_write_bio_PrivateKey");
  }
}

}  // namespace

TestCertificates MakeTestCertificates(const std::string& dir, const CertificateOptions& options) {
  std::error_code ec;
  // Errors here are ignored; a folder that could not be made fails later at BIO_new_file.
  std::filesystem::create_directories(dir, ec);
  constexpr long kDay = 24 * 60 * 60;
  Owned<EVP_PKEY> ca_key(EVP_EC_gen("P-256"));
  Check(ca_key != nullptr, "EVP_EC_gen");
  // The CA is valid from one day before now to 30 days after.
  Owned<X509> ca = MakeCertificate(ca_key.get(), options.name + " CA", nullptr, -kDay, 30 * kDay);
  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  Sign(ca.get(), ca_key.get());

  Owned<EVP_PKEY> leaf_key(EVP_EC_gen("P-256"));
  Check(leaf_key != nullptr, "EVP_EC_gen");
  // An expired leaf runs from three days ago to one day ago, so it had been valid and now is not;
  // otherwise its window matches the CA's.
  long from = options.expired ? -3 * kDay : -kDay;
  long to = options.expired ? -kDay : 30 * kDay;
  Owned<X509> leaf = MakeCertificate(leaf_key.get(), options.name + " server", ca.get(), from, to);
  AddExtension(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExtension(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  // An empty list leaves out the extension altogether.
  if (!options.subject_alt_names.empty()) {
    AddExtension(leaf.get(), ca.get(), NID_subject_alt_name, options.subject_alt_names.c_str());
  }
  // Signed with the CA's key, which matches the issuer name and the authority key identifier taken
  // from ca.
  Sign(leaf.get(), ca_key.get());

  // File names are fixed, so a second call with the same dir overwrites the first set.
  TestCertificates out{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  WritePem(out.ca_file, ca.get(), nullptr);
  WritePem(out.cert_file, leaf.get(), nullptr);
  WritePem(out.key_file, nullptr, leaf_key.get());
  return out;
}

const TestCertificates& SharedTestCertificates() {
  // Made once; the folder goes when the process exits.
  static TempDir dir;
  static TestCertificates certs = MakeTestCertificates(dir.path());
  return certs;
}

}  // namespace corvel::test
