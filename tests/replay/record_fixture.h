#pragma once
// A record file written by hand from the format, shared by the codec and the tool tests.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace slipangle_test {

using Bytes = std::vector<std::uint8_t>;

// Written by hand from the format: score 1234, empty name, stored side -1, car 7, wheel 3,
// paint 5, then two frames.
inline const Bytes kTwoFrames = {
    0xD2, 0x04, 0x00, 0x00,  // score
    0x00,                    // name: length 0
    0xFF, 0xFF, 0xFF, 0xFF,  // side as stored
    0x07, 0x00, 0x00, 0x00,  // car
    0x03, 0x00, 0x00, 0x00,  // wheel (before paint)
    0x05, 0x00, 0x00, 0x00,  // paint
    // frame 0: no smoke, no brake light, dt 0, at the origin, no rotation
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // frame 1: smoke, brake light, dt 25 (0.1 s), at (1, 2.5, -3), 10 degrees pitch and 90 yaw
    0x01, 0x01, 0x19,        //
    0x00, 0x00, 0x80, 0x3F,  // 1.0
    0x00, 0x00, 0x20, 0x40,  // 2.5
    0x00, 0x00, 0x40, 0xC0,  // -3.0
    0x07, 0x3F, 0x00,        // trunc(10 x 0.7083333), trunc(90 x 0.7083333), 0
};
inline constexpr std::size_t kHeaderBytes = 21;

}  // namespace slipangle_test
