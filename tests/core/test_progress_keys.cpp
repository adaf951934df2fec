/*
 * Compares the progress keys returned by the builder functions with literals spelled out in full,
 * so a changed separator, space or word order fails here.
 */
#include <gtest/gtest.h>

#include "core/progress_keys.h"

namespace pk = ProgressKeys;

TEST(ProgressKeys, BuiltKeysMatchTheSaveFormat) {
  // The spellings are not uniform and each is pinned as it stands: paint gives Car_ID_5_Paint,
  // livery Car_ID5 Livery. For a challenge, a second argument of 0 adds no word, 1 adds Normal and
  // 2 adds Hard.
  struct Case {
    std::string built, expected;
  } cases[] = {
      {pk::ChallengeComplete(12, 1), "Challenge_12_Normal_Complete_state"},
      {pk::ChallengeComplete(3, 0), "Challenge_3_Complete_state"},
      {pk::ChallengeComplete(3, 2), "Challenge_3_Hard_Complete_state"},
      {pk::ChallengeComplete(3, 3), ""},
      {pk::CarPaint(5), "Car_ID_5_Paint"},
      {pk::CarWheel(5), "Car_ID_5_Wheel"},
      {pk::CarOwnedState(0), "Car_ID_0_Owned_State"},
      {pk::CarLivery(5), "Car_ID5 Livery"},
      {pk::CarBodykit(5), "Car_ID5 Bodykit"},
      {pk::CarDirt(5), "Car_ID5 Dirt"},
      {pk::Tutorial("drift"), "Tutorial drift"},
      {pk::ControlSetPos(2, "Gas"), "Control 2-Gas_setPOS"},
      {pk::ControlDefPos("Gas"), "Gas_defPOS"},
      {pk::WheelHide("7"), "Wheel_7Hide"},
      {pk::TrackLock(2), "Track_2_Lock"},
      {pk::CarShowState(4), "Car_ID_4_Show_State"},
      {pk::WheelShowState(4), "Wheel_ID_4_Show_State"},
      {pk::ShowState("MainMenu"), pk::MainMenuShowState},
      {pk::Sale(16), "Sale_16"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}
