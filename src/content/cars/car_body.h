#pragma once
// The meshes of a car's body, cut from its hull (car_shape.h): the painted skin, glass, lamps,
// unpainted trim, painted extras (mirrors, bonnet scoop), stripes, the livery's decal
// surface, the lamps that light up, and the three body kits.
#include <string>

#include "content/cars/car_shape.h"
#include "platform/object.h"
#include "platform/render/mesh.h"

namespace content {

struct CarBodyMeshes {
  CarShape shape;
  Hull hull;
  platform::Ref<platform::Mesh> body;    // the closed skin (paint; wells and floor darkened)
  platform::Ref<platform::Mesh> glass;   // windscreen, side windows, rear screen
  platform::Ref<platform::Mesh> lights;  // lamp lenses when off (vertex colours: head, tail, indicators)
  platform::Ref<platform::Mesh> trim;    // grille, intakes, valance, bumpers, exhausts, soft top
  platform::Ref<platform::Mesh> extras;  // painted: mirrors, bonnet scoop
  platform::Ref<platform::Mesh> stripe;  // twin stripes over bonnet, roof and boot
  platform::Ref<platform::Mesh> livery;  // the flanks, UVs along the car (u) and up the side (v)
  platform::Ref<platform::Mesh> stop;    // tail lamps lit
  platform::Ref<platform::Mesh> head;    // head lamps lit
  platform::Ref<platform::Mesh> popups;  // painted lamp pods raised with the head lamps (pop-up lamps only)
  // The body kits: stock (the car's own spoiler), sport, wide; painted parts and trim parts.
  platform::Ref<platform::Mesh> kits[3];
  platform::Ref<platform::Mesh> kitTrim[3];
};

CarBodyMeshes BuildCarBodyMeshes(const CarShape& shape);

}  // namespace content
