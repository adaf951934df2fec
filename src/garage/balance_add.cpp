#include "garage/balance_add.h"

#include <algorithm>
#include <cmath>

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/game_manager.h"
#include "platform/statics.h"
#include "platform/time.h"

using namespace platform;

BalanceAdd* BalanceAdd::Instance = nullptr;

namespace {
SA_STATIC_RESET(BalanceAdd, [] { BalanceAdd::Instance = nullptr; });

int CurrentBalance() {
  if (GameManager* gm = GameManager::Instance) return gm->Player_Money();
  return MyPlayerPrefs::GetInt(ProgressKeys::PlayerMoney, 0);
}
}  // namespace

std::string BalanceAdd::MoneyText(int credits) {
  // "# ### ### ###": the three separating spaces are always there, a place without a digit
  // writes nothing. Zero keeps its one digit: a balance that reads as blank looks broken.
  const bool negative = credits < 0;
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(credits)));
  std::string out;
  const int places[4] = {1, 3, 3, 3};  // from the left
  int left = 10;                       // digit places still to write
  for (int group = 0; group < 4; ++group) {
    if (group > 0) out += ' ';
    for (int i = 0; i < places[group]; ++i, --left) {
      if (static_cast<int>(digits.size()) >= left) out += digits[digits.size() - static_cast<std::size_t>(left)];
    }
  }
  if (negative) {
    const std::size_t first = out.find_first_not_of(' ');
    return out.substr(0, first) + "-" + out.substr(first) + " Cr.";
  }
  return out + " Cr.";
}

void BalanceAdd::OnEnable() {
  UpdateBalance();
  if (!Instance) {
    Instance = this;
    gameObject()->SetActive(false);  // the overlay waits hidden until it plays
  }
}

void BalanceAdd::OnDisable() {
  if (running_ > 0) {  // deactivated mid-animation: its sequences are gone
    running_ = 0;
    RestoreLook();
  }
  if (Text* money = PlayerMoneyText.get()) money->gameObject()->SetActive(true);
}

void BalanceAdd::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void BalanceAdd::UpdateBalance() {
  const std::string text = MoneyText(CurrentBalance());
  // A running count owns the overlay: jumping to the new amount first would flicker.
  if (Text* t = Txt.get(); t && running_ == 0) t->text = text;
  if (Text* money = PlayerMoneyText.get()) money->text = text;
}

void BalanceAdd::Begin() {
  if (running_++ == 0) {
    if (Text* t = Txt.get()) {
      baseFont_ = t->fontSize;
      baseColor_ = t->color;
    }
  }
  gameObject()->SetActive(true);
  if (Text* money = PlayerMoneyText.get()) money->gameObject()->SetActive(false);
}

void BalanceAdd::RestoreLook() {
  if (Text* t = Txt.get()) {
    t->fontSize = baseFont_;
    t->color = baseColor_;
  }
}

void BalanceAdd::End() {
  if (--running_ > 0) return;  // the last animation to finish restores the normal text
  running_ = 0;
  RestoreLook();
  gameObject()->SetActive(false);  // OnDisable shows the normal text again
}

void BalanceAdd::Show(int from, int to) {
  Begin();
  StartSequence(CountUp(from, to));
}

void BalanceAdd::Blink(float seconds) {
  Begin();
  StartSequence(Flash(seconds));
}

Sequence BalanceAdd::Swell(int targetSize) {
  while (Text* t = Txt.get()) {
    if (t->fontSize == targetSize) break;
    t->fontSize += t->fontSize < targetSize ? 1 : -1;
    co_await NextFrame();
  }
}

Sequence BalanceAdd::CountUp(int from, int to) {
  AudioSource* sound = Sound.get();
  const AudioClip* clip = sound ? sound->clip.get() : nullptr;
  const float countTime = clip ? clip->length() : 0.0f;
  if (Text* t = Txt.get()) t->text = MoneyText(from);
  co_await Swell(MaxFont);
  if (sound) sound->Play();
  float elapsed = 0;
  for (;;) {
    const float f = countTime > 0 ? std::min(1.0f, elapsed / countTime) : 1.0f;
    const double amount = from + (static_cast<double>(to) - from) * f;
    if (Text* t = Txt.get()) t->text = MoneyText(f >= 1.0f ? to : static_cast<int>(amount));
    if (f >= 1.0f) break;
    co_await NextFrame();
    elapsed += Time::unscaledDeltaTime();
  }
  co_await Swell(baseFont_);
  End();
}

Sequence BalanceAdd::Flash(float seconds) {
  if (AudioSource* error = Error.get()) error->Play();
  if (Text* t = Txt.get()) {
    t->text = MoneyText(CurrentBalance());
    t->color = Color(1, 0, 0, 1);
  }
  co_await Swell(MaxFont);
  co_await Seconds(seconds);
  co_await Swell(baseFont_);
  End();
}
