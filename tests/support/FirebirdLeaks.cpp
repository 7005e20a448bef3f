// Test binaries that run the embedded Firebird engine: the engine keeps its character set
// converters (iconv) and collations (ICU, loaded by the engine) for the life of the process and
// never frees them. They are the engine's, not ours: the leak check leaves them out. The leak
// checker suspends every thread of the process and fails on the engine's threads: after the last
// test the engine is stopped and its threads are waited for, so that the check at exit sees ours only.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "data/fb/Connection.h"

namespace {

std::ptrdiff_t ThreadCount() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
}

class TStopFirebird : public ::testing::Environment {
 public:
  void SetUp() override { threads_before_ = ThreadCount(); }
  void TearDown() override {
    lexhound::TFBConnection::ShutdownEngine();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ThreadCount() > threads_before_ && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

 private:
  std::ptrdiff_t threads_before_ = 0;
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
