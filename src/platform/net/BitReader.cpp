/*
 * Reads numbers, text and raw bytes from a packed bit stream, lowest bit of each byte first. The
 * other readers get their bits through ReadBits, which moves the shared cursor bit_, and they
 * report trouble through the shared flag ok_. Once ok_ is false, ReadBits returns 0 and leaves the
 * cursor alone, so a caller can read a run of fields and check for failure afterwards. AtEnd
 * belongs last, as it consumes the padding.
 */
#include "platform/net/BitReader.h"

namespace {
bool WellFormedUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        int follow = 0;
        uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xe0) == 0xc0) { follow = 1; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { follow = 2; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { follow = 3; cp = c & 0x07; }
        else return false;
        // The sequence's last byte must lie inside the string, so a character cut off at the end
        // is rejected before its bytes are read.
        if (i + static_cast<size_t>(follow) >= s.size()) return false;
        for (int k = 1; k <= follow; ++k) {
            const uint8_t f = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            if ((f & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (f & 0x3f);
        }
        // Overlong forms, surrogates and numbers past Unicode's last character are not text.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // For example, the bytes C0 80 decode to 0, below the 0x80 that a two-byte form must
        // reach.
        if (cp < kLeast[follow] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += static_cast<size_t>(follow) + 1;
    }
    return true;
}
}

uint64_t BitReader::ReadBits(int count) {
    if (!ok_ || count <= 0) return 0;
    if (count > 64 || bit_ + static_cast<size_t>(count) > bytes_.size() * 8) {
        ok_ = false;
        return 0;
    }
    uint64_t value = 0;
    int got = 0;
    while (got < count) {
        const size_t byte = bit_ / 8;
        const int offset = static_cast<int>(bit_ % 8);
        // Takes what the current byte still has: 12 bits starting at bit 5 come as 3, 8 and 1.
        const int take = count - got < 8 - offset ? count - got : 8 - offset;
        const uint64_t part = (static_cast<uint64_t>(bytes_[byte]) >> offset) & ((1u << take) - 1);
        value |= part << got;
        got += take;
        bit_ += static_cast<size_t>(take);
    }
    return value;
}

// Seven bits per group, lowest group first, with the top bit saying another follows: AC 02 gives
// 44 + (2 << 7) = 300.
uint64_t BitReader::ReadVarUint(uint64_t max) {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const uint64_t group = ReadBits(8);
        if (!ok_) return 0;
        const uint64_t payload = group & 0x7f;
        // The tenth group holds a single bit of a 64-bit number.
        if (shift == 63 && payload > 1) break;
        value |= payload << shift;
        if (!(group & 0x80)) {
            if (value > max) break;
            return value;
        }
    }
    ok_ = false;
    return 0;
}

int64_t BitReader::ReadVarInt(int64_t lo, int64_t hi) {
    const uint64_t u = ReadVarUint();
    // Zigzag decoding, where the low bit carries the sign: 3 becomes -2 and 4 becomes 2.
    const int64_t v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    if (!ok_ || v < lo || v > hi) {
        ok_ = false;
        return 0;
    }
    return v;
}

int32_t BitReader::ReadClassed(const int (&widths)[4]) {
    const bool negative = ReadBool();
    const uint32_t magnitude = ReadClassedUnsigned(widths);
    // No negative zero, and nothing past the type's range.
    if (!ok_ || (negative && magnitude == 0) || magnitude > (negative ? uint32_t{1} << 31 : uint32_t{INT32_MAX})) {
        ok_ = false;
        return 0;
    }
    // Negating in 64 bits lets a magnitude of 2^31 become INT32_MIN without overflow.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

uint32_t BitReader::ReadClassedUnsigned(const int (&widths)[4]) {
    const int c = static_cast<int>(ReadBits(2));
    const uint64_t value = ReadBits(widths[c]);
    // Every number has one form: the narrowest class that holds it.
    const bool narrower = c > 0 && widths[c - 1] < 64 && value < (uint64_t{1} << widths[c - 1]);
    // With widths starting 4, 8, a 9 sent in class 1 fails because it fits in 4 bits.
    if (!ok_ || narrower || value > UINT32_MAX) {
        ok_ = false;
        return 0;
    }
    return static_cast<uint32_t>(value);
}

bool BitReader::ReadString(std::string& out, size_t maxBytes) {
    const uint64_t length = ReadVarUint(maxBytes);
    if (!ok_ || length * 8 > bitsLeft()) {
        ok_ = false;
        out.clear();
        return false;
    }
    // The length is checked first, so these reads cannot run out midway.
    out.resize(static_cast<size_t>(length));
    for (char& c : out) c = static_cast<char>(ReadBits(8));
    if (!WellFormedUtf8(out)) {
        ok_ = false;
        out.clear();
    }
    return ok_;
}

bool BitReader::ReadBytes(std::span<uint8_t> out) {
    // Too short an input fills the span with zeros.
    if (out.size() * 8 > bitsLeft()) ok_ = false;
    for (uint8_t& b : out) b = static_cast<uint8_t>(ReadBits(8));
    return ok_;
}

bool BitReader::AtEnd() {
    if (!ok_) return false;
    const size_t left = bytes_.size() * 8 - bit_;
    // Only zero padding of under 8 bits may remain; a whole unread byte is a failure.
    if (left >= 8 || ReadBits(static_cast<int>(left)) != 0) ok_ = false;
    return ok_;
}
