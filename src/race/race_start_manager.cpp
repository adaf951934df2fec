/*
 * Reads a race number from the panel's input field when the "Go" message arrives, and logs a
 * warning with the outcome.
 */
#include "race/race_start_manager.h"

#include <charconv>

#include "platform/log.h"
#include "platform/ui/widgets.h"

using namespace platform;

Race_Start_Manager::Race_Start_Manager() { RegisterMessage("Go", &Race_Start_Manager::Go); }

void Race_Start_Manager::Go() {
  InputField* field = Id.get();
  if (field && field->text().empty()) field->set_text("0");
  const std::string text = field ? field->text() : "0";
  int number = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), number);
  // Parsing stops at the first non-digit, so "12a" would pass as 12 without the end-pointer check;
  // an overflowing number fails through ec.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    Log::Warning(Str("race test panel: \"", text, "\" is not a race number"));
    return;
  }
  // The special-events screen starts event races; until it exists there is nothing to ask.
  Log::Warning(Str("race test panel: no special-events screen to start race ", number));
}
