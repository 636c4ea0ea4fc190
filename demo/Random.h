#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace demo {

// Deterministic random numbers: std::mt19937's sequence is fixed by the
// standard, the standard distributions are not, so the draws are made here
// with integer arithmetic only. The same seed gives the same day everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }

    // Uniform in [lo, hi] (inclusive), without modulo bias.
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        if (span > 0xffffffffull)
            return lo + static_cast<std::int64_t>(wide() % span);
        const std::uint32_t range = static_cast<std::uint32_t>(span);
        const std::uint32_t limit = 0xffffffffu - (0xffffffffu % range + 1) % range;
        std::uint32_t value;
        do
            value = next();
        while (value > limit);
        return lo + static_cast<std::int64_t>(value % range);
    }

    // True with probability permille/1000.
    bool chance(int permille) { return between(0, 999) < permille; }

    // Uniform in [0, 1) on a 2^-32 grid.
    double unit() { return next() / 4294967296.0; }

    // Approximately normal (sum of twelve uniforms), mean and deviation given.
    double normal(double mean, double deviation)
    {
        double sum = 0.0;
        for (int i = 0; i < 12; ++i)
            sum += unit();
        return mean + (sum - 6.0) * deviation;
    }

    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(items.size()) - 1))];
    }

    std::string digits(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + between(0, 9));
        return text;
    }

private:
    std::uint64_t wide() { return (static_cast<std::uint64_t>(next()) << 32) | next(); }

    std::mt19937 engine_;
};

}  // namespace demo
