#pragma once
// Small surfaces whose every cell says where it came from, so that a test
// can tell which old or file cell ended up in which new cell.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/initialise.h"
#include "sim/parameters.h"
#include "sim/world.h"
#include "store/allocation.h"

namespace qv::testing {

// Genome word i of cell (c, r) is (c << 20) | (r << 8) | i.
inline uint32_t MarkWord(int32_t c, int32_t r, int i) { return (uint32_t(c) << 20) | (uint32_t(r) << 8) | uint32_t(i); }
inline int32_t MarkColumn(uint32_t word0) { return int32_t(word0 >> 20); }
inline int32_t MarkRow(uint32_t word0) { return int32_t((word0 >> 8) & 0xFFFu); }

// Values every cell (c, r) carries in the one-word arrays.
inline uint32_t MarkEnergy(int32_t c, int32_t r) { return uint32_t(c * 31 + r) % 4096u; }
inline uint32_t MarkHormone(int32_t c, int32_t r) { return uint32_t(c + r * 17 + 5) % 4096u; }
inline uint32_t MarkRate(int32_t c, int32_t r) { return uint32_t(c + r) % 16u; }
inline uint32_t MarkStamp(int32_t c, int32_t r) { return 100000u + uint32_t(c) * 1000u + uint32_t(r); }
inline uint32_t MarkPregnancy(int32_t c, int32_t r) { return uint32_t(c * r) % 3u; }
inline uint32_t MarkAlive(int32_t c, int32_t r) { return uint32_t(c + 2 * r) % 5u != 0 ? 1u : 0u; }
inline uint32_t MarkEvent(int32_t c, int32_t r) { return uint32_t(c + 2 * r) % 14u; }
inline uint32_t MarkOutput(int32_t c, int32_t r) { return uint32_t(c ^ r) & 1u; }
inline int32_t MarkBoost(int32_t c, int32_t r) { return c - r; }
// Genome words 35..63 and spare slots hold this, which no file stores.
inline uint32_t SpareMark(int32_t slot, int i) { return 0xA5000000u | (uint32_t(slot) << 6) | uint32_t(i); }

// Overwrites every slot of an allocated surface with the marks above.
inline void MarkSurface(World& w) {
    for (int32_t s = 0; s < w.SlotCount; ++s) {
        uint32_t* g = w.GenomeOf(s);
        uint32_t* e = w.EmbryoOf(s);
        for (int i = 0; i < GenomeWords; ++i) g[i] = e[i] = SpareMark(s, i);
    }
    for (int32_t c = 0; c < w.Columns; ++c)
        for (int32_t r = 0; r < w.Rows; ++r) {
            const int32_t s = w.SlotAt(c, r);
            const size_t i = size_t(s);
            uint32_t* g = w.GenomeOf(s);
            uint32_t* e = w.EmbryoOf(s);
            for (int k = 0; k < GenomeWords; ++k) {
                g[k] = MarkWord(c, r, k);
                e[k] = MarkWord(c, r, k) ^ 0x80000000u;
            }
            w.Energy[i] = MarkEnergy(c, r);
            w.Hormone[i] = MarkHormone(c, r);
            w.MutationRate[i] = MarkRate(c, r);
            w.BirthStamp[i] = MarkStamp(c, r);
            w.Pregnancy[i] = MarkPregnancy(c, r);
            w.Alive[i] = MarkAlive(c, r);
            w.EventCode[i] = MarkEvent(c, r);
            w.OutputFlag[i] = MarkOutput(c, r);
            w.BoostMap[i] = MarkBoost(c, r);
        }
}

// A surface of the given size with the default parameters, initialised and
// then marked.
inline World MakeMarkedWorld(int32_t columns, int32_t rows, int32_t biotSize = 4) {
    World w = std::move(*MakeWorld(columns, rows, biotSize).World);
    Seed(w.MainRandom, 12345);
    InitialiseSurface(w, InitRandom50);
    MarkSurface(w);
    return w;
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline uint32_t WordAt(const std::vector<uint8_t>& b, size_t offset) {
    return uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
           uint32_t(b[offset + 3]) << 24;
}

inline void SetWordAt(std::vector<uint8_t>& b, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(v >> (8 * i));
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-store-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace qv::testing
