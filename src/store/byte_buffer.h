#pragma once
// Little-endian field-by-field encoding over byte buffers. The file formats
// have no alignment, no length fields and no checksums, so a reader is a
// cursor over bytes and a writer appends to a vector.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void PutU8(uint8_t v) { out_.push_back(v); }
    void PutU32(uint32_t v) {
        const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        out_.insert(out_.end(), bytes, bytes + 4);
    }
    void PutI32(int32_t v) { PutU32(uint32_t(v)); }
    void PutBytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    // A text in a fixed field of width bytes: at most width characters, the
    // rest zero. A text shorter than the field therefore ends in a zero byte.
    void PutText(const std::string& text, size_t width) {
        const size_t n = std::min(text.size(), width);
        out_.insert(out_.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
        out_.insert(out_.end(), width - n, uint8_t(0));
    }
    size_t Size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

// Reads are only made after the caller has checked that enough bytes remain;
// a read past the end yields zeros rather than touching memory it must not.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    void Skip(size_t n) { pos_ += std::min(n, Remaining()); }

    uint8_t GetU8() { return Remaining() >= 1 ? bytes_[pos_++] : (pos_ = bytes_.size(), uint8_t(0)); }
    uint32_t GetU32() {
        if (Remaining() < 4) {
            pos_ = bytes_.size();
            return 0;
        }
        uint32_t v = uint32_t(bytes_[pos_]) | uint32_t(bytes_[pos_ + 1]) << 8 |
                     uint32_t(bytes_[pos_ + 2]) << 16 | uint32_t(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    int32_t GetI32() { return int32_t(GetU32()); }
    // A text field of width bytes: the characters up to its first zero byte.
    std::string GetText(size_t width) {
        const size_t n = std::min(width, Remaining());
        const auto first = bytes_.begin() + std::ptrdiff_t(pos_);
        const auto end = std::find(first, first + std::ptrdiff_t(n), uint8_t(0));
        std::string text(first, end);
        pos_ += n;
        return text;
    }
    std::span<const uint8_t> Rest() const { return bytes_.subspan(pos_); }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace qv
