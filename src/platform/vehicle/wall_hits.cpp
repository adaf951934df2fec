/*
 * A beginning collision adds one hit if its object exists and carries wallTag.
 */
#include "platform/vehicle/wall_hits.h"

#include "platform/physics/collider.h"

namespace platform {

void WallHitCounter::OnCollisionEnter(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag(wallTag)) ++hits;
}

}  // namespace platform
