/*
 * Tests two text rewrites of an XMP packet, each against a table of inputs and expected outputs.
 * WithXmpProperty sets one named property to a new value wherever it is written as an attribute or
 * as element text. WithoutXmpProperties deletes every property a predicate picks, together with
 * everything inside it. Both match the whole property name exactly. A name that appears only in a
 * value, a comment or a processing instruction is left alone. Input that is cut short comes back
 * unchanged from the setter, while removal returns nothing for a malformed packet.
 */
#include "engine/pipeline/xmp_packet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kolvane {
namespace {

// Only the value itself changes: the quote style, the spaces around the sign and the other
// attributes stay as written. An empty element `<tiff:Orientation/>` holds no value, so it is left
// as it is.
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
  // Streaming `what` into the failure message names the failing row, since the loop sets no trace
  // of its own.
  for (const auto& c : cases) EXPECT_EQ(WithXmpProperty(c.xmp, "tiff:Orientation", "1"), c.expected) << c.what;
}

// Predicate for the removal test. It picks every name starting with exif:GPS, but photoshop:City
// only by equality, so photoshop:CityNote is kept.
bool IsGpsOrCity(std::string_view name) { return name.starts_with("exif:GPS") || name == "photoshop:City"; }

// Each removed attribute takes the whitespace before it, as the expected strings show. `
// exif:GPSAltitude='7'` goes with both of its spaces, and `\n  exif:GPSLatitude="38"` goes with
// its line break. A picked element is removed up to its own matching close tag, even when it holds
// elements of the same name.
TEST(XmpPacket, RemovesThePickedPropertiesInBothFormsWithAllTheyHold) {
  const struct {
    const char* what;
    std::string xmp;
    // nullopt means the removal gave up: the element was never closed, the tag never ended, or an
    // attribute had no value.
    std::optional<std::string> expected;
  } cases[] = {
      {"attributes", R"(<rdf:Description tiff:Make="Cam" exif:GPSLatitude="38,42N"  exif:GPSAltitude='7'/>)",
       R"(<rdf:Description tiff:Make="Cam"/>)"},
      {"attributes on lines of their own", "<d\n  exif:GPSLatitude=\"38\"\n  tiff:Make=\"Cam\">x</d>",
       "<d\n  tiff:Make=\"Cam\">x</d>"},
      {"an element", "<a><photoshop:City>Lisboa</photoshop:City><tiff:Make>Cam</tiff:Make></a>",
       "<a><tiff:Make>Cam</tiff:Make></a>"},
      {"an empty element", R"(<a><exif:GPSStatus rdf:resource="A"/><b/></a>)", "<a><b/></a>"},
      {"a structure holding elements of its own name",
       "<exif:GPSArea><rdf:Bag><rdf:li><exif:GPSArea>in</exif:GPSArea></rdf:li></rdf:Bag></exif:GPSArea><k/>", "<k/>"},
      {"comments, instructions and values are no properties",
       R"(<?xpacket begin="x"?><!-- <exif:GPSLatitude>1</exif:GPSLatitude> --><a note="exif:GPSLatitude">)"
       R"(photoshop:City</a>)",
       R"(<?xpacket begin="x"?><!-- <exif:GPSLatitude>1</exif:GPSLatitude> --><a note="exif:GPSLatitude">)"
       R"(photoshop:City</a>)"},
      {"a longer or other name", R"(<a photoshop:CityNote="x" xphotoshop:City="y"/>)",
       R"(<a photoshop:CityNote="x" xphotoshop:City="y"/>)"},
      {"an element never closed", "<a><photoshop:City>Lisboa</a>", std::nullopt},
      {"a tag never ended", "<a exif:GPSLatitude=\"38", std::nullopt},
      {"an attribute without a value", "<a exif:GPSLatitude>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutXmpProperties(c.xmp, IsGpsOrCity), c.expected) << c.what;
}

}  // namespace
}  // namespace kolvane
