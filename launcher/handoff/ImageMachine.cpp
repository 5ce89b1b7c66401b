/*
 * Finds the machine an executable image is built for, and gives it only when the headers agree and
 * the sections fit in the file. The checks run from the front of the image towards its section
 * table, each proving that the bytes read next are there. Headers must lie in the data given,
 * while section data is only measured against the file's size, so the start of a file can be
 * enough.
 */
#include "launcher/handoff/ImageMachine.h"

namespace {

constexpr std::size_t headerOffsetField = 0x3C;
constexpr unsigned char peSignature[] = {'P', 'E', 0, 0};
// The file header after the signature: machine, section count, ..., optional header's size.
constexpr std::size_t fileHeaderBytes = 20;
constexpr std::size_t sectionCountField = 2;
constexpr std::size_t optionalHeaderSizeField = 16;
constexpr std::size_t sectionHeaderBytes = 40;
constexpr std::size_t rawDataSizeField = 16;
constexpr std::size_t rawDataPointerField = 20;
constexpr std::uint16_t optionalMagic32 = 0x10B;
constexpr std::uint16_t optionalMagic64 = 0x20B;

// Built from the last byte down, so that the first ends up lowest: bytes 64 86 give 0x86, then
// 0x8664. The result has room for four bytes.
std::uint32_t littleEndian(const unsigned char* bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t index = count; index > 0; --index) {
        value = (value << 8) | bytes[index - 1];
    }
    return value;
}

// The optional header's magic that an image of the machine carries, 0 for a machine not named.
std::uint16_t optionalMagicOf(std::uint16_t machine) {
    switch (machine) {
    case machineX86:
    case machineArm:
        return optionalMagic32;
    case machineX86_64:
    case machineArm64:
        return optionalMagic64;
    default:
        return 0;
    }
}

// Whether count bytes from offset lie within size bytes.
bool within(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
    // Subtracts rather than adds, so that a huge offset or count cannot wrap around; the first
    // test keeps the difference from going below zero.
    return offset <= size && size - offset >= count;
}

// Whether every section's data of the section table at table lies within the file.
bool sectionsWithin(const unsigned char* table, std::size_t sections, std::uint64_t fileSize) {
    for (std::size_t index = 0; index < sections; ++index) {
        const unsigned char* section = table + index * sectionHeaderBytes;
        if (!within(littleEndian(section + rawDataPointerField, 4),
                    littleEndian(section + rawDataSizeField, 4), fileSize)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::uint16_t imageMachine(const unsigned char* data, std::size_t size, std::uint64_t fileSize) {
    if (size < headerOffsetField + 4 || data[0] != 'M' || data[1] != 'Z') {
        return 0;
    }
    const std::size_t header = littleEndian(data + headerOffsetField, 4);
    // Covers the signature and the whole file header, 24 bytes, so the reads at fixed offsets
    // below need no further test.
    if (!within(header, sizeof peSignature + fileHeaderBytes, size)) {
        return 0;
    }
    for (std::size_t index = 0; index < sizeof peSignature; ++index) {
        if (data[header + index] != peSignature[index]) {
            return 0;
        }
    }
    const unsigned char* fileHeader = data + header + sizeof peSignature;
    const auto machine = static_cast<std::uint16_t>(littleEndian(fileHeader, 2));
    const std::size_t optional = header + sizeof peSignature + fileHeaderBytes;
    const std::size_t optionalSize = littleEndian(fileHeader + optionalHeaderSizeField, 2);
    const std::size_t sections = littleEndian(fileHeader + sectionCountField, 2);
    const std::size_t table = optional + optionalSize;
    // The order matters: at least two bytes of optional header, followed by a table that lies
    // within the data, prove that the magic can be read, and the table is walked only once it is
    // known to fit.
    if (optionalSize < 2 || !within(table, sections * sectionHeaderBytes, size) ||
        littleEndian(data + optional, 2) != optionalMagicOf(machine) ||
        !sectionsWithin(data + table, sections, fileSize)) {
        return 0;
    }
    return machine;
}

const char* machineName(std::uint16_t machine) {
    switch (machine) {
    case machineX86:
        return "32-bit Windows (x86)";
    case machineX86_64:
        return "64-bit Windows (x86-64)";
    case machineArm:
        return "32-bit Windows on ARM (ARM32)";
    case machineArm64:
        return "64-bit Windows on ARM (ARM64)";
    default:
        // A caller has to test for null before printing the name.
        return nullptr;
    }
}
