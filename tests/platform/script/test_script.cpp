// Reading UI scripts: every command and its arguments, comments and blank lines, and every
// line that does not parse reported with its number before anything runs.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/script/script.h"
#include "support/engine_fixture.h"

using namespace platform;
using Kind = ScriptCommand::Kind;

namespace {

TEST(ScriptParse, ReadsEveryCommandWithItsArguments) {
  Script s = Script::Parse(
      "\xEF\xBB\xBF# a whole-line comment\n"
      "wait 1.5\r\n"
      "\n"
      "frames 12   # a trailing comment\n"
      "click   Race 8 Easy  \n"
      "key space\n"
      "key LeftArrow 0.25\n"
      "type hello world\n"
      "finger 10 20.5 2\n"
      "finger 3 4\n"
      "expect-text Score \\#1\n"
      "expect-text No#1\n"
      "expect-component GameGUI\n"
      "expect-scene main_menu\n"
      "screenshot shots/menu.png\n"
      "dump tree.json\n"
      "quit\n");
  ASSERT_TRUE(s.ok()) << s.errors[0].line << ": " << s.errors[0].message;
  // Stops the test here on a wrong count, since the checks below index the list directly.
  ASSERT_EQ(s.commands.size(), 15u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, Kind::Frames);
  EXPECT_EQ(c[1].frames, 12);
  EXPECT_EQ(c[1].line, 4);
  // The source text keeps the command as written but loses the trailing comment and the blanks
  // before it.
  EXPECT_EQ(c[1].source, "frames 12");
  EXPECT_EQ(c[2].text, "Race 8 Easy") << "blanks inside a text stay, around it they go";
  EXPECT_EQ(c[3].key, KeyCode::Space);
  EXPECT_DOUBLE_EQ(c[3].seconds, 0.0) << "one frame";
  EXPECT_EQ(c[4].key, KeyCode::LeftArrow);
  EXPECT_DOUBLE_EQ(c[4].seconds, 0.25);
  EXPECT_EQ(c[5].text, "hello world");
  EXPECT_EQ(c[6].point, Vector2(10, 20.5f));
  // The optional third number of `finger` is the time it stays down; without it, as in the next
  // command, the time is 0.
  EXPECT_DOUBLE_EQ(c[6].seconds, 2.0);
  EXPECT_DOUBLE_EQ(c[7].seconds, 0.0);
  // In the script this reads `Score \#1`. The backslash keeps the # as text; after a blank, a bare
  // # would start a comment and leave just `Score`.
  EXPECT_EQ(c[8].text, "Score #1");
  EXPECT_EQ(c[9].text, "No#1") << "a # inside a word is text";
  EXPECT_EQ(c[10].kind, Kind::ExpectComponent);
  EXPECT_EQ(c[11].kind, Kind::ExpectScene);
  EXPECT_EQ(c[12].text, "shots/menu.png");
  EXPECT_EQ(c[13].kind, Kind::Dump);
  EXPECT_EQ(c[14].kind, Kind::Quit);
  EXPECT_EQ(c[14].line, 17);
}

TEST(ScriptParse, EveryBadLineIsReportedWithItsNumber) {
  // Pairs a bad line with a piece of the message it must cause. Comments are cut before arguments
  // are counted, so `click # only a comment` fails like a bare `click`. The 20-digit frame count
  // is too big for 64 bits and must be refused, not wrapped round.
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"wiat 1", "unknown command \"wiat\""},
      {"Wait 1", "unknown command"},
      {"wait", "usage: wait SECONDS"},
      {"wait 1 2", "usage"},
      {"wait -1", "0 or more"},
      {"wait nan", "\"nan\""},
      {"wait inf", "\"inf\""},
      {"wait 1s", "\"1s\""},
      {"frames 1.5", "whole number"},
      {"frames -3", "whole number"},
      {"frames 99999999999999999999", "whole number"},
      {"click", "usage: click TEXT"},
      {"click # only a comment", "usage"},
      {"type", "usage"},
      {"key", "usage"},
      {"key Hyper", "no key named \"Hyper\""},
      {"key F13", "no key named"},
      {"key A -1", "hold time"},
      {"key A 1 2", "usage"},
      {"finger 10", "usage"},
      {"finger 10 x", "touch point"},
      {"finger -1 5", "touch point"},
      {"finger 1 2 3 4", "usage"},
      {"expect-text", "usage"},
      {"expect-component", "usage"},
      {"expect-scene", "usage"},
      {"screenshot", "usage"},
      {"dump", "usage"},
      {"quit now", "usage: quit"},
  };
  std::string text = "wait 1\n";  // a good first line: numbers count from it
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  Script s = Script::Parse(text);
  // One error per bad line and none for the good one. The loop below needs this, as it pairs error
  // i with case i.
  ASSERT_EQ(s.errors.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(s.errors[i].line, static_cast<int>(i) + 2) << cases[i].line;
    EXPECT_NE(s.errors[i].message.find(cases[i].says), std::string::npos) << cases[i].line << " -> " << s.errors[i].message;
  }
  EXPECT_FALSE(s.ok());
}

// Letters, digits, short names such as `esc` and full names such as `RIGHTARROW` are all accepted.
// `KeyCode::None` is the answer for a name that fits no key: `F01` is not taken for F1, nor
// `alpha10` for Alpha1 with a digit left over.
TEST(ScriptParse, KeysByNameIgnoringCase) {
  struct Case {
    const char* name;
    KeyCode key;
  } cases[] = {{"a", KeyCode::A},          {"Z", KeyCode::Z},         {"7", KeyCode::Alpha7},
               {"alpha0", KeyCode::Alpha0}, {"Up", KeyCode::UpArrow},   {"RIGHTARROW", KeyCode::RightArrow},
               {"Enter", KeyCode::Return},  {"esc", KeyCode::Escape},   {"F1", KeyCode::F1},
               {"f12", KeyCode::F12},       {"PageDown", KeyCode::PageDown},
               {"F0", KeyCode::None},       {"F01", KeyCode::None},     {"alpha10", KeyCode::None},
               {"", KeyCode::None},         {"ab", KeyCode::None}};
  for (const Case& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << c.name;
}

TEST(ScriptParse, AFileThatCannotBeReadIsAnError) {
  slipangle_test::TempDir dir;
  // A failed read lands in the same error list as a bad line, so a caller has one check, `ok()`,
  // for both.
  Script missing = Script::Load((dir.path() / "nope.txt").string());
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].message.find("cannot read"), std::string::npos);
  EXPECT_FALSE(Script::Load(dir.path().string()).ok()) << "a folder is not a script";

  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream((dir.path() / "ok.txt").string()) << "# nothing but a comment\n\n";
  Script empty = Script::Load((dir.path() / "ok.txt").string());
  // A script with nothing to do is valid: no commands, but no error either.
  EXPECT_TRUE(empty.ok());
  EXPECT_TRUE(empty.commands.empty());
}

}  // namespace
