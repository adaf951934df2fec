/*
 * Holds the clock values, kept as doubles, in one plain struct and gives static access to them;
 * only the time scale and the fixed step can be set through Time.
 */
#pragma once
// Game time (scaled, frozen at time scale 0) and real time, advanced once per frame.

namespace platform {

struct TimeState {
  double time = 0;                 // scaled
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double maximumDeltaTime = 1.0 / 3.0;
  // Time::set_fixedDeltaTime keeps this at 0.0001 or more, so the step stays positive.
  double fixedDeltaTime = 1.0 / 60.0;
  // Sequence waits compare this with the frame they suspended in, so it must not go back.
  long long frameCount = 0;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static long long frameCount();
  static float timeScale();
  static void set_timeScale(float scale);
  static float fixedDeltaTime();
  static void set_fixedDeltaTime(float step);
  static float maximumDeltaTime();
};

}  // namespace platform
