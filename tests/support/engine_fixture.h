#pragma once
// The engine test fixture: a fresh engine with null backends, a temporary data folder,
// a fixed frame time and every game static reset before and after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace slipangle_test {

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override;
  void TearDown() override;

  // Steps `frames` frames of kFrame (or the given frame time).
  void Step(int frames = 1);
  void StepSeconds(double seconds);
  // Steps until `condition` holds; false when `maxFrames` went by first.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 60 * 60);

  // A fresh engine on the same data folder (what a restart of the game sees).
  void RestartEngine();
  // A fresh engine on `dataDir` (another player of the same machine); the caller keeps the folder.
  void RestartEngine(const std::filesystem::path& dataDir);

  platform::Engine& engine() { return *engine_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  double frameTime = kFrame;

 private:
  std::unique_ptr<platform::Engine> engine_;
  std::filesystem::path dataDir_;
};

// A unique temporary folder removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace slipangle_test
