// lexhound-pg's own definitions of the Kerberos and LDAP functions that its static libpq calls: each
// must reach the system's library with its arguments and results intact.

#include <gssapi/gssapi.h>
#include <gtest/gtest.h>

#define LDAP_DEPRECATED 1
#include <ldap.h>

#include <cstring>
#include <string>

namespace lexhound::test {
namespace {

TEST(PGAuthLibraries, KerberosNamesAndMessagesComeFromTheSystemsLibrary) {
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

TEST(PGAuthLibraries, LdapHandlesAndErrorTextsComeFromTheSystemsLibrary) {
  LDAP* ldap = ldap_init("ldap.example.org", 389);  // no connection until a request
  ASSERT_NE(ldap, nullptr);
  const int version = LDAP_VERSION3;
  EXPECT_EQ(ldap_set_option(ldap, LDAP_OPT_PROTOCOL_VERSION, &version), LDAP_OPT_SUCCESS);
  EXPECT_STREQ(ldap_err2string(LDAP_SERVER_DOWN), "Can't contact LDAP server");
  ldap_value_free_len(nullptr);  // the library's own, which takes no values as none to free
  EXPECT_EQ(ldap_unbind(ldap), LDAP_SUCCESS);
}

}  // namespace
}  // namespace lexhound::test
