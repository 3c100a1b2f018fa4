// The handle the check lets pass, and state it does not.
#include "engine/engine.hpp"

namespace game {
namespace {
struct Context {
  int engine = 0;
};
Context context;
int frames = 0;
constexpr int kLimit = 3;
const char* const kName = "x";
const char* label = "y";
struct Tally {
  int n;
} tally;
}  // namespace

std::function<void()> reaction = [] { static int inLambda = 0; };
int count(int a, int b);
void tick() {
  static int calls = 0;
  static constexpr int kFixed = 2;
  ++calls;
}
class Keeper {
  static int kept;
  static Keeper make();
  static constexpr int kSize = 4;
  int own = 0;
};
}  // namespace game
