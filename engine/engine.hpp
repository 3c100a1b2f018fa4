// The engine: stage and layers, object creation, input, the fixed frame, and the pictures the
// scene shows; SceneRenderer turns it into draw calls. Knows no game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/atlas.hpp"
#include "engine/audio.hpp"
#include "engine/delivery.hpp"
#include "engine/display.hpp"
#include "engine/files.hpp"
#include "engine/frame_clock.hpp"
#include "engine/random.hpp"
#include "engine/render.hpp"
#include "engine/scene_renderer.hpp"
#include "engine/text.hpp"
#include "engine/tween.hpp"
#include "engine/viewport.hpp"

namespace eng {

struct KeyEvent {
  std::string
      name;  // "left", "right", "up", "down", "escape", "space", "return", "f11", or the letter
  bool down;
};

struct EngineConfig {
  Renderer* renderer = nullptr;  // required; the headless backend has a null one
  Mixer* mixer = nullptr;        // required; likewise
  std::string documentsDir;
  DocumentStore* documents = nullptr;  // where documents live instead of documentsDir; not owned
  std::string resourceDir;
  std::uint64_t seed = 1;
  std::string platform = "headless";
  Delivery* delivery = nullptr;  // what the platform still brings; nullptr: all is there. Not owned
};

struct TextOptions {
  std::string text{};
  float x = 0, y = 0;
  std::string font{};
  float fontSize = 20;
  float width = 0;   // wrap box width, 0 for one line per "\n"
  float height = 0;  // wrap box height, 0 to fit the lines
  Align align = Align::Left;
};

class Engine {
  // First, so that the members below that keep a reference to the clock see it initialised.
  std::uint64_t frameCount_ = 0;
  double nowMs_ = 0;

 public:
  explicit Engine(const EngineConfig& config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- display tree -------------------------------------------------------------------
  const Obj& stage() const { return stage_; }
  // A new named layer, in front of every layer.
  Obj newLayer(const std::string& name);
  // The front-most layer of that name, or nullptr.
  Obj findLayer(const std::string& name) const;

  // parent is a group, container or layer; nullptr means the stage. The new object goes in
  // front of its siblings.
  Obj newGroup(const Obj& parent);
  // Children are placed relative to the container's centre and drawn clipped to its box.
  Obj newContainer(const Obj& parent, float width, float height);
  // At the file's natural pixel size in content units; a missing file keeps size 0 x 0.
  Obj newImage(const Obj& parent, const std::string& file, float x = 0, float y = 0);
  // Drawn stretched to width x height; a missing file keeps the requested size for touches.
  Obj newImageRect(const Obj& parent, const std::string& file, float width, float height);
  Obj newRect(const Obj& parent, float x, float y, float width, float height);
  Obj newRoundedRect(const Obj& parent, float x, float y, float width, float height, float radius);
  Obj newCircle(const Obj& parent, float x, float y, float radius);
  Obj newText(const Obj& parent, const TextOptions& options);

  // Texts are drawn at least this size (0: at their own), those on the stage at once; a text
  // that overflows its fit width or box then shrinks to fit it.
  void setMinimumTextSize(float size);
  float minimumTextSize() const { return fonts.minimumSize(); }

  // --- input (queued by backends, scripts and tests; handled at the start of a frame) ---
  void pushTouch(TouchPhase phase, int id, float contentX, float contentY);
  void pushKey(const std::string& name, bool down);
  ListenerId addKeyListener(std::function<void(const KeyEvent&)> listener);
  void removeKeyListener(ListenerId id);
  // The objects a touch at this point would be offered to, front-most first.
  std::vector<Obj> hitsAt(float contentX, float contentY) const;
  // Objects smaller than this (content units, wide and high) take touches a little around them,
  // where their neighbours leave room: a fingertip. 0, the start, keeps touches to what is drawn.
  void setFingertip(float units) { fingertip_ = units; }
  float fingertip() const { return fingertip_; }

  // --- time ---------------------------------------------------------------------------
  // One fixed frame: queued input, a picture that has come, enter-frame listeners, timers due,
  // audio completions, tweens. Never blocks.
  void frame();
  std::uint64_t frameCount() const { return frameCount_; }
  double nowMs() const { return nowMs_; }
  FrameListeners enterFrame;
  Timers timers{nowMs_};
  Tweens tweens{nowMs_};

  // --- the rest of the platform -------------------------------------------------------
  Audio audio;
  Files files;
  Fonts fonts;
  Random random;
  const std::string& platformName() const { return platform_; }

  // --- what the platform still brings ---------------------------------------------------
  // How many resource files under the folder ("images/"; "" for all) are still on their way.
  // A picture asked for meanwhile draws nothing and takes its size once it has come (taken in
  // one a frame); a sound played meanwhile is silent, but for music, which starts then.
  int resourcesArriving(const std::string& folder = "") const;
  // A newer version of the game is installed; restartForUpdate() starts it (the page reloads).
  bool updateReady() const { return delivery_->updateReady(); }
  void restartForUpdate() { delivery_->restart(); }
  // What a script or a test plays out instead of the platform's word; nullptr gives it back.
  void setDelivery(Delivery* delivery);
  // A picture or sound the game has asked for (shown or played; a preload is no ask).
  struct Asked {
    std::string file;  // its resource path
    const char* kind;  // "picture", "sound", or "music" for a sound ever played to loop forever
  };
  // Every one asked for so far, once, by resource path.
  std::vector<Asked> resourcesAsked() const;

  // --- output -------------------------------------------------------------------------
  void setOutputSize(int pixelWidth, int pixelHeight);
  const Viewport& viewport() const { return viewport_; }
  // Draws the stage and presents it; nothing outside the content area is clipped. With a bounded
  // budget, pictures and glyphs go into the atlas only while it lasts: a draw that needs more is
  // dropped unpresented (false), and the next goes on where it stopped.
  bool draw(const WorkBudget& budget = {});
  // The last draw was dropped unfinished; the next goes on with it.
  bool drawUnfinished() const { return scene_.unfinished(); }
  // Pictures go into the atlas when a draw first shows them, within its budget, rather than when
  // the game first shows them; for a loop whose draws have bounded budgets.
  void decodeInDraws(bool inDraws) { decodeInDraws_ = inDraws; }
  // Draws the stage and writes it to a PNG file; false when the backend has no pixels.
  bool screenshot(const std::string& path);
  Renderer& renderer() const { return *renderer_; }

  // An image file, decoded once into the atlas (once drawn, where the draws decode); ok is false
  // when missing or undecodable.
  const ImageInfo& image(const std::string& file);
  // A picture the game is about to show: decoded into the atlas ahead of its need, a few rows a
  // frame, so that the frame that first shows it decodes nothing. What is drawn stays the same:
  // one shown before it is done is finished at once. Nothing happens for one on its way, or when
  // the atlas has no room for it but what was drawn lately.
  void prepareImage(const std::string& file);
  // Bytes of texels the atlas holds.
  std::int64_t atlasBytes() const { return atlas_.held(); }

 private:
  friend class Node;
  struct TouchState {
    float xStart = 0, yStart = 0;
    std::weak_ptr<Node> owner;
    bool owned = false;
  };
  struct QueuedInput {
    bool isKey;
    TouchPhase phase;
    int id;
    float x, y;
    std::string key;
    bool down;
  };
  Obj make(const Obj& parent, Kind kind);
  ImageInfo& loadedImage(const std::string& file);
  void readImage(const std::string& file, ImageInfo& info);
  // The file's bytes into the image; false, having said why, when there are none.
  bool readBytes(const std::string& file, ImageInfo& info);
  // Between frames, as the game shows a picture: room for it in the atlas, and the picture
  // decoded into it, or where the draws decode, its size from its header; says why it cannot.
  void takeIn(const std::string& file, ImageInfo& info);
  std::vector<int> picturesOnStage() const;
  // Pictures asked to be ready: a budget of texels a frame goes into decoding them, or with a
  // bounded budget, what is left of it.
  void decodeAhead(const WorkBudget& budget);
  bool startAhead();
  struct Ahead;
  // A picture's decoding into the atlas, begun into a slot, then rows more of it at a time: Going
  // while rows are to come; else the slot is emptied, with the picture In the atlas, Failed on
  // bad bytes, or its room let go meanwhile (RoomLost).
  enum class Decoded { Going, In, Failed, RoomLost };
  void beginDecoding(Ahead& slot, ImageInfo& info, int width, bool ahead);
  Decoded decodeRows(Ahead& slot, int rows);
  // Takes what a decoding learnt and where it placed the picture.
  void adopt(ImageInfo& info, const AtlasPlacer& placer);
  // A picture asked for while on its way has come: it is read, and the objects that show it at
  // its natural size take that size.
  void pictureArrived(const std::string& file, ImageInfo& info);
  void takeInAnArrivedPicture();
  // Decodes the image's bytes into the atlas; the first time, also learns its size and whether
  // it is opaque. False when they do not decode.
  bool placeImage(ImageInfo& info);
  // A picture a draw shows into the atlas: at once, or within a bounded budget a band at a time,
  // going on in the next frame's draw where the budget ran out.
  SceneRenderer::Placing placeForDraw(ImageInfo& info, const WorkBudget& budget);
  void dispatchTouch(const QueuedInput& in);
  bool drawScene(const WorkBudget& budget = {});

  Delivery* platformDelivery_;
  Delivery* delivery_;
  // Pictures asked for while on their way, by resource path and full path, in the order asked.
  std::vector<std::pair<std::string, std::string>> awaitedPictures_;
  mutable std::string arrivingPrefix_;

  Renderer* renderer_;
  Atlas atlas_;
  SceneRenderer scene_;
  Mixer* mixer_;
  std::string platform_;
  Obj stage_;
  Viewport viewport_;

  std::vector<QueuedInput> input_, inputNow_;
  std::map<int, TouchState> touches_;
  float fingertip_ = 0;
  std::vector<std::pair<ListenerId, std::function<void(const KeyEvent&)>>> keyListeners_;
  ListenerId nextKeyListener_ = 1;

  std::unordered_map<std::string, ImageInfo> images_;
  // Pictures to decode ahead of their need, in the order asked, and the one on its way in. After
  // the atlas and the images, which the decoding writes into and reads from.
  std::vector<std::string> ahead_;
  struct Ahead {
    ImageInfo* info = nullptr;
    int width = 1;  // its rows' texels
    std::unique_ptr<AtlasPlacer> placer;
    std::unique_ptr<PictureDecoding> decoding;
  } aheadNow_;
  Ahead drawNow_;  // the one an unfinished draw was decoding
  bool decodeInDraws_ = false;
};

}  // namespace eng
