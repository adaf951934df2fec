/*
 * Draws a car into a new texture with a small software rasteriser. RenderCarPicture gathers the
 * meshes as parts with a transform and a colour, fits an orthographic camera to the hull's box,
 * shades each triangle that faces the camera once and hands its projected corners to the canvas.
 * The canvas holds colour and depth at twice the picture's size each way. The background and
 * shadow must go in before the triangles, since they ignore depth and would paint over the car,
 * and the averaging down to the texture comes last.
 */
#include "content/cars/car_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/assets.h"

using namespace platform;

namespace content {

namespace {

// The mesh pointer is borrowed and has to stay valid while the picture is drawn. The colour
// multiplies the mesh's vertex colours, and unlit parts keep that product without any shading.
struct Part {
  const Mesh* mesh;
  Matrix4x4 model;
  Color color;
  bool unlit;
};

// Flat-shaded triangles into a colour and depth buffer, seen along `eye` (orthographic).
class Canvas {
 public:
  // Depth starts far below any real value because a larger z is nearer to the camera.
  Canvas(int w, int h)
      : w_(w), h_(h), color_(static_cast<std::size_t>(w * h)), depth_(static_cast<std::size_t>(w * h), -1e9f) {}

  // Row 0 takes the bottom colour, so y runs upwards as in the projection. Depth is left alone, so
  // one canvas serves for one picture.
  void Clear(const Color& top, const Color& bottom) {
    for (int y = 0; y < h_; ++y) {
      const Color c = Color::Lerp(bottom, top, static_cast<float>(y) / static_cast<float>(h_));
      std::fill_n(color_.begin() + static_cast<std::ptrdiff_t>(Index(0, y)), w_, c);
    }
  }
  // A soft shadow under the car.
  void Shadow(float cx, float cy, float rx, float ry) {
    // The box is cut to the canvas so that Index stays inside the buffer.
    const int x0 = std::max(0, static_cast<int>(cx - rx)), x1 = std::min(w_ - 1, static_cast<int>(cx + rx) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - ry)), y1 = std::min(h_ - 1, static_cast<int>(cy + ry) + 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float dx = (static_cast<float>(x) - cx) / rx, dy = (static_cast<float>(y) - cy) / ry;
        const float d = dx * dx + dy * dy;
        // The factor runs from 0.55 in the middle to 1 at the rim, so the shadow has no visible
        // edge; halfway out d is 0.25 and the factor 0.66.
        if (d < 1) color_[Index(x, y)] = color_[Index(x, y)] * (0.55f + 0.45f * d);
      }
  }
  void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& col) {
    // This is twice the signed area. Dividing the weights by it makes them positive inside for
    // either winding, so culling is left to the caller, and slivers are dropped before the
    // division.
    const float area = Edge(a, b, c);
    if (std::abs(area) < 1e-9f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    // The barycentric weights step by a constant from one pixel to the next.
    const float inv = 1.0f / area;
    const float dax = -(c.y - b.y) * inv, dbx = -(a.y - c.y) * inv, dcx = -(b.y - a.y) * inv;
    for (int y = y0; y <= y1; ++y) {
      // Sampled at pixel centres, with the weights computed afresh for each row so that rounding
      // from the steps cannot build up down the triangle.
      const Vector3 p(static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f, 0);
      float wa = Edge(b, c, p) * inv, wb = Edge(c, a, p) * inv, wc = Edge(a, b, p) * inv;
      for (int x = x0; x <= x1; ++x, wa += dax, wb += dbx, wc += dcx) {
        // A weight of exactly zero counts as inside, so triangles sharing an edge leave no gap
        // along it.
        if (wa < 0 || wb < 0 || wc < 0) continue;
        const float z = wa * a.z + wb * b.z + wc * c.z;
        float& d = depth_[Index(x, y)];
        // On equal depth the part drawn first stays.
        if (z <= d) continue;
        d = z;
        color_[Index(x, y)] = col;
      }
    }
  }
  // Box-filtered down by `factor` into the texture.
  void Resolve(Texture2D& t, int factor) const {
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        Color sum(0, 0, 0, 0);
        for (int j = 0; j < factor; ++j)
          for (int i = 0; i < factor; ++i) sum = sum + color_[Index(x * factor + i, y * factor + j)];
        Color c = sum * (1.0f / static_cast<float>(factor * factor));
        c.a = 1;
        t.SetPixel(x, y, c);
      }
  }

 private:
  static float Edge(const Vector3& a, const Vector3& b, const Vector3& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  }
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
  int w_, h_;
  std::vector<Color> color_;
  std::vector<float> depth_;
};

}  // namespace

// Null meshes and a null wheel are simply left out. Of the body kits only the first is drawn.
Texture2D* RenderCarPicture(const CarBodyMeshes& m, const Color& paint, const Mesh* wheel, int width, int height) {
  constexpr int kSamples = 2;
  const CarShape& s = m.shape;
  std::vector<Part> parts;
  auto add = [&](const Ref<Mesh>& mesh, const Color& c, bool unlit = false) {
    if (mesh.get()) parts.push_back({mesh.get(), Matrix4x4(1.0f), c, unlit});
  };
  const Color trim(0.1f, 0.1f, 0.11f, 1);
  add(m.body, paint);
  add(m.extras, paint);
  add(m.kits[0], paint);
  add(m.trim, trim);
  add(m.kitTrim[0], trim);
  add(m.glass, Color(0.14f, 0.2f, 0.28f, 1));
  add(m.lights, Color::white(), true);
  if (wheel)
    for (float x : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f}) {
        // The wheel mesh is scaled by the radius, so it should have a radius of 1; its centre sits
        // one radius up, which puts the tyre on y = 0.
        const Matrix4x4 at =
            glm::translate(Matrix4x4(1.0f), {x * s.trackWidth * 0.5f, s.wheelRadius, z * s.wheelbase * 0.5f}) *
            glm::scale(Matrix4x4(1.0f), Vector3(s.wheelRadius));
        parts.push_back({wheel, at, Color::white(), false});
      }

  // The camera: front right, a little above; x right and y up on the picture.
  const Vector3 eye = glm::normalize(Vector3(1.0f, 0.42f, 1.25f));
  // With this eye, right is about (-0.78, 0, 0.62), so the +z end of the car lies to the right of
  // the picture.
  const Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), -eye));
  // Taking away the part of world up that lies along the eye leaves a vector square to the view.
  const Vector3 up = glm::normalize(Vector3(0, 1, 0) - eye * eye.y);
  const Vector3 light = glm::normalize(Vector3(0.35f, 0.85f, 0.6f));
  // Only this box is measured; parts that reach beyond it have to fit in the margins left by the
  // scale below.
  const float halfL = s.length * 0.5f, halfW = s.width * 0.5f + 0.1f, top = m.hull.Top();
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (float x : {-halfW, halfW})
    for (float y : {0.0f, top})
      for (float z : {-halfL, halfL}) {
        const Vector3 p(x, y, z);
        minX = std::min(minX, glm::dot(p, right));
        maxX = std::max(maxX, glm::dot(p, right));
        minY = std::min(minY, glm::dot(p, up));
        maxY = std::max(maxY, glm::dot(p, up));
      }
  const int W = width * kSamples, H = height * kSamples;
  // The smaller scale wins so that the box fits both ways, and the offsets put its middle at the
  // middle of the canvas.
  const float scale = std::min(W * 0.9f / (maxX - minX), H * 0.86f / (maxY - minY));
  const float ox = W * 0.5f - scale * 0.5f * (minX + maxX), oy = H * 0.5f - scale * 0.5f * (minY + maxY);
  // The z is the distance along the eye, larger when nearer, as the canvas's depth test expects.
  auto project = [&](const Vector3& p) {
    return Vector3(ox + scale * glm::dot(p, right), oy + scale * glm::dot(p, up), glm::dot(p, eye));
  };

  Canvas canvas(W, H);
  canvas.Clear(Color(0.3f, 0.32f, 0.38f, 1), Color(0.11f, 0.12f, 0.14f, 1));
  const Vector3 ground = project({0, 0, 0});
  canvas.Shadow(ground.x, ground.y, scale * (halfL * 0.95f), scale * 0.55f * halfW);
  for (const Part& part : parts) {
    const Mesh& mesh = *part.mesh;
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
      const std::uint32_t ia = mesh.triangles[i], ib = mesh.triangles[i + 1], ic = mesh.triangles[i + 2];
      const Vector3 a = Vector3(part.model * Vector4(mesh.vertices[ia], 1)),
                    b = Vector3(part.model * Vector4(mesh.vertices[ib], 1)),
                    c = Vector3(part.model * Vector4(mesh.vertices[ic], 1));
      Vector3 n = glm::cross(b - a, c - a);
      const float len = glm::length(n);
      if (len < 1e-12f || glm::dot(n, eye) <= 0) continue;  // facing away
      n /= len;
      // The first corner's colour stands for the whole triangle.
      Color col = part.color * (ia < mesh.colors.size() ? mesh.colors[ia] : Color::white());
      if (!part.unlit) {
        const float diffuse = std::max(0.0f, glm::dot(n, light));
        const float shine = std::pow(std::max(0.0f, glm::dot(n, glm::normalize(light + eye))), 24.0f) * 0.35f;
        // A face square to the light reaches 0.42 + 0.68 = 1.1 times its colour before the shine
        // is added.
        col = col * (0.42f + 0.68f * diffuse) + Color(shine, shine, shine, 0);
      }
      canvas.Triangle(project(a), project(b), project(c), col);
    }
  }
  auto* t = Assets::Make<Texture2D>(width, height, "CarPic");
  canvas.Resolve(*t, kSamples);
  return t;
}

}  // namespace content
