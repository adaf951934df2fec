/*
 * Gives each test an engine and a data folder of its own, and drives the engine frame by frame.
 * SetUp clears the statics, then sets the data path and opens the preferences before it creates
 * the engine. TearDown destroys the engine while the preferences are still open, then clears up
 * the rest. The step methods all advance by frameTime, which a test may change.
 */
#include "support/engine_fixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/statics.h"

namespace slipangle_test {

namespace fs = std::filesystem;

namespace {
fs::path MakeTempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  fs::path p = fs::temp_directory_path() /
               ("slipangle-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                std::to_string(rd()));
  fs::create_directories(p);
  return p;
}
}  // namespace

TempDir::TempDir() : path_(MakeTempDir()) {}
TempDir::~TempDir() {
  // With an error code the removal does not throw on a file system error, which would end the
  // program in a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void EngineTest::SetUp() {
  platform::StaticRegistry::ResetAll();
  platform::Log::SetPrintLevel(platform::LogType::Warning);
  dataDir_ = MakeTempDir();
  platform::Application::set_persistentDataPath(dataDir_.string());
  platform::PlayerPrefs::Open(dataDir_.string());
  engine_ = std::make_unique<platform::Engine>();
}

void EngineTest::TearDown() {
  engine_.reset();
  platform::PlayerPrefs::Close();
  platform::StaticRegistry::ResetAll();
  platform::Log::Reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

void EngineTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(frameTime);
}

void EngineTest::StepSeconds(double seconds) {
  // Rounds to the nearest frame: at 1/60 s, 0.02 s is 1.2 frames and steps one.
  int frames = static_cast<int>(seconds / frameTime + 0.5);
  Step(frames);
}

// Checks before each step and once after the last, so a condition that already holds costs no
// frame.
bool EngineTest::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    engine_->Step(frameTime);
  }
  return condition();
}

void EngineTest::RestartEngine() { RestartEngine(dataDir_); }

// dataDir_ stays as it was, so TearDown removes the test's own folder and not this one.
void EngineTest::RestartEngine(const fs::path& dataDir) {
  engine_->ApplicationQuit();
  engine_.reset();
  platform::PlayerPrefs::Close();
  platform::StaticRegistry::ResetAll();
  platform::Application::set_persistentDataPath(dataDir.string());
  platform::PlayerPrefs::Open(dataDir.string());
  engine_ = std::make_unique<platform::Engine>();
}

}  // namespace slipangle_test
