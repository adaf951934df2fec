#include "core/local_txt.h"

#include "core/game_environment.h"
#include "core/text_format.h"
#include "platform/engine.h"
#include "platform/ui/graphic.h"

void LocalTxt::Start() {
  if (auto* label = GetComponent<platform::Text>()) {
    std::string s = GameEnvironment::LocalText(label->text);
    // Upper-casing comes before the arguments go in, so they keep their own case.
    if (ToUpper) s = ToUpperText(s);
    if (!val.empty() && val1.empty())
      s = FormatText(s, {val});
    else if (!val.empty())
      s = FormatText(s, {val, val1});
    label->set_text(s);
  }
  platform::Destroy(this);
}
