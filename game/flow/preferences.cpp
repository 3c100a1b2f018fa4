// Preferences: the document, read as warily as the save, and Large Text on the engine's texts.
#include "game/flow/preferences.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"

namespace game {

namespace {

constexpr const char* kDocument = "preferences.txt";
// Far above the few bytes the game writes: anything larger is no preferences document.
constexpr std::size_t kLargest = 4096;

// Kept through the run: the title's return keeps the player's choice.
struct Preferences {
  bool largeText = false;
};
Preferences& preferences() {
  return thisRun<Preferences>();
}

void apply() {
  E().setMinimumTextSize(preferences().largeText ? largeTextSize : 0);
}

// The Large Text setting of a document's text; false when it is no preferences document.
bool readLargeText(const std::string& text, bool& out) {
  if (text.size() > kLargest) return false;
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  const auto it = j.find("largeText");
  if (it == j.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

void loadPreferences(eng::Files& files) {
  files.removeLeftovers(kDocument);
  eng::FileRead how = eng::FileRead::Missing;
  const auto text = files.readDocument(kDocument, &how);
  bool on = false;
  if (text && readLargeText(*text, on))
    preferences().largeText = on;
  else if (text || how == eng::FileRead::TooLarge)
    eng::report(std::string(kDocument) + " is not a preferences document; ignored, Large Text off");
  else if (how == eng::FileRead::Unreadable)
    eng::report(std::string(kDocument) + " cannot be read; ignored, Large Text off");
  apply();
}

bool largeTextOn() {
  return preferences().largeText;
}

void setLargeText(bool on) {
  preferences().largeText = on;
  apply();
  E().files.writeDocument(kDocument, nlohmann::json{{"largeText", on}}.dump() + "\n");
}

}  // namespace game
