// The shipped language tables: every language has every key, translated, with the same
// placeholders as the English text.
#include <gmock/gmock.h>

#include <regex>
#include <set>

#include "core/game_environment.h"
#include "platform/localization/localization.h"

using platform::Localization;

namespace {

std::multiset<std::string> Placeholders(const std::string& s) {
  std::multiset<std::string> out;
  static const std::regex re(R"(\{\d+\})");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) out.insert(it->str());
  return out;
}

TEST(Locales, EveryLanguageHasEveryKeyTranslated) {
  const auto en = Localization::Table("en");
  ASSERT_FALSE(en.empty());
  for (const char* code : {"zh-chs", "fr", "de", "ja", "ko", "ru", "es", "th"}) {
    SCOPED_TRACE(code);
    const auto table = Localization::Table(code);
    std::size_t same = 0;
    for (const auto& [key, text] : en) {
      auto it = table.find(key);
      ASSERT_NE(it, table.end()) << key;
      EXPECT_FALSE(it->second.empty()) << key;
      EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << key;
      same += it->second == text;
    }
    for (const auto& [key, text] : table) EXPECT_TRUE(en.count(key)) << "extra key " << key;
    // A few words are spelled alike ("Garage"); a table of English copies is not a translation.
    EXPECT_LT(same * 4, en.size()) << same << " texts equal the English";
  }
  // The codes the game switches to are exactly the shipped tables.
  EXPECT_THAT(Localization::AvailableLanguages(),
              testing::UnorderedElementsAre("en", "zh-chs", "fr", "de", "ja", "ko", "ru", "es", "th"));
}

TEST(Locales, UnreadableTableKeepsTheLanguage) {
  Localization::Reset();
  ASSERT_TRUE(Localization::SetLanguage("fr"));
  EXPECT_FALSE(Localization::SetLanguage("../en"));
  EXPECT_FALSE(Localization::SetLanguage(""));
  EXPECT_EQ(Localization::CurrentLanguage(), "fr");
  EXPECT_EQ(GameEnvironment::LocalText("Console.Close"), "Fermer");
  Localization::Reset();
}

}  // namespace
