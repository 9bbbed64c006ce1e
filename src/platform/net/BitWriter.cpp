/*
 * Appends fields to a growing byte buffer; each field, whatever its kind, goes through WriteBits
 * in runs of up to 64 bits. That one method holds the cap check and the overflow latch, so a
 * caller may write a whole message and test once at the end. Clear must come before each new
 * message, or the bits join the last one.
 */
#include "platform/net/BitWriter.h"
#include <cassert>

BitWriter::BitWriter(size_t maxBytes) : maxBytes_(maxBytes) { buffer_.reserve(maxBytes < 2048 ? maxBytes : 2048); }

void BitWriter::Clear() {
    bits_ = 0;
    overflowed_ = false;
    buffer_.clear();
}

void BitWriter::WriteBits(uint64_t value, int count) {
    assert(count >= 0 && count <= 64);
    if (overflowed_ || count == 0) return;
    // The whole field is checked before its first bit goes in, so no run of bits lands in part.
    if (bits_ + static_cast<size_t>(count) > maxBytes_ * 8) {
        overflowed_ = true;
        return;
    }
    if (count < 64) value &= (uint64_t{1} << count) - 1;
    while (count > 0) {
        const size_t byte = bits_ / 8;
        const int offset = static_cast<int>(bits_ % 8);
        if (byte == buffer_.size()) buffer_.push_back(0);
        // At bit 6, a 5-bit field puts 2 bits into this byte and 3 into the next.
        const int take = count < 8 - offset ? count : 8 - offset;
        buffer_[byte] |= static_cast<uint8_t>((value & ((1u << take) - 1)) << offset);
        value >>= take;
        count -= take;
        bits_ += static_cast<size_t>(take);
    }
}

void BitWriter::WriteVarUint(uint64_t value) {
    do {
        const uint64_t group = value & 0x7f;
        value >>= 7;
        WriteBits(group | (value ? 0x80 : 0), 8);
    } while (value);
}

void BitWriter::WriteVarInt(int64_t value) {
    const uint64_t u = static_cast<uint64_t>(value);
    WriteVarUint((u << 1) ^ (value < 0 ? ~uint64_t{0} : 0));
}

void BitWriter::WriteClassed(int32_t value, const int (&widths)[4]) {
    WriteBool(value < 0);
    // Negating as unsigned holds even for INT32_MIN, whose magnitude does not fit an int32_t.
    WriteClassedUnsigned(value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value), widths);
}

void BitWriter::WriteClassedUnsigned(uint32_t value, const int (&widths)[4]) {
    // With widths 4, 8, 12 and 32 the value 200 takes class 1, 10 bits in all.
    int c = 0;
    while (c < 3 && widths[c] < 32 && value >= (uint32_t{1} << widths[c])) ++c;
    assert(widths[c] >= 32 || value < (uint32_t{1} << widths[c]));
    WriteBits(static_cast<uint64_t>(c), 2);
    WriteBits(value, widths[c]);
}

void BitWriter::WriteString(std::string_view text, size_t maxBytes) {
    // With a cap of 2, one ASCII letter followed by a two-byte character keeps the letter alone.
    if (text.size() > maxBytes) {
        // Cut before a character, never inside one.
        size_t n = maxBytes;
        while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xc0) == 0x80) --n;
        text = text.substr(0, n);
    }
    WriteVarUint(text.size());
    WriteBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void BitWriter::WriteBytes(std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) WriteBits(b, 8);
}
