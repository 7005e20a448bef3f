#include "platform/Clock.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace lexhound {

namespace {

// Initialised while the library loads, which happens on the program's main thread.
const std::thread::id kMainThread = std::this_thread::get_id();

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

// Shared so that ProcessMessages copies a pointer, not the function, on every call.
std::shared_ptr<const std::function<void()>>& Hook() {
  static std::shared_ptr<const std::function<void()>> hook;
  return hook;
}

}  // namespace

std::uint32_t GetTickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

bool IsMainThread() { return std::this_thread::get_id() == kMainThread; }

void SetProcessMessagesHook(std::function<void()> hook) {
  auto installed = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
  std::lock_guard lock(HookMutex());
  Hook() = std::move(installed);
}

void ProcessMessages() {
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (hook) (*hook)();
}

}  // namespace lexhound
