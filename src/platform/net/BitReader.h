#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reads what BitWriter packed. Every read is checked against the bytes there are: a read past the
// end, a number past its cap or a text longer than its cap fails, and the first failure latches:
// every later read gives 0 and `ok()` stays false, so a decoder may read a whole message and test
// once. Nothing is allocated from a length read off the wire beyond the cap the caller gives.
class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint64_t ReadBits(int count);
    bool ReadBool() { return ReadBits(1) != 0; }
    // A number of at most `max`; a bigger one, or one of more groups than 64 bits need, fails.
    uint64_t ReadVarUint(uint64_t max = UINT64_MAX);
    int64_t ReadVarInt(int64_t lo = INT64_MIN, int64_t hi = INT64_MAX);
    int32_t ReadClassed(const int (&widths)[4]);
    uint32_t ReadClassedUnsigned(const int (&widths)[4]);
    // A text of at most maxBytes bytes of well-formed UTF-8.
    bool ReadString(std::string& out, size_t maxBytes);
    bool ReadBytes(std::span<uint8_t> out);
    // Marks the message as bad (a value out of its range), with the same latch as a short read.
    void Fail() { ok_ = false; }

    bool ok() const { return ok_; }
    size_t bitsLeft() const { return ok_ ? bytes_.size() * 8 - bit_ : 0; }
    // True when every byte was read and the last one's padding is zero: a message followed by
    // anything else is not the message the writer wrote.
    bool AtEnd();

private:
    std::span<const uint8_t> bytes_;
    size_t bit_ = 0;
    bool ok_ = true;
};
