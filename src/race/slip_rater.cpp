/*
 * Drives a smoke emitter's rate from the dashboard speed each frame, after a one-time setup that
 * depends on which wheel the emitter hangs under. The emitters share one static marker: the first
 * to start creates it, and a later one moves it.
 */
#include "race/slip_rater.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/game_environment.h"
#include "platform/render/renderers.h"
#include "platform/statics.h"
#include "platform/vehicle/dashboard.h"

using namespace platform;

Ref<GameObject> SlipRater::CPos;
SA_STATIC_RESET(SlipRater, [] { SlipRater::CPos = nullptr; });

void SlipRater::Start() {
  if (!emitter) emitter = GetComponent<ParticleSystem>();
  Transform* wheel = transform()->parent();
  if (wheel) {
    std::string n = wheel->gameObject()->name();
    for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (n == "FR" || n == "FL") {  // only the rear wheels smoke
      gameObject()->SetActive(false);
      return;
    }
  }
  // Start order does not matter: whichever emitter comes first places the marker at its own
  // position, and the next moves it halfway towards its wheel.
  if (!CPos) {
    GameObject* marker = GameObject::Create("CPos");
    if (wheel && wheel->parent()) marker->transform()->SetParent(wheel->parent(), false);
    marker->transform()->SetPosition(transform()->position());
    CPos = marker;
  } else if (wheel) {
    Transform* c = CPos->transform();
    c->SetPosition((c->position() + wheel->position()) * 0.5f);
  }
  transform()->SetPosition(transform()->position() + YPosition);
}

void SlipRater::Update() {
  const DashboardInputs* dash = DashboardInputs::Current();
  if (!dash) return;
  const float span = maxSpeed - minSpeed;
  // With the defaults, speed 82.5 gives 67.5 / 135 = 0.5 and a rate of 22.5; equal speed limits
  // skip the division and give maxRate.
  const float f = span != 0 ? std::clamp((dash->speed - minSpeed) / span, 0.0f, 1.0f) : 1.0f;
  rate = minRate + (maxRate - minRate) * f;
  if (ParticleSystem* ps = emitter.get()) ps->emission.rateOverTime = rate * GameEnvironment::ParticleSettings;
}
