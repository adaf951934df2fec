#pragma once
// Counts a car's hits on the objects that carry one tag (the tracks tag their barriers
// "Barrier"): each collision that begins is one hit.
#include <string>

#include "platform/gameobject.h"

namespace platform {

class WallHitCounter : public Component {
 public:
  SA_COMPONENT(WallHitCounter)
  std::string wallTag = "Barrier";
  int hits = 0;
  void OnCollisionEnter(const Collision& c) override;
};

}  // namespace platform
