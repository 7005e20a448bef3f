// Test binaries that run the embedded Firebird engine: the engine keeps its character set
// converters (iconv) and collations (ICU, loaded by the engine) for the life of the process and
// never frees them. They are the engine's, not ours: the leak check leaves them out. The leak check
// runs after the last test, while the engine's threads are idle: at exit they are ending, and the
// leak checker, which suspends every thread, can fail on a thread that is going away.

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/fb/Connection.h"

namespace {

class TStopFirebird : public ::testing::Environment {
 public:
  void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    lexhound::TFBConnection::ShutdownEngine();
  }
};

[[maybe_unused]] ::testing::Environment* const stop_firebird =
    ::testing::AddGlobalTestEnvironment(new TStopFirebird);

}  // namespace

extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfbclient.so\n"
         "leak:libEngine12.so\n"
         "leak:libfbintl.so\n"
         "leak:libicuuc.so\n"
         "leak:libicui18n.so\n"
         "leak:__gconv_lookup_cache\n";
}
