// Display objects: the tree of groups, images, shapes and texts that the engine draws and touches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/text.hpp"

namespace eng {

class Engine;
class Node;
using Obj = std::shared_ptr<Node>;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

enum class Kind { Group, Container, Image, Rect, RoundedRect, Circle, Text };
enum class Align { Left, Center, Right };
enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase;
  int id;                // the finger
  float x, y;            // content coordinates
  float xStart, yStart;  // where the finger went down
  Obj target;            // the object whose listener is called
};

// Returns true to consume the touch; a consumed began makes the object the touch's owner.
using TouchListener = std::function<bool(const TouchEvent&)>;

// 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Affine then(const Affine& outer) const;
  void apply(float x, float y, float& ox, float& oy) const;
  bool invert(Affine& out) const;
};

// A box's four corners under a transform, clockwise from its top left, and their bounds.
struct Quad {
  float x[4], y[4];
  static Quad of(const Affine& m, float left, float top, float width, float height);
  void bounds(float& minX, float& minY, float& maxX, float& maxY) const;
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  // fonts lay texts out; null for a tree that holds no text.
  Node(Fonts* fonts, Kind kind) : fonts_(fonts), kind_(kind) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  float x = 0, y = 0;
  float rotation = 0;  // degrees, clockwise on screen
  float xScale = 1, yScale = 1;
  float alpha = 1;
  float anchorX = 0.5f, anchorY = 0.5f;  // groups ignore the anchor: their origin is (0, 0)
  float width = 0, height = 0;           // texts keep these equal to their laid-out box
  bool isVisible = true;
  bool isHitTestable = false;  // takes touches even while invisible

  // Free fields for the game.
  std::string name;
  std::string myType;
  int id = 0;
  std::weak_ptr<Node> touchbox;

  // Shapes and texts (texts use fillColor for their glyphs, and the stroke as an outline
  // around them).
  Color fillColor;
  Color strokeColor{0, 0, 0, 0};
  float strokeWidth = 0;
  float cornerRadius = 0;

  Kind kind() const { return kind_; }
  bool removed() const { return removed_; }
  Node* parent() const { return parent_; }
  const std::vector<Obj>& children() const { return children_; }

  // Removes the object with its children. Handles stay valid; the object takes no more touches.
  void removeSelf();
  // Moves the object in front of (behind) its siblings.
  void toFront();
  void toBack();
  // Moves an object into this group or container, in front of its children.
  void insert(const Obj& child);

  void setTouch(TouchListener listener) { listener_ = std::move(listener); }
  bool listens() const { return static_cast<bool>(listener_); }
  const TouchListener& listener() const { return listener_; }

  // Shown: visible with alpha above 0, and so are all its parents, up to the stage.
  bool isShown() const;

  // Images: the file they show ("" for other kinds).
  const std::string& file() const { return file_; }

  // Texts.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& font() const { return font_; }
  float fontSize() const { return fontSize_; }
  // The size the text is laid out and drawn at: raised to the fonts' minimum size, and smaller
  // than that when it is shrunk to fit.
  float layoutSize() const { return layoutSize_; }
  void setFont(std::string font, float size);
  Align align() const { return align_; }
  void setAlign(Align align);
  // Wraps lines to boxWidth when it is above 0; boxHeight above 0 fixes the height.
  void setBox(float boxWidth, float boxHeight);
  // Above 0, the text shrinks below its font size as far as its widest line needs to fit this
  // width: for figures that grow with play. Not combined with a wrap box.
  void setFitWidth(float fitWidth);
  const std::vector<TextLine>& lines() const { return lines_; }
  float lineHeight() const { return lineHeight_; }

  // Transform from this object's own coordinates to the stage's content coordinates.
  Affine worldTransform() const;
  Affine localTransform() const;
  // Left and top of the object's own box in its own coordinates (the anchor applied).
  float boxLeft() const { return kind_ == Kind::Group ? 0 : -anchorX * width; }
  float boxTop() const { return kind_ == Kind::Group ? 0 : -anchorY * height; }

 private:
  friend class Engine;
  friend class SceneRenderer;
  void markRemoved();
  void layoutText();

  Fonts* fonts_;
  Kind kind_;
  bool removed_ = false;
  Node* parent_ = nullptr;
  std::vector<Obj> children_;
  TouchListener listener_;

  std::string file_;
  ImageInfo* image_ = nullptr;  // the engine's cached entry, which outlives the node

  std::string text_;
  std::string font_;
  float fontSize_ = 20;
  Align align_ = Align::Left;
  float layoutSize_ = 20;
  float boxWidth_ = 0, boxHeight_ = 0;
  float fitWidth_ = 0;
  std::vector<TextLine> lines_;
  float lineHeight_ = 0;
};

// Centre and size of a node's box on the stage (the bounding box when rotated; for a group, the
// union of what it holds).
void contentBounds(const Node& node, float& cx, float& cy, float& w, float& h);
// The same, with the node's transform to the stage already known.
void contentBounds(const Node& node, const Affine& world, float& cx, float& cy, float& w, float& h);

}  // namespace eng
