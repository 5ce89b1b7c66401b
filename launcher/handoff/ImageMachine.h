// The processor architecture a Windows image is built for, read from its headers and its size,
// so that a platform library of another architecture can be named as such. No Windows
// dependency.
#pragma once

#include <cstddef>
#include <cstdint>

// Machine values of the PE file header for the architectures the launcher names.
constexpr std::uint16_t machineX86 = 0x014C;
constexpr std::uint16_t machineX86_64 = 0x8664;
constexpr std::uint16_t machineArm = 0x01C4;
constexpr std::uint16_t machineArm64 = 0xAA64;

// The first bytes of an image that hold its headers, as linkers lay them out.
constexpr std::size_t imageHeaderBytes = 4096;

// The machine field of the PE file header in an image's first bytes, size of them, of a file of
// fileSize bytes; 0 unless they hold the headers of an image of a machine the launcher names,
// whole: the "MZ" stub, the "PE\0\0" signature at its header offset, the file header, an
// optional header of that machine's width and the section table, with every section's data
// within the file. A file cut short or damaged is no image of any architecture.
std::uint16_t imageMachine(const unsigned char* data, std::size_t size, std::uint64_t fileSize);

// The architecture in plain words, such as "64-bit Windows (x86-64)", or null for a machine the
// launcher does not name.
const char* machineName(std::uint16_t machine);
