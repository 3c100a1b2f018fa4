// WebGL backend: one shader, one vertex and index upload a frame, RGBA textures, scissor clipping.
#include "engine/web/web_renderer.hpp"

#include <emscripten/html5.h>
#include <stb_image.h>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/log.hpp"
#include "engine/web/picture_bands.hpp"

namespace eng {

namespace {

// Positions arrive in output pixels; scale maps them to clip space with y pointing down.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec4 color;
attribute vec2 uv;
uniform vec2 scale;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  vColor = color;
  vUv = uv;
  gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
})";

// The colour is not multiplied by alpha here; the blend function set in setUp() does that, so
// textures and vertex colours both carry straight alpha.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D image;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  gl_FragColor = texture2D(image, vUv) * vColor;
})";

// Returns 0 after reporting the driver's message, of which at most 511 characters fit, so the
// caller can test the result like a flag.
GLuint compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[512] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  report(std::string("WebGL shader does not compile: ") + log);
  glDeleteShader(shader);
  return 0;
}

// Writes bytes into the buffer bound at target, first growing it (doubling) when they do not fit.
void stream(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity) {
  if (bytes > capacity) {
    // With a capacity of 2000, 3000 bytes grow it to 4000, while 5000 bytes grow it to exactly
    // 5000. glBufferData drops the old contents, which is fine as the whole range in use is
    // written next.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

WebRenderer::WebRenderer(const char* selector) : selector_(selector) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = false;
  attributes.antialias = false;
  attributes.majorVersion = 2;
  context_ = emscripten_webgl_create_context(selector, &attributes);
  // Handles of working contexts are positive. WebGL 2 is tried first, and majorVersion is left at
  // the version that was asked for last, which webgl1_ reads below.
  if (context_ <= 0) {
    attributes.majorVersion = 1;
    context_ = emscripten_webgl_create_context(selector, &attributes);
  }
  if (context_ <= 0) return;
  webgl1_ = attributes.majorVersion == 1;
  emscripten_webgl_make_context_current(context_);
  setUp();
}

// GL deletes names in the current context, so this one is made current first and destroyed last.
WebRenderer::~WebRenderer() {
  if (context_ <= 0) return;
  emscripten_webgl_make_context_current(context_);
  for (const Texture& t : textures_)
    if (t.width > 0) glDeleteTextures(1, &t.name);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  if (program_) glDeleteProgram(program_);
  emscripten_webgl_destroy_context(context_);
}

// Runs for a new context and again from restore(), when every GL object of the old one is gone, so
// it makes everything afresh. program_ is 0 until linking has succeeded, and drawTriangles()
// records nothing while it is 0.
void WebRenderer::setUp() {
  program_ = 0;
  // WebGL 1 draws 32-bit indices only through this extension; WebGL 2 always does.
  if (webgl1_) emscripten_webgl_enable_extension(context_, "OES_element_index_uint");
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vertex || !fragment) return;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Locations take effect at linking, so they are bound before it; 0, 1 and 2 must match the
  // glVertexAttribPointer calls below.
  glBindAttribLocation(program, 0, "position");
  glBindAttribLocation(program, 1, "color");
  glBindAttribLocation(program, 2, "uv");
  glLinkProgram(program);
  // An attached shader is only marked for deletion and goes together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    report("WebGL shader program does not link");
    glDeleteProgram(program);
    return;
  }
  program_ = program;
  glUseProgram(program_);
  scaleUniform_ = glGetUniformLocation(program_, "scale");
  // The sampler reads texture unit 0, the unit that is active by default and that each
  // glBindTexture here binds to.
  glUniform1i(glGetUniformLocation(program_, "image"), 0);

  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // New buffers have no storage. Zero capacities make the next stream() allocate some, also after
  // a restore, when the old sizes would be wrong.
  vertexBytes_ = indexBytes_ = 0;
  // Both buffers stay bound from here on: stream() writes to whatever is bound, and the attribute
  // pointers below take the vertex buffer bound when they are set.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  // GL_TRUE maps colour bytes from 0..255 to 0..1 for the shader.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));

  // The desktop's blend: straight alpha over the colour, coverage added to the destination's.
  glEnable(GL_BLEND);
  // Alpha has its own factors: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void WebRenderer::restore() {
  if (context_ <= 0) return;
  emscripten_webgl_make_context_current(context_);
  setUp();
  for (Texture& t : textures_) {
    if (t.width == 0) continue;
    // Rows never written are see-through.
    t.rgba.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    t.name = upload(t.width, t.height, t.rgba.data());
  }
}

GLuint WebRenderer::upload(int width, int height, const std::uint8_t* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // The content is scaled to the screen, so sample smoothly; sizes need not be powers of two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return t;
}

// stb decodes a picture whole, so it goes to the sink as one band.
bool WebRenderer::decodeImage(std::string_view bytes, PictureSink& sink) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb return RGBA whatever the file holds, so the pitch is w * 4;
  // channels only receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return false;
  // The sink may refuse the size; the pixels are freed either way.
  const bool ok = sink.begin(w, h);
  if (ok) sink.rows(0, h, {pixels, w * 4, 4});
  stbi_image_free(pixels);
  return ok;
}

std::unique_ptr<PictureDecoding> WebRenderer::startDecoding(std::string_view bytes,
                                                            PictureSink& sink) {
  if (auto bands = startPngBands(bytes, sink)) return bands;
  if (auto bands = startJpegBands(bytes, sink)) return bands;
  return Renderer::startDecoding(bytes, sink);
}

TextureId WebRenderer::createTexture(int width, int height) {
  // What is not yet written must be transparent: WebGL clears a texture given no pixels, and
  // the copy kept for a lost context is cleared where it has not been written.
  std::vector<std::uint8_t> rgba;
  const GLuint name = upload(width, height, nullptr);
  const auto free = std::find_if(textures_.begin(), textures_.end(),
                                 [](const Texture& t) { return t.width == 0; });
  if (free == textures_.end()) {
    textures_.push_back({name, width, height, std::move(rgba)});
    return static_cast<TextureId>(textures_.size());
  }
  *free = {name, width, height, std::move(rgba)};
  return static_cast<TextureId>(free - textures_.begin() + 1);
}

void WebRenderer::destroyTexture(TextureId id) {
  if (id < 1 || id > static_cast<TextureId>(textures_.size())) return;
  Texture& t = textures_[id - 1];
  if (t.width > 0) glDeleteTextures(1, &t.name);
  // The slot is emptied rather than erased, since erasing would shift the ids of the textures
  // after it; this also frees the kept pixels.
  t = {0, 0, 0, {}};
}

void WebRenderer::updateTexture(TextureId id, const IntRect& area, const std::uint8_t* rgba,
                                int pitch) {
  if (id < 1 || id > static_cast<TextureId>(textures_.size()) || area.w <= 0 || area.h <= 0) return;
  Texture& t = textures_[id - 1];
  if (area.x < 0 || area.y < 0 || area.x + area.w > t.width || area.y + area.h > t.height) return;
  // The page keeps its pixels, to be uploaded again should the browser lose the context. A
  // picture with a texture of its own comes in whole rows from the top: its copy grows by them,
  // never cleared first. An atlas page's copy reaches down only as far as rows were written to
  // it, as the packer fills it from the top: emptying a page costs no clearing of all of it.
  const std::size_t row = static_cast<std::size_t>(area.w) * 4;
  const std::size_t whole = static_cast<std::size_t>(t.width) * t.height * 4;
  const std::size_t reach = static_cast<std::size_t>(area.y + area.h) * t.width * 4;
  const bool below =
      area.x == 0 && area.w == t.width && static_cast<std::size_t>(area.y) * row == t.rgba.size();
  // Room for all of it at once, so that it never moves as it grows.
  if (t.rgba.empty()) t.rgba.reserve(whole);
  if (!below && t.rgba.size() < reach) t.rgba.resize(reach);
  for (int y = 0; y < area.h; ++y) {
    const std::uint8_t* from = rgba + static_cast<std::ptrdiff_t>(y) * pitch;
    if (below)
      t.rgba.insert(t.rgba.end(), from, from + row);
    else
      std::copy_n(
          from, row,
          t.rgba.begin() + (static_cast<std::ptrdiff_t>(area.y + y) * t.width + area.x) * 4);
  }
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t* rows = rgba;
  if (pitch != static_cast<int>(row)) {  // WebGL 1 uploads tight rows only
    scratch_.resize(row * area.h);
    for (int y = 0; y < area.h; ++y)
      std::copy_n(rgba + static_cast<std::ptrdiff_t>(y) * pitch, row,
                  scratch_.begin() + static_cast<std::ptrdiff_t>(y) * row);
    rows = scratch_.data();
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.w, area.h, GL_RGBA, GL_UNSIGNED_BYTE,
                  rows);
}

void WebRenderer::outputSize(int& width, int& height) {
  emscripten_get_canvas_element_size(selector_, &width, &height);
}

void WebRenderer::beginFrame() {
  outputSize(width_, height_);
  // An unseen frame makes every call a seen one makes, over no pixels at all.
  glViewport(0, 0, unseen_ ? 0 : width_, unseen_ ? 0 : height_);
  if (unseen_) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glUniform2f(scaleUniform_, 2.0f / static_cast<float>(width_ > 0 ? width_ : 1),
              -2.0f / static_cast<float>(height_ > 0 ? height_ : 1));
}

// Kept for the drawTriangles() calls that follow, each of which copies it into its batch. The flip
// uses height_, so beginFrame() must come first: at height 640, a clip with y 100 and h 50 starts
// at row 490.
void WebRenderer::setClip(const IntRect* clip) {
  clipped_ = clip != nullptr;
  // GL counts scissor rows from the bottom.
  if (clip) scissor_ = {clip->x, height_ - clip->y - clip->h, clip->w, clip->h};
}

// Copies the triangles and draws nothing yet; endFrame() sends them all in one upload. Calls with
// an unknown or destroyed texture are skipped.
void WebRenderer::drawTriangles(TextureId id, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
  if (!program_ || vertexCount <= 0 || indexCount <= 0) return;
  if (id < 1 || id > static_cast<TextureId>(textures_.size()) || textures_[id - 1].width == 0)
    return;
  // Callers count indices from their own first vertex. After 4 vertices already collected, base is
  // 4 and an index of 2 becomes 6.
  const auto base = static_cast<GLuint>(vertices_.size());
  batches_.push_back(
      {textures_[id - 1].name, clipped_, scissor_, static_cast<int>(indices_.size()), indexCount});
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + static_cast<GLuint>(indices[i]));
}

void WebRenderer::endFrame() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!batches_.empty()) {
    stream(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(Vertex), vertexBytes_);
    stream(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indices_.size() * sizeof(GLuint), indexBytes_);
    for (const Batch& b : batches_) {
      if (b.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(b.scissor.x, b.scissor.y, b.scissor.w, b.scissor.h);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(b.firstIndex * sizeof(GLuint)));
    }
  }
  dropFrame();
}

void WebRenderer::dropFrame() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

}  // namespace eng
