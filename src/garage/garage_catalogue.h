#pragma once
// The garage's wheel and paint lists as a template ("Garage_Catalogue", built by the content
// from content/wheels.json and content/paints.json). A GameManager whose scene did not set
// its lists takes them from here.
#include <vector>

#include "garage/wheel.h"
#include "platform/gameobject.h"
#include "platform/object.h"

namespace platform {
class Material;
}

class GarageCatalogue : public platform::Component {
 public:
  SA_COMPONENT(GarageCatalogue)
  static constexpr const char* kTemplate = "Garage_Catalogue";
  std::vector<Wheel> WheelsList;
  std::vector<platform::Ref<platform::Material>> Car_Colors;
  // Paint groups: the first paint number of each group (usual, chrome, matte, special).
  std::vector<int> PaintGroupStart;
};
