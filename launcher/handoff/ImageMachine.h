// The processor architecture a Windows image is built for, read from its headers alone, so that
// a platform library of the other architecture can be named as such. No Windows dependency.
#pragma once

#include <cstddef>
#include <cstdint>

// Machine values of the PE file header for the architectures the launcher names.
constexpr std::uint16_t machineX86 = 0x014C;
constexpr std::uint16_t machineX86_64 = 0x8664;
constexpr std::uint16_t machineArm64 = 0xAA64;

// The first bytes of an image that hold its headers, as linkers lay them out.
constexpr std::size_t imageHeaderBytes = 4096;

// The machine field of the PE file header in an image's first bytes, or 0 when they hold none:
// no "MZ" stub, a header offset beyond the bytes given, or no "PE\0\0" signature there.
std::uint16_t imageMachine(const unsigned char* data, std::size_t size);

// The architecture in plain words, such as "64-bit Windows (x86-64)", or null for a machine the
// launcher does not name.
const char* machineName(std::uint16_t machine);
