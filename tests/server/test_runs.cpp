// Runs over HTTP: a ghost sent and fetched back as the same record file, the best score of a
// player kept, runs the service refuses, other players' ghosts, the top list with the caller's
// own place, and the week's race.
#include <gmock/gmock.h>

#include "service_fixture.h"

namespace slipangle_test {
namespace {

// Every check goes through the service's HTTP answers. GhostScore builds on FetchGhost and reads
// the score out of the ghost itself, so it tests what is stored as the run rather than what the
// top list says.
class RunsTest : public ServiceTest {
 protected:
  json FetchGhost(const std::string& token, int userId, int track = kWeekTrack) {
    return Get("/gettrack?token=" + T(token) + "&track=" + std::to_string(track) +
               "&user_id=" + std::to_string(userId));
  }
  // The score in the header of the ghost the service holds for that player, or -1 for none.
  int GhostScore(const std::string& token, int userId) {
    // An error answer and a text that does not decode both give -1. The tests expect scores of 50
    // and up, so neither can pass for a kept run.
    json answer = FetchGhost(token, userId);
    if (answer["errorCode"] != 0) return -1;
    GhostTextBytes bytes = DecodeGhostText(answer["data"]["data"].get<std::string>());
    return bytes.ok ? ReadRecord(bytes.bytes).header.Scores : -1;
  }
  // (position, user id) of each line.
  static std::vector<std::pair<int, int>> Lines(const json& top) {
    // The lines stay in the order of the answer, so comparing the result checks the sorting as
    // well as the positions.
    std::vector<std::pair<int, int>> out;
    for (const json& e : top["data"]) out.emplace_back(e["position"].get<int>(), e["user_id"].get<int>());
    return out;
  }
};

// One player sends and another fetches, so this also shows that a ghost can be read with somebody
// else's token. The text is compared first, then the decoded bytes, then the header and the 50
// frames.
TEST_F(RunsTest, AGhostComesBackAsTheSameRecordFile) {
  Pilot racer = Register("Racer", "racer@example.org"), rival = Register("Rival", "rival@example.org");
  std::string ghost = GhostText(3001, "Racer", 50);
  json sent = SendTrack(racer.token, 3001, ghost);
  ASSERT_EQ(sent["errorCode"], 0) << sent.dump();
  EXPECT_EQ(sent["data"]["stored"], true);

  json answer = FetchGhost(rival.token, racer.id);
  ASSERT_EQ(answer["errorCode"], 0) << answer.dump();
  EXPECT_EQ(answer["data"]["user_id"], racer.id);
  EXPECT_EQ(answer["data"]["track"], kWeekTrack);
  // The text itself must match, not just what it decodes to. Fatal, because the checks below
  // decode this text.
  ASSERT_EQ(answer["data"]["data"], ghost);
  GhostTextBytes bytes = DecodeGhostText(answer["data"]["data"].get<std::string>());
  ASSERT_TRUE(bytes.ok);
  EXPECT_EQ(bytes.bytes, DecodeGhostText(ghost).bytes);
  RecordRead record = ReadRecord(bytes.bytes);
  EXPECT_EQ(record.status, RecordStatus::Ok);
  EXPECT_EQ(record.header.Scores, 3001);
  EXPECT_EQ(record.header.Name, "Racer");
  EXPECT_EQ(record.frames.size(), 50u);

  // No run yet, or another week: the error the game reads as "no ghost".
  EXPECT_EQ(FetchGhost(rival.token, rival.id)["errorCode"], 400);
  // The racer does have a ghost for this week, so only the track number can cause the error here.
  // The request after it leaves out user_id and is refused too.
  EXPECT_EQ(FetchGhost(rival.token, racer.id, kWeekTrack + 1)["errorCode"], 400);
  EXPECT_EQ(Get("/gettrack?token=" + T(rival.token) + "&track=460")["errorCode"], 400);
}

// The steps share one pilot and build on each other, so their order matters: kept is the best
// score so far, not the score just sent.
TEST_F(RunsTest, TheBestScoreOfAPlayerWins) {
  Pilot pilot = Register("Racer", "racer@example.org");
  struct Step {
    int score;
    bool stored;
    int kept;
  };
  // 3000 is stored as the first run, 2000 is lower, and the second 3000 only equals the best, so
  // neither replaces it. 4500 does, and a final 0 is a valid run that changes nothing.
  for (Step s : {Step{3000, true, 3000}, Step{2000, false, 3000}, Step{3000, false, 3000}, Step{4500, true, 4500},
                 Step{0, false, 4500}}) {
    SCOPED_TRACE(s.score);
    json sent = SendTrack(pilot.token, s.score);
    // A run that is not good enough is still answered without an error; only the stored flag tells
    // the difference.
    ASSERT_EQ(sent["errorCode"], 0) << sent.dump();
    EXPECT_EQ(sent["data"]["stored"], s.stored);
    EXPECT_EQ(GhostScore(pilot.token, pilot.id), s.kept);
  }
  json top = TopList(pilot.token);
  // Five runs were sent, yet the player has a single line.
  ASSERT_EQ(top["data"].size(), 1u);
  EXPECT_EQ(top["data"][0]["score"], 4500);
}

// The first run scores just 50, so a wrongly stored run of 900 would replace it and show up in the
// last check.
TEST_F(RunsTest, ARefusedRunChangesNothing) {
  Pilot pilot = Register("Racer", "racer@example.org");
  ASSERT_EQ(SendTrack(pilot.token, 50)["errorCode"], 0);
  // The header claims 900 like the form does, which leaves the missing frames as the only thing
  // wrong.
  std::vector<std::uint8_t> headerOnly = WriteRecord(RecordHeader{900, "Racer", 1, 0, 0, 0}, {});
  std::vector<std::uint8_t> cut = DecodeGhostText(GhostText(900)).bytes;
  // The shortened bytes are encoded again below, so the text is valid Base64 and the refusal has
  // to come from reading the record.
  cut.resize(cut.size() - 5);
  struct Case {
    const char* what;
    httplib::Params form;
  };
  // Builds a complete form whose defaults fit the week, so a case spells out only the fields it is
  // about.
  auto form = [&](std::string score, std::string ghost, std::string track = "460",
                  std::string tag = R"({"Platform":8})", std::string multiplier = "1.2") {
    return httplib::Params{{"token", T(pilot.token)}, {"track_id", track}, {"score", score},
                           {"data", ghost},           {"tag", tag},        {"multiplier", multiplier}};
  };
  // Apart from the field under test, the values agree with each other. The negative score, for
  // example, comes with a ghost of -5, so it is refused for its sign and not for a mismatch, while
  // 901 against a ghost of 900 tests the mismatch alone.
  for (const Case& c : {
           Case{"not Base64", form("900", "!!!!")},
           Case{"Base64 with a line break", form("900", GhostText(900).insert(8, "\n"))},
           Case{"no frames", form("900", EncodeGhostText(headerOnly))},
           Case{"a cut frame", form("900", EncodeGhostText(cut))},
           Case{"score not the ghost's", form("901", GhostText(900))},
           Case{"no ghost", form("900", "")},
           Case{"no score", form("", GhostText(900))},
           Case{"negative score", form("-5", GhostText(-5))},
           Case{"score with a fraction", form("900.5", GhostText(900))},
           Case{"another week's track", form("900", GhostText(900), "461")},
           Case{"no track", form("900", GhostText(900), "")},
           Case{"tag that is not JSON", form("900", GhostText(900), "460", "{Platform")},
           Case{"tag without a platform", form("900", GhostText(900), "460", R"({"Os":11})")},
           Case{"multiplier that is not a number", form("900", GhostText(900), "460", R"({"Platform":8})", "nan")},
       }) {
    SCOPED_TRACE(c.what);
    json answer = Post("/sendtrack", c.form);
    EXPECT_EQ(answer["errorCode"], 400) << answer.dump();
    // A missing errorText falls back to an empty string and so fails as well.
    EXPECT_FALSE(answer.value("errorText", "").empty());
  }
  EXPECT_EQ(GhostScore(pilot.token, pilot.id), 50);
}

// The token alone decides whose run it is. Bravo's 9000 beats Alpha's 5000, so a run filed under
// the wrong player would not be hidden by the rule that the best score stays.
TEST_F(RunsTest, APlayerCannotOverwriteAnotherPlayersGhost) {
  Pilot a = Register("Alpha", "a@example.org"), b = Register("Bravo", "b@example.org");
  SendTrack(a.token, 5000);
  // Bravo names Alpha in every field a careless service might read; the run is Bravo's.
  json sent = Post("/sendtrack", {{"token", T(b.token)},
                                  {"user_id", std::to_string(a.id)},
                                  {"id", std::to_string(a.id)},
                                  {"track_id", "460"},
                                  {"score", "9000"},
                                  {"data", GhostText(9000, "Bravo")},
                                  {"tag", R"({"Platform":1})"}});
  ASSERT_EQ(sent["errorCode"], 0) << sent.dump();
  EXPECT_EQ(GhostScore(b.token, a.id), 5000);
  EXPECT_EQ(GhostScore(a.token, b.id), 9000);
  EXPECT_EQ(Lines(TopList(a.token)), (std::vector<std::pair<int, int>>{{1, b.id}, {2, a.id}}));
}

TEST_F(RunsTest, TheTopListIsOrderedByScoreWithTheCallersOwnPlace) {
  // Two runs of 7000: the earlier one ranks first.
  const int scores[] = {500, 9000, 1200, 7000, 7000, 300, 8000, 50, 2500};
  std::vector<Pilot> p;
  // Players register and send in index order, so P3 gets its 7000 in before P4 does.
  for (int i = 0; i < 9; ++i) {
    p.push_back(Register("P" + std::to_string(i), "p" + std::to_string(i) + "@example.org"));
    ASSERT_EQ(SendTrack(p.back().token, scores[i])["errorCode"], 0);
  }
  Pilot newcomer = Register("New", "new@example.org");
  // Ranking: P1 9000, P6 8000, P3 7000, P4 7000, P8 2500, P2 1200, P0 500, P5 300, P7 50.
  struct Case {
    const char* who;
    // Refers into p, so p must not grow while the cases are in use.
    const Pilot& caller;
    std::vector<std::pair<int, int>> lines;
  };
  // The list has six lines here. A caller among the first six sees exactly those; one further down
  // sees places 1 to 4, the place just above and their own. For P0 in seventh that is 1, 2, 3, 4,
  // 6, 7, with place 5 left out.
  for (const Case& c : {
           Case{"second place: the first six",
                p[6],
                {{1, p[1].id}, {2, p[6].id}, {3, p[3].id}, {4, p[4].id}, {5, p[8].id}, {6, p[2].id}}},
           Case{"seventh: four leaders, the one above, the caller",
                p[0],
                {{1, p[1].id}, {2, p[6].id}, {3, p[3].id}, {4, p[4].id}, {6, p[2].id}, {7, p[0].id}}},
           Case{"last", p[7], {{1, p[1].id}, {2, p[6].id}, {3, p[3].id}, {4, p[4].id}, {8, p[5].id}, {9, p[7].id}}},
           Case{"no run yet: five leaders and the caller at 0",
                newcomer,
                {{1, p[1].id}, {2, p[6].id}, {3, p[3].id}, {4, p[4].id}, {5, p[8].id}, {0, newcomer.id}}},
       }) {
    SCOPED_TRACE(c.who);
    json top = TopList(c.caller.token);
    ASSERT_EQ(top["errorCode"], 0) << top.dump();
    EXPECT_EQ(Lines(top), c.lines);
    for (const json& e : top["data"]) {
      EXPECT_EQ(e["i_am"], e["user_id"] == c.caller.id) << e.dump();
      // The week's prize car goes with first place only.
      EXPECT_EQ(e["bonus"], e["position"] == 1 ? "CarID_17" : "") << e.dump();
    }
  }
  // The seventh improves to first: the places between move down one, those below stay.
  ASSERT_EQ(SendTrack(p[0].token, 9500)["data"]["stored"], true);
  // P0 goes from 500 to 9500, and P8 slips from fifth to sixth, the last line shown.
  EXPECT_EQ(Lines(TopList(p[0].token)),
            (std::vector<std::pair<int, int>>{
                {1, p[0].id}, {2, p[1].id}, {3, p[6].id}, {4, p[3].id}, {5, p[4].id}, {6, p[8].id}}));
  // P5 and P7 keep places 8 and 9, because P0 was already ahead of them.
  EXPECT_EQ(Lines(TopList(p[7].token)),
            (std::vector<std::pair<int, int>>{
                {1, p[0].id}, {2, p[1].id}, {3, p[6].id}, {4, p[3].id}, {8, p[5].id}, {9, p[7].id}}));

  json top = TopList(newcomer.token);
  EXPECT_EQ(top["data"][0]["name"], "P0");
  EXPECT_EQ(top["data"][0]["score"], 9500);
  EXPECT_EQ(top["data"][0]["tag"], R"({"Platform":11})");
  // The newcomer takes the sixth line with score 0 and an empty tag, as there is no run to take
  // them from.
  EXPECT_EQ(top["data"][5]["name"], "New");
  EXPECT_EQ(top["data"][5]["score"], 0);
  EXPECT_EQ(top["data"][5]["tag"], "");
}

TEST_F(RunsTest, SettingsHandOutTheWeeksRace) {
  Pilot pilot = Register("Racer", "racer@example.org");
  json answer = Get("/settings?token=" + T(pilot.token) + "&track=1");
  ASSERT_EQ(answer["errorCode"], 0) << answer.dump();
  EXPECT_EQ(answer["data"]["id"], "460");
  EXPECT_EQ(answer["data"]["bonus"], "CarID_17");
  // The race is JSON text inside a JSON string, so it has to be parsed a second time.
  json race = json::parse(answer["data"]["data"].get<std::string>());
  EXPECT_EQ(race["SceneName"], "Track_City");
  EXPECT_EQ(race["CarIdFilters"], json::array({3, 5}));
  EXPECT_EQ(race["Complicacy"][0]["TimeSeconds"], 180);
  // The game asks before anyone logs in, with its version text as the token: the same answer.
  for (const char* anonymous : {"/settings?token=%24a1.25&track=1", "/settings?track=1"})
    EXPECT_EQ(Get(anonymous), answer) << anonymous;
}

}  // namespace
}  // namespace slipangle_test
