/*
 * Checks that the header reader gives an image's machine number, or 0 as soon as something the
 * headers promise is missing, and that the number turns into readable text. imageHeader builds a
 * small whole image; the refused rows spoil or cut such an image or hold next to nothing.
 * imageMachine takes the bytes at hand, their count and the size of the whole file: the first test
 * passes one size for both, the second varies only the file size.
 */
#include "launcher/handoff/ImageMachine.h"

#include "tests/support/ImageHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Of a file that holds exactly these bytes.
std::uint16_t machineOf(const std::string& bytes) {
    return imageMachine(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                        bytes.size());
}

// Works on a copy, so the headers that several rows share stay whole. The count is the field's
// width in bytes: a 16-bit field needs 2, as 4 would also overwrite what follows it.
std::string patched(std::string bytes, std::size_t at, std::uint32_t value, std::size_t count) {
    image_header::putLittleEndian(bytes, at, value, count);
    return bytes;
}

} // namespace

// A machine is read only from headers whole enough to be an image of it.
TEST(ImageMachine, ReadsTheMachineOnlyFromWholeHeaders) {
    using namespace image_header;
    const std::string x86 = imageHeader(machineX86, 0x80);
    const std::string x86_64 = imageHeader(machineX86_64, 0x80);
    std::string noStub = x86;
    noStub[1] = 'X';
    // The machine number is still readable when the bytes end here, yet that row expects 0,
    // because the rest of the headers is gone.
    const std::size_t machineEnd = 0x80 + fileHeader + 2;
    // Section headers take 40 bytes each, so a cut at table + 39 leaves the first one a byte
    // short, and a cut at table - 1 takes the last byte of the optional header.
    const std::size_t table = 0x80 + optionalHeader + optionalHeaderBytes(machineX86_64);
    struct Row {
        const char* name;
        std::string bytes;
        std::uint16_t machine;
    } rows[] = {
        {"x86", x86, machineX86},
        {"x86-64", x86_64, machineX86_64},
        {"ARM", imageHeader(machineArm), machineArm},
        {"ARM64", imageHeader(machineArm64), machineArm64},
        {"a machine not named", imageHeader(0x1234), 0},
        {"no bytes", "", 0},
        {"shorter than the stub", "MZ", 0},
        {"no MZ", noStub, 0},
        {"header offset beyond every byte", patched(x86, 0x3C, 0xFFFFFFFF, 4), 0},
        {"signature cut off", x86.substr(0, 0x82), 0},
        {"machine field cut off", x86.substr(0, machineEnd - 1), 0},
        {"cut just past the machine field", x86_64.substr(0, machineEnd), 0},
        {"cut within the optional header", x86_64.substr(0, table - 1), 0},
        {"cut within the section table", x86_64.substr(0, table + 39), 0},
        {"no optional header", patched(x86_64, 0x80 + fileHeader + 16, 0, 2), 0},
        {"optional header of the other width", patched(x86_64, 0x80 + optionalHeader, 0x10B, 2), 0},
        {"a section table past the bytes", patched(x86, 0x80 + fileHeader + 2, 200, 2), 0},
        {"no PE signature", imageHeader(machineX86, 0x80, std::string("PE\0\1", 4)), 0},
        {"an NE header", imageHeader(machineX86, 0x80, std::string("NE\0\0", 4)), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(machineOf(row.bytes), row.machine);
    }
}

// The headers fit in the first bytes, but a file cut behind them lacks its sections' data.
TEST(ImageMachine, NeedsEverySectionsDataInTheFile) {
    const std::string bytes = imageHeader(machineX86_64);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(imageMachine(data, bytes.size(), bytes.size()), machineX86_64);
    EXPECT_EQ(imageMachine(data, bytes.size(), bytes.size() + 4096), machineX86_64);
    // One missing byte is enough for 0, while extra bytes behind the image, as in the line above,
    // do no harm.
    EXPECT_EQ(imageMachine(data, bytes.size(), bytes.size() - 1), 0);
}

TEST(ImageMachine, NamesTheArchitecturesOfWindows) {
    EXPECT_STREQ(machineName(machineX86), "32-bit Windows (x86)");
    EXPECT_STREQ(machineName(machineX86_64), "64-bit Windows (x86-64)");
    EXPECT_STREQ(machineName(machineArm), "32-bit Windows on ARM (ARM32)");
    EXPECT_STREQ(machineName(machineArm64), "64-bit Windows on ARM (ARM64)");
    EXPECT_EQ(machineName(0x1234), nullptr);
    // 0 is what imageMachine gives for a refused file, so its result can be passed on as it is,
    // but the name must be checked for null before it is printed.
    EXPECT_EQ(machineName(0), nullptr);
}
