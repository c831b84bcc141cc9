#pragma once

// How many repetitions a storm or a race probe makes. Under the sanitizers every call costs
// ten to fifty times as much, so a storm sized for the plain build measures the machine, not
// the code; a tenth keeps each storm well past the limits it tests.
namespace TestScale {

#ifdef DIALUP_SANITIZED
constexpr int kDivisor = 10;
#else
constexpr int kDivisor = 1;
#endif

// full repetitions in the plain build, a tenth (at least one) under the sanitizers.
constexpr int storm(int full)
{
    return full / kDivisor > 0 ? full / kDivisor : 1;
}

} // namespace TestScale
