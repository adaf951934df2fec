// The phone's controls end to end: the player run as Android with a UI script, a finger held
// on the gas pedal where the screen shows it, and the HUD's speed read off the dumped screen.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/engine_fixture.h"
#include "support/player_process.h"

namespace {

// The text of the first object called `name` in a dumped object tree ("" when there is none).
std::string TextOf(const nlohmann::json& object, const std::string& name) {
  if (object.value("name", "") == name)
    for (const auto& c : object["components"])
      if (c.contains("text")) return c["text"].get<std::string>();
  if (object.contains("children"))
    for (const auto& child : object["children"])
      if (std::string t = TextOf(child, name); !t.empty()) return t;
  return "";
}

TEST(PhoneScript, AFingerHeldOnTheGasPedalDrivesTheRaceOff) {
  slipangle_test::TempDir dir;
  const std::string tree = (dir.path() / "tree.json").string();
  const std::string script = (dir.path() / "gas.txt").string();
  // At 1280x720 the gas pedal's centre is 101 and 141 canvas units (= pixels) in from the
  // lower right corner; the script counts from the top left: (1179, 720 - 141).
  std::ofstream(script) << "wait 11                  # the boot, the garage, the track and its count-down\n"
                           "expect-scene Track_City\n"
                           "expect-component DriveControls\n"
                           "expect-component TouchControl\n"
                           "finger 1179 579 3\n"
                           "dump "
                        << tree
                        << "\n"
                           "quit\n";
  slipangle_test::PlayerOutcome r =
      slipangle_test::RunPlayer("--headless --platform android --race 8 --script '" + script + "' --data-dir '" +
                                    (dir.path() / "data").string() + "'",
                                "LC_ALL=en_US.UTF-8");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(tree);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << "the dump is not JSON";
  std::string speed;
  for (const auto& scene : doc["scenes"])
    for (const auto& object : scene["objects"])
      if (speed.empty()) speed = TextOf(object, "Speed");
  ASSERT_FALSE(speed.empty()) << "no speed read-out on the screen";
  EXPECT_GT(std::stoi(speed), 20) << "km/h after three seconds on the pedal";
}

}  // namespace
