#pragma once
// What the field-strength computation returns for one station at one point. The level at the
// point is E - loss1 - loss2 (dBµV/m).

#include <string>

namespace nebw {

struct FieldResult {
    float E = 0;               // dBµV/m, free-space field of the station's e.r.p. toward the point
    float loss1 = 0;           // dB, first loss term of the model
    float loss2 = 0;           // dB, second loss term of the model
    float delay = 0;           // µs, distance / 300 plus the station's own delay
    float reverseAzimuth = 0;  // degrees 0..359: the direction of the station seen from the point
    std::string model;         // the model name in use, only when a model choice was passed
};

}  // namespace nebw
