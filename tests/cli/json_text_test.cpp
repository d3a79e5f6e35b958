/*
 * Tests check how JsonString quotes and escapes bytes, and read each result back through the
 * test's own flat JSON reader to see the exact bytes return. Fields whose bytes are not UTF-8 must
 * show U+FFFD in the string and carry the exact bytes in a base64 field beside it. Base64 padding
 * is checked on short inputs.
 */
#include "cli/json_text.h"

#include <gtest/gtest.h>

#include "flat_json.h"

namespace kolvane {
namespace {

using namespace std::string_literals;

TEST(JsonText, StringsAreQuotedEscapedAndReadBackAsTheyWere) {
  // Each case pairs raw bytes with the exact JSON text expected for them.
  struct Case {
    std::string bytes;
    std::string json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"photo 1.png", R"("photo 1.png")"},
      {R"(say "cheese" \ here)", R"("say \"cheese\" \\ here")"},
      {"line\nbreak\ttab\rreturn\bback\fform", R"("line\nbreak\ttab\rreturn\bback\fform")"},
      {"nul\0bell\x07" "esc\x1B" "unit\x1F"s, R"("nul\u0000bell\u0007esc\u001Bunit\u001F")"},
      {"del\x7F", "\"del\x7F\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7 /", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7 /\""},
      {"c1 \xC2\x85", "\"c1 \xC2\x85\""},  // a C1 control is valid UTF-8 and needs no escape in JSON
  };
  // Each case is checked three ways: the exact text, valid UTF-8, and a round trip inside a
  // one-key object.
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
    EXPECT_TRUE(IsUtf8(c.bytes)) << c.json;
    const auto read = test::ReadFlatJsonObject("{\"k\":" + JsonString(c.bytes) + "}");
    ASSERT_TRUE(read) << c.json;
    EXPECT_EQ(read->at("k"), c.bytes) << c.json;
  }
}

// Bytes that are not UTF-8 cannot be told in a JSON string: the string shows them as U+FFFD, and
// the exact bytes go beside it in base64.
TEST(JsonText, BytesThatAreNotUtf8AreKeptInBase64BesideTheString) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;  // the string field
  };
  // Each bad byte shows as its own U+FFFD (EF BF BD); the three-byte surrogate, for example, shows
  // as three.
  const Case cases[] = {
      {"latin-1", "caf\xE9.png", "caf\xEF\xBF\xBD.png"},
      {"a lone continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
      {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a UTF-16 surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a sequence cut short at the end", "end\xE2\x82", "end\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsUtf8(c.bytes)) << c.name;
    // The field text must hold both the "input" key and an "input_base64" key for the reader to
    // find.
    const auto read = test::ReadFlatJsonObject('{' + JsonBytesField("input", c.bytes) + '}');
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read->at("input"), c.shown) << c.name;
    EXPECT_EQ(test::DecodeBase64(read->at("input_base64")), c.bytes) << c.name;
  }
  // Valid UTF-8 gets the plain field alone, with no base64 beside it.
  EXPECT_EQ(JsonBytesField("input", "plain.png"), R"("input":"plain.png")");
}

// One to four bytes cover two, one and no '=' signs, and the high bytes reach the alphabet's last
// characters '/' and '+'.
TEST(JsonText, Base64PadsTheLastGroup) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\x00\xFE"s, "/wD+"}};
  for (const auto& [bytes, encoded] : cases) EXPECT_EQ(Base64(bytes), encoded) << encoded;
}

}  // namespace
}  // namespace kolvane
