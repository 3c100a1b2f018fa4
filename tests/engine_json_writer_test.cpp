// The JSON writer against nlohmann-json's dump, the bytes the save file has always had.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/json_writer.hpp"

namespace {

using nlohmann::json;

// An indent of -1 gives the compact form and false leaves non-ASCII characters unescaped. The
// replace handler turns broken UTF-8 into U+FFFD; the default handler would throw on the broken
// strings below.
std::string dumped(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Runs one value through a writer of its own. The writer appends to the string it is given, so out
// starts empty.
template <typename T>
std::string written(const T& v) {
  std::string out;
  eng::JsonWriter(out).value(v);
  return out;
}

// Printable, escaped, control, multi-byte and broken UTF-8 alike.
const std::string kStrings[] = {
    "",
    "plain",
    "Visit 10 conventions to unlock",
    "say \"hi\"",
    "back\\slash",
    "\b\t\n\f\r",
    std::string("nul\0in", 6),
    "\x01\x1f\x7f",
    "caf\xc3\xa9",
    "\xe2\x82\xac 5",
    "\xf0\x9f\x9a\x90 rv",
    "\x80",
    "\xe2\x82",
    "\xc0\xaf",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    "\xf5",
    "a\xff"
    "b\"c",
    "\xe2\x82\xe2\x82\xac",
    "\xf0\x9f\x9a",
};

TEST(JsonWriter, StringsAreEscapedAsTheLibraryDoes) {
  for (const std::string& s : kStrings) {
    // PrintToString escapes the bytes, which keeps control characters and broken UTF-8 readable in
    // a failure message.
    SCOPED_TRACE(testing::PrintToString(s));
    EXPECT_EQ(written(s), dumped(s));
  }
}

TEST(JsonWriter, RandomBytesAreEscapedAsTheLibraryDoes) {
  // Bytes around every boundary of the UTF-8 forms, strung at random.
  const unsigned char alphabet[] = {0x00, 0x1f, 0x20, '"',  '\\', 'a',  0x7f, 0x80, 0x8f, 0x90,
                                    0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xe1, 0xec,
                                    0xed, 0xee, 0xef, 0xf0, 0xf1, 0xf3, 0xf4, 0xf5, 0xff};
  // The fixed seed repeats the same strings on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  // Both bounds of the distribution are included, hence the minus one; sizeof counts elements here
  // because each is one byte. A length of 0 also tries the empty string.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1), length(0, 12);
  for (int n = 0; n < 20000; ++n) {
    std::string s(length(random), ' ');
    for (char& c : s) c = static_cast<char>(alphabet[pick(random)]);
    ASSERT_EQ(written(s), dumped(s)) << testing::PrintToString(s);
  }
}

TEST(JsonWriter, NumbersTakeTheLibrarysForms) {
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            -2.5,
                            0.1,
                            1.0 / 3600,
                            20021.41134597086,
                            5.999444444445288,
                            -0.10036579203733709,
                            1e15,
                            1e16,
                            1e21,
                            -1e21,
                            1e-5,
                            123456789012345680.0,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest()};
  for (double d : doubles) EXPECT_EQ(written(d), dumped(d)) << d;
  for (long long n : {0LL, -1LL, 42LL, 9000000000000000LL, LLONG_MIN, LLONG_MAX})
    EXPECT_EQ(written(n), dumped(n));
  for (int n : {INT_MIN, INT_MAX}) EXPECT_EQ(written(n), dumped(n));
  // JSON has no way to write infinity or NaN, so null is expected in their place.
  EXPECT_EQ(written(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(written(std::numeric_limits<double>::quiet_NaN()), "null");
}

TEST(JsonWriter, NestedObjectsAndListsAreSeparatedAsTheLibraryDoes) {
  std::string out;
  {
    eng::JsonWriter w(out);
    w.beginObject();
    w.key("a").beginArray();
    w.endArray();
    w.key("b").value(std::array<bool, 3>{true, false, true});
    w.key("c").beginObject();
    w.key("d").value("x");
    w.key("e").beginObject();
    w.endObject();
    w.endObject();
    // raw takes JSON that is already formed. The key after it shows that the writer still places
    // the comma correctly.
    w.key("f").raw(R"([1,{"g":null}])");
    w.key("h").value(std::array<long long, 2>{-3, 4});
    w.endObject();
  }
  // The library sorts object keys, so the writer above must emit them in alphabetical order for
  // the bytes to agree. The empty list and object are spelled out because bare braces would become
  // null.
  const json expected = {{"a", json::array()},
                         {"b", {true, false, true}},
                         {"c", {{"d", "x"}, {"e", json::object()}}},
                         {"f", {1, {{"g", nullptr}}}},
                         {"h", {-3, 4}}};
  EXPECT_EQ(out, dumped(expected));
}

// A file format's own keys, written unlooked at, come out as any key does.
TEST(JsonWriter, PlainKeysAreWrittenAsKeys) {
  std::string looked, plain;
  for (auto* out : {&looked, &plain}) {
    eng::JsonWriter w(*out);
    w.beginObject();
    // None of these keys needs escaping, which is what plainKey relies on. The brackets, colon and
    // comma in the last one are ordinary characters inside a string.
    for (std::string_view k : {"a", "statDaysPassed", "x y", "{}[]:,"}) {
      (out == &plain ? w.plainKey(k) : w.key(k)).value(1);
    }
    w.endObject();
  }
  EXPECT_EQ(plain, looked);
  // The literal guards against both ways of writing a key being wrong in the same manner.
  EXPECT_EQ(plain, R"({"a":1,"statDaysPassed":1,"x y":1,"{}[]:,":1})");
}

}  // namespace
