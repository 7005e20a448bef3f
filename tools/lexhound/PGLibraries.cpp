// lexhound-pg links libpq statically: loading libpq's shared library with the twenty libraries it
// brings took more time than the rest of a short search's start. The libraries that libpq calls only
// for some connections are loaded the first time one of their functions is called, so that a
// connection that needs none of them never loads them:
// - Kerberos (GSSAPI), when a TCP connection may authenticate or encrypt with it, and LDAP, when a
//   service file looks a connection up in a directory. Their functions are defined here. Where a
//   library cannot be loaded, its functions fail as the library does when it has no credentials or
//   no server: libpq then goes on without GSSAPI, or reports the failed lookup.
// - OpenSSL (3.3 ms of a process's start on our machines), for TLS and for the digests of password
//   authentication. Its functions are the entries of PGOpenSSLFunctions.S, which come here to be
//   loaded. OpenSSL stays the system's shared library, so that its security updates reach the program
//   without a rebuild; a program that cannot load it stops, as the dynamic loader would have stopped
//   it at its start.

#include <dlfcn.h>
#include <gssapi/gssapi.h>

#define LDAP_DEPRECATED 1  // libpq uses the synchronous calls of the classic LDAP interface
#include <ldap.h>

#include <initializer_list>

#if LEXHOUND_OPENSSL_ON_FIRST_CALL
#include <openssl/opensslv.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace {

void* LoadLibrary(std::initializer_list<const char*> sonames) {
  for (const char* soname : sonames) {
    if (void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL)) return library;
  }
  return nullptr;
}

void* Gssapi() {
  static void* const library = LoadLibrary({"libgssapi_krb5.so.2"});
  return library;
}

// OpenLDAP's library was named after its release until 2.6.
void* Ldap() {
  static void* const library = LoadLibrary({"libldap.so.2", "libldap-2.5.so.0"});
  return library;
}

#if LEXHOUND_OPENSSL_ON_FIRST_CALL
#define LEXHOUND_STRING(text) LEXHOUND_STRING_OF(text)
#define LEXHOUND_STRING_OF(text) #text
constexpr const char* kOpenSSL = "libssl.so." LEXHOUND_STRING(OPENSSL_SHLIB_VERSION);

// libssl, with the libcrypto it needs, which dlsym searches too.
void* OpenSSL() {
  static void* const library = LoadLibrary({kOpenSSL});
  return library;
}
#endif

void* Symbol(void* library, const char* name) { return library != nullptr ? dlsym(library, name) : nullptr; }

constexpr OM_uint32 kGssUnavailable = GSS_S_UNAVAILABLE;

// The name type of a host-based service, 1.2.840.113554.1.2.1.4: libpq reads this variable and
// hands it back to gss_import_name, and the library compares name types by their bytes.
gss_OID_desc host_based_service = {10, const_cast<char*>("\x2a\x86\x48\x86\xf7\x12\x01\x02\x01\x04")};

}  // namespace

extern "C" {
gss_OID GSS_C_NT_HOSTBASED_SERVICE = &host_based_service;

#if LEXHOUND_OPENSSL_ON_FIRST_CALL
// Finds OpenSSL's function NAME for its entry, which it fills, so that later calls go straight to it.
void* LexhoundLoadOpenSSLFunction(void** entry, const char* name) {
  void* function = Symbol(OpenSSL(), name);
  if (function == nullptr) {
    std::fprintf(stderr, "lexhound-pg: cannot load %s from %s\n", name, kOpenSSL);
    std::_Exit(127);
  }
  __atomic_store_n(entry, function, __ATOMIC_RELEASE);
  return function;
}
#endif
}

// Defines NAME with the parameters PARAMS (as the library's header declares it), calling the loaded
// library's function with ARGS, or returning FAILURE where it cannot be loaded.
#define LEXHOUND_FORWARD(library, failure, result, name, params, args)                    \
  extern "C" result name params {                                                         \
    static const auto real = reinterpret_cast<decltype(&name)>(Symbol(library(), #name)); \
    if (real == nullptr) return failure;                                                  \
    return real args;                                                                     \
  }

#define LEXHOUND_FORWARD_GSS(name, params, args) \
  LEXHOUND_FORWARD(Gssapi, (*minor_status = 0, kGssUnavailable), OM_uint32, name, params, args)

LEXHOUND_FORWARD_GSS(gss_acquire_cred,
                     (OM_uint32 * minor_status, gss_name_t desired_name, OM_uint32 time_req,
                      gss_OID_set desired_mechs, gss_cred_usage_t cred_usage,
                      gss_cred_id_t* output_cred_handle, gss_OID_set* actual_mechs, OM_uint32* time_rec),
                     (minor_status, desired_name, time_req, desired_mechs, cred_usage, output_cred_handle,
                      actual_mechs, time_rec))
LEXHOUND_FORWARD_GSS(gss_delete_sec_context,
                     (OM_uint32 * minor_status, gss_ctx_id_t* context_handle, gss_buffer_t output_token),
                     (minor_status, context_handle, output_token))
LEXHOUND_FORWARD_GSS(gss_display_status,
                     (OM_uint32 * minor_status, OM_uint32 status_value, int status_type, gss_OID mech_type,
                      OM_uint32* message_context, gss_buffer_t status_string),
                     (minor_status, status_value, status_type, mech_type, message_context, status_string))
LEXHOUND_FORWARD_GSS(gss_import_name,
                     (OM_uint32 * minor_status, gss_buffer_t input_name_buffer, gss_OID input_name_type,
                      gss_name_t* output_name),
                     (minor_status, input_name_buffer, input_name_type, output_name))
LEXHOUND_FORWARD_GSS(gss_init_sec_context,
                     (OM_uint32 * minor_status, gss_cred_id_t claimant_cred_handle,
                      gss_ctx_id_t* context_handle, gss_name_t target_name, gss_OID mech_type,
                      OM_uint32 req_flags, OM_uint32 time_req, gss_channel_bindings_t input_chan_bindings,
                      gss_buffer_t input_token, gss_OID* actual_mech_type, gss_buffer_t output_token,
                      OM_uint32* ret_flags, OM_uint32* time_rec),
                     (minor_status, claimant_cred_handle, context_handle, target_name, mech_type, req_flags,
                      time_req, input_chan_bindings, input_token, actual_mech_type, output_token, ret_flags,
                      time_rec))
LEXHOUND_FORWARD_GSS(gss_release_buffer, (OM_uint32 * minor_status, gss_buffer_t buffer),
                     (minor_status, buffer))
LEXHOUND_FORWARD_GSS(gss_release_cred, (OM_uint32 * minor_status, gss_cred_id_t* cred_handle),
                     (minor_status, cred_handle))
LEXHOUND_FORWARD_GSS(gss_release_name, (OM_uint32 * minor_status, gss_name_t* input_name),
                     (minor_status, input_name))
LEXHOUND_FORWARD_GSS(gss_unwrap,
                     (OM_uint32 * minor_status, gss_ctx_id_t context_handle,
                      gss_buffer_t input_message_buffer, gss_buffer_t output_message_buffer, int* conf_state,
                      gss_qop_t* qop_state),
                     (minor_status, context_handle, input_message_buffer, output_message_buffer, conf_state,
                      qop_state))
LEXHOUND_FORWARD_GSS(gss_wrap,
                     (OM_uint32 * minor_status, gss_ctx_id_t context_handle, int conf_req_flag,
                      gss_qop_t qop_req, gss_buffer_t input_message_buffer, int* conf_state,
                      gss_buffer_t output_message_buffer),
                     (minor_status, context_handle, conf_req_flag, qop_req, input_message_buffer, conf_state,
                      output_message_buffer))
LEXHOUND_FORWARD_GSS(gss_wrap_size_limit,
                     (OM_uint32 * minor_status, gss_ctx_id_t context_handle, int conf_req_flag,
                      gss_qop_t qop_req, OM_uint32 req_output_size, OM_uint32* max_input_size),
                     (minor_status, context_handle, conf_req_flag, qop_req, req_output_size, max_input_size))

LEXHOUND_FORWARD(Ldap, nullptr, LDAP*, ldap_init, (LDAP_CONST char* host, int port), (host, port))
LEXHOUND_FORWARD(Ldap, LDAP_OPT_ERROR, int, ldap_set_option,
                 (LDAP * ld, int option, LDAP_CONST void* invalue), (ld, option, invalue))
LEXHOUND_FORWARD(Ldap, -1, int, ldap_simple_bind, (LDAP * ld, LDAP_CONST char* who, LDAP_CONST char* passwd),
                 (ld, who, passwd))
LEXHOUND_FORWARD(Ldap, -1, int, ldap_result,
                 (LDAP * ld, int msgid, int all, struct timeval* timeout, LDAPMessage** result),
                 (ld, msgid, all, timeout, result))
LEXHOUND_FORWARD(Ldap, LDAP_OTHER, int, ldap_search_st,
                 (LDAP * ld, LDAP_CONST char* base, int scope, LDAP_CONST char* filter, char** attrs,
                  int attrsonly, struct timeval* timeout, LDAPMessage** res),
                 (ld, base, scope, filter, attrs, attrsonly, timeout, res))
LEXHOUND_FORWARD(Ldap, -1, int, ldap_count_entries, (LDAP * ld, LDAPMessage* chain), (ld, chain))
LEXHOUND_FORWARD(Ldap, nullptr, LDAPMessage*, ldap_first_entry, (LDAP * ld, LDAPMessage* chain), (ld, chain))
LEXHOUND_FORWARD(Ldap, nullptr, struct berval**, ldap_get_values_len,
                 (LDAP * ld, LDAPMessage* entry, LDAP_CONST char* target), (ld, entry, target))
LEXHOUND_FORWARD(Ldap, -1, int, ldap_msgfree, (LDAPMessage * lm), (lm))
LEXHOUND_FORWARD(Ldap, -1, int, ldap_unbind, (LDAP * ld), (ld))
LEXHOUND_FORWARD(Ldap, const_cast<char*>("the LDAP library could not be loaded"), char*, ldap_err2string,
                 (int err), (err))

LEXHOUND_FORWARD(Ldap, void(), void, ldap_value_free_len, (struct berval * *values), (values))
