// Compact JSON text written straight into a reused string, without building a tree.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Writes values in the order given, byte for byte as nlohmann-json's dump(-1, ' ', false,
// replace) writes the same values: its number forms, its escapes, U+FFFD for invalid UTF-8.
// Keys go out as given; an object whose keys must come out sorted is the caller's to order.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // The next value is this key's, inside an object.
  JsonWriter& key(std::string_view k);

  void value(bool b);
  void value(int n) { value(static_cast<long long>(n)); }
  void value(long long n);
  void value(double d);  // not finite: null
  void value(std::string_view s);
  void value(const char* s) { value(std::string_view(s)); }
  template <typename T, std::size_t N>
  void value(const std::array<T, N>& list) {
    beginArray();
    for (const T& item : list) value(item);
    endArray();
  }
  // A value that is already JSON text of this form.
  void raw(std::string_view text);

 private:
  void separate() {
    if (needsComma_) out_ += ',';
  }
  void open(char bracket);
  void close(char bracket);
  void string(std::string_view s);

  std::string& out_;
  bool needsComma_ = false;
};

}  // namespace eng
