#pragma once
// Hosts for the desktop build: the phone-mode stand-in for the publisher's host, and one that
// records calls for tests.
#include <string>
#include <vector>

#include "platform/host/host_activity.h"

namespace platform {

// Plays the publisher's host in phone mode: an advert is a plain full-screen panel for a few
// seconds of real time, after which a rewarded advert calls back by name exactly as the real
// host does; the publisher pages are a short panel too; the button questions are answered
// "show" on the next frame; leaving the game quits.
class SimulatedHost : public HostActivity {
 public:
  static constexpr float kAdvertSeconds = 3.0f;
  static constexpr float kPageSeconds = 2.0f;
  void Call(const std::string& method) override;
  void Call(const std::string& method, const std::string& objectName, const std::string& callback,
            const std::string& testValue) override;
};

// Keeps every call for a test to look at; answers only when the test does.
class RecordingHost : public HostActivity {
 public:
  struct Entry {
    std::string method, objectName, callback, testValue;
  };
  std::vector<Entry> calls;
  void Call(const std::string& method) override { calls.push_back({method, {}, {}, {}}); }
  void Call(const std::string& method, const std::string& objectName, const std::string& callback,
            const std::string& testValue) override {
    calls.push_back({method, objectName, callback, testValue});
  }
  bool Called(const std::string& method) const {
    for (const Entry& e : calls)
      if (e.method == method) return true;
    return false;
  }
};

}  // namespace platform
