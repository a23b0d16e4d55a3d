#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fennick {

// One of the noise and distortion calculator's eight device slots. Levels are in dBmV, ratios
// in dB; the cascade fields hold the negated cascade ratios. Fields stand in file order.
struct SNDDevice {
    // Characters, each one byte in the file's code page however many it takes in UTF-8.
    static constexpr std::size_t MaxModelName = 25;
    // The characters of a model text (UTF-8).
    static std::size_t ModelNameLength(std::string_view text);

    std::string ModelName;
    // The bytes a distortions file held for ModelName: saved back unchanged while the name is
    // still the one read from them, so an opened file's texts are never rewritten.
    std::string StoredModelName;
    double OutputSpec = 0;
    double OutputActual = 0;
    double InputSpec = 0;
    double InputActual = 0;
    double Gain = 0;
    double NoiseFigure = 0;
    double CNSpec = 0;
    double CNActual = 0;
    double XModSpec = 0;
    double XModActual = 0;
    double CTBSpec = 0;
    double CTBActual = 0;
    double CSOSpec = 0;
    double CSOActual = 0;
    double CasCNSpec = 0;
    double CasCNActual = 0;
    double CasXModSpec = 0;
    double CasXModActual = 0;
    double CasCTBSpec = 0;
    double CasCTBActual = 0;
    double CasCSOSpec = 0;
    double CasCSOActual = 0;
    std::int32_t CascadeCount = 0;

    // The 22 numeric fields in file order, for the readers and writers that walk them.
    static constexpr std::array<double SNDDevice::*, 22> NumericFields{
        &SNDDevice::OutputSpec,  &SNDDevice::OutputActual, &SNDDevice::InputSpec,
        &SNDDevice::InputActual, &SNDDevice::Gain,         &SNDDevice::NoiseFigure,
        &SNDDevice::CNSpec,      &SNDDevice::CNActual,     &SNDDevice::XModSpec,
        &SNDDevice::XModActual,  &SNDDevice::CTBSpec,      &SNDDevice::CTBActual,
        &SNDDevice::CSOSpec,     &SNDDevice::CSOActual,    &SNDDevice::CasCNSpec,
        &SNDDevice::CasCNActual, &SNDDevice::CasXModSpec,  &SNDDevice::CasXModActual,
        &SNDDevice::CasCTBSpec,  &SNDDevice::CasCTBActual, &SNDDevice::CasCSOSpec,
        &SNDDevice::CasCSOActual};
};

}  // namespace fennick
