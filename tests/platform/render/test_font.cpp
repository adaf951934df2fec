// Text: Chinese and Latin glyphs rasterise from the packaged font and lay out as quads.
#include <gtest/gtest.h>

#include "platform/render/font.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Checks text from the font file up to drawn quads: single glyphs are rasterised and looked up in
// the shared atlas, UTF-8 is decoded and encoded, and a Text component breaks its lines and fills
// a draw list. The font tests need no engine; the layout test does, since it builds a canvas with
// a label under it. Ink is counted as pixels above a quarter of full strength, in the raw bitmap
// and the atlas alike.
int Coverage(const std::vector<std::uint8_t>& bitmap) {
  int n = 0;
  for (std::uint8_t v : bitmap) n += v > 64;
  return n;
}

TEST(Font, DriftInChineseAndLatinRasterisesToInk) {
  Font* f = Font::Default();
  ASSERT_TRUE(f->loaded()) << "the packaged font is missing: " << SLIPANGLE_FONT_PATH;
  for (const char* word : {"漂移", "Drift", "任意"}) {
    for (std::uint32_t cp : DecodeUtf8(word)) {
      int w = 0, h = 0;
      std::vector<std::uint8_t> bm = f->RasterizeGlyph(cp, 32, &w, &h);
      EXPECT_GT(w, 0) << word;
      EXPECT_GT(h, 0) << word;
      EXPECT_GT(Coverage(bm), 10) << word << " U+" << std::hex << cp;
      const Glyph& g = f->GetGlyph(cp, 32);
      EXPECT_TRUE(g.valid) << word;
      EXPECT_FALSE(g.empty) << word;
      EXPECT_GT(g.advance, 0) << word;
    }
  }
  // Chinese characters are full width; Latin ones are narrower.
  EXPECT_GT(f->GetGlyph(0x6F02, 32).advance, f->GetGlyph('i', 32).advance * 2);
  // The atlas holds the glyph's ink where its UV rectangle says.
  const Glyph& g = f->GetGlyph(0x6F02, 32);
  // UV coordinates are fractions of the atlas, so multiplying by its size gives the glyph's corner
  // in pixels.
  int x0 = static_cast<int>(g.uv.x * f->atlas()->width()), y0 = static_cast<int>(g.uv.y * f->atlas()->height());
  int ink = 0;
  for (int y = 0; y < static_cast<int>(g.height); ++y)
    for (int x = 0; x < static_cast<int>(g.width); ++x) ink += f->atlas()->GetPixel(x0 + x, y0 + y).a > 0.25f;
  EXPECT_GT(ink, 10);
}

TEST(Font, Utf8DecodingSurvivesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("漂移"), (std::vector<std::uint32_t>{0x6F02, 0x79FB}));
  // The three-byte sequence breaks off after two bytes, and each stray byte becomes its own
  // U+FFFD.
  EXPECT_EQ(DecodeUtf8(std::string("a\xE6\xBC", 3)), (std::vector<std::uint32_t>{'a', 0xFFFD, 0xFFFD}));
  EXPECT_EQ(EncodeUtf8(0x79FB), "移");
}

TEST(Font, MissingFontFileDrawsNothingWithoutCrashing) {
  Font f("/no/such/font.ttf");
  EXPECT_FALSE(f.loaded());
  EXPECT_FALSE(f.GetGlyph('A', 20).valid);
  // Without a font each character still measures half the font size: 3 x 10 = 30.
  EXPECT_EQ(f.MeasureWidth("abc", 20), 30.0f);
}

class TextLayoutTest : public slipangle_test::EngineTest {};

TEST_F(TextLayoutTest, WrapsLatinAtSpacesAndChineseAnywhere) {
  GameObject* canvas = GameObject::Create("Canvas", std::make_unique<RectTransform>());
  canvas->AddComponent<Canvas>();
  GameObject* go = GameObject::Create("Label", std::make_unique<RectTransform>());
  go->transform()->SetParent(canvas->transform(), false);
  auto* t = go->AddComponent<Text>();
  t->fontSize = 20;
  t->text = "drift drift drift";
  // Two words plus 2 units of slack fit on a line; the third has to wrap.
  float one = t->activeFont()->MeasureWidth("drift drift", 20);
  auto lines = t->LayoutLines(one + 2, 20);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].codepoints.size(), 11u);  // "drift drift", the space dropped at the break
  t->text = "漂移漂移漂移";
  lines = t->LayoutLines(t->activeFont()->MeasureWidth("漂移漂", 20) + 1, 20);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].codepoints.size(), 3u);
  t->text = "a\nb";
  // The newline alone accounts for both lines, even at width 0.
  EXPECT_EQ(t->LayoutLines(0, 20).size(), 2u);

  // Drawing emits one quad per inked character.
  t->text = "漂移 Drift";
  static_cast<RectTransform*>(go->transform())->SetSizeDelta({400, 60});
  UIDrawList dl;
  UIModule::Get()->BuildDrawList(dl);
  // Two Chinese characters and five Latin letters make 7; the space adds no quad. Each quad is two
  // triangles, so 42 indices.
  EXPECT_EQ(t->lastGlyphCount(), 7);
  EXPECT_EQ(dl.indices.size(), 6u * 7u);
  EXPECT_GT(t->preferredWidth(), 60.0f);
}

}  // namespace
