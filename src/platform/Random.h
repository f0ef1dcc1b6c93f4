#pragma once
#include <cstdint>
#include <random>

namespace mz {

// A seedable source of uniform integers that gives the same numbers with every standard library
// (the distributions of <random> differ between implementations; the engine below does not).
class Random {
  public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}
    void seed(std::uint32_t s) { engine_.seed(s); }
    // A uniform integer in [0, n); 0 when n <= 1.
    std::int32_t below(std::int32_t n);

  private:
    std::mt19937 engine_;
};

}  // namespace mz
