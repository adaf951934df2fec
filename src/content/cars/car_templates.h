#pragma once
// The cars and the garage's lists as data: the body, look, wheels, lights, sounds and smoke of
// each car template (from its entry in content/cars/catalogue.json), the wheel models
// ("Wheels/<Id>", from content/wheels.json), the paint materials (content/paints.json), the
// lists' template for GameManager ("Garage_Catalogue"), and the cars' and wheels' pictures.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/gameobject.h"
#include "platform/object.h"

namespace content {

// Adds the drivable car of a catalogue entry to a car template's root, which already carries
// its CarManager data: vehicle and physics, the low-poly body in the car's proportions with
// its paint, trim, glass, lamps, stop and head lights, livery, dirt and body kits, the wheel
// mounts with the default wheel, the engine sound and the tyre smoke.
void BuildCarBody(platform::GameObject& root, const nlohmann::json& car);

// The wheel model templates, the garage catalogue template and the pictures.
void RegisterGarageLists();

// The picture of a car (a side view in its default paint) as the sprite asset `path`.
void RegisterCarPicture(const std::string& path, const nlohmann::json& car);

// The template path of wheel `id`'s model and the asset paths of the pictures.
std::string WheelModelPath(const std::string& id);
std::string WheelPicPath(const std::string& id);

// Tyre smoke on or off with the wheel's slide; how thick is the smoke rate's business.
class TyreSmokeSwitch : public platform::Component {
 public:
  SA_COMPONENT(TyreSmokeSwitch)
  platform::Ref<platform::Component> wheel;  // the WheelCollider
  void LateUpdate() override;
};

}  // namespace content
