// Compact JSON text written straight into a reused string, without building a tree.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace eng {

// Writes values in the order given, byte for byte as nlohmann-json's dump(-1, ' ', false,
// replace) writes the same values: its number forms, its escapes, U+FFFD for invalid UTF-8.
// Keys go out as given; an object whose keys must come out sorted is the caller's to order.
// The text is whole in out once the writer is gone: it writes into out's room byte by byte, with
// no call a byte (a string's own appends are not inlined in every build, WebAssembly's least).
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out), used_(out.size()) {
    out_.resize(out_.capacity());
  }
  ~JsonWriter() { out_.resize(used_); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // The next value is this key's, inside an object.
  JsonWriter& key(std::string_view k);
  // The same for a key known to need no escape (printable ASCII but quotes and backslashes), such
  // as a file format's own: written without looking at its bytes.
  JsonWriter& plainKey(std::string_view k);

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
  void put(char c) {
    if (used_ == out_.size()) grow(1);
    out_[used_++] = c;
  }
  void put(std::string_view s) {
    if (out_.size() - used_ < s.size()) grow(s.size());
    std::memcpy(out_.data() + used_, s.data(), s.size());
    used_ += s.size();
  }
  void grow(std::size_t more);
  void separate() {
    if (needsComma_) put(',');
  }
  void open(char bracket);
  void close(char bracket);
  void string(std::string_view s);

  std::string& out_;
  std::size_t used_;  // out_'s bytes written; the rest is room
  bool needsComma_ = false;
};

}  // namespace eng
