// Command line, program location and the session that both run loops share.
#include "engine/app.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/files.hpp"
#include "engine/script.hpp"

namespace eng {

// The statuses listed at the end are set in parseCommandLine, the AppSession constructor and
// AppSession::end, so a change there belongs here too.
std::string usage() {
  return "usage: rvhustle [--headless] [--offscreen] [--script FILE] [--documents DIR] [--seed N]\n"
         "\n"
         "  --headless       no window and no sound card; needs --script; runs as fast as it can\n"
         "  --offscreen      a real renderer without a display or sound card (for screenshots)\n"
         "  --script FILE    run an automation script ('-': standard input); the exit status\n"
         "                   tells how it went\n"
         "  --documents DIR  where the save file lives (default: the per-user data folder)\n"
         "  --seed N         seed the random generator (default: from the clock)\n"
         "  --help           this text\n"
         "\n"
         "script commands, one a line ('#' starts a comment):\n"
         "  seed N | frames N | wait MS\n"
         "  tap \"TEXT\" | tap-at X Y | tap-image FILE | tap-name NAME\n"
         "  touch began|moved|ended|cancelled ID X Y | key down|up NAME\n"
         "  expect-text \"TEXT\" | expect-no-text \"TEXT\"\n"
         "  print texts|objects|state|runtime|resources | screenshot FILE | check-layout | quit\n"
         "  simulate update-ready\n"
         "exit status: 0 all held, 1 an expectation or tap failed, 2 a bad script or flag,\n"
         "  128 + N ended by signal N (SIGTERM, SIGINT, SIGHUP: the save is kept first)\n";
}

// Flags are read left to right and the first bad one ends the parse; --help ends it as well, so
// nothing after it is checked. A flag given twice keeps its last value.
std::optional<AppOptions> parseCommandLine(int argc, char** argv, int& exitCode) {
  AppOptions o;
  // Returns the empty optional itself, so that each refusal is a single return statement.
  auto bad = [&](const std::string& why) -> std::optional<AppOptions> {
    std::cerr << "rvhustle: " << why << "\n" << usage();
    exitCode = 2;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i onto the value, so the loop's own step then passes it: with "--seed 7 --headless", i
    // goes from 1 to 2 here and the loop goes on at 3. At the end of the arguments i stays put and
    // the result is null.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      std::cout << usage();
      exitCode = 0;
      return std::nullopt;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--script" || a == "--documents" || a == "--seed") {
      const char* v = value();
      // An empty value is refused like an absent one, because an empty string in AppOptions means
      // the option was not given.
      if (!v || !*v) return bad(a + " needs a value");
      if (a == "--script") o.script = v;
      if (a == "--documents") o.documentsDir = v;
      if (a == "--seed") {
        unsigned long long seed = 0;
        if (!parseWholeNumber(v, ~0ULL, seed))
          return bad("--seed needs a whole number (decimal digits)");
        // Kept in an optional, so --seed 0 is a seed like any other and does not fall back to the
        // clock.
        o.seed = seed;
      }
    } else {
      return bad("unknown flag " + shortened(a));
    }
  }
  // Checked after the loop, so that the two flags may come in either order.
  if (o.headless && o.script.empty()) return bad("--headless needs --script");
  exitCode = 0;
  return o;
}

namespace {

// In bytes, 1,048,576; the "1 MB" in readScript's message states the same bound.
constexpr std::size_t kLargestScript = 1 << 20;

// Standard input read to its end, refused once it runs past the largest script: whatever is
// piped in (even an endless stream) is read only that far.
std::optional<std::string> readStandardInput(FileRead& how) {
  // One byte more than the bound: a script of exactly 1,048,576 bytes passes, while a full buffer
  // proves there was more, without reading on to find out how much.
  std::string text(kLargestScript + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(STDIN_FILENO, text.data() + got, text.size() - got);
    // A signal came before any byte did; nothing was lost, so the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      how = FileRead::Unreadable;
      return std::nullopt;
    }
    // Only 0 means the end of input. A pipe may hand over fewer bytes than asked for, so a short
    // read goes round again.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kLargestScript) {
    how = FileRead::TooLarge;
    return std::nullopt;
  }
  // Cuts off the unread zeros of the buffer. Empty input gives an empty script text, not a
  // failure.
  text.resize(got);
  return text;
}

// A script is a small regular file: a folder, a device or a pipe named as the script is refused
// before any read, which could block or never end. "-" is standard input, read to its end.
std::optional<std::string> readScript(const std::string& path, std::string& why) {
  // readStandardInput sets this on both of its failures, so "no such file" is never said of
  // standard input.
  FileRead how = FileRead::Missing;
  auto text = path == "-" ? readStandardInput(how) : readSmallFile(path, kLargestScript, how);
  if (!text)
    why = how == FileRead::Missing    ? "no such file"
          : how == FileRead::TooLarge ? "larger than 1 MB"
          : path == "-"               ? "unreadable"
                                      : "not a regular file, or unreadable";
  return text;
}

// The script as messages name it.
std::string scriptName(const std::string& path) {
  return path == "-" ? "standard input" : shortened(path);
}

// Of a type that a handler may write while the main code reads it. It is never set back to 0, and
// a later signal replaces an earlier one's number.
volatile std::sig_atomic_t endSignalSeen = 0;

// Does nothing but store the number, since very little else is allowed inside a signal handler.
extern "C" void noteEndSignal(int signal) {
  endSignalSeen = signal;
}

}  // namespace

void catchEndSignals() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    // With no new action given, this call only asks how the signal is handled now, which must be
    // known before the handler replaces it.
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: the save's writer thread may take the signal in the middle of its work.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

int endSignal() {
  return endSignalSeen;
}

std::string programResourceDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Linux keeps this link to the running executable, so the answer does not depend on how the
  // program was called.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "resources";
  const fs::path beside = exe.parent_path() / "resources";
  const fs::path installed = exe.parent_path().parent_path() / "share" / exe.filename();
  // The folder beside the program wins when both exist, and is also the answer when neither does.
  // For /usr/bin/rvhustle the two are /usr/bin/resources and /usr/share/rvhustle.
  return fs::is_directory(beside, ec) || !fs::is_directory(installed, ec) ? beside.string()
                                                                          : installed.string();
}

// Each failure leaves engine_ null, which is what ok() tests, and sets exitCode_. A bad script is
// found before the engine is built, so it costs no start of the game.
AppSession::AppSession(const AppOptions& options, const Game& game, Renderer& renderer,
                       Mixer& mixer, const std::string& platform) {
  std::optional<Script> script;
  if (!options.script.empty()) {
    std::string why;
    auto text = readScript(options.script, why);
    if (!text) {
      std::cerr << "rvhustle: cannot read script " << (options.script == "-" ? "from " : "")
                << scriptName(options.script) << ": " << why << "\n";
      exitCode_ = 2;
      return;
    }
    std::string error;
    script = parseScript(*text, error);
    if (!script) {
      std::cerr << scriptName(options.script) << ": " << error << "\n";
      exitCode_ = 2;
      return;
    }
  }
  EngineConfig config;
  config.renderer = &renderer;
  config.mixer = &mixer;
  config.documentsDir = options.documentsDir;
  config.documents = options.documents;
  config.delivery = options.delivery;
  config.resourceDir = options.resourceDir;
  config.platform = platform;
  config.seed =
      options.seed
          ? *options.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine_ = std::make_unique<Engine>(config);
  if (script) {
    // The runner works on the engine by reference, so it must not outlive it; being declared after
    // engine_, it is destroyed first.
    runner_ = std::make_unique<ScriptRunner>(*engine_, std::move(*script), std::cout, std::cerr);
    runner_->printState = game.printState;
    runner_->printRuntime = game.printRuntime;
    runner_->layoutRules = game.layoutRules;
  }
  // A game without a start function counts as started.
  if (game.start && !game.start(*engine_)) {
    // The runner goes before the engine it refers to.
    runner_.reset();
    engine_.reset();
    exitCode_ = 1;
  }
}

// Defined here because the header only declares ScriptRunner, and unique_ptr needs the whole type
// to delete it.
AppSession::~AppSession() = default;

// Needs a session that is ok(), as it uses the engine unchecked. The signal is looked up after the
// sync, so one that arrives during it still counts: SIGTERM, 15, gives 143 whatever exitCode says.
int AppSession::end(int exitCode) {
  engine_->files.sync();
  const int signal = endSignal();
  return signal ? 128 + signal : exitCode;
}

}  // namespace eng
