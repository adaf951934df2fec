#pragma once
// A car's picture for the garage lists: its body, glass, lamps, trim and wheels drawn in
// software (no renderer needed, so headless runs get it too), three-quarters from the front
// right, flat-shaded, on a dark card.
#include "content/cars/car_body.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace content {

platform::Texture2D* RenderCarPicture(const CarBodyMeshes& body, const platform::Color& paint,
                                      const platform::Mesh* wheel, int width = 256, int height = 128);

}  // namespace content
