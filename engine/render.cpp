// What every renderer shares: a decoding for backends whose decoder takes a picture whole.
#include "engine/render.hpp"

namespace eng {

namespace {

class WholeDecoding final : public PictureDecoding {
 public:
  WholeDecoding(Renderer& renderer, std::string_view bytes, PictureSink& sink)
      : renderer_(renderer), bytes_(bytes), sink_(sink) {}
  bool next(int) override {
    if (done_ || failed_) return !failed_;
    failed_ = !renderer_.decodeImage(bytes_, sink_);
    done_ = !failed_;
    return done_;
  }
  bool done() const override { return done_; }

 private:
  Renderer& renderer_;
  std::string_view bytes_;
  PictureSink& sink_;
  bool done_ = false, failed_ = false;
};

}  // namespace

std::unique_ptr<PictureDecoding> Renderer::startDecoding(std::string_view bytes,
                                                         PictureSink& sink) {
  return std::make_unique<WholeDecoding>(*this, bytes, sink);
}

}  // namespace eng
