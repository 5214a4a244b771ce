#include "core/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// The CRC-32 bit by bit, as the polynomial defines it.
std::uint32_t BitByBit(std::string_view bytes) {
    std::uint32_t reg = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        reg ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    return ~reg;
}

// The check values of the standard, then runs of every length up to a few blocks at every start
// within a word (the fast code works by words and blocks), each also taken in two parts.
TEST(Crc32, GivesTheStandardCrcWholeOrInParts) {
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);
    EXPECT_EQ(Crc32(std::string_view(), 0x12345678u), 0x12345678u);  // nothing added, even without a buffer

    std::mt19937 random(7);
    std::string bytes(300, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t length = 0; start + length <= bytes.size(); length += 1 + length / 16) {
            const std::string_view run = std::string_view(bytes).substr(start, length);
            const std::uint32_t expected = BitByBit(run);
            ASSERT_EQ(Crc32(run), expected) << start << " " << length;
            const std::size_t cut = length / 3;
            ASSERT_EQ(Crc32(run.substr(cut), Crc32(run.substr(0, cut))), expected) << start << " " << length;
        }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
