#pragma once
// The garage's balance display. The normal text (`PlayerMoneyText`) shows the credits; when the
// balance changes an overlay text takes its place, swells, counts from the old to the new
// amount while a coin sound plays and shrinks back; when the player cannot afford something
// the overlay flashes the balance in red.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/gameobject.h"
#include "platform/sequence.h"
#include "platform/ui/graphic.h"

class BalanceAdd : public platform::Component {
 public:
  SA_COMPONENT(BalanceAdd)
  static BalanceAdd* Instance;  // the first display enabled

  platform::Ref<platform::Text> Txt;              // the overlay that animates
  platform::Ref<platform::Text> PlayerMoneyText;  // the normal balance text
  int MaxFont = 40;                               // the size the overlay swells to
  platform::Ref<platform::AudioSource> Sound;     // the count-up; its clip's length is the counting time
  platform::Ref<platform::AudioSource> Error;     // the flash

  // Ten digit places in groups of three and " Cr.": 1234567 reads " 1 234 567 Cr.".
  static std::string MoneyText(int credits);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Show(int from, int to);  // counts the overlay from the old to the new balance
  void Blink(float seconds);    // not enough credits: the balance flashes red
  void UpdateBalance();         // both texts show the current balance at once

  // Animations running on the overlay (a second change while one runs starts another).
  int running() const { return running_; }

 private:
  platform::Sequence CountUp(int from, int to);
  platform::Sequence Flash(float seconds);
  platform::Sequence Swell(int targetSize);
  void Begin();
  void End();
  void RestoreLook();
  int running_ = 0;
  int baseFont_ = 0;                // the overlay's size before the first running animation
  platform::Color baseColor_;       // and its colour
};
