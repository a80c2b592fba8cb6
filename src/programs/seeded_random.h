#pragma once
// A small seeded random source (splitmix64) whose output is the same on every platform, so a
// generated book depends on its seed alone.

#include <cstdint>

namespace tq {

class TSeededRandom {
  public:
    explicit TSeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform in [0, bound); bound must be positive.
    std::uint32_t Below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
    }
    bool Chance(double probability) { return Unit() < probability; }

  private:
    std::uint64_t state_;
};

}  // namespace tq
