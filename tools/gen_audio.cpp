// Every sound of the game, synthesised from a few oscillators and encoded as CBR MP3.
//
// Mono, 44100 Hz. Lengths: bgmusic 24 s loop, battleMusic 15 s loop, driving 3 s loop; arrival,
// victory and defeat jingles about 3 s; the effects 0.13 to 1.2 s. Each file begins with the
// encoder's Info frame, so players know the true length, encoder delay and padding.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gen_assets.hpp"

namespace {

// Turns a table of recipes into MP3 files, one job per row. A recipe adds voices to a Track,
// directly or through play, drums and bell, and each voice is rendered into the track's sample
// buffer at once. When the recipe returns, mix scales the sum to the row's peak and encodeMp3
// compresses it in memory; only then is the file opened. Each job owns its Track and its encoder,
// so jobs share just constant data and can run side by side.
constexpr int kRate = 44100;
constexpr int kFrame = 1152;  // samples per MP3 frame
constexpr double kTau = 2 * std::numbers::pi;

enum class Wave { kSine, kSquare, kTriangle, kSaw, kNoise };

// One tone or noise burst for Track::add. The fades lie inside `length`: the release is its last
// part, not a tail after it. Fields left out of an initializer keep these defaults, so a voice
// without `wave` is a sine.
struct Voice {
  Wave wave = Wave::kSine;
  double start = 0, length = 0.1;  // seconds
  double from = 440, to = 0;  // Hz, gliding exponentially to `to` unless 0; noise: low-pass cutoff
  double volume = 0.3;
  double attack = 0.005, release = 0.01;
  double decay = 0;                          // time constant of an exponential fade, 0 to hold
  double vibratoRate = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
  double tremoloRate = 0;
};

// Band-limiting correction for the jumps of square and saw waves.
double polyBlep(double t, double dt) {
  // Just after the jump the correction runs from -1 to 0 within one sample step. With dt = 0.01
  // (441 Hz) and t = 0.005 it is 0.5 + 0.5 - 0.25 - 1 = -0.25, which moves a saw from -0.99 to
  // -0.74.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  // Just before the jump it rises from 0 to 1, so both sides of a saw meet at 0 instead of
  // stepping from 1 to -1.
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// A mono mix. A looping track wraps whatever rings past its end back onto its start, so the
// loop has no seam. Its length is a whole number of MP3 frames: the encoder then adds only its
// half-frame delay and half-frame lookahead, so the frame count tells the length within a frame.
class Track {
 public:
  // Rounds to the nearest frame, so the true length can differ from the one asked for: 24 s is
  // 918.75 frames and becomes 919, or 24.0065 s. Loops must take their timing from seconds().
  Track(double seconds, bool loop)
      : samples_(static_cast<size_t>(std::lround(seconds * kRate / kFrame) * kFrame)),
        loop_(loop) {}

  double seconds() const { return static_cast<double>(samples_.size()) / kRate; }

  // Renders one voice sample by sample: pitch, then the wave at the current phase, then the gain.
  // The start must not be negative, as it becomes an unsigned index. Voices simply add up here;
  // mix brings the sum into range.
  void add(const Voice& v) {
    // The seed depends on the voice number alone, so a rebuild repeats the same noise while two
    // hi-hats in one track differ. Voice 1 gets 0x9e3779b9 ^ 0x9e3779b1 = 8. The shifts below need
    // a nonzero state, since zero would stay zero.
    uint32_t noise = 0x9e3779b9u ^ static_cast<uint32_t>(++voices_ * 2654435761u);
    double phase = 0, low = 0;
    size_t first = static_cast<size_t>(std::lround(v.start * kRate));
    size_t count = static_cast<size_t>(std::lround(v.length * kRate));
    for (size_t i = 0; i < count; ++i) {
      double t = static_cast<double>(i) / kRate;
      // Equal times give equal pitch ratios: a glide from 220 to 880 Hz over 0.45 s passes 440 Hz
      // at 0.225 s.
      double f = v.to > 0 ? v.from * std::pow(v.to / v.from, t / v.length) : v.from;
      if (v.vibratoRate > 0) f *= 1 + v.vibratoDepth * std::sin(kTau * v.vibratoRate * t);
      double dt = f / kRate, s = 0;
      switch (v.wave) {
        case Wave::kSine:
          s = std::sin(kTau * phase);
          break;
        case Wave::kTriangle:
          // A triangle has corners but no jumps, so it needs no polyBlep.
          s = 4 * std::abs(phase - 0.5) - 1;
          break;
        case Wave::kSquare:
          // A square jumps up at phase 0 and down at 0.5, hence two corrections of opposite sign,
          // the second shifted by half a cycle.
          s = (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) -
              polyBlep(std::fmod(phase + 0.5, 1), dt);
          break;
        case Wave::kSaw:
          s = 2 * phase - 1 - polyBlep(phase, dt);
          break;
        case Wave::kNoise: {
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          double white = noise / 2147483648.0 - 1;
          // One-pole low-pass: `low` moves towards each new noise value by a share set by the
          // cutoff, about 0.069 at 500 Hz. The cutoff is held to 45% of the sample rate, 19845 Hz.
          low += (1 - std::exp(-kTau * std::min(f, kRate * 0.45) / kRate)) * (white - low);
          s = low * 1.5;
          break;
        }
      }
      // Phase is summed in cycles rather than computed as f times t, so a gliding or vibrating
      // pitch bends without a jump in the wave. The waveforms and polyBlep rely on it staying from
      // 0 to below 1.
      phase += dt;
      phase -= std::floor(phase);
      // The factors multiply, so a voice shorter than attack plus release never reaches full
      // volume. A decay of 0.1 leaves 37% after 0.1 s, and tremolo swings the gain between 0.2 and
      // 1.
      double gain = v.volume;
      if (v.attack > 0 && t < v.attack) gain *= t / v.attack;
      if (v.release > 0 && t > v.length - v.release) gain *= (v.length - t) / v.release;
      if (v.decay > 0) gain *= std::exp(-t / v.decay);
      if (v.tremoloRate > 0) gain *= 0.6 + 0.4 * std::sin(kTau * v.tremoloRate * t);
      size_t at = first + i;
      if (loop_) at %= samples_.size();
      // A track that does not loop drops what runs past its end, so a recipe's last voice must fit
      // into the row's length or it is cut off.
      if (at < samples_.size()) samples_[at] += static_cast<float>(s * gain);
    }
  }

  // The mix scaled so that its loudest sample reaches `peak` (full scale is 1).
  std::vector<float> mix(float peak) const {
    // The floor avoids a division by zero for a silent track. Because of this scaling, the volumes
    // in a recipe set the balance between its voices, not the loudness of the file.
    float loudest = 1e-6f;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    std::vector<float> out = samples_;
    for (float& s : out) s *= peak / loudest;
    return out;
  }

 private:
  std::vector<float> samples_;
  bool loop_;
  int voices_ = 0;
};

// Goes through the MIDI note number: A4 is 12 * 5 + 9 = 69, which gives 440 Hz, and Bb2 is 12 * 3
// + 11 - 1 = 46, about 116.5 Hz. The letter indexes the table directly, so it must be a capital A
// to G.
double noteHz(const std::string& name) {
  // Counted from C, where the octave number changes: B3 is 59 and C4 is 60.
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int semitone = kSemitones[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  if (name[i] == 'b') --semitone, ++i;
  int midi = 12 * (std::stoi(name.substr(i)) + 1) + semitone;
  return 440 * std::pow(2.0, (midi - 69) / 12.0);
}

// Plays a line written as "C5:1 E5:0.5 R:1 C4+E4+G4:4" (notes stacked with +, beats after the
// colon, R a rest) from `start` seconds, in the style of the given voice.
double play(Track& track, const std::string& line, double bpm, double start, Voice style,
            double legato = 0.92) {
  std::istringstream tokens(line);
  std::string token;
  double beat = 60 / bpm, t = start;
  while (tokens >> token) {
    size_t colon = token.find(':');
    double beats = std::stod(token.substr(colon + 1));
    std::string notes = token.substr(0, colon);
    // Each note of a chord becomes a voice with the same start and length. Without a further +,
    // min yields the end of the string, so `from` lands past it and the loop stops. A rest skips
    // the loop and just moves time on.
    for (size_t from = 0; notes != "R" && from < notes.size();) {
      size_t plus = std::min(notes.find('+', from), notes.size());
      Voice v = style;
      v.start = t;
      // Legato changes how long a note sounds, not when the next one starts. At 120 bpm a 4-beat
      // chord takes 2 s but sounds for 1.84 s at 0.92, and for 2.04 s at 1.02, overlapping the
      // next.
      v.length = beats * beat * legato;
      v.from = noteHz(notes.substr(from, plus - from));
      track.add(v);
      from = plus + 1;
    }
    t += beats * beat;
  }
  // The time at which a next note would start, counting the last note's full beats.
  return t;
}

// One character per eighth note: k kick, s snare, h hi-hat, . rest.
void drums(Track& track, const std::string& pattern, double bpm, double start, double volume) {
  // Half a beat, 0.25 s at 120 bpm. A character without a case below, such as the dot, still takes
  // up its step.
  double step = 30 / bpm;
  for (size_t i = 0; i < pattern.size(); ++i) {
    double t = start + i * step;
    switch (pattern[i]) {
      case 'k':
        track.add(
            {.start = t, .length = 0.3, .from = 150, .to = 40, .volume = volume, .decay = 0.09});
        break;
      case 's':
        track.add({.wave = Wave::kNoise,
                   .start = t,
                   .length = 0.2,
                   .from = 7000,
                   .volume = volume * 0.7,
                   .decay = 0.05});
        track.add({.wave = Wave::kTriangle,
                   .start = t,
                   .length = 0.08,
                   .from = 200,
                   .to = 150,
                   .volume = volume * 0.4,
                   .decay = 0.03});
        break;
      case 'h':
        track.add({.wave = Wave::kNoise,
                   .start = t,
                   .length = 0.06,
                   .from = 16000,
                   .volume = volume * 0.25,
                   .decay = 0.015});
        break;
    }
  }
}

// A struck bell: a fundamental and two inharmonic partials that die away faster.
void bell(Track& track, double t, double hz, double volume, double ring) {
  // Each row holds pitch ratio, level and share of the ring time. A bell at 880 Hz has partials at
  // 880, 2429 and 4752 Hz.
  const double partials[][3] = {{1, 1, 1}, {2.76, 0.4, 0.45}, {5.4, 0.2, 0.25}};
  for (const auto& [ratio, level, life] : partials) {
    // After 2.5 ring times the fundamental is down to about 8%, and the release takes that to zero
    // without a click.
    track.add({.start = t,
               .length = ring * 2.5,
               .from = hz * ratio,
               .volume = volume * level,
               .attack = 0.002,
               .release = 0.05,
               .decay = ring * life});
  }
}

void backgroundMusic(Track& track) {
  // The tune has 48 beats, 12 bars of 4, and the tempo is derived so that they fill the track
  // exactly. At 24.0065 s that is about 119.97 bpm; a fixed 120 would end some 6.5 ms early and
  // the beat would stumble at the seam. Melody, chords, bass and drums must each keep adding up to
  // 48 beats.
  const double bpm = 48 * 60 / track.seconds();
  play(track,
       "E5:1 G5:1 C6:1 G5:1 D5:1 G5:1 B5:1.5 A5:0.5 C6:1 B5:0.5 A5:0.5 E5:2 F5:1 A5:1 C6:1 A5:1 "
       "G5:1.5 E5:0.5 C5:1 E5:1 D5:1 G5:1 B4:1 D5:1 C5:1 F5:1 A5:1 F5:1 G5:2 R:1 D5:1 "
       "E5:1 A5:1 C6:1 B5:1 A5:1 F5:1 C5:1 F5:1 E5:1 G5:1 C6:2 B5:1 A5:1 G5:1 D5:1",
       bpm, 0,
       {.wave = Wave::kSquare,
        .volume = 0.09,
        .attack = 0.01,
        .release = 0.05,
        .decay = 0.6,
        .vibratoRate = 5,
        .vibratoDepth = 0.004});
  // Chords and roots are read with the same bar number, so both need 12 entries that agree.
  const std::string chords[] = {"C4+E4+G4", "B3+D4+G4", "A3+C4+E4", "A3+C4+F4",
                                "C4+E4+G4", "B3+D4+G4", "A3+C4+F4", "B3+D4+G4",
                                "A3+C4+E4", "A3+C4+F4", "C4+E4+G4", "B3+D4+G4"};
  const std::string roots[] = {"C3", "G2", "A2", "F2", "C3", "G2",
                               "F2", "G2", "A2", "F2", "C3", "G2"};
  std::string pads, bass, beat;
  for (int bar = 0; bar < 12; ++bar) {
    pads += chords[bar] + ":4 ";
    for (int i = 0; i < 8; ++i) bass += roots[bar] + ":0.5 ";
    beat += "khshkhsh";
  }
  // Legato 1.02 lets each chord run about 0.04 s into the next, and the last one wraps onto the
  // first.
  play(track, pads, bpm, 0,
       {.wave = Wave::kTriangle, .volume = 0.07, .attack = 0.2, .release = 0.3}, 1.02);
  play(track, bass, bpm, 0,
       {.wave = Wave::kTriangle, .volume = 0.3, .attack = 0.005, .release = 0.03, .decay = 0.25});
  drums(track, beat, bpm, 0, 0.25);
}

void battleMusic(Track& track) {
  // 32 beats are 8 bars of 4. The 15 s round down to 574 frames, 14.994 s, so the tempo is about
  // 128.05 bpm.
  const double bpm = 32 * 60 / track.seconds();
  // Roots and arpeggios form a four-bar cycle that is played twice, under a melody that spans all
  // 8 bars.
  const std::string roots[] = {"A2", "A2", "F2", "E2"};
  const std::string arps[4][4] = {{"A4", "C5", "E5", "C5"},
                                  {"A4", "C5", "E5", "C5"},
                                  {"F4", "A4", "C5", "A4"},
                                  {"E4", "G#4", "B4", "G#4"}};
  std::string bass, arp, beat;
  for (int bar = 0; bar < 8; ++bar) {
    // Sixteen quarter-beat notes fill a bar, so the four-note arpeggio below runs four times in
    // each.
    for (int i = 0; i < 16; ++i) bass += roots[bar % 4] + ":0.25 ";
    for (int i = 0; i < 16; ++i) arp += arps[bar % 4][i % 4] + ":0.25 ";
    beat += bar % 4 == 3 ? "kkskkssk" : "khskkhsh";
  }
  play(track, bass, bpm, 0,
       {.wave = Wave::kSaw, .volume = 0.16, .attack = 0.003, .release = 0.02, .decay = 0.12});
  play(track, arp, bpm, 0,
       {.wave = Wave::kSquare, .volume = 0.05, .attack = 0.003, .release = 0.02, .decay = 0.1});
  play(track,
       "E5:1.5 F5:0.5 E5:1 D5:1 C5:1.5 D5:0.5 E5:2 F5:1.5 E5:0.5 D5:1 C5:1 B4:2 G#4:2 "
       "A5:1.5 G5:0.5 E5:1 C5:1 D5:1.5 E5:0.5 C5:2 D5:1 C5:1 A4:1 F4:1 E4:2 G#4:2",
       bpm, 0,
       {.wave = Wave::kSaw,
        .volume = 0.07,
        .attack = 0.02,
        .release = 0.05,
        .vibratoRate = 6,
        .vibratoDepth = 0.006});
  drums(track, beat, bpm, 0, 0.3);
}

// Engine hum: every partial and the throb fit whole cycles into the loop, and the road noise
// overlaps itself by its fades, so the loop is seamless.
void drivingLoop(Track& track) {
  // The 3 s become 115 frames, 3.0041 s, in which 46 Hz would make 138.2 cycles. Rounding to 138
  // gives about 45.94 Hz; a leftover part of a cycle would click at each repeat.
  double length = track.seconds(), hum = std::round(46 * length) / length;
  for (int h = 1; h <= 6; ++h) {
    // Attack and release are 0 because the default fades would dip to silence at the seam. The
    // throb is rounded to 30 cycles in the same way.
    track.add({.wave = h == 1 ? Wave::kSaw : Wave::kSine,
               .length = length,
               .from = hum * h,
               .volume = 0.22 / h,
               .attack = 0,
               .release = 0,
               .tremoloRate = std::round(10 * length) / length});
    // A quieter twin with one more cycle per loop, such as 139 against 138, drifts against its
    // partial and is back in step when the loop repeats.
    track.add({.length = length,
               .from = hum * h + 1 / length,
               .volume = 0.05 / h,
               .attack = 0,
               .release = 0});
  }
  // The extra 0.3 s wraps onto the start and fades out while the beginning fades in. At 0.1 s
  // their gains are 2/3 and 1/3, and the sum stays 1 throughout.
  track.add({.wave = Wave::kNoise,
             .length = length + 0.3,
             .from = 500,
             .volume = 0.35,
             .attack = 0.3,
             .release = 0.3});
}

// At 850 bpm a beat is about 0.07 s, so two one-beat notes take 0.14 s and fit the 0.16 s rows.
void menuNotes(Track& t, const char* line) {
  play(t, line, 850, 0, {.wave = Wave::kTriangle, .volume = 0.4, .attack = 0.003, .release = 0.02});
}

// Voices are added in recipe order: a noise voice's seed is its place in the track.
struct Sound {
  // Also the file name without its extension. It points to a string literal, so copies of the row
  // stay valid.
  const char* name;
  double seconds;
  // A plain function pointer, so a recipe is a named function or a lambda without captures.
  void (*compose)(Track&);
  bool music = false;  // a seamless loop, encoded at the music rate
  float peak = 0.89f;  // of full scale
};

// Table order is job order: main queues these jobs first and the workers take them by index, so
// the long loops at the top start first.
constexpr Sound kSounds[] = {
    {"bgmusic", 24, backgroundMusic, true, 0.85f},
    {"battleMusic", 15, battleMusic, true, 0.85f},
    {"driving", 3, drivingLoop, true, 0.7f},
    {"arrival", 3,
     [](Track& t) {
       Voice lead{.wave = Wave::kSquare, .volume = 0.16, .release = 0.04, .decay = 0.5};
       double end = play(t, "C5:0.5 E5:0.5 G5:0.5 C6:1 G5:0.5 A5:0.5 B5:0.5 C6:2.5", 150, 0, lead);
       play(t, "C4+E4+G4:2 F4+A4+C5:1.5 G4+B4+D5:1 C4+E4+G4+C5:2.5", 150, 0,
            {.wave = Wave::kTriangle, .volume = 0.1, .attack = 0.02, .release = 0.2}, 1);
       // The lead lasts 6.5 beats of 0.4 s, so `end` is 2.6 s. Its last note is 2.5 beats, or 1 s,
       // long, and the bell therefore strikes with it at 1.6 s.
       bell(t, end - 1, 1046.5, 0.15, 0.5);
     }},
    {"victory", 3.2,
     [](Track& t) {
       Voice brass{
           .wave = Wave::kSaw, .volume = 0.14, .attack = 0.01, .release = 0.05, .decay = 0.8};
       // The three pickup notes add up to one beat, so C5 lands on the first chord, which waits
       // out R:1 below.
       play(t, "G4:0.33 G4:0.33 G4:0.34 C5:1.5 G4:0.5 C5:0.5 E5:0.5 G5:2.3", 140, 0, brass);
       play(t, "R:1 C4+E4+G4:1.5 E4+G4+C5:1.5 C4+G4+C5+E5:2.3", 140, 0,
            {.wave = Wave::kSquare, .volume = 0.06, .attack = 0.02, .release = 0.2}, 1);
       // One beat at 140 bpm is about 0.43 s, so the drums enter with that chord.
       drums(t, "k.k.s...k.s", 140, 0.43, 0.35);
     }},
    {"defeat", 3.2,
     [](Track& t) {
       Voice lead{.wave = Wave::kTriangle,
                  .volume = 0.3,
                  .attack = 0.02,
                  .release = 0.1,
                  .vibratoRate = 5,
                  .vibratoDepth = 0.01};
       play(t, "G4:1 F#4:1 F4:1 E4:2.6", 115, 0, lead);
       // Bare fifths sinking by semitones; the lead doubles each upper note an octave higher, so
       // both lines must change together.
       play(t, "C3+G3:1 B2+F#3:1 Bb2+F3:1 A2+E3:2.6", 115, 0,
            {.wave = Wave::kSaw, .volume = 0.08, .attack = 0.05, .release = 0.3}, 1);
     }},
    {"aar", 0.9,
     [](Track& t) {
       t.add({.wave = Wave::kSaw,
              .length = 0.85,
              .from = 190,
              .to = 100,
              .volume = 0.5,
              .attack = 0.03,
              .release = 0.15,
              .tremoloRate = 28});
       t.add({.wave = Wave::kNoise,
              .length = 0.8,
              .from = 1500,
              .volume = 0.25,
              .attack = 0.02,
              .release = 0.2});
     }},
    {"boost", 0.75,
     [](Track& t) {
       t.add({.wave = Wave::kSquare, .length = 0.45, .from = 220, .to = 880, .volume = 0.2});
       // Enters 0.03 s before the sweep ends, so there is no gap between them.
       bell(t, 0.42, 1318.5, 0.25, 0.12);
     }},
    {"boostDown", 0.55,
     [](Track& t) {
       t.add({.wave = Wave::kSquare,
              .length = 0.5,
              .from = 660,
              .to = 150,
              .volume = 0.22,
              .release = 0.1});
     }},
    {"bubble", 0.15,
     [](Track& t) {
       t.add({.length = 0.08, .from = 380, .to = 1100, .volume = 0.5});
       t.add({.start = 0.06, .length = 0.07, .from = 600, .to = 1500, .volume = 0.35});
     }},
    {"buy", 0.4,
     [](Track& t) {
       t.add({.wave = Wave::kSquare, .length = 0.08, .from = 987.8, .volume = 0.2});
       t.add({.wave = Wave::kSquare,
              .start = 0.08,
              .length = 0.3,
              .from = 1318.5,
              .volume = 0.2,
              .decay = 0.1});
     }},
    {"chime", 1.2,
     [](Track& t) {
       bell(t, 0, 880, 0.3, 0.35);
       bell(t, 0.18, 1318.5, 0.25, 0.3);
     }},
    {"engineCharge", 0.4,
     [](Track& t) {
       t.add({.wave = Wave::kSaw,
              .length = 0.38,
              .from = 110,
              .to = 240,
              .volume = 0.3,
              .tremoloRate = 30});
       // Same length and same glide ratio as the saw, which keeps it an octave above all the way:
       // 220 over 110, then 480 over 240.
       t.add({.wave = Wave::kSquare, .length = 0.38, .from = 220, .to = 480, .volume = 0.08});
     }},
    {"explosionSmall", 0.9,
     [](Track& t) {
       // The falling cutoff darkens the noise, passing about 671 Hz halfway, at 0.425 s.
       t.add({.wave = Wave::kNoise,
              .length = 0.85,
              .from = 3000,
              .to = 150,
              .volume = 0.7,
              .attack = 0.002,
              .decay = 0.25});
       t.add({.length = 0.5, .from = 90, .to = 30, .volume = 0.6, .attack = 0.002, .decay = 0.2});
     }},
    {"gun", 0.2,
     [](Track& t) {
       t.add({.wave = Wave::kNoise,
              .length = 0.18,
              .from = 8000,
              .to = 900,
              .volume = 0.6,
              .attack = 0.001,
              .decay = 0.04});
       t.add({.wave = Wave::kSquare,
              .length = 0.07,
              .from = 300,
              .to = 80,
              .volume = 0.25,
              .attack = 0.001,
              .decay = 0.025});
     }},
    {"hit", 0.25,
     [](Track& t) {
       t.add({.wave = Wave::kNoise,
              .length = 0.1,
              .from = 4000,
              .volume = 0.4,
              .attack = 0.001,
              .decay = 0.03});
       t.add({.wave = Wave::kSquare,
              .length = 0.22,
              .from = 523,
              .to = 470,
              .volume = 0.15,
              .attack = 0.001,
              .decay = 0.06});
       t.add({.wave = Wave::kTriangle,
              .length = 0.2,
              .from = 260,
              .to = 170,
              .volume = 0.35,
              .attack = 0.001,
              .decay = 0.06});
     }},
    {"item", 0.45,
     [](Track& t) {
       // Three beats at 430 bpm take about 0.42 s, just inside the 0.45 s track.
       play(t, "E6:0.5 G6:0.5 C7:2", 430, 0,
            {.wave = Wave::kSquare, .volume = 0.15, .decay = 0.12});
     }},
    {"menuClose", 0.16, [](Track& t) { menuNotes(t, "A5:1 E5:1"); }},
    {"menuOpen", 0.16, [](Track& t) { menuNotes(t, "E5:1 A5:1"); }},
    {"move", 0.12,
     [](Track& t) {
       t.add({.wave = Wave::kNoise,
              .length = 0.08,
              .from = 900,
              .volume = 0.6,
              .attack = 0.002,
              .decay = 0.02});
       t.add(
           {.length = 0.06, .from = 130, .to = 70, .volume = 0.4, .attack = 0.002, .decay = 0.02});
     }},
    {"notification", 0.9,
     [](Track& t) {
       bell(t, 0, 783.99, 0.3, 0.2);
       bell(t, 0.22, 659.26, 0.3, 0.25);
     }},
    {"reset", 0.45,
     [](Track& t) {
       play(t, "G4:1 E4:1 C4:1.4", 500, 0,
            {.wave = Wave::kSquare, .volume = 0.2, .attack = 0.003, .release = 0.03});
     }},
    {"select", 0.15,
     [](Track& t) {
       t.add({.wave = Wave::kSquare, .length = 0.06, .from = 660, .to = 1320, .volume = 0.18});
       // Takes over at the moment and pitch at which the sweep ends.
       t.add({.start = 0.06, .length = 0.08, .from = 1320, .volume = 0.3, .decay = 0.03});
     }},
    {"sell", 0.6,
     [](Track& t) {
       t.add({.wave = Wave::kNoise,
              .length = 0.06,
              .from = 5000,
              .volume = 0.5,
              .attack = 0.001,
              .decay = 0.02});
       bell(t, 0.06, 1568, 0.25, 0.15);
       bell(t, 0.06, 2093, 0.2, 0.15);
     }},
    {"shipHit", 0.6,
     [](Track& t) {
       t.add({.length = 0.55, .from = 75, .to = 32, .volume = 0.7, .attack = 0.002, .decay = 0.15});
       t.add({.wave = Wave::kNoise,
              .length = 0.5,
              .from = 2500,
              .to = 250,
              .volume = 0.5,
              .attack = 0.002,
              .decay = 0.12});
       t.add({.wave = Wave::kSquare,
              .length = 0.1,
              .from = 110,
              .to = 70,
              .volume = 0.2,
              .decay = 0.04});
     }},
    {"shortcut", 0.9,
     [](Track& t) {
       play(t, "C6:1 E6:1 G6:1 C7:1 E7:3", 1000, 0,
            {.wave = Wave::kSine, .volume = 0.25, .attack = 0.003, .decay = 0.15});
       // Sounds on until 0.85 s, well after the seven beats above have ended at 0.42 s.
       t.add({.wave = Wave::kTriangle,
              .length = 0.85,
              .from = 1000,
              .to = 3000,
              .volume = 0.06,
              .attack = 0.1,
              .release = 0.3,
              .vibratoRate = 12,
              .vibratoDepth = 0.02});
     }},
    {"switch", 0.12,
     [](Track& t) {
       t.add({.wave = Wave::kSquare,
              .length = 0.025,
              .from = 1800,
              .volume = 0.2,
              .attack = 0.001,
              .release = 0.005,
              .decay = 0.01});
       t.add({.wave = Wave::kNoise,
              .length = 0.02,
              .from = 6000,
              .volume = 0.3,
              .attack = 0.001,
              .release = 0.005});
     }},
    {"uniform", 0.45,
     [](Track& t) {
       t.add({.wave = Wave::kNoise,
              .length = 0.3,
              .from = 700,
              .to = 6000,
              .volume = 0.4,
              .attack = 0.12,
              .release = 0.15});
       bell(t, 0.2, 1046.5, 0.15, 0.08);
     }},
    {"uniformSwitch", 0.12,
     [](Track& t) {
       t.add({.wave = Wave::kTriangle,
              .length = 0.05,
              .from = 1200,
              .to = 900,
              .volume = 0.4,
              .attack = 0.001,
              .release = 0.01});
     }},
    {"zap", 0.25,
     [](Track& t) {
       // The deep vibrato swings the pitch by 35% each way, 585 to 1215 Hz around 900, 55 times a
       // second.
       t.add({.wave = Wave::kSaw,
              .length = 0.22,
              .from = 900,
              .to = 500,
              .volume = 0.25,
              .vibratoRate = 55,
              .vibratoDepth = 0.35});
       t.add({.wave = Wave::kNoise, .length = 0.12, .from = 6000, .volume = 0.2, .decay = 0.04});
     }},
};

// Encodes mono samples, with 1 as full scale, into a complete file in memory. The order is fixed:
// settings, lame_init_params, encode, flush, tag, close. It throws if the settings are refused or
// encoding fails, having closed the encoder first.
std::vector<unsigned char> encodeMp3(const std::vector<float>& pcm, int kbps) {
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, kRate);
  lame_set_out_samplerate(lame, kRate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, kbps);
  lame_set_quality(lame, 2);
  lame_set_bWriteVbrTag(lame, 1);
  // Without ID3 data the Info frame sits at byte 0, where the copy at the end expects it.
  lame_set_write_id3tag_automatic(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("mp3 encoder rejected its settings");
  }
  // Ample room: 24 s at 64 kbit/s come to about 192 kB, while this reserves over 1.3 MB.
  std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 2 * 1152);
  int size =
      lame_encode_buffer_ieee_float(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                    out.data(), static_cast<int>(out.size()));
  if (size >= 0) {
    // Writes out what the encoder still holds; without it the end of the sound would be missing. A
    // negative result replaces the size, so the check below covers both calls.
    int tail = lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    size = tail < 0 ? tail : size + tail;
  }
  // The first frame was reserved for the Info tag; only now are its counts known.
  std::vector<unsigned char> tag(2880);
  // Has to run after the flush and before lame_close frees the encoder's state.
  size_t tagSize = size < 0 ? 0 : lame_get_lametag_frame(lame, tag.data(), tag.size());
  lame_close(lame);
  if (size < 0 || tagSize == 0 || tagSize > static_cast<size_t>(size)) {
    throw std::runtime_error("mp3 encoding failed");
  }
  out.resize(static_cast<size_t>(size));
  std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagSize), out.begin());
  return out;
}

}  // namespace

// Only builds the jobs; nothing is rendered until they run. Each copies `dir` and its row, so it
// does not depend on the caller's string staying alive. The audio folder must exist by then, which
// main sees to first.
std::vector<Job> soundJobs(const std::string& dir) {
  std::vector<Job> jobs;
  for (const Sound& sound : kSounds) {
    jobs.push_back([dir, sound] {
      Track track(sound.seconds, sound.music);
      sound.compose(track);
      // The lowest rates that decode to the band levels of 128 kbit/s: 64 holds music's steady
      // tones; effects' sharp onsets smear below 80.
      std::vector<unsigned char> mp3 = encodeMp3(track.mix(sound.peak), sound.music ? 64 : 80);
      std::string path = dir + "/audio/" + sound.name + ".mp3";
      FILE* file = std::fopen(path.c_str(), "wb");
      bool written = file && std::fwrite(mp3.data(), 1, mp3.size(), file) == mp3.size();
      // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
      // write. The exception below ends up in main, which prints the path and counts the failure.
      if (file && std::fclose(file) != 0) written = false;
      if (!written) throw std::runtime_error(path + ": write failed");
    });
  }
  return jobs;
}
