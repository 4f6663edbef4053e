/*
 * Checks the lookup and unpacking of embedded assets without the real ones. Lookup tests use small
 * tables whose entries share a dummy body, since only the keys matter there. The body test
 * compresses its own text with Brotli, then unpacks it under correct and incorrect sizes.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/asset_index.h"
#include "assets/content_type.h"
#include "assets/decompress.h"

namespace velmora::assets {
namespace {

// One byte, because an array in standard C++ cannot have length zero.
const unsigned char kNoBytes[] = {0};

std::vector<EmbeddedAsset> table() {
  return {
      {"/index.html", kNoBytes, 1, 0}, {"/assets/index-abc.js", kNoBytes, 1, 0},
      {"/about.html", kNoBytes, 1, 0}, {"/docs/index.html", kNoBytes, 1, 0},
      {"/a b.txt", kNoBytes, 1, 0},    {"/\xE2\x9C\x93.svg", kNoBytes, 1, 0},
  };
}

TEST(AssetLookup, RequestPathsResolveInOrder) {
  // Declared before the index, so the table outlives it and the pointers that `resolve` returns.
  const auto assets = table();
  AssetIndex index(assets);
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/index", "/index.html"},  // key + ".html"
      {"/assets/index-abc.js", "/assets/index-abc.js"},
      {"/assets/index-abc.js/", "/assets/index-abc.js"},  // one trailing "/" dropped
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},  // key + "/index.html"
      {"/docs/", "/docs/index.html"},
      {"/a%20b.txt", "/a b.txt"},  // percent escapes decoded
      {"/%E2%9C%93.svg", "/\xE2\x9C\x93.svg"},
      {"/missing", "/index.html"},  // anything else shows the UI
      {"/assets/missing.js", "/index.html"},
      {"/%zz", "/index.html"},  // a bad escape stays literal
  };
  for (const auto& c : cases) {
    const EmbeddedAsset* asset = index.resolve(c.path);
    // A null result must stop the test, as the next line reads through it.
    ASSERT_NE(asset, nullptr) << c.path;
    EXPECT_STREQ(asset->key, c.key) << "path " << c.path;
  }
}

TEST(AssetLookup, TableWithoutEntryPageOrWithDuplicatesIsRefused) {
  std::vector<EmbeddedAsset> no_entry = {{"/app.js", kNoBytes, 1, 0}};
  EXPECT_THROW(AssetIndex{no_entry}, std::runtime_error);
  // Has the entry page, so the repeated key is the only reason left to refuse it.
  std::vector<EmbeddedAsset> twice = {{"/index.html", kNoBytes, 1, 0}, {"/index.html", kNoBytes, 1, 0}};
  EXPECT_THROW(AssetIndex{twice}, std::runtime_error);
}

TEST(AssetLookup, PercentDecoding) {
  // Hex digits are accepted in either case. An escape with fewer than two digits, as in "100%" and
  // "%4", stays as written.
  EXPECT_EQ(percent_decode("a%2Fb%2fc"), "a/b/c");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%41%42"), "AB");
}

TEST(ContentTypes, ByExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/index-CIprCKvB.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/assets/index-vJZBEYdS.css"), "text/css");
  EXPECT_EQ(content_type_for("/favicon.svg"), "image/svg+xml");
  EXPECT_EQ(content_type_for("/osuhit.wav"), "audio/wav");
  // No extension, so the generic type is the answer.
  EXPECT_EQ(content_type_for("/blob"), "application/octet-stream");
}

TEST(AssetBodies, DecompressRoundTripAndDamage) {
  std::string raw;
  for (int i = 0; i < 5000; ++i) raw += "<div class=\"card\">" + std::to_string(i) + "</div>";
  std::vector<uint8_t> packed(BrotliEncoderMaxCompressedSize(raw.size()));
  // Goes in as the buffer's capacity and comes back as the number of bytes written, so it must be
  // set before the call.
  size_t packed_size = packed.size();
  ASSERT_TRUE(BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, raw.size(),
                                    reinterpret_cast<const uint8_t*>(raw.data()), &packed_size, packed.data()));
  EmbeddedAsset good{"/x.html", packed.data(), packed_size, raw.size()};
  EXPECT_EQ(decompress(good), raw);

  // The stream is intact but unpacks to one byte more than declared; the result is nothing, not a
  // shortened text.
  EmbeddedAsset wrong_size{"/x.html", packed.data(), packed_size, raw.size() - 1};
  EXPECT_EQ(decompress(wrong_size), std::nullopt);
  // Half the stream with the right final size: partial output is not returned either.
  EmbeddedAsset truncated{"/x.html", packed.data(), packed_size / 2, raw.size()};
  EXPECT_EQ(decompress(truncated), std::nullopt);
}

}  // namespace
}  // namespace velmora::assets
