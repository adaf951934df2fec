/*
 * Checks the data a race is built from: looking races and cars up by id, carrying the player's
 * choice into the shared race state, deciding which cars may enter, and reading a race from JSON.
 * The lookup tests need the engine and the registered content; the others call plain functions on
 * values they build themselves. RaceEnvironment and CarFilter hold static state that outlives a
 * test, so the tests that fill them clear them again at the end.
 */
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "core/game_environment.h"
#include "garage/car_manager.h"
#include "platform/scene.h"
#include "race/race_catalogue.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {

class RaceCatalogueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterContent();
  }
};

TEST_F(RaceCatalogueTest, RacesTheGameNamesHaveThreeLevels) {
  for (int id : {8, 9, 12, 16, 17, 23, 39}) {
    auto race = GameEnvironment::GetRaceByIdx(id);
    ASSERT_TRUE(race) << id;
    EXPECT_EQ(race->Challenge_ID, id);
    EXPECT_FALSE(race->SceneName.empty());
    ASSERT_EQ(race->Complicacy.size(), 3u) << id;
    // A level's position in Complicacy is also its enum value, so the list must stay in order as
    // well as complete.
    for (int level = 0; level < 3; ++level)
      EXPECT_EQ(race->Complicacy[level].Type, static_cast<RaceChallengetype>(level));
  }
  // Era 0 is a real limit, not a missing one; -1 stands for no era limit.
  EXPECT_EQ(GameEnvironment::GetRaceByIdx(12)->CarEraFilter, 0);
}

TEST_F(RaceCatalogueTest, MissingRaceIsNoneAndOnlyTheCatalogueIsReleased) {
  GameObject* other = Resources::Load("MyDebug");
  // The reference is held across the failed lookups, so that an asset unloaded by their clean-up
  // would show in the last check.
  Ref<GameObject> keep(other);
  EXPECT_FALSE(GameEnvironment::GetRaceByIdx(999));
  EXPECT_FALSE(GameEnvironment::GetRaceByIdx(-1));
  EXPECT_EQ(GameEnvironment::Race, nullptr);
  EXPECT_TRUE(keep);
}

TEST_F(RaceCatalogueTest, CarTemplatesUnderEitherSpelling) {
  CarManager* a = GameEnvironment::GetCarByIdx(5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Car_ID, 5);
  // Pointer equality: both routes give the one shared template, so a change made through either
  // would be seen by every user of it.
  EXPECT_EQ(a, Resources::Load<CarManager>("QM_Cars/Car_ID_5"));
  EXPECT_TRUE(a->gameObject()->isAsset());
  EXPECT_GT(a->Score_Multiplier, 1.0f);
  EXPECT_EQ(GameEnvironment::GetCarByIdx(4242), nullptr);

  // The price is picked at each call from the current platform, so the same template answers
  // differently without being loaded again.
  Application::set_platform(RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(a->Price(), a->Car_Price_Apple);
  Application::set_platform(RuntimePlatform::Android);
  EXPECT_EQ(a->Price(), a->Car_Price_Google);
}

TEST(RaceEnvironmentTest, ResetInitAndNone) {
  RaceEnvironment::Clear();
  RaceEnvironment::SceneName = "Track";
  RaceEnvironment::isLoading = true;
  RaceEnvironment::OpenOnline = true;
  RaceEnvironment::Score = 5;
  RaceEnvironment::RaceScore = 9;
  RaceEnvironment::isWin = RaceEnvironment::isStart = RaceEnvironment::isRace = true;
  RaceEnvironment::HitPenalty = 3;
  RaceEnvironment::Reset();
  EXPECT_EQ(RaceEnvironment::Challenge_ID, -1);
  EXPECT_EQ(RaceEnvironment::SecretCarId, -1);
  EXPECT_EQ(RaceEnvironment::SecretWheelId, -1);
  EXPECT_EQ(RaceEnvironment::Score + RaceEnvironment::RaceScore + RaceEnvironment::TimeSeconds +
                RaceEnvironment::Credits + RaceEnvironment::Laps + RaceEnvironment::RaceCredits,
            0);
  EXPECT_FALSE(RaceEnvironment::isWin || RaceEnvironment::isStart || RaceEnvironment::isRace);
  EXPECT_FLOAT_EQ(RaceEnvironment::HitPenalty, 100);
  EXPECT_EQ(RaceEnvironment::SceneName, "Track");  // left alone
  EXPECT_TRUE(RaceEnvironment::isLoading && RaceEnvironment::OpenOnline);

  // No choice means practice: the id stays -1 and there is no setup to read.
  RaceEnvironment::Init(nullptr);
  EXPECT_EQ(RaceEnvironment::Challenge_ID, -1);
  EXPECT_FALSE(RaceEnvironment::isRace);
  EXPECT_FALSE(RaceEnvironment::Setup);

  ChallengeChoice choice;
  choice.Challenge_ID = 12;
  choice.Race.Challenge_ID = 12;
  choice.Race.HitPenalty = 250;
  choice.Challenge = {RaceChallengetype::Hard, 18000, 0, 3, 14000, 5, 2, "Props"};
  // These two belong to the run rather than to the choice; Init leaves them as they are, so a
  // fresh run needs Reset before it.
  RaceEnvironment::isStart = true;
  RaceEnvironment::RaceScore = 77;
  RaceEnvironment::Init(&choice);
  EXPECT_TRUE(RaceEnvironment::isRace);
  EXPECT_EQ(RaceEnvironment::Challenge_ID, 12);
  EXPECT_EQ(RaceEnvironment::Score, 18000);
  EXPECT_EQ(RaceEnvironment::TimeSeconds, 0);
  EXPECT_EQ(RaceEnvironment::Laps, 3);
  EXPECT_EQ(RaceEnvironment::Credits, 14000);
  EXPECT_EQ(RaceEnvironment::SecretCarId, 5);
  EXPECT_EQ(RaceEnvironment::SecretWheelId, 2);
  EXPECT_FLOAT_EQ(RaceEnvironment::HitPenalty, 250);
  EXPECT_TRUE(RaceEnvironment::isStart);
  EXPECT_EQ(RaceEnvironment::RaceScore, 77);
  ASSERT_TRUE(RaceEnvironment::Setup);
  EXPECT_EQ(RaceEnvironment::Setup->Challenge.SceneName, "Props");
  RaceEnvironment::Clear();
}

// A filter left at its default lets any car through; each one that is set must match, and one
// mismatch is enough to refuse the car. The car here is id 4 of era 0, so the list {1, 4} admits
// it and {1, 7} does not.
TEST(CarFilterTest, EligibilityRule) {
  CarTraits car{4, CarOrigin::Japan, Aspiration::Turbo, CarType::FR, 0};
  struct Case {
    const char* what;
    CarRestriction r;
    bool allowed;
  } cases[] = {
      {"no restriction", {}, true},
      {"origin matches", {.OriginFilter = CarOrigin::Japan}, true},
      {"origin differs", {.OriginFilter = CarOrigin::USA}, false},
      {"aspiration differs", {.AspirationFilter = Aspiration::NA}, false},
      {"drive differs", {.CarTypeFilter = CarType::_4WD}, false},
      {"era 0 is a restriction", {.CarEraFilter = 0}, true},
      {"era 1 excludes era 0", {.CarEraFilter = 1}, false},
      {"listed id", {.CarIdFilters = {1, 4}}, true},
      {"unlisted id", {.CarIdFilters = {1, 7}}, false},
      {"all match", {CarOrigin::Japan, Aspiration::Turbo, CarType::FR, 0, {4}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CarMeetsRestriction(c.r, car), c.allowed) << c.what;

  RaceSetup race;
  race.OriginFilter = CarOrigin::Germany;
  CarFilter::CopyFrom(race);
  EXPECT_FALSE(CarFilter::IsEligible(car));
  CarFilter::Reset();
  EXPECT_TRUE(CarFilter::IsEligible(car));
}

TEST(RaceTypesTest, DisplayTexts) {
  EXPECT_STREQ(DisplayText(CarOrigin::Any), "任意");
  EXPECT_STREQ(DisplayText(CarOrigin::USA), "美国");
  EXPECT_STREQ(DisplayText(CarOrigin::Italy), "意大利");
  EXPECT_STREQ(DisplayText(Aspiration::Twin_Turbo), "双涡轮");
  EXPECT_STREQ(DisplayText(Aspiration::NA), "NA");
  EXPECT_STREQ(DisplayText(CarType::_4WD), "四驱");
  EXPECT_STREQ(DisplayText(CarType::FF), "四座四驱");
  EXPECT_STREQ(DisplayText(static_cast<CarOrigin>(6)), "");
  EXPECT_STREQ(DisplayText(static_cast<CarType>(-1)), "");
  EXPECT_EQ(EraDisplayText(-1), "任意");
  EXPECT_EQ(EraDisplayText(0), "0");
}

// A value of the wrong kind is passed over and the field keeps its default, as with the numeric
// Title and the text HitPenalty. The 7 in Complicacy still takes up an entry, filled with defaults
// such as Score 1000, so the entries' positions do not shift.
TEST(RaceJsonTest, WrongKindsKeepDefaultsAndRoundTrip) {
  auto j = nlohmann::json::parse(R"({"Challenge_ID": 3, "Title": 5, "HitPenalty": "x",
      "Complicacy": [{"Score": 10, "TimeSeconds": 0}, 7]})");
  RaceSetup r = RaceSetupFromJson(j);
  EXPECT_EQ(r.Challenge_ID, 3);
  EXPECT_EQ(r.Title, "");
  EXPECT_EQ(r.HitPenalty, 100);
  ASSERT_EQ(r.Complicacy.size(), 2u);
  EXPECT_EQ(r.Complicacy[0].Score, 10);
  EXPECT_EQ(r.Complicacy[0].TimeSeconds, 0);  // no timer
  EXPECT_EQ(r.Complicacy[0].Credits, 5000);
  EXPECT_EQ(r.Complicacy[1].Score, 1000);
  EXPECT_EQ(ToJson(RaceSetupFromJson(ToJson(r))), ToJson(r));
}

}  // namespace
