// lexhound-pg's own definitions of the Kerberos, LDAP and OpenSSL functions that its static libpq
// calls: each must reach the system's library with its arguments and results intact.

#include <gssapi/gssapi.h>
#include <gtest/gtest.h>

#define LDAP_DEPRECATED 1
#include <ldap.h>

#if LEXHOUND_OPENSSL_ON_FIRST_CALL
#include <dlfcn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#endif

#include <cstring>
#include <string>

namespace lexhound::test {
namespace {

TEST(PGLibraries, KerberosNamesAndMessagesComeFromTheSystemsLibrary) {
  OM_uint32 minor = 0;
  std::string service = "postgres@db.example.org";
  gss_buffer_desc text{service.size(), service.data()};
  gss_name_t name = GSS_C_NO_NAME;
  // The host-based service name type is ours; the library must take it for its own.
  ASSERT_EQ(gss_import_name(&minor, &text, GSS_C_NT_HOSTBASED_SERVICE, &name), GSS_S_COMPLETE);
  EXPECT_NE(name, GSS_C_NO_NAME);
  EXPECT_EQ(gss_release_name(&minor, &name), GSS_S_COMPLETE);

  OM_uint32 context = 0;
  gss_buffer_desc message{0, nullptr};
  ASSERT_EQ(gss_display_status(&minor, GSS_S_NO_CRED, GSS_C_GSS_CODE, GSS_C_NO_OID, &context, &message),
            GSS_S_COMPLETE);
  EXPECT_NE(std::string(static_cast<const char*>(message.value), message.length).find("credentials"),
            std::string::npos);
  EXPECT_EQ(gss_release_buffer(&minor, &message), GSS_S_COMPLETE);
  EXPECT_EQ(message.value, nullptr);
}

TEST(PGLibraries, LdapHandlesAndErrorTextsComeFromTheSystemsLibrary) {
  LDAP* ldap = ldap_init("ldap.example.org", 389);  // no connection until a request
  ASSERT_NE(ldap, nullptr);
  const int version = LDAP_VERSION3;
  EXPECT_EQ(ldap_set_option(ldap, LDAP_OPT_PROTOCOL_VERSION, &version), LDAP_OPT_SUCCESS);
  EXPECT_STREQ(ldap_err2string(LDAP_SERVER_DOWN), "Can't contact LDAP server");
  ldap_value_free_len(nullptr);  // the library's own, which takes no values as none to free
  EXPECT_EQ(ldap_unbind(ldap), LDAP_SUCCESS);
}

#if LEXHOUND_OPENSSL_ON_FIRST_CALL
TEST(PGLibraries, OpenSSLIsLoadedByItsFirstCallAndAnswersThroughEveryEntry) {
  const auto loaded = [] {
    const std::string soname = "libssl.so." + std::to_string(OPENSSL_SHLIB_VERSION);
    void* library = dlopen(soname.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr) dlclose(library);
    return library != nullptr;
  };
  ASSERT_FALSE(loaded()) << "nothing has called OpenSSL yet";

  // SHA-256 of "abc": arguments and results through the entries, each loaded on its first call.
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  ASSERT_NE(digest, nullptr);
  EXPECT_TRUE(loaded());
  ASSERT_EQ(EVP_DigestInit_ex(digest, EVP_sha256(), nullptr), 1);
  ASSERT_EQ(EVP_DigestUpdate(digest, "abc", 3), 1);
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ASSERT_EQ(EVP_DigestFinal_ex(digest, hash, &length), 1);
  EVP_MD_CTX_free(digest);
  const unsigned char expected[] = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                    0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                    0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
  ASSERT_EQ(length, sizeof expected);
  EXPECT_EQ(std::memcmp(hash, expected, sizeof expected), 0);

  // A variadic function (its count of vector registers kept) and libssl's own error texts.
  ASSERT_EQ(OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS, nullptr), 1);
  ERR_clear_error();
  ERR_new();
  ERR_set_debug("PGLibrariesTest.cpp", __LINE__, "test");
  ERR_set_error(ERR_LIB_SSL, SSL_R_CERTIFICATE_VERIFY_FAILED, "%s %d %f", "depth", 2, 0.5);
  const unsigned long error = ERR_get_error();
  EXPECT_EQ(ERR_GET_REASON(error), SSL_R_CERTIFICATE_VERIFY_FAILED);
  EXPECT_STREQ(ERR_reason_error_string(error), "certificate verify failed");

  SSL_CTX* context = SSL_CTX_new(TLS_method());
  ASSERT_NE(context, nullptr);
  SSL* connection = SSL_new(context);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(SSL_pending(connection), 0);
  SSL_free(connection);
  SSL_CTX_free(context);
}
#endif

}  // namespace
}  // namespace lexhound::test
