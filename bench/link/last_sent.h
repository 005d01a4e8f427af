#pragma once
// What the source was last told. Every point after the first sends only what differs from it;
// it lives as long as the session and nothing resets it.
#include <cstdint>

namespace bench {

struct TLastSent {
    // Values no point can have, so the first set-up sends everything.
    double LastI = -1.0;
    double LastPctI = 0;
    double LastKM = -2.0;
    int32_t LastLC = -2;
    double LastU = -1.0;
    int32_t LastPctU = 0;
    double LastFreq = -1.0;
    uint8_t LastPhase = 0;
    int32_t LastTimeChoice = 0;
    int32_t LastTimeS = 0;
    double LastConst = 0;
    bool LastFictive = false;
    int32_t LastKalib = 0;
    double LastEnergy = 0;
};

} // namespace bench
