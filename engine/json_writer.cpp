// Compact JSON text, the same bytes as nlohmann-json's dump, at a fraction of its cost.
#include "engine/json_writer.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

// The length of the well-formed UTF-8 sequence that starts at s[i]; 0 when there is none
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - i < n || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

// What a byte of a string needs on its way out.
enum class Needs : unsigned char { nothing, escape, check };  // check: is it well-formed UTF-8?
constexpr auto kByteNeeds = [] {
  std::array<Needs, 256> needs{};
  for (int c = 0; c < 0x20; ++c) needs[c] = Needs::escape;
  needs['"'] = needs['\\'] = Needs::escape;
  for (int c = 0x80; c < 0x100; ++c) needs[c] = Needs::check;
  return needs;
}();

const char* shortEscape(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default:
      return nullptr;
  }
}

}  // namespace

void JsonWriter::grow(std::size_t more) {
  out_.resize(std::max(2 * out_.size(), used_ + more + 256));
}

JsonWriter& JsonWriter::key(std::string_view k) {
  separate();
  string(k);
  put(':');
  needsComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::plainKey(std::string_view k) {
  assert(std::all_of(k.begin(), k.end(),
                     [](char c) { return c >= 0x20 && c != '"' && c != '\\' && c < 0x7F; }));
  separate();
  put('"');
  put(k);
  put('"');
  put(':');
  needsComma_ = false;
  return *this;
}

void JsonWriter::open(char bracket) {
  separate();
  put(bracket);
  needsComma_ = false;
}

void JsonWriter::close(char bracket) {
  put(bracket);
  needsComma_ = true;
}

void JsonWriter::value(bool b) {
  raw(b ? "true" : "false");
}

void JsonWriter::value(long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonWriter::value(double d) {
  if (!std::isfinite(d)) return raw("null");
  // The library's own shortest form (grisu2, "1.0" for whole numbers, "1e+21" past 15 digits):
  // std::to_chars would pick other digits for some doubles.
  char digits[64];
  const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, d);
  raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonWriter::value(std::string_view s) {
  separate();
  string(s);
  needsComma_ = true;
}

void JsonWriter::raw(std::string_view text) {
  separate();
  put(text);
  needsComma_ = true;
}

void JsonWriter::string(std::string_view s) {
  const std::size_t start = used_;
  put('"');
  std::size_t copied = 0;  // s up to here is already out
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (kByteNeeds[c]) {
      case Needs::nothing:
        ++i;
        continue;
      case Needs::check:
        if (const std::size_t n = sequenceLength(s, i)) {
          i += n;
          continue;
        }
        // Which bytes the library replaces, and how many marks it writes, is subtle: it says.
        used_ = start;
        put(nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
      case Needs::escape:
        put(s.substr(copied, i - copied));
        if (const char* escape = shortEscape(c)) {
          put(escape);
        } else {
          static constexpr char hex[] = "0123456789abcdef";
          const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
          put(std::string_view(code, sizeof code));
        }
        copied = ++i;
    }
  }
  put(s.substr(copied));
  put('"');
}

}  // namespace eng
