// Draws a RenderFrame with OpenGL 3.3: the cameras in list order, each with opaque items, sky and
// transparent items, then the UI on top, then the multisample resolve, a requested capture and the
// present call. Meshes and textures are uploaded when first drawn, uploaded again when their
// version or identity changes, and deleted after going undrawn for a while. Impl holds the GL
// names, both caches and the last capture. The constructor, Draw and the destructor make GL calls,
// so the same context has to be current for them.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/render/gl_renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/application.h"
#include "platform/log.h"

namespace platform {

namespace {

// Ambient light depends on the normal's height: a face pointing up gets 1.1 times the ambient
// colour, one pointing down 0.65 times. Fog grows linearly with distance from the eye: with start
// 60 and end 450, a vertex at 255 gets (255 - 60) / 390 = 0.5. The attribute locations must match
// the ones MeshOf sets up.
const char* kWorldVS = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUV;
layout(location=3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUVST;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uUnlit;
uniform float uGloss;
uniform vec2 uFog;
uniform int uFogOn;
out vec2 vUV;
out vec4 vColor;
out vec3 vLight;  // diffuse light at the vertex
out vec3 vSpec;   // highlight at the vertex
out float vFog;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vUV = aUV * uUVST.xy + uUVST.zw;
  vColor = aColor;
  // Lit per vertex: the scenes are low-poly with flat faces, and software GL pays per pixel.
  if (uUnlit == 1) {
    vLight = vec3(1.0);
    vSpec = vec3(0.0);
  } else {
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 L = -uLightDir;
    float d = max(dot(n, L), 0.0);
    vec3 amb = uAmbient * mix(0.65, 1.1, 0.5 + 0.5 * n.y);
    vLight = amb + uLightColor * d;
    vec3 V = normalize(uEye - w.xyz);
    vec3 H = normalize(L + V);
    vSpec = uGloss > 0.0 ? uLightColor * (pow(max(dot(n, H), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * step(0.0, d) * 0.6)
                         : vec3(0.0);
  }
  float dist = length(uEye - w.xyz);
  vFog = uFogOn == 1 ? clamp((dist - uFog.x) / max(1.0, uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  gl_Position = uViewProj * w;
})";

// Highlight and emission are added after the texture, so a dark texture does not dim them. Fog
// either mixes the colour towards the fog colour or, with uFogFades, lowers the alpha, which shows
// only when blending is on.
const char* kWorldFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpec;
in float vFog;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uEmission;
uniform vec3 uFogColor;
uniform int uFogFades;
out vec4 frag;
void main() {
  vec4 base = uColor * vColor;
  if (uHasTex == 1) base *= texture(uTex, vUV);  // untextured surfaces skip the fetch
  vec3 c = base.rgb * vLight + vSpec + uEmission;
  // A shadow in the fog thins out; it does not turn into a fog-coloured patch.
  frag = uFogFades == 1 ? vec4(c, base.a * (1.0 - vFog)) : vec4(mix(c, uFogColor, vFog), base.a);
})";

// Makes one triangle from the vertex number alone, with corners (-1,-1), (3,-1) and (-1,3), which
// covers the whole viewport. Its depth is exactly the far plane, so under GL_LEQUAL it passes
// where the depth buffer still holds its cleared value.
const char* kSkyVS = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // The view ray is linear across the screen, so it is worked out per corner only.
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
})";

const char* kSkyFS = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 frag;
void main() {
  vec3 d = normalize(vRay);
  float t = clamp(d.y * 1.6, 0.0, 1.0);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, t * (2.0 - t))
                      : mix(uHorizon, uGround, clamp(-d.y * 6.0, 0.0, 1.0));
  frag = vec4(c, 1.0);
})";

// Maps screen units with the origin at the lower left to clip space: (400, 300) on an 800x600
// screen lands at (0, 0), the centre.
const char* kUiVS = R"(#version 330 core
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUV;
layout(location=2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kUiFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = texture(uTex, vUV) * vColor; })";

// A shader that fails to compile is still returned; linking with it then fails, so Program reports
// the error to its caller as 0.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(Str("opengl: shader does not compile: ", log));
  }
  return s;
}

GLuint Program(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint a = Compile(GL_VERTEX_SHADER, vs), b = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, a);
  glAttachShader(p, b);
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(a);
  glDeleteShader(b);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(Str("opengl: program does not link: ", log));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// version, slot and generation record what was uploaded. The cache is keyed by address, and a new
// mesh can turn up at the address of an old one, so the address alone does not prove that the copy
// is current.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::uint64_t version = 0;
  std::uint32_t slot = 0, generation = 0;
  long long lastUsed = 0;
};
struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
  std::uint32_t slot = 0, generation = 0;
  long long lastUsed = 0;
};

}  // namespace

struct GLRenderBackend::Impl {
  std::function<void(int*, int*)> drawableSize;
  std::function<void()> present;
  bool ok = false;
  GLuint world = 0, sky = 0, ui = 0;
  GLuint skyVao = 0, uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLuint white = 0;
  // The multisampled target (when samples > 0), resolved into the window's back buffer.
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  // Size and sample count of the last target set up. The count is -1 until the first
  // EnsureTargets, so that call cannot mistake the initial state for a finished one.
  int fbW = 0, fbH = 0, fbSamples = -1;
  bool capture = false;
  std::vector<std::uint8_t> shot;
  int shotW = 0, shotH = 0;
  int wantSamples = 0, maxSamples = 0;
  int roundedUp = 0;  // the last count the driver rounded up (said once)
  long long frame = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture2D*, GpuTexture> textures;
  // Uniform locations of the world program.
  GLint uModel, uViewProj, uNormalMat, uUVST, uColor, uTex, uLightDir, uLightColor, uAmbient, uEye, uUnlit, uGloss,
      uEmission, uFogColor, uFog, uFogOn, uHasTex, uFogFades;

  void DestroyTargets() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    // GL ignores the name 0 when deleting, so this also works on a target that was only partly
    // built.
    GLuint rbs[] = {msColor, msDepth};
    glDeleteRenderbuffers(2, rbs);
    msFbo = msColor = msDepth = 0;
  }

  // Makes the multisampled target match the drawable size and the wanted sample count. When it
  // ends with msFbo at 0, Draw renders straight into the window's buffer.
  void EnsureTargets(int w, int h) {
    int want = std::clamp(wantSamples, 0, maxSamples);
    // One sample per pixel is the same as no multisampling and needs no separate buffer.
    if (want == 1) want = 0;
    if (w == fbW && h == fbH && want == fbSamples) return;
    DestroyTargets();
    fbW = w;
    fbH = h;
    fbSamples = want;
    if (want == 0) return;
    glGenFramebuffers(1, &msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glGenRenderbuffers(1, &msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_RGBA8, w, h);
    GLint got = want;
    // GL may allocate more samples than requested, so the real count has to be read back after the
    // storage is made.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    if (got > want) {
      // A driver may round a count up (software GL gives 4 for 2): a lower quality setting must
      // not cost as much as a higher one, so it draws without multisampling instead.
      if (want != roundedUp)
        Log::Info(Str("opengl: ", want, "x multisampling comes as ", got, "x; drawing without it"));
      // Remembering the refused count keeps the message from repeating when the same count is
      // tried again on a later frame.
      roundedUp = want;
      DestroyTargets();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      fbSamples = 0;
      return;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning(Str("opengl: ", want, "x multisampling is not available; drawing without it"));
      DestroyTargets();
      fbSamples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Returns the GL texture for t, uploading it if there is no copy or the copy is out of date;
  // null gives the white texel. An upload leaves the texture bound to the active unit, but a cache
  // hit binds nothing, so callers bind the result themselves.
  GLuint Texture(const Texture2D* t) {
    if (!t) return white;
    GpuTexture& g = textures[t];
    g.lastUsed = frame;
    if (g.id && g.version == t->version() && g.slot == t->slot() && g.generation == t->generation()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    // Mipmaps are built only for smooth, repeating textures. Both flags are read during the
    // upload, so a change to them takes effect with the next upload.
    bool mips = t->repeat && t->smooth;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // GL's default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete, so the filter has to be set in the other cases too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_NEAREST : t->smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t->version();
    g.slot = t->slot();
    g.generation = t->generation();
    return g.id;
  }

  GpuMesh* MeshOf(const Mesh* m) {
    // References into an unordered_map survive later insertions, so the returned pointer stays
    // good until Collect erases the entry.
    GpuMesh& g = meshes[m];
    g.lastUsed = frame;
    if (g.vao && g.version == m->version() && g.slot == m->slot() && g.generation == m->generation()) return &g;
    // The vertex array remembers the layout and the index buffer, so this is done once per mesh;
    // later uploads refill the same buffers.
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      // One vertex is 12 floats: position at 0, normal at 3, uv at 6 and colour at 8. The packing
      // loop below writes them in the same order.
      const GLsizei stride = 12 * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    }
    std::size_t n = m->vertices.size();
    std::vector<float> data(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
      float* v = &data[i * 12];
      const Vector3& p = m->vertices[i];
      // Attribute arrays may be shorter than the vertex list: missing normals point up, missing
      // uvs are zero and missing colours are white.
      Vector3 nn = i < m->normals.size() ? m->normals[i] : Vector3(0, 1, 0);
      Vector2 uv = i < m->uv.size() ? m->uv[i] : Vector2(0, 0);
      Color c = i < m->colors.size() ? m->colors[i] : Color::white();
      float vals[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
      std::memcpy(v, vals, sizeof vals);
    }
    // Indices that point past the vertices would read garbage on the GPU: drop such triangles.
    std::vector<std::uint32_t> idx;
    idx.reserve(m->triangles.size());
    // Leftover indices that do not make a whole triangle are ignored: 7 indices give two
    // triangles.
    for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
      if (m->triangles[i] < n && m->triangles[i + 1] < n && m->triangles[i + 2] < n)
        idx.insert(idx.end(), {m->triangles[i], m->triangles[i + 1], m->triangles[i + 2]});
    }
    // The index buffer binding belongs to the bound vertex array, so this mesh's array must be
    // bound first; otherwise the binding below would land in another mesh's array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_DYNAMIC_DRAW);
    // Counts the kept indices, so a mesh whose triangles were all dropped has 0 and Draw passes
    // over it.
    g.count = static_cast<GLsizei>(idx.size());
    g.version = m->version();
    g.slot = m->slot();
    g.generation = m->generation();
    return &g;
  }

  void Collect() {
    // Drop GPU copies of meshes and textures not drawn for a few seconds.
    if (frame % 120 != 0) return;
    // The sweep runs on frames divisible by 120 and removes entries unused for more than 240
    // frames. A mesh last drawn in frame 10 survives the sweep at 240 (230 frames) and goes at
    // 360.
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > 240) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > 240) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

GLRenderBackend::GLRenderBackend(std::function<void(int*, int*)> drawableSize, std::function<void()> present)
    : impl_(std::make_unique<Impl>()) {
  Impl& g = *impl_;
  g.drawableSize = std::move(drawableSize);
  g.present = std::move(present);
  g.world = Program(kWorldVS, kWorldFS);
  g.sky = Program(kSkyVS, kSkyFS);
  g.ui = Program(kUiVS, kUiFS);
  g.ok = g.world && g.sky && g.ui;
  // With a program missing, ok stays false: no further GL objects are made, and Draw and
  // ReadPixels return early.
  if (!g.ok) return;
  glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
  // The names and locs arrays run in parallel, so their order and the loop count of 16 must change
  // together. A uniform the linked program does not use gets location -1, and GL ignores writes to
  // it.
  const char* names[] = {"uModel", "uViewProj", "uNormalMat", "uUVST", "uColor", "uTex", "uLightDir", "uLightColor",
                         "uAmbient", "uEye", "uUnlit", "uGloss", "uEmission", "uFogColor", "uFog", "uFogOn"};
  GLint* locs[] = {&g.uModel, &g.uViewProj, &g.uNormalMat, &g.uUVST, &g.uColor, &g.uTex, &g.uLightDir, &g.uLightColor,
                   &g.uAmbient, &g.uEye, &g.uUnlit, &g.uGloss, &g.uEmission, &g.uFogColor, &g.uFog, &g.uFogOn};
  for (int i = 0; i < 16; ++i) *locs[i] = glGetUniformLocation(g.world, names[i]);
  g.uHasTex = glGetUniformLocation(g.world, "uHasTex");
  g.uFogFades = glGetUniformLocation(g.world, "uFogFades");
  // The sky has no vertex attributes, but a core profile still needs a vertex array bound to draw.
  glGenVertexArrays(1, &g.skyVao);
  glGenVertexArrays(1, &g.uiVao);
  glGenBuffers(1, &g.uiVbo);
  glGenBuffers(1, &g.uiIbo);
  glBindVertexArray(g.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIbo);
  const GLsizei stride = sizeof(UIVertex);
  // The attribute offsets of 0, 2 and 4 floats below count on two floats of position, two of uv
  // and four of colour with no padding.
  static_assert(sizeof(UIVertex) == 8 * sizeof(float), "UIVertex is packed floats");
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  // A single white texel leaves the vertex colour unchanged when multiplied, so UI commands
  // without a texture can use the same shader.
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  SystemInfo::set_graphicsDeviceName(renderer ? renderer : "");
  Log::Info(Str("opengl: ", renderer ? renderer : "?", ", ", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                ", up to ", g.maxSamples, "x multisampling"));
}

// Deletes the cached copies as well as the fixed objects, so the GL context must outlive the
// backend.
GLRenderBackend::~GLRenderBackend() {
  Impl& g = *impl_;
  if (!g.ok) return;
  for (auto& [m, gm] : g.meshes) {
    glDeleteVertexArrays(1, &gm.vao);
    glDeleteBuffers(1, &gm.vbo);
    glDeleteBuffers(1, &gm.ibo);
  }
  for (auto& [t, gt] : g.textures) glDeleteTextures(1, &gt.id);
  g.DestroyTargets();
  glDeleteTextures(1, &g.white);
  glDeleteVertexArrays(1, &g.skyVao);
  glDeleteVertexArrays(1, &g.uiVao);
  glDeleteBuffers(1, &g.uiVbo);
  glDeleteBuffers(1, &g.uiIbo);
  glDeleteProgram(g.world);
  glDeleteProgram(g.sky);
  glDeleteProgram(g.ui);
}

bool GLRenderBackend::ok() const { return impl_->ok; }
// Takes effect in the next Draw, where EnsureTargets limits it to what the driver offers.
void GLRenderBackend::SetSamples(int samples) { impl_->wantSamples = samples; }
// Gives the count in use rather than the one requested; before the first frame the stored -1 reads
// as 0.
int GLRenderBackend::samples() const { return std::max(0, impl_->fbSamples); }

void GLRenderBackend::Draw(const RenderFrame& f, RenderStats& stats) {
  Impl& g = *impl_;
  if (!g.ok) return;
  ++g.frame;
  int W = 0, H = 0;
  g.drawableSize(&W, &H);
  // A window without area draws and presents nothing, and a requested capture stays pending for a
  // later frame.
  if (W <= 0 || H <= 0) return;
  // Without multisampling the frame goes straight into the window's back buffer (software GL
  // pays for every full-screen copy); with it, into a multisampled buffer resolved on show.
  g.EnsureTargets(W, H);
  GLuint target = g.msFbo ? g.msFbo : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, W, H);
  // glClear obeys the scissor rectangle and the depth and stencil masks, so these are set first; a
  // leftover setting would keep part of the old picture.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // UI and camera rectangles are in screen units; the drawable may differ (a pending resize).
  float sx = f.width > 0 ? static_cast<float>(W) / f.width : 1.0f;
  float sy = f.height > 0 ? static_cast<float>(H) / f.height : 1.0f;

  for (const CameraFrame& cf : f.cameras) {
    const Camera& cam = *cf.camera;
    // Scales screen units to drawable pixels: with a drawable 1600 wide and a frame width of 800,
    // sx is 2 and a rectangle at x 100 starts at pixel 200.
    GLint vx = static_cast<GLint>(cf.pixelRect.x * sx), vy = static_cast<GLint>(cf.pixelRect.y * sy);
    GLsizei vw = static_cast<GLsizei>(cf.pixelRect.width * sx), vh = static_cast<GLsizei>(cf.pixelRect.height * sy);
    if (vw <= 0 || vh <= 0) continue;
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear, so the scissor keeps this camera's clear inside its own
    // rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    Matrix4x4 vp = cf.projection * cf.view;
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
      case Camera::ClearFlags::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      // Skybox shares the clear below: the sky later fills each pixel the opaque items left at the
      // cleared depth, so clearing colour would be wasted. Clearing the stencil removes draw-once
      // marks left by an earlier camera.
      case Camera::ClearFlags::Skybox:  // the sky is drawn after the opaque geometry
      case Camera::ClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      case Camera::ClearFlags::Nothing:
        break;
    }
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal is needed for the sky, whose depth equals the cleared value.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the engine's left-handed axes mirror GL's
    glUseProgram(g.world);
    glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, &vp[0][0]);
    // Normalising a zero direction would give NaN, so such a light shines straight down.
    Vector3 ld = glm::length(f.light.direction) > 1e-6f ? glm::normalize(f.light.direction) : Vector3(0, -1, 0);
    glUniform3f(g.uLightDir, ld.x, ld.y, ld.z);
    Color lc = f.light.color * f.light.intensity;
    glUniform3f(g.uLightColor, lc.r, lc.g, lc.b);
    Color am = RenderSettings::ambientLight;
    glUniform3f(g.uAmbient, am.r, am.g, am.b);
    glUniform3f(g.uEye, cf.position.x, cf.position.y, cf.position.z);
    Color fc = RenderSettings::fogColor;
    glUniform3f(g.uFogColor, fc.r, fc.g, fc.b);
    glUniform2f(g.uFog, cf.fogStart, cf.fogEnd);
    glUniform1i(g.uFogOn, RenderSettings::fog ? 1 : 0);
    glUniform1i(g.uTex, 0);
    glActiveTexture(GL_TEXTURE0);

    // The material whose state is currently set. Reset it to null whenever that state is changed
    // elsewhere, or the next item with the same material would skip its setup.
    const Material* last = nullptr;
    // Draws the items in list order and sets material state only when the material changes, so
    // neighbours that share a material are cheaper. Blending is also set in that step, which ties
    // it to the transparent flag.
    auto drawList = [&](const std::vector<DrawItem>& items, bool transparent) {
      for (const DrawItem& d : items) {
        const Material* m = d.material;
        if (m != last) {
          last = m;
          glUniform4f(g.uColor, m->color.r, m->color.g, m->color.b, m->color.a);
          glUniform4f(g.uUVST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
          glUniform1i(g.uUnlit, m->unlit ? 1 : 0);
          glUniform1f(g.uGloss, std::clamp(m->glossiness, 0.0f, 1.0f));
          glUniform3f(g.uEmission, m->emission.r, m->emission.g, m->emission.b);
          glBindTexture(GL_TEXTURE_2D, g.Texture(m->mainTexture.get()));
          glUniform1i(g.uHasTex, m->mainTexture ? 1 : 0);
          glUniform1i(g.uFogFades, m->drawOncePerPixel ? 1 : 0);
          if (m->drawOncePerPixel) {
            // The first triangle to reach a pixel marks it; later ones there are dropped.
            glEnable(GL_STENCIL_TEST);
            // A fragment passes where the stencil is 0 and raises it to 1, so the next one at that
            // pixel fails. A fragment that fails the depth test leaves no mark.
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The negative offset pulls the surface towards the viewer, so one lying flat on
            // another wins the depth test instead of flickering.
            glPolygonOffset(-1.0f, -2.0f);
          } else {
            // GL state carries over from the previous material, so both settings must be turned
            // off explicitly.
            glDisable(GL_STENCIL_TEST);
            glDisable(GL_POLYGON_OFFSET_FILL);
          }
          if (m->doubleSided) glDisable(GL_CULL_FACE);
          else glEnable(GL_CULL_FACE);
          if (transparent) {
            glEnable(GL_BLEND);
            // Additive adds the colour weighted by its alpha. The other mode keeps separate alpha
            // factors so an opaque target stays opaque: alpha 0.5 over 1 gives 0.5 + 0.5 * 1 = 1,
            // where using the colour factors would give 0.75.
            if (m->blend == Material::Blend::Additive)
              glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
              glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          }
        }
        GpuMesh* gm = g.MeshOf(d.mesh);
        if (!gm || gm->count == 0) continue;
        glUniformMatrix4fv(g.uModel, 1, GL_FALSE, &d.model[0][0]);
        if (!m->unlit) {  // unlit surfaces have no use for normals (and a flattened model has no inverse)
          // The inverse transpose keeps normals perpendicular under uneven scaling: a model
          // stretched by 2 along x scales the normal's x by 0.5. The shader normalises the result.
          glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
          glUniformMatrix3fv(g.uNormalMat, 1, GL_FALSE, &nm[0][0]);
        }
        glBindVertexArray(gm->vao);
        glDrawElements(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += gm->count / 3;
      }
    };
    // Opaque items are drawn without blending, so their alpha does not let the background through.
    glDisable(GL_BLEND);
    drawList(cf.opaque, false);
    if (cam.clearFlags == Camera::ClearFlags::Skybox) {
      // Only where nothing was drawn: the sky sits on the far plane and fails the depth test
      // everywhere else.
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_FALSE);
      glUseProgram(g.sky);
      // Undoes projection and view together, which lets the sky shader turn screen corners into
      // world-space rays.
      Matrix4x4 inv = glm::inverse(vp);
      glUniformMatrix4fv(glGetUniformLocation(g.sky, "uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
      Color t = RenderSettings::skyTopColor, h = RenderSettings::skyHorizonColor, gr = RenderSettings::fogColor * 0.85f;
      glUniform3f(glGetUniformLocation(g.sky, "uTop"), t.r, t.g, t.b);
      glUniform3f(glGetUniformLocation(g.sky, "uHorizon"), h.r, h.g, h.b);
      glUniform3f(glGetUniformLocation(g.sky, "uGround"), gr.r, gr.g, gr.b);
      glBindVertexArray(g.skyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glUseProgram(g.world);
      // Culling was switched off for the sky, so the next material has to set its state again.
      last = nullptr;
    }
    // Transparent items are still hidden by nearer opaque ones but write no depth, so they cannot
    // hide items drawn after them.
    glDepthMask(GL_FALSE);
    // If the first transparent item shared the last opaque material, the setup would be skipped
    // and blending would stay off.
    last = nullptr;
    drawList(cf.transparent, true);
    // Returns to plain state, since the next camera's clear needs depth writes and the UI must not
    // inherit the stencil test.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // UI over everything.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, W, H);
  if (!f.ui.commands.empty()) {
    // UI commands cover each other purely in list order, so depth plays no part.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.ui);
    // UI vertices are in screen units, so the frame's size is used here and not the drawable's.
    // The minimum of 1 avoids dividing by zero in the shader.
    glUniform2f(glGetUniformLocation(g.ui, "uScreen"), static_cast<float>(std::max(1, f.width)),
                static_cast<float>(std::max(1, f.height)));
    glUniform1i(glGetUniformLocation(g.ui, "uTex"), 0);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    // The whole UI goes up in one vertex and one index buffer; each command then draws its own
    // range of indices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.ui.vertices.size() * sizeof(UIVertex)), f.ui.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.ui.indices.size() * 4), f.ui.indices.data(),
                 GL_STREAM_DRAW);
    for (const UIDrawCommand& c : f.ui.commands) {
      if (c.indexCount == 0) continue;
      glBindTexture(GL_TEXTURE_2D, g.Texture(c.texture));
      if (c.clip) {
        // The clip rectangle is scaled to drawable pixels like the camera rectangles. Negative
        // sizes are raised to 0 because GL rejects them.
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(c.clipRect.x * sx), static_cast<GLint>(c.clipRect.y * sy),
                  static_cast<GLsizei>(std::max(0.0f, c.clipRect.width * sx)), static_cast<GLsizei>(std::max(0.0f, c.clipRect.height * sy)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6 becomes
      // 24, at 4 bytes per index.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * 4));
      ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }

  // Resolves the samples into the window's buffer. Source and destination have the same size, as a
  // multisample resolve requires, and the scissor test, which would also clip the blit, is already
  // off.
  if (g.msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (g.capture) {
    // The picture is read from the back buffer before it is shown.
    g.capture = false;
    g.shotW = W;
    g.shotH = H;
    // Four bytes per pixel; the size is computed in size_t so that a large drawable does not
    // overflow int.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(W) * H * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows run bottom-up; images run top-down.
    g.shot.resize(raw.size());
    std::size_t row = static_cast<std::size_t>(W) * 4;
    // Output row 0 takes raw row H - 1, the top of the picture.
    for (int y = 0; y < H; ++y) std::memcpy(&g.shot[y * row], &raw[(H - 1 - y) * row], row);
    // Drawing may leave other alpha values in the buffer; 255 makes the saved picture opaque.
    for (std::size_t i = 3; i < g.shot.size(); i += 4) g.shot[i] = 255;
  }
  // Runs after the last draw call, when no pointer into the mesh cache is in use any more.
  g.Collect();
  if (g.present) g.present();
}

// Only sets a flag; the picture is taken by the next Draw that gets as far as the resolve, and
// until then ReadPixels keeps returning the previous one.
void GLRenderBackend::CaptureNextFrame() { impl_->capture = true; }

// Copies out the last capture, which is kept, so repeated calls return the same picture. When
// there is none, it returns false and leaves the outputs untouched.
bool GLRenderBackend::ReadPixels(int* width, int* height, std::vector<std::uint8_t>& rgba) {
  Impl& g = *impl_;
  if (!g.ok || g.shot.empty()) return false;
  *width = g.shotW;
  *height = g.shotH;
  rgba = g.shot;
  return true;
}

}  // namespace platform
