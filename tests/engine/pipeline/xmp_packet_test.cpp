#include "engine/pipeline/xmp_packet.h"

#include <gtest/gtest.h>

namespace kolvane {
namespace {

TEST(XmpPacket, SetsTheValueInBothFormsAndNothingElse) {
  const struct {
    const char* what;
    std::string xmp;
    std::string expected;
  } cases[] = {
      {"attribute", R"(<rdf:Description tiff:Orientation="6" tiff:Make="x"/>)",
       R"(<rdf:Description tiff:Orientation="1" tiff:Make="x"/>)"},
      {"attribute in single quotes, spaces around the sign", "<d\ntiff:Orientation = '8'/>", "<d\ntiff:Orientation = '1'/>"},
      {"element", "<tiff:Orientation>6</tiff:Orientation>", "<tiff:Orientation>1</tiff:Orientation>"},
      {"element with an attribute", R"(<tiff:Orientation rdf:parseType="x">6</tiff:Orientation>)",
       R"(<tiff:Orientation rdf:parseType="x">1</tiff:Orientation>)"},
      {"both, twice", R"(<a tiff:Orientation="3"/><tiff:Orientation>6</tiff:Orientation><b tiff:Orientation="5"/>)",
       R"(<a tiff:Orientation="1"/><tiff:Orientation>1</tiff:Orientation><b tiff:Orientation="1"/>)"},
      {"a longer name", R"(<a tiff:OrientationNote="6" xtiff:Orientation="6"/>)",
       R"(<a tiff:OrientationNote="6" xtiff:Orientation="6"/>)"},
      {"an empty element", "<tiff:Orientation/>", "<tiff:Orientation/>"},
      {"the name in a value", R"(<a note="tiff:Orientation"/>)", R"(<a note="tiff:Orientation"/>)"},
      {"cut after the name", "<a tiff:Orientation", "<a tiff:Orientation"},
      {"cut inside the value", "<a tiff:Orientation=\"6", "<a tiff:Orientation=\"6"},
      {"cut inside the element", "<tiff:Orientation>6", "<tiff:Orientation>6"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithXmpProperty(c.xmp, "tiff:Orientation", "1"), c.expected) << c.what;
}

}  // namespace
}  // namespace kolvane
