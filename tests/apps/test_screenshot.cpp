// The player renders the showcase scene under a virtual X server and writes a PNG that is
// neither blank nor missing its UI text.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/ui/canvas.h"
#include "support/engine_fixture.h"

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0; }

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  const unsigned char* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

Image Load(const std::string& path) {
  Image im;
  int n = 0;
  unsigned char* d = stbi_load(path.c_str(), &im.w, &im.h, &n, 4);
  if (d) {
    im.px.assign(d, d + static_cast<std::size_t>(im.w) * im.h * 4);
    stbi_image_free(d);
  }
  return im;
}

// Runs the player on the showcase scene and checks the picture; returns its size.
void CheckShowcaseShot(const std::string& extraArgs, int* width, int* height) {
  slipangle_test::TempDir dir;
  std::string png = (dir.path() / "showcase.png").string();
  // The "Low" desktop quality (no multisampling) keeps the software renderer quick.
  std::string prefsDir = (dir.path() / "data").string();
  std::filesystem::create_directories(prefsDir);
  std::string setLow = "'" + std::string(SLIPANGLE_PLAYER_EXE) + "' prefs set PCSettings I 3 --data-dir '" + prefsDir +
                       "' >/dev/null 2>&1";
  if (std::system(setLow.c_str()) != 0) std::fprintf(stderr, "could not store the low quality setting; rendering at the default\n");
  // The GL driver's own threads trip LeakSanitizer at exit in sanitized builds; leaks of the
  // game are checked by the unit tests, so the player run leaves leak checking off. The test
  // runner may ask SDL for its dummy video driver; the player needs the X server's.
  std::string cmd = "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' '" + std::string(SLIPANGLE_PLAYER_EXE) +
                    "' --scene showcase --frames 20 " + extraArgs + " --screenshot '" + png + "' --data-dir '" + prefsDir +
                    "' > '" + (dir.path() / "log.txt").string() + "' 2>&1";
  int rc = std::system(cmd.c_str());
  ASSERT_EQ(rc, 0) << "the player failed; see its output:\n" << cmd;
  Image im = Load(png);
  ASSERT_GT(im.w, 0) << "no PNG at " << png;
  ASSERT_GT(im.h, 0);

  // Not blank: many distinct colours and a real spread of brightness.
  std::set<std::uint32_t> colours;
  int minL = 255, maxL = 0;
  for (int y = 0; y < im.h; y += 4)
    for (int x = 0; x < im.w; x += 4) {
      const unsigned char* p = im.at(x, y);
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
      int l = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
      minL = std::min(minL, l);
      maxL = std::max(maxL, l);
    }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(maxL - minL, 120);

  // The yellow "漂移" label sits at canvas position (30, 20)-(230, 96) from the top left; the
  // canvas scales with the screen (matching width and height halfway).
  float sf = platform::Canvas::ComputeScaleFactor({static_cast<float>(im.w), static_cast<float>(im.h)}, {1280, 720}, 0.5f);
  int x0 = static_cast<int>(30 * sf), x1 = static_cast<int>(230 * sf);
  int y0 = static_cast<int>(20 * sf), y1 = static_cast<int>(96 * sf);
  int yellow = 0, area = 0;
  for (int y = y0; y < y1 && y < im.h; ++y)
    for (int x = x0; x < x1 && x < im.w; ++x) {
      const unsigned char* p = im.at(x, y);
      ++area;
      yellow += p[0] > 200 && p[1] > 160 && p[2] < 90;
    }
  // Glyph ink covers a good share of the label box, but not all of it (text, not a block).
  EXPECT_GT(yellow, area / 12) << "too few text-coloured pixels where the label is";
  EXPECT_LT(yellow, area / 2);
  *width = im.w;
  *height = im.h;
}

TEST(Screenshot, ShowcaseFrameHasTheSceneAndTheChineseLabel) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run / Xvfb are not installed: the screenshot test needs a virtual X display";
  int w = 0, h = 0;
  CheckShowcaseShot("", &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
}

TEST(Screenshot, PhoneModeOpensAPhoneShapedWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run / Xvfb are not installed: the screenshot test needs a virtual X display";
  int w = 0, h = 0;
  CheckShowcaseShot("--platform android", &w, &h);
  ASSERT_GT(h, 0);
  EXPECT_GT(static_cast<float>(w) / h, 2.0f);  // a landscape phone, wider than 16:9
}

}  // namespace
