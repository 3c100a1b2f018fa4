// Turns the display tree into the renderer's draw calls: the walk, what opaque objects hide,
// and the batches of triangles.
#pragma once

#include <functional>
#include <vector>

#include "engine/atlas.hpp"
#include "engine/display.hpp"
#include "engine/frame_clock.hpp"
#include "engine/render.hpp"
#include "engine/text.hpp"

namespace eng {

class SceneRenderer {
 public:
  // Puts a picture the atlas does not hold (let go, or never decoded) into it, as far as the
  // budget goes.
  enum class Placing { In, Later, Failed };
  using PlaceImage = std::function<Placing(ImageInfo&, const WorkBudget&)>;

  SceneRenderer(Renderer& renderer, Atlas& atlas, Fonts& fonts, PlaceImage placeImage);

  // Begins a frame of the renderer and draws the tree into it under view, on an output of that
  // many pixels; the frame is left for the caller to present or photograph. False when a picture
  // or glyph did not go into the atlas within the budget: the frame is unfinished, for the
  // caller to drop, and the next draw goes on with what is left as the same frame of the atlas.
  bool draw(const Node& stage, const Affine& view, int pixelWidth, int pixelHeight,
            const WorkBudget& budget = {});
  bool unfinished() const { return unfinished_; }

 private:
  // One object to draw, as the tree walk finds it, back to front.
  struct DrawItem {
    const Node* node;
    Affine m;
    float alpha;
    int clip;              // index into clips_, -1 for none
    float x0, y0, x1, y1;  // output pixels it may touch, within its clip
    bool hidden;           // wholly behind an opaque object in front of it
    // The boxes of it that no opaque object in front hides, in pieces_; -1: the whole of it.
    int firstPiece, pieceCount;
  };
  struct Box {
    float x0, y0, x1, y1;
  };
  void collect(const Node& node, const Affine& parentTransform, float parentAlpha, int clip);
  void hideCovered();
  static bool onWholePixels(const DrawItem& item, float within);
  void addCover(const Box& box, bool part);
  void addOpaqueParts(const DrawItem& item, const ImageInfo& info);
  void addRoundedParts(const DrawItem& item);
  void flush();
  void batchOn(TextureId texture);
  void emitQuad(TextureId texture, const Quad& quad, const Color& c, float u0, float v0, float u1,
                float v1);
  // byParts: the opaque parts of pictures cut it too; exact: its edges are whole pixels, and so
  // may be the pieces' edges.
  void cutByCovers(DrawItem& item, bool byParts, bool exact);
  template <typename Draw>
  void forEachPiece(const DrawItem& item, Draw draw) const;
  void emitShape(const DrawItem& item);
  // False when the budget ran out before it was in the atlas.
  bool emitText(const Node& node, const Affine& m, float alpha, const WorkBudget& budget);
  bool emitImage(const DrawItem& item, const WorkBudget& budget);

  Renderer& renderer_;
  Atlas& atlas_;
  Fonts& fonts_;
  PlaceImage placeImage_;

  // Draw batching: one renderer call per run of triangles on the same atlas page and clip.
  TextureId batchTexture_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<IntRect> clips_;
  std::vector<DrawItem> items_;
  // Opaque areas in front of the item looked at: whole objects, or opaque parts of pictures.
  struct Cover {
    IntRect box;
    IntRect inner;  // what it cuts of an object off whole pixels
    bool part;
  };
  std::vector<Cover> covers_;
  std::vector<Box> pieces_;
  IntRect outputArea_{0, 0, 960, 640};
  bool unfinished_ = false;  // the last draw ran out of budget
};

}  // namespace eng
