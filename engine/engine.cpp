// Engine: object creation, input dispatch, the fixed frame, and the pictures the tree shows.
#include "engine/engine.hpp"

#include <algorithm>
#include <limits>

#include "engine/log.hpp"
#include "engine/media_info.hpp"
#include "engine/touch_areas.hpp"

namespace eng {

namespace {

Delivery& deliveryOf(const EngineConfig& config) {
  static Delivery everythingThere;
  return config.delivery ? *config.delivery : everythingThere;
}

}  // namespace

Engine::Engine(const EngineConfig& config)
    : audio(*config.mixer, nowMs_, deliveryOf(config)),
      files(config.documentsDir, config.resourceDir, config.documents),
      random(config.seed),
      platformDelivery_(&deliveryOf(config)),
      delivery_(platformDelivery_),
      renderer_(config.renderer),
      atlas_(*config.renderer),
      scene_(
          *config.renderer, atlas_, fonts,
          [this](ImageInfo& info, const WorkBudget& budget) { return placeForDraw(info, budget); }),
      mixer_(config.mixer),
      platform_(config.platform),
      stage_(std::make_shared<Node>(&fonts, Kind::Group)) {
  audio.setResourceDir(config.resourceDir);
  int w = 960, h = 640;
  renderer_->outputSize(w, h);
  viewport_ = Viewport::fit(w, h);
}

Engine::~Engine() {
  // Break the handle cycles that listeners and completions may hold before members go.
  stage_->markRemoved();
}

Obj Engine::make(const Obj& parent, Kind kind) {
  auto n = std::make_shared<Node>(&fonts, kind);
  (parent ? parent : stage_)->insert(n);
  return n;
}

Obj Engine::newLayer(const std::string& name) {
  auto layer = make(stage_, Kind::Group);
  layer->name = name;
  return layer;
}

Obj Engine::findLayer(const std::string& name) const {
  const auto& layers = stage_->children();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    if ((*it)->name == name) return *it;
  return nullptr;
}

Obj Engine::newGroup(const Obj& parent) {
  return make(parent, Kind::Group);
}

Obj Engine::newContainer(const Obj& parent, float width, float height) {
  auto n = make(parent, Kind::Container);
  n->width = width;
  n->height = height;
  return n;
}

const ImageInfo& Engine::image(const std::string& file) {
  return loadedImage(file);
}

ImageInfo& Engine::loadedImage(const std::string& file) {
  auto it = images_.find(file);
  if (it != images_.end() && !it->second.arriving) {
    ImageInfo& info = it->second;
    // Read to be decoded ahead and not yet decoded, or let go by the atlas: it goes in now,
    // between frames, where the atlas can make room for it within its bound.
    const bool unknown = !info.asked && !info.ok;
    info.asked = true;
    if (unknown || (info.ok && !atlas_.holds(info.region))) takeIn(file, info);
    return info;
  }
  const bool first = it == images_.end();
  if (first) it = images_.emplace(file, ImageInfo{}).first;
  ImageInfo& info = it->second;
  std::string path = files.resourcePath(file);
  if (delivery_->arriving(path)) {
    if (first) {
      info.arriving = true;
      awaitedPictures_.emplace_back(file, std::move(path));
    }
  } else if (first) {
    readImage(file, info);
  } else {
    pictureArrived(file, info);
  }
  return info;
}

bool Engine::readBytes(const std::string& file, ImageInfo& info) {
  std::string why;
  const auto path = files.resourceFile(file, why);
  if (!path) {
    report("image " + file + " refused: " + why + "; it is not drawn");
    return false;
  }
  if (auto bytes = readWholeFile(*path)) info.encoded = std::move(*bytes);
  return true;
}

// The fillings of the pictures that objects on the stage show, hidden or not.
std::vector<int> Engine::picturesOnStage() const {
  std::vector<int> shown;
  const std::function<void(const Node&)> look = [&](const Node& n) {
    if (n.image_ && n.image_->ok) shown.push_back(n.image_->region.filling);
    for (const auto& c : n.children()) look(*c);
  };
  look(*stage_);
  return shown;
}

void Engine::takeIn(const std::string& file, ImageInfo& info) {
  // A screen just left drew its pictures last frame: those no object shows any more may go.
  const auto size = imageSize(info.encoded);
  if (size)
    atlas_.makeRoom(
        size->width, size->height,
        atlas_.fits(size->width, size->height) ? std::vector<int>{} : picturesOnStage());
  if (decodeInDraws_ && size) {
    if (!info.ok) {
      info.width = size->width;
      info.height = size->height;
    }
    return;
  }
  info.ok = !decodeInDraws_ && placeImage(info);
  if (info.ok) return;
  report("undecodable image " + file + "; it is not drawn");
  info.encoded.clear();
}

void Engine::readImage(const std::string& file, ImageInfo& info) {
  if (readBytes(file, info)) takeIn(file, info);
}

void Engine::prepareImage(const std::string& file) {
  auto it = images_.find(file);
  if (it == images_.end()) {
    // One on its way is decoded when the game asks for it, once it has come.
    if (delivery_->arriving(files.resourcePath(file))) return;
    it = images_.emplace(file, ImageInfo{}).first;
    it->second.asked = false;
    if (!readBytes(file, it->second)) return;
  }
  ImageInfo& info = it->second;
  // One the atlas still holds stays there, as if about to be drawn.
  if (info.ok && atlas_.holds(info.region))
    atlas_.keepAhead(info.region);
  else if (!info.arriving && std::find(ahead_.begin(), ahead_.end(), file) == ahead_.end())
    ahead_.push_back(file);
}

// A millisecond or two of decoding a frame on a desktop.
constexpr long long kAheadTexels = 1 << 17;
// Rows of the widest picture decoded between two looks at a frame's budget: a fraction of a
// millisecond on a phone.
constexpr int kDrawBandTexels = 1 << 15;

void Engine::decodeAhead(const WorkBudget& budget) {
  for (long long texels = kAheadTexels; budget.bounded() ? budget.left() : texels > 0;) {
    if (!aheadNow_.decoding && !startAhead()) {
      if (ahead_.empty()) return;
      continue;
    }
    const long long band = budget.bounded() ? kDrawBandTexels : texels;
    const int rows = static_cast<int>(std::max<long long>(1, band / aheadNow_.width));
    texels -= static_cast<long long>(rows) * aheadNow_.width;
    // One whose room the atlas let go meanwhile is decoded when shown.
    decodeRows(aheadNow_, rows);
  }
}

void Engine::beginDecoding(Ahead& slot, ImageInfo& info, int width, bool ahead) {
  slot.info = &info;
  slot.width = std::max(1, width);
  slot.placer = std::make_unique<AtlasPlacer>(atlas_, !info.ok, ahead);
  slot.decoding = renderer_->startDecoding(info.encoded, *slot.placer);
}

Engine::Decoded Engine::decodeRows(Ahead& slot, int rows) {
  const bool going = slot.decoding->next(rows);
  const bool held = atlas_.holds(slot.placer->region);
  if (going && held && !slot.decoding->done()) return Decoded::Going;
  const Decoded decoded = !going ? Decoded::Failed : held ? Decoded::In : Decoded::RoomLost;
  if (decoded == Decoded::In) adopt(*slot.info, *slot.placer);
  slot = {};
  return decoded;
}

// The next picture asked to be ready that is not, with room for it.
bool Engine::startAhead() {
  while (!ahead_.empty()) {
    ImageInfo& info = images_.at(ahead_.front());
    ahead_.erase(ahead_.begin());
    if (info.encoded.empty() || (info.ok && atlas_.holds(info.region))) continue;
    const auto size = imageSize(info.encoded);
    if (!size || !atlas_.roomAhead(size->width, size->height)) continue;
    beginDecoding(aheadNow_, info, size->width, true);
    return true;
  }
  return false;
}

void Engine::pictureArrived(const std::string& file, ImageInfo& info) {
  info.arriving = false;
  std::erase_if(awaitedPictures_, [&file](const auto& awaited) { return awaited.first == file; });
  readImage(file, info);
  if (info.encoded.empty()) return;
  const std::function<void(Node&)> fit = [&](Node& n) {
    if (n.image_ == &info && n.width == 0 && n.height == 0) {
      n.width = static_cast<float>(info.width);
      n.height = static_cast<float>(info.height);
    }
    for (const auto& c : n.children()) fit(*c);
  };
  fit(*stage_);
}

// One a frame, so that catching up on a screenful of pictures never makes a frame long.
void Engine::takeInAnArrivedPicture() {
  for (const auto& [file, path] : awaitedPictures_) {
    if (delivery_->arriving(path)) continue;
    const std::string came = file;  // the entry goes while it is taken in
    pictureArrived(came, images_.at(came));
    return;
  }
}

int Engine::resourcesArriving(const std::string& folder) const {
  // Asked every frame while the game waits: the prefix is written into a string kept for it.
  arrivingPrefix_.clear();
  if (!folder.empty()) arrivingPrefix_.append(files.resourceDir()).append("/").append(folder);
  return delivery_->arrivingCount(arrivingPrefix_);
}

void Engine::setDelivery(Delivery* delivery) {
  delivery_ = delivery ? delivery : platformDelivery_;
  audio.setDelivery(*delivery_);
}

std::vector<Engine::Asked> Engine::resourcesAsked() const {
  std::vector<Asked> asked;
  for (const auto& [file, info] : images_)
    if (info.asked) asked.push_back({file, "picture"});
  for (const auto& [file, forever] : audio.played())
    asked.push_back({file, forever ? "music" : "sound"});
  std::sort(asked.begin(), asked.end(),
            [](const Asked& a, const Asked& b) { return a.file < b.file; });
  return asked;
}

bool Engine::placeImage(ImageInfo& info) {
  // The one on its way in ahead is finished instead of begun again.
  if (aheadNow_.info == &info) {
    Ahead now = std::move(aheadNow_);
    aheadNow_ = {};
    if (now.decoding->next(std::numeric_limits<int>::max()) && now.decoding->done() &&
        atlas_.holds(now.placer->region)) {
      adopt(info, *now.placer);
      return true;
    }
  }
  AtlasPlacer placer(atlas_, !info.ok);
  if (!renderer_->decodeImage(info.encoded, placer) || !placer.region.texture) return false;
  adopt(info, placer);
  return true;
}

SceneRenderer::Placing Engine::placeForDraw(ImageInfo& info, const WorkBudget& budget) {
  using Placing = SceneRenderer::Placing;
  if (!budget.bounded()) return placeImage(info) ? Placing::In : Placing::Failed;
  // The one on its way in ahead, or the one an unfinished frame began, goes on.
  Ahead& slot = aheadNow_.info == &info ? aheadNow_ : drawNow_;
  if (slot.info != &info) {
    const auto size = imageSize(info.encoded);
    if (!size) return Placing::Failed;
    beginDecoding(slot, info, size->width, false);
  }
  while (budget.left()) {
    switch (decodeRows(slot, std::max(1, kDrawBandTexels / slot.width))) {
      case Decoded::Going:
        continue;
      case Decoded::In:
        return Placing::In;
      case Decoded::Failed:
        return Placing::Failed;
      case Decoded::RoomLost:  // begun again next frame
        return Placing::Later;
    }
  }
  return Placing::Later;
}

void Engine::adopt(ImageInfo& info, const AtlasPlacer& placer) {
  info.region = placer.region;
  if (info.ok) return;
  info.width = placer.region.width;
  info.height = placer.region.height;
  info.opaque = placer.opaque();
  info.opaqueParts = placer.opaqueParts();
  info.ok = true;
}

Obj Engine::newImage(const Obj& parent, const std::string& file, float x, float y) {
  ImageInfo& info = loadedImage(file);
  auto n = make(parent, Kind::Image);
  n->file_ = file;
  n->image_ = &info;
  n->width = static_cast<float>(info.width);
  n->height = static_cast<float>(info.height);
  n->x = x;
  n->y = y;
  return n;
}

Obj Engine::newImageRect(const Obj& parent, const std::string& file, float width, float height) {
  auto n = newImage(parent, file);
  n->width = width;
  n->height = height;
  return n;
}

Obj Engine::newRect(const Obj& parent, float x, float y, float width, float height) {
  auto n = make(parent, Kind::Rect);
  n->x = x;
  n->y = y;
  n->width = width;
  n->height = height;
  return n;
}

Obj Engine::newRoundedRect(const Obj& parent, float x, float y, float width, float height,
                           float radius) {
  auto n = newRect(parent, x, y, width, height);
  n->kind_ = Kind::RoundedRect;
  n->cornerRadius = radius;
  return n;
}

Obj Engine::newCircle(const Obj& parent, float x, float y, float radius) {
  auto n = newRect(parent, x, y, radius * 2, radius * 2);
  n->kind_ = Kind::Circle;
  return n;
}

Obj Engine::newText(const Obj& parent, const TextOptions& o) {
  auto n = make(parent, Kind::Text);
  n->x = o.x;
  n->y = o.y;
  n->text_ = o.text;
  n->font_ = o.font;
  n->fontSize_ = o.fontSize;
  n->align_ = o.align;
  n->boxWidth_ = std::max(0.0f, o.width);
  n->boxHeight_ = std::max(0.0f, o.height);
  n->layoutText();
  return n;
}

void Engine::setMinimumTextSize(float size) {
  fonts.setMinimumSize(std::max(0.0f, size));
  const std::function<void(Node&)> relayout = [&relayout](Node& n) {
    n.layoutText();
    for (const auto& c : n.children()) relayout(*c);
  };
  relayout(*stage_);
}

// --- input -----------------------------------------------------------------------------

void Engine::pushTouch(TouchPhase phase, int id, float x, float y) {
  input_.push_back({false, phase, id, x, y, {}, false});
}

void Engine::pushKey(const std::string& name, bool down) {
  input_.push_back({true, TouchPhase::Began, 0, 0, 0, name, down});
}

ListenerId Engine::addKeyListener(std::function<void(const KeyEvent&)> listener) {
  keyListeners_.emplace_back(nextKeyListener_, std::move(listener));
  return nextKeyListener_++;
}

void Engine::removeKeyListener(ListenerId id) {
  for (auto& [lid, fn] : keyListeners_)
    if (lid == id) fn = nullptr;
}

std::vector<Obj> Engine::hitsAt(float x, float y) const {
  return touchedAt(stage_, fingertip_, x, y);
}

void Engine::dispatchTouch(const QueuedInput& in) {
  if (in.phase == TouchPhase::Began) touches_[in.id] = TouchState{in.x, in.y, {}, false};
  auto found = touches_.find(in.id);
  if (found == touches_.end()) return;  // a later phase of a touch we never saw begin
  TouchState& state = found->second;
  const bool last = in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled;
  TouchEvent ev{in.phase, in.id, in.x, in.y, state.xStart, state.yStart, nullptr};

  if (state.owned) {
    Obj owner = state.owner.lock();
    if (owner && !owner->removed() && owner->listens()) {
      ev.target = owner;
      owner->listener()(ev);
    }
    if (last || !owner || owner->removed()) touches_.erase(in.id);
    return;
  }

  // A snapshot: objects made by the listeners take touches later.
  const std::vector<Obj> hits = hitsAt(in.x, in.y);
  for (const Obj& target : hits) {
    if (target->removed() || !target->listens()) continue;
    ev.target = target;
    TouchListener listener = target->listener();  // the object may be removed by its own call
    if (!listener(ev)) continue;
    if (in.phase == TouchPhase::Began) {
      state.owner = target;
      state.owned = true;
    }
    break;
  }
  if (last) touches_.erase(in.id);
}

// --- time ------------------------------------------------------------------------------

void Engine::frame() {
  ++frameCount_;
  nowMs_ = static_cast<double>(frameCount_) * kFrameMs;
  inputNow_.swap(input_);
  for (const auto& in : inputNow_) {
    if (!in.isKey) {
      dispatchTouch(in);
      continue;
    }
    const KeyEvent ev{in.key, in.down};
    for (std::size_t i = 0; i < keyListeners_.size(); ++i) {
      auto fn = keyListeners_[i].second;
      if (fn) fn(ev);
    }
  }
  inputNow_.clear();
  std::erase_if(keyListeners_, [](const auto& l) { return !l.second; });
  if (!awaitedPictures_.empty()) takeInAnArrivedPicture();
  enterFrame.run();
  timers.update();
  audio.update(nowMs_);
  tweens.update();
  if (!decodeInDraws_ && (aheadNow_.decoding || !ahead_.empty())) decodeAhead({});
}

// --- output ----------------------------------------------------------------------------

void Engine::setOutputSize(int pixelWidth, int pixelHeight) {
  viewport_ = Viewport::fit(pixelWidth, pixelHeight);
}

bool Engine::drawScene(const WorkBudget& budget) {
  int w = viewport_.pixelWidth, h = viewport_.pixelHeight;
  renderer_->outputSize(w, h);
  if (w != viewport_.pixelWidth || h != viewport_.pixelHeight) setOutputSize(w, h);
  const Affine view{viewport_.scale, 0, 0, viewport_.scale, viewport_.offsetX, viewport_.offsetY};
  return scene_.draw(*stage_, view, w, h, budget);
}

bool Engine::draw(const WorkBudget& budget) {
  if (!drawScene(budget)) {
    renderer_->dropFrame();
    return false;
  }
  renderer_->endFrame();
  // What a whole frame leaves of its budget goes into the pictures wanted next.
  if (budget.bounded() && (aheadNow_.decoding || !ahead_.empty())) decodeAhead(budget);
  return true;
}

bool Engine::screenshot(const std::string& path) {
  drawScene();
  const bool ok = renderer_->saveScreenshot(path);
  renderer_->endFrame();
  return ok;
}

}  // namespace eng
