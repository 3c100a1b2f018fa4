// What the title and the HUD say about the save.
#include "game/flow/save_notice.hpp"

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"

namespace game {

namespace {

// Turns a change in how the save file's writes go into notices for the player. checkSaveWrites
// keeps one text and marks it owed to both the title and the HUD; titleSaveNotices and
// hudSaveNotice each clear their own mark as they show it, so neither says it twice.
constexpr const char* kSave = "savedData.txt";

// The title's notices stack from its top, each on a dark band over the picture.
constexpr float kTitleNoticeSize = 30, kPad = 4;

// For the whole run: returning to the main menu changes nothing in how the storage behaves.
struct Notices {
  // Starting at None keeps a first good write silent: "saved again" can only follow a problem.
  eng::WriteProblem seen = eng::WriteProblem::None;
  std::string news;  // the last change, "" while there was none
  bool titleOwes = false, hudOwes = false;
  bool homeScreenSaid = false;
};
Notices& notices() {
  return thisRun<Notices>();
}

std::string newsOf(eng::WriteProblem problem) {
  const std::string place = E().files.documentsPlace();
  const std::string cannot =
      "Your progress can't be saved" + (place.empty() ? "" : " " + place) + ": ";
  switch (problem) {
    case eng::WriteProblem::None:
      return "Your progress is saved again";
    case eng::WriteProblem::Full:
      return cannot + "storage is full";
    case eng::WriteProblem::Refused:
      return cannot + "it does not allow storage";
    case eng::WriteProblem::TooLarge:
      return cannot + "the save is too big";
    case eng::WriteProblem::Failed:
      return cannot + "the disk refuses it";
  }
  return "";
}

}  // namespace

void checkSaveWrites(bool inPlay) {
  const eng::WriteProblem now = E().files.writeProblem(kSave);
  if (now == notices().seen) return;
  notices().seen = now;
  // Only the latest change is kept: if Full turns to None before the title shows, the title says
  // just that saving works again.
  notices().news = newsOf(now);
  notices().titleOwes = notices().hudOwes = true;
  if (inPlay) hudSaveNotice();
}

eng::Obj titleNotice(const eng::Obj& group, const std::string& text, float top) {
  // The band starts with no height because the text's wrapped height is known only once the line
  // exists.
  auto band = E().newRect(group, screenHalfW, 0, screenW, 0);
  band->fillColor = {0, 0, 0, 0.6f};
  auto line = E().newText(group, {.text = text,
                                  .x = screenHalfW,
                                  .y = top + kPad,
                                  .font = accentFont,
                                  .fontSize = kTitleNoticeSize,
                                  .width = screenW - 40,
                                  .align = eng::Align::Center});
  line->anchorY = 0;
  band->height = titleNoticeHeight(line);
  band->y = top + band->height / 2;
  return line;
}

float titleNoticeHeight(const eng::Obj& line) {
  return line->height + 2 * kPad;
}

float titleSaveNotices(const eng::Obj& group) {
  float top = 0;
  if (notices().titleOwes) {
    notices().titleOwes = false;
    const auto line = titleNotice(group, notices().news, top);
    line->name = "saveNotice";
    top += titleNoticeHeight(line);
  }
  // Marked as said only when shown, so each title asks again until the answer is yes.
  if (!notices().homeScreenSaid && E().files.documentsMayBeDropped()) {
    notices().homeScreenSaid = true;
    const auto line =
        titleNotice(group, "Add RV Hustle to your home screen to keep your save safe", top);
    line->name = "homeScreenNotice";
    top += titleNoticeHeight(line);
  }
  return top;
}

void hudSaveNotice() {
  // Outside play the notice stays owed until a later call.
  if (!notices().hudOwes) return;
  notices().hudOwes = false;
  showMessage(notices().news);
}

}  // namespace game
