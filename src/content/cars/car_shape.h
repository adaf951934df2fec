#pragma once
// The shape of a car's body as data, and the hull lofted through it.
//
// A catalogue entry's look.body gives the side view of the centre line (nose, bonnet, windscreen
// base, roof, rear screen base, boot, tail), the plan-view width at the nose, waist and tail,
// the lean of the cabin's sides and how soft its edges are. The hull is a row of
// cross-sections from the tail to the nose, with the wheel wells cut into the ones over the
// wheels; the body mesh is its skin, and glass, lamps, stripes and liveries are cut out of
// the same surface (SurfaceGrid + AddDecal) so that they sit on it whatever the car's shape.
#include <array>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render/color.h"
#include "platform/vehicle/car_params.h"

namespace platform {
class Mesh;
}

namespace content {

struct CarShape {
  // Side view of the centre line: x is the place along the car as a share of its length
  // (+0.5 the front end, -0.5 the back end), y the height above the ground in metres.
  platform::Vector2 nose{0.5f, 0.6f};     // top of the front face
  platform::Vector2 bonnet{0.44f, 0.7f};  // front edge of the bonnet
  platform::Vector2 cowl{0.16f, 0.8f};    // windscreen base
  platform::Vector2 roofFront{-0.02f, 1.3f};
  platform::Vector2 roofRear{-0.2f, 1.3f};
  platform::Vector2 deck{-0.33f, 0.92f};                          // rear screen base
  platform::Vector2 tail{-0.5f, 0.88f};                           // top of the back face
  float floor = 0.17f;                                            // underside
  float noseWidth = 0.9f, waistWidth = 0.97f, tailWidth = 0.92f;  // plan view, shares of the width
  float tumblehome = 0.25f;          // inward lean of the cabin's sides, metres per metre up
  float round = 0.3f;                // 0 hard creases .. 1 soft shoulders, crowned panels, tucked sills
  float bPillar = 0.5f;              // where the door window ends, as a share of the roof
  float quarter = 0.5f;              // how far the rear side window runs down beside the rear screen
  std::string headLamps = "square";  // "square", "round", "slim" or "popup"
  std::string tailLamps = "square";  // "square", "round", "slim" or "bar"
  std::string bumpers = "body";      // "body" (moulded in) or "black" (bars in the trim colour)
  bool softTop = false;              // a fabric roof in the trim colour
  int spoiler = 0, flares = 0, scoop = 0;
  // From the physics: the body's size and where the wheels are.
  float length = 4.3f, width = 1.8f, wheelbase = 2.6f, trackWidth = 1.55f, wheelRadius = 0.33f;

  float FrontZ() const { return nose.x * length; }
  float BackZ() const { return tail.x * length; }
};

// Reads look.body over the physics' proportions. Missing values take a plain coupe's;
// values that are not numbers, out of range or out of order get a log line naming `where`
// and are put right.
CarShape ReadCarShape(const nlohmann::json& look, const platform::CarParams& physics, const std::string& where);

// The points of a cross-section's right half, from the keel out and up round to the crown.
constexpr int kKeel = 0;       // underside, on the centre line
constexpr int kWellInner = 1;  // underside at the inner wall of the wheel well
constexpr int kWellTop = 2;    // top of the well at its inner wall (the keel height where there is no well)
constexpr int kSill = 3;       // bottom of the side, tucked in; the well's top where there is one
constexpr int kFlankLow = 4;   // where the side reaches its full width
constexpr int kFlankHigh = 5;  // top of the full-width side
constexpr int kShoulder = 6;   // the shoulder crease at the belt
constexpr int kTopEdge = 7;    // edge of the bonnet, roof or boot lid
constexpr int kCrown = 8;      // top, on the centre line
constexpr int kHalfPoints = 9;

struct Hull {
  struct Station {
    float z = 0;
    std::array<platform::Vector2, kHalfPoints> half{};  // (x, y) of the right half
    bool overWheel = false;                             // the well is open here
  };
  std::vector<Station> stations;  // from the back to the front

  // The station index (with the fraction between two stations) at z metres, clamped.
  float At(float z) const;
  platform::Vector3 Point(int station, int k) const;  // a right-half point
  // Point k of the right half at z metres, between the stations either side.
  platform::Vector2 HalfAt(float z, int k) const;
  float Top() const;  // the highest point of the crown
};

Hull BuildHull(const CarShape& shape);
// Half the length of a wheel well's opening (its height is the wheel's radius more, over the axle).
float ArchRadius(const CarShape& shape);

// The closed skin of the hull: paint outside, a dark liner in the wheel wells and under
// the floor (vertex colours over the paint), UVs along the car's length and up its height.
void AddHullSkin(platform::Mesh& out, const Hull& hull);

// A surface as a grid of points. Its faces face cross(next column - point, next row - point)
// times `facing`, as a loft's do.
struct SurfaceGrid {
  int rows = 0, cols = 0;
  std::vector<platform::Vector3> points;
  float facing = 1;
  const platform::Vector3& at(int r, int c) const { return points[static_cast<std::size_t>(r * cols + c)]; }
};
// The hull's right side: rows are stations, columns HullPoints.
SurfaceGrid HullSide(const Hull& hull);
// The flat front or back face: rows are HullPoints, column 0 the centre line, 1 the side.
SurfaceGrid HullEnd(const Hull& hull, bool front);

using DecalUv = std::function<platform::Vector2(const platform::Vector3&)>;
// Cuts the convex polygon `shape` (in the grid's (row, column) coordinates) out of the
// surface, `lift` metres off it, flat-shaded and facing out. With `mirror`, the same shape
// goes on the left side too (x mirrored).
void AddDecal(platform::Mesh& out, const SurfaceGrid& grid, const std::vector<platform::Vector2>& shape, float lift,
              const platform::Color& color, bool mirror = true, const DecalUv& uv = {});

}  // namespace content
