#pragma once
#include "options.h"

namespace slipangle_app {
// slipangle prefs list|get KEY|set KEY I|F|S VALUE|delete KEY: looks into (and edits) the save
// in the data folder. Returns the exit code: 0 done, 1 no such key, 2 bad usage, 3 the change
// could not be saved.
int RunPrefsCommand(const Options& options);
}  // namespace slipangle_app
