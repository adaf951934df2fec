/*
 * Static accessors over the engine's clock state, looked up again on every call, with seconds
 * narrowed to float except in the AsDouble variants.
 */
#include "platform/time.h"

#include <algorithm>

#include "platform/engine.h"

namespace platform {

namespace {
// Used while there is no engine: reads give the struct's defaults and writes change only this
// copy.
TimeState g_noEngine;
TimeState& T() {
  Engine* e = Engine::Instance();
  return e ? e->time() : g_noEngine;
}
}  // namespace

float Time::deltaTime() { return static_cast<float>(T().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(T().time); }
// Keeps precision in long sessions: from 131072 seconds on, neighbouring floats are 1/64 second
// apart.
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
double Time::realtimeSinceStartupAsDouble() { return T().realtimeSinceStartup; }
long long Time::frameCount() { return T().frameCount; }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
// A negative scale becomes 0, so time can freeze but not run backwards.
void Time::set_timeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
void Time::set_fixedDeltaTime(float step) { T().fixedDeltaTime = std::max(0.0001f, step); }
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }

}  // namespace platform
