/*
 * Gathers raised kinds as bits and hands them, once per Deliver, to the one follower, emptying the
 * set first so kinds raised while following wait; Raised returns each kind's running count, and 0
 * for a value of several bits.
 */
#include "app/document/result_change.h"

#include <array>
#include <utility>

namespace resultchange {
namespace {
unsigned g_pending = 0;
bool g_delivering = false;
std::array<std::uint64_t, kKindCount> g_raised{};
std::function<void(unsigned)>& Follower() {
  static std::function<void(unsigned)> follower;
  return follower;
}
}  // namespace

void Raise(unsigned kinds) {
  g_pending |= kinds;
  for (int k = 0; k < kKindCount; ++k)
    if ((kinds & (1u << k)) != 0) ++g_raised[static_cast<std::size_t>(k)];
}

std::uint64_t Raised(Kind kind) {
  for (int k = 0; k < kKindCount; ++k)
    if (kind == (1u << k)) return g_raised[static_cast<std::size_t>(k)];
  return 0;
}

void SetFollower(std::function<void(unsigned)> follower) { Follower() = std::move(follower); }

void Deliver() {
  // Nested or follower-less calls return at once and leave the kinds pending.
  if (g_delivering || g_pending == 0 || !Follower()) return;
  struct Delivering {
    Delivering() { g_delivering = true; }
    ~Delivering() { g_delivering = false; }
  } delivering;
  // Kinds raised while following wait for the next hand-over.
  const unsigned kinds = std::exchange(g_pending, 0u);
  Follower()(kinds);
}

}  // namespace resultchange
