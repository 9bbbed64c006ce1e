#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Packs a message bit by bit, least significant bit first within each byte. Its buffer is kept and
// reused from one message to the next (Clear), so a steady stream of messages allocates nothing.
// A message that would grow past the writer's cap is not written: the writer latches `overflowed`
// and the caller drops the message rather than sending a cut one.
class BitWriter {
public:
    explicit BitWriter(size_t maxBytes = 16384);

    void Clear();
    // The low `count` bits of `value` (count 0 to 64).
    void WriteBits(uint64_t value, int count);
    void WriteBool(bool v) { WriteBits(v ? 1u : 0u, 1); }
    // Seven bits per group with a bit telling whether another group follows: small numbers take 8 bits.
    void WriteVarUint(uint64_t value);
    // Zigzag, so that small negative numbers stay small.
    void WriteVarInt(int64_t value);
    // A signed number in one of four widths chosen by its size, for deltas that are mostly small:
    // a sign, two bits of width, then the magnitude in `widths[class]` bits.
    void WriteClassed(int32_t value, const int (&widths)[4]);
    // The same without the sign, for gaps and counts.
    void WriteClassedUnsigned(uint32_t value, const int (&widths)[4]);
    // A length (at most maxBytes, the same cap the reader applies) and the bytes.
    void WriteString(std::string_view text, size_t maxBytes);
    void WriteBytes(std::span<const uint8_t> bytes);

    bool overflowed() const { return overflowed_; }
    size_t bitCount() const { return bits_; }
    // The bytes written so far, the last one padded with zero bits.
    std::span<const uint8_t> bytes() const { return {buffer_.data(), (bits_ + 7) / 8}; }

private:
    std::vector<uint8_t> buffer_;
    size_t maxBytes_;
    size_t bits_ = 0;
    bool overflowed_ = false;
};
