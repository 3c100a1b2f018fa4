// Automation script: parsing every line up front, then running commands between fixed frames.
#include "engine/script.hpp"

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/files.hpp"
#include "engine/inspect.hpp"
#include "engine/layout_check.hpp"

namespace eng {

namespace {

// What a command name is held to: parseScript wants exactly this many arguments, no more and no
// fewer, and quotes the usage text when the count differs. No command has optional arguments,
// which is what lets the code after it index args directly.
struct Signature {
  int args;
  const char* usage;
};

// A new command needs an entry here, its argument limits in checkArguments and a branch in
// runCommand. An entry without a branch would parse and then silently do nothing, since runCommand
// has no final else.
const std::map<std::string, Signature>& signatures() {
  static const std::map<std::string, Signature> s = {
      {"seed", {1, "seed N"}},
      {"frames", {1, "frames N"}},
      {"wait", {1, "wait MS"}},
      {"tap", {1, "tap \"TEXT\""}},
      {"tap-at", {2, "tap-at X Y"}},
      {"tap-image", {1, "tap-image FILE"}},
      {"tap-name", {1, "tap-name NAME"}},
      {"touch", {4, "touch began|moved|ended|cancelled ID X Y"}},
      {"key", {2, "key down|up NAME"}},
      {"expect-text", {1, "expect-text \"TEXT\""}},
      {"expect-no-text", {1, "expect-no-text \"TEXT\""}},
      {"print", {1, "print texts|objects|state|runtime|resources"}},
      {"simulate", {1, "simulate update-ready"}},
      {"screenshot", {1, "screenshot FILE"}},
      {"check-layout", {0, "check-layout"}},
      {"quit", {0, "quit"}},
  };
  return s;
}

// Bounds that keep every conversion exact: a billion frames is half a year of play, a million
// content units lies far off any screen.
constexpr unsigned long long kMostFrames = 1000000000, kLastTouchId = 999;
constexpr double kLongestWaitMs = 1e9, kFarthest = 1e6;

// A plain decimal number within [lo, hi]: an optional minus, digits, and an optional point with
// more digits. No exponent, no hexadecimal, no infinity: what a script means is what it says.
bool toDecimal(const std::string& s, double lo, double hi, double& out) {
  // Digits on both sides of the point go into one count, so "5." and ".5" pass while "-" and "."
  // do not.
  std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0, digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9';) ++i, ++digits;
  // Stopping short of the end means a stray character: "1e5" halts at the e with i at 1 of 3 and
  // is refused.
  if (digits == 0 || i != s.size() || digits > 30) return false;
  out = std::strtod(s.c_str(), nullptr);
  // A number out of range has already been written to out by now, so callers may use it only after
  // true.
  return out >= lo && out <= hi;
}

// An unknown word leaves phase as it was.
bool toPhase(const std::string& s, TouchPhase& phase) {
  static const std::map<std::string, TouchPhase> phases = {{"began", TouchPhase::Began},
                                                           {"moved", TouchPhase::Moved},
                                                           {"ended", TouchPhase::Ended},
                                                           {"cancelled", TouchPhase::Cancelled}};
  auto it = phases.find(s);
  if (it == phases.end()) return false;
  phase = it->second;
  return true;
}

// Splits a line into words and "quoted strings" (with \" and \\ escapes); '#' outside quotes
// starts a comment.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // parseScript cuts lines at '\n' alone, so the '\r' of a CRLF file arrives here and has to
    // count as a blank.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // The character after a backslash is taken as it stands, whatever it is, so \n gives a
        // plain n. A backslash that ends the line is kept as a character, and the quote then
        // counts as unterminated.
        if (d == '\\' && i < line.size()) {
          word += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          word += d;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      // Refuses "a"b rather than guessing whether one word or two was meant; a '#' right after the
      // closing quote is refused as well.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        error = "a quoted argument must be followed by a space";
        return false;
      }
      // Pushed even when empty: "" is a real argument and counts towards the command's number.
      out.push_back(std::move(word));
    } else {
      // Only a blank ends a bare word, so a '#' inside it, as in a#b, belongs to the word and
      // starts no comment.
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      std::string word = line.substr(start, i - start);
      if (word.find('"') != std::string::npos) {
        error = "a quote inside a word";
        return false;
      }
      out.push_back(std::move(word));
    }
  }
  return true;
}

// Returns what is wrong, or an empty string when the arguments are good. The count must have been
// checked first, as the arguments are indexed without a look at the size. The values read are
// dropped: runCommand converts them again and ignores the result, so both places must keep the
// same bounds.
std::string checkArguments(const ScriptCommand& c) {
  double d;
  unsigned long long n;
  TouchPhase phase;
  const auto& a = c.args;
  const auto point = [&d](const std::string& x, const std::string& y) {
    return toDecimal(x, -kFarthest, kFarthest, d) && toDecimal(y, -kFarthest, kFarthest, d);
  };
  if (c.name == "seed" && !parseWholeNumber(a[0], ~0ULL, n))
    return "seed needs a whole number (decimal digits)";
  if (c.name == "frames" && !parseWholeNumber(a[0], kMostFrames, n))
    return "frames needs a whole number from 0 to 1000000000";
  if (c.name == "wait" && !toDecimal(a[0], 0, kLongestWaitMs, d))
    return "wait needs milliseconds from 0 to 1000000000";
  if (c.name == "tap-at" && !point(a[0], a[1]))
    return "tap-at needs X and Y, plain decimal numbers within a million";
  if (c.name == "touch") {
    if (!toPhase(a[0], phase)) return "touch phase must be began, moved, ended or cancelled";
    // Ids stop at 999 because tapAt numbers its own touches from 1000; a scripted finger can thus
    // never share an id with a tap.
    if (!parseWholeNumber(a[1], kLastTouchId, n))
      return "touch id must be a whole number below 1000";
    if (!point(a[2], a[3])) return "touch needs X and Y, plain decimal numbers within a million";
  }
  if (c.name == "key" && a[0] != "down" && a[0] != "up") return "key needs down or up";
  if (c.name == "print" && a[0] != "texts" && a[0] != "objects" && a[0] != "state" &&
      a[0] != "runtime" && a[0] != "resources")
    return "print needs texts, objects, state, runtime or resources";
  if (c.name == "simulate" && a[0] != "update-ready") return "simulate needs update-ready";
  return "";
}

}  // namespace

bool parseWholeNumber(std::string_view s, unsigned long long max, unsigned long long& out) {
  // Twenty digits are enough for the largest 64-bit number. Leading zeros count towards the length
  // too.
  if (s.empty() || s.size() > 20) return false;
  unsigned long long n = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    const unsigned long long digit = static_cast<unsigned long long>(c - '0');
    // Tested before multiplying, so n cannot overflow. With max 999, n 99 and digit 9, (999 - 9) /
    // 10 is 99 and 999 is accepted; one more digit finds 999 above 99 and is refused.
    if (n > (max - digit) / 10) return false;
    n = n * 10 + digit;
  }
  out = n;
  return true;
}

std::optional<Script> parseScript(const std::string& text, std::string& error) {
  Script script;
  std::size_t start = 0;
  int lineNo = 0;
  // start may equal the size, after a final newline or in an empty text; substr then gives an
  // empty line, which adds no command, and the break below ends the loop.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? text.npos : end - start);
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++lineNo;
    std::vector<std::string> words;
    std::string why;
    if (!tokenize(line, words, why)) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    }
    if (!words.empty()) {
      auto sig = signatures().find(words[0]);
      if (sig == signatures().end()) {
        error = "line " + std::to_string(lineNo) + ": unknown command " + shortened(words[0]);
        return std::nullopt;
      }
      ScriptCommand c{lineNo, words[0], {words.begin() + 1, words.end()}};
      if (static_cast<int>(c.args.size()) != sig->second.args) {
        error = "line " + std::to_string(lineNo) + ": usage: " + sig->second.usage;
        return std::nullopt;
      }
      if (std::string bad = checkArguments(c); !bad.empty()) {
        error = "line " + std::to_string(lineNo) + ": " + bad;
        return std::nullopt;
      }
      script.commands.push_back(std::move(c));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return script;
}

ScriptRunner::ScriptRunner(Engine& engine, Script script, std::ostream& out, std::ostream& err)
    : engine_(engine), script_(std::move(script)), out_(out), err_(err) {}

// The body runs before simulated_ is destroyed, so the engine drops its pointer while the object
// still exists. The engine must therefore outlive the runner.
ScriptRunner::~ScriptRunner() {
  if (simulated_) engine_.setDelivery(nullptr);
}

// Waiting frames come first, then the release of a tap, then the next command. A tap thus takes
// two frames: the call that runs it leaves framesLeft_ at 1 and returns true for the frame that
// sees the press; the next call pushes the release and returns true for its frame; the one after
// goes on with the script.
bool ScriptRunner::beforeFrame() {
  while (!done_) {
    if (framesLeft_ > 0) {
      --framesLeft_;
      return true;
    }
    if (pendingRelease_ != 0) {
      engine_.pushTouch(TouchPhase::Ended, pendingRelease_, releaseX_, releaseY_);
      pendingRelease_ = 0;
      return true;
    }
    if (next_ == script_.commands.size()) {
      done_ = true;
      break;
    }
    runCommand(script_.commands[next_++]);
  }
  out_.flush();
  return false;
}

// Only marks the script as ended; the command that called it still runs to its own end, and
// beforeFrame then leaves its loop.
void ScriptRunner::fail(const ScriptCommand& c, const std::string& what) {
  err_ << "line " << c.line << ": " << c.name << " failed: " << what << "\n";
  exitCode_ = 1;
  done_ = true;
}

// Pushes the press alone and leaves the release, at the same point, to beforeFrame, so that the
// engine gets a frame between the two. Each tap takes a fresh id.
void ScriptRunner::tapAt(float x, float y) {
  const int id = nextTouchId_++;
  engine_.pushTouch(TouchPhase::Began, id, x, y);
  pendingRelease_ = id;
  releaseX_ = x;
  releaseY_ = y;
  framesLeft_ = 1;
}

namespace {

std::string shownTexts(const Engine& engine) {
  std::string list;
  int n = 0;
  for (const auto& t : visibleTexts(engine)) {
    // Thirty texts are listed; a thirty-first only adds the dots, which keeps a failure message
    // readable on a crowded screen.
    if (n++ == 30) {
      list += ", ...";
      break;
    }
    list += (list.empty() ? "\"" : ", \"") + t.text + "\"";
  }
  return list.empty() ? "no text is shown" : "shown: " + list;
}

}  // namespace

// Runs one command to its end. Unless it sets framesLeft_ or taps, beforeFrame goes straight on to
// the next command with no frame in between.
void ScriptRunner::runCommand(const ScriptCommand& c) {
  const auto& a = c.args;
  if (c.name == "seed") {
    unsigned long long seed = 0;
    parseWholeNumber(a[0], ~0ULL, seed);
    engine_.random.reseed(seed);
  } else if (c.name == "frames") {
    unsigned long long frames = 0;
    parseWholeNumber(a[0], kMostFrames, frames);
    framesLeft_ = static_cast<long long>(frames);
  } else if (c.name == "wait") {
    double ms = 0;
    toDecimal(a[0], 0, kLongestWaitMs, ms);
    // Rounds up to whole frames, so a wait is never cut short. The small amount taken off keeps a
    // division error from adding a frame: 2.0000000001 frames become 2, while 2.1 become 3.
    framesLeft_ = static_cast<long long>(std::ceil(ms / kFrameMs - 1e-9));
  } else if (c.name == "tap") {
    // The text must match exactly, and the first match in the list is the one tapped.
    for (const auto& t : visibleTexts(engine_))
      if (t.text == a[0]) {
        tapAt(t.x, t.y);
        return;
      }
    fail(c, "no visible text reads \"" + shortened(a[0]) + "\"; " + shownTexts(engine_));
  } else if (c.name == "tap-at") {
    double x = 0, y = 0;
    toDecimal(a[0], -kFarthest, kFarthest, x);
    toDecimal(a[1], -kFarthest, kFarthest, y);
    tapAt(static_cast<float>(x), static_cast<float>(y));
  } else if (c.name == "tap-image") {
    if (Obj image = frontMostImage(engine_, a[0])) {
      float x, y, w, h;
      contentBounds(*image, x, y, w, h);
      tapAt(x, y);
      return;
    }
    fail(c, "no visible image shows " + shortened(a[0]));
  } else if (c.name == "tap-name") {
    for (const auto& o : touchableObjects(engine_))
      if (o.node->name == a[0]) {
        float x, y;
        reachablePoint(engine_, o, x, y);
        tapAt(x, y);
        return;
      }
    fail(c, "nothing that takes a touch is named " + shortened(a[0]));
  } else if (c.name == "touch") {
    TouchPhase phase;
    toPhase(a[0], phase);
    unsigned long long id = 0;
    double x = 0, y = 0;
    parseWholeNumber(a[1], kLastTouchId, id);
    toDecimal(a[2], -kFarthest, kFarthest, x);
    toDecimal(a[3], -kFarthest, kFarthest, y);
    // No frame passes here: touches on successive lines all arrive before the same frame, so a
    // drag that should be seen step by step needs "frames" between its moves.
    engine_.pushTouch(phase, static_cast<int>(id), static_cast<float>(x), static_cast<float>(y));
  } else if (c.name == "key") {
    engine_.pushKey(a[1], a[0] == "down");
  } else if (c.name == "expect-text" || c.name == "expect-no-text") {
    // Looks at the screen as it is now and does not wait for a text to appear or go; the script
    // has to let enough frames pass first.
    bool seen = false;
    for (const auto& t : visibleTexts(engine_)) seen = seen || t.text == a[0];
    const bool wanted = c.name == "expect-text";
    if (seen != wanted)
      fail(c, "\"" + shortened(a[0]) + "\" is " + (seen ? "shown" : "not shown") + "; " +
                  shownTexts(engine_));
  } else if (c.name == "print") {
    if (a[0] == "texts")
      for (const auto& t : visibleTexts(engine_)) out_ << textJson(t) << "\n";
    if (a[0] == "objects")
      for (const auto& o : touchableObjects(engine_)) out_ << objectJson(o) << "\n";
    // The hook may be unset; an empty object keeps the output valid JSON.
    if (a[0] == "state") out_ << (printState ? printState() : "{}") << "\n";
    if (a[0] == "runtime") out_ << (printRuntime ? printRuntime() : "{}") << "\n";
    // One JSON object a line; bytes that are not valid UTF-8 are replaced, where dump would
    // otherwise throw.
    if (a[0] == "resources")
      for (const auto& r : engine_.resourcesAsked())
        out_ << nlohmann::ordered_json{{"resource", r.file}, {"kind", r.kind}}.dump(
                    -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
             << "\n";
  } else if (c.name == "simulate") {
    // In place of the platform's word, from here to the script's end.
    if (!simulated_) {
      // Made once and kept, so a repeated "simulate" only sets the flag again.
      simulated_ = std::make_unique<SimulatedDelivery>();
      engine_.setDelivery(simulated_.get());
    }
    simulated_->updateWaiting = true;
  } else if (c.name == "screenshot") {
    if (!engine_.screenshot(a[0]))
      fail(c,
           "no picture of the screen (the headless build draws nothing; run the game "
           "without --headless, with --offscreen where there is no display)");
  } else if (c.name == "check-layout") {
    // Goes on after a fault, so that one run reports every screen.
    for (const auto& f : layoutFaults(engine_, layoutRules)) {
      // Reports directly instead of through fail, which would end the script. The exit code stays
      // 1 even if everything after it succeeds.
      err_ << "line " << c.line << ": check-layout: " << f << "\n";
      exitCode_ = 1;
    }
  } else if (c.name == "quit") {
    // Leaves the exit code alone, so earlier layout faults still count.
    done_ = true;
  }
}

}  // namespace eng
