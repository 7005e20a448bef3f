#pragma once

#include <cstdint>
#include <functional>

namespace lexhound {

// Milliseconds from an arbitrary start, on a monotonic clock; wraps around after about 49.7 days,
// so compare ticks by unsigned difference: `GetTickCount() - start >= interval`.
std::uint32_t GetTickCount();

// True on the thread that loaded the platform library (the program's main thread).
bool IsMainThread();

// The application's way to handle pending user-interface messages, installed by a GUI layer.
// An empty hook uninstalls it. Install it from the main thread before work starts.
void SetProcessMessagesHook(std::function<void()> hook);
// Lets the GUI process its pending messages; does nothing until a hook is installed.
void ProcessMessages();

}  // namespace lexhound
