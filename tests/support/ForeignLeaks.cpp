// What other libraries lose for good, left out of the leak check of the test binaries that load them.
// The embedded Firebird engine keeps its character set converters (iconv) and collations (ICU, loaded by
// the engine) for the life of the process. The PostgreSQL ODBC driver loses the error record of a
// statement that the server rejects after preparing it; a handle that we fail to free still shows, as
// the driver manager's part of it is allocated in libodbc.

extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfbclient.so\n"
         "leak:libEngine12.so\n"
         "leak:libfbintl.so\n"
         "leak:libicuuc.so\n"
         "leak:libicui18n.so\n"
         "leak:__gconv_lookup_cache\n"
         "leak:psqlodbca.so\n";
}
