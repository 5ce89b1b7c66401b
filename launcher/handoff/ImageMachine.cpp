#include "launcher/handoff/ImageMachine.h"

namespace {

constexpr std::size_t headerOffsetField = 0x3C;
constexpr unsigned char peSignature[] = {'P', 'E', 0, 0};

std::uint32_t littleEndian(const unsigned char* bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t index = count; index > 0; --index) {
        value = (value << 8) | bytes[index - 1];
    }
    return value;
}

} // namespace

std::uint16_t imageMachine(const unsigned char* data, std::size_t size) {
    if (size < headerOffsetField + 4 || data[0] != 'M' || data[1] != 'Z') {
        return 0;
    }
    const std::size_t header = littleEndian(data + headerOffsetField, 4);
    // The signature and the two bytes of the machine field must lie within the bytes given.
    if (header > size || size - header < sizeof peSignature + 2) {
        return 0;
    }
    for (std::size_t index = 0; index < sizeof peSignature; ++index) {
        if (data[header + index] != peSignature[index]) {
            return 0;
        }
    }
    return static_cast<std::uint16_t>(littleEndian(data + header + sizeof peSignature, 2));
}

const char* machineName(std::uint16_t machine) {
    switch (machine) {
    case machineX86:
        return "32-bit Windows (x86)";
    case machineX86_64:
        return "64-bit Windows (x86-64)";
    case machineArm64:
        return "64-bit Windows on ARM (ARM64)";
    default:
        return nullptr;
    }
}
