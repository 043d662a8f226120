#pragma once
// The per-cell arrays of a surface, listed once: QV_SLOT_FIELDS and
// CellArrayList.
//
// Every pick reads the state of the acting biot and of its four neighbours,
// and a neighbour to the east or west lies a whole column away. So the
// values a pick reads sit together: each slot has one record of 48 words
// (192 bytes, three cache lines, aligned to a line) holding the one-word
// values first and the genome after them. A neighbour's values and its
// genome words 0 and 1 (the gender and the colour) then lie in the record's
// first line: one line a neighbour. The embryo genomes, read only by
// births and by the moves of pregnant biots, lie apart in a block of their
// own.
//
// Bytes a slot:  record   9 one-word values + 35 genome words + 4 spare = 192
//                embryo   35 genome words + 1 spare                      = 144
//                together                                                = 336
// (A record of 44 words would save 16 bytes a slot, but would let half of
// the records start so late in a line that a neighbour's values spill into
// the next one.)
//
// Element s of a one-word array is read and written as w.Energy[s]; a
// genome through GenomeOf(s) and EmbryoOf(s). Allocation, release, swap,
// stash, tiling, the pan commit and the tests' comparisons all go through
// CellArrayList, so adding a one-word array is one line in QV_SLOT_FIELDS.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace qv {

inline constexpr int GenomeWords = 35;  // words of a genome: read, inherited and stored

// The one-word per-cell arrays, in the order they lie at the start of a
// slot record: X(name, element type).
#define QV_SLOT_FIELDS(X)                                                      \
    X(Alive, uint32_t)        /* 0 or 1 */                                     \
    X(Energy, uint32_t)       /* 0..4095 */                                    \
    X(Pregnancy, uint32_t)    /* 0, or embryo mutation rate + 1 */             \
    X(Hormone, uint32_t)      /* 0..4095 */                                    \
    X(OutputFlag, uint32_t)   /* bit 0: the biot's output bit */               \
    X(BirthStamp, uint32_t)   /* Clock + 100000 at birth */                    \
    X(MutationRate, uint32_t) /* 0..15 */                                      \
    X(EventCode, uint32_t)    /* 0..13 */                                      \
    X(BoostMap, int32_t)      /* the cell's energy income */

// The word of a slot record each one-word array takes.
enum class SlotWord : int {
#define QV_SLOT_WORD(name, type) name,
    QV_SLOT_FIELDS(QV_SLOT_WORD)
#undef QV_SLOT_WORD
    Count
};

inline constexpr int SlotFieldCount = int(SlotWord::Count);
inline constexpr int GenomeAt = SlotFieldCount;  // the genome follows the one-word values
inline constexpr int SlotRecordWords = 48;       // a multiple of a cache line, 16 words
inline constexpr int EmbryoWords = 36;           // an embryo genome and one spare word
inline constexpr uint64_t CellBytesPerSlot = (SlotRecordWords + EmbryoWords) * 4;  // 336

static_assert(GenomeAt + GenomeWords <= SlotRecordWords, "the slot record has no room for another array");
static_assert(SlotRecordWords % 16 == 0, "slot records must start on cache lines");
static_assert(GenomeAt + 2 <= 16, "a neighbour's values and genome words 0 and 1 share one line");
static_assert(GenomeWords <= EmbryoWords);

// Memory aligned to a cache line, so that every slot record starts one.
// Blocks of a few megabytes and more are aligned to 2 MiB and offered to the
// system for large pages where it has them: a pick lands anywhere on the
// surface, and with 4 KiB pages nearly every one would also miss the
// address translation cache.
inline constexpr size_t LargePageBytes = size_t(2) << 20;
void* AllocateCellBlock(size_t bytes);
void FreeCellBlock(void* p, size_t bytes);

template <typename T>
struct CacheLineAllocator {
    using value_type = T;
    CacheLineAllocator() = default;
    template <typename U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateCellBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreeCellBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const CacheLineAllocator<U>&) const { return true; }
};

using SlotWords = std::vector<uint32_t, CacheLineAllocator<uint32_t>>;

// One one-word array: entry s is word Word of slot record s.
template <typename T, SlotWord Word>
class SlotField {
public:
    SlotField() = default;
    // Not copied on its own: a copy would still name the same memory.
    SlotField(const SlotField&) = delete;
    SlotField& operator=(const SlotField&) = delete;

    T& operator[](size_t slot) const {
        return reinterpret_cast<T*>(records_)[slot * SlotRecordWords + size_t(Word)];
    }
    size_t size() const { return slots_; }
    bool empty() const { return slots_ == 0; }
    // Entry 0, for vector code that scales slots by SlotRecordWords.
    const uint32_t* Base() const { return records_ + size_t(Word); }

private:
    friend class CellArrays;
    uint32_t* records_ = nullptr;
    size_t slots_ = 0;
};

// The one-word values and the genome of one slot, reached at constant
// offsets from the start of its record: a pick works out the record's
// address once, instead of once for every value it reads or writes.
class SlotRecord {
public:
    explicit SlotRecord(uint32_t* words) : words_(words) {}
#define QV_SLOT_ACCESSOR(name, type) \
    type& name() const { return reinterpret_cast<type*>(words_)[int(SlotWord::name)]; }
    QV_SLOT_FIELDS(QV_SLOT_ACCESSOR)
#undef QV_SLOT_ACCESSOR
    uint32_t* Genome() const { return words_ + GenomeAt; }

private:
    uint32_t* words_;
};

// Where one array of CellArrayList lives: in block 0 (the slot records)
// or block 1 (the embryos), from word Offset of a slot, Words words a slot.
struct CellArrayInfo {
    const char* Name;
    int Block;
    int Offset;
    int Words;
};

inline constexpr CellArrayInfo CellArrayList[] = {
#define QV_SLOT_INFO(name, type) {#name, 0, int(SlotWord::name), 1},
    QV_SLOT_FIELDS(QV_SLOT_INFO)
#undef QV_SLOT_INFO
    {"Genome", 0, GenomeAt, GenomeWords},
    {"EmbryoGenome", 1, 0, GenomeWords},
};

// The per-cell arrays of SlotCount slots. Copies get their own memory;
// every operation that changes the memory binds the arrays to it again.
class CellArrays {
public:
#define QV_SLOT_MEMBER(name, type) SlotField<type, SlotWord::name> name;
    QV_SLOT_FIELDS(QV_SLOT_MEMBER)
#undef QV_SLOT_MEMBER

    CellArrays() = default;
    CellArrays(const CellArrays& o) : records_(o.records_), embryos_(o.embryos_), slots_(o.slots_) { Bind(); }
    CellArrays(CellArrays&& o) noexcept
        : records_(std::move(o.records_)), embryos_(std::move(o.embryos_)), slots_(o.slots_) {
        Bind();
        o.FreeCells();
    }
    CellArrays& operator=(const CellArrays& o) {
        if (this != &o) {
            records_ = o.records_;
            embryos_ = o.embryos_;
            slots_ = o.slots_;
            Bind();
        }
        return *this;
    }
    CellArrays& operator=(CellArrays&& o) noexcept {
        if (this != &o) {
            SwapCells(o);
            o.FreeCells();
        }
        return *this;
    }

    uint32_t* GenomeOf(int32_t slot) { return &records_[size_t(slot) * SlotRecordWords + GenomeAt]; }
    const uint32_t* GenomeOf(int32_t slot) const { return &records_[size_t(slot) * SlotRecordWords + GenomeAt]; }
    SlotRecord RecordOf(int32_t slot) { return SlotRecord(&records_[size_t(slot) * SlotRecordWords]); }
    uint32_t* EmbryoOf(int32_t slot) { return &embryos_[size_t(slot) * EmbryoWords]; }
    const uint32_t* EmbryoOf(int32_t slot) const { return &embryos_[size_t(slot) * EmbryoWords]; }

    // The slots the arrays hold: 0 before allocation and after release.
    size_t CellSlots() const { return slots_; }

    // Zero-filled arrays of slotCount slots. False when the memory is not
    // there (the arrays are then empty).
    bool AllocateCells(size_t slotCount) {
        try {
            records_.assign(slotCount * SlotRecordWords, 0u);
            embryos_.assign(slotCount * EmbryoWords, 0u);
            slots_ = slotCount;
        } catch (const std::bad_alloc&) {
            FreeCells();
            return false;
        }
        Bind();
        return true;
    }

    // Gives the memory back; harmless when called twice.
    void FreeCells() {
        SlotWords().swap(records_);
        SlotWords().swap(embryos_);
        slots_ = 0;
        Bind();
    }

    void SwapCells(CellArrays& o) noexcept {
        records_.swap(o.records_);
        embryos_.swap(o.embryos_);
        std::swap(slots_, o.slots_);
        Bind();
        o.Bind();
    }

    // Every per-cell value of slot to becomes that of slot from of source.
    void CopySlotFrom(size_t to, const CellArrays& source, size_t from) {
        ForEachBlock(source, [&](uint32_t* mine, const uint32_t* theirs, int words) {
            std::copy_n(theirs + from * size_t(words), words, mine + to * size_t(words));
        });
    }

    // Calls f(block words, words a slot) for each block of memory.
    template <typename F>
    void ForEachBlock(F&& f) {
        f(records_.data(), SlotRecordWords);
        f(embryos_.data(), EmbryoWords);
    }

    template <typename F>
    void ForEachBlock(F&& f) const {
        f(records_.data(), SlotRecordWords);
        f(embryos_.data(), EmbryoWords);
    }

    // Calls f(own block, the same block of other, words a slot).
    template <typename F>
    void ForEachBlock(const CellArrays& other, F&& f) {
        f(records_.data(), other.records_.data(), SlotRecordWords);
        f(embryos_.data(), other.embryos_.data(), EmbryoWords);
    }

    // Asks for the memory a pick of slot reads, all at once, so that the
    // misses overlap: the slot's whole record and the first line of each
    // neighbour's (columns lie stride slots apart). At the edges of the
    // surface some requests go past the wrapped neighbour, or past the
    // block, which costs nothing but the request.
    void PrefetchNeighbourhood(size_t slot, size_t stride) const {
        constexpr size_t recordBytes = SlotRecordWords * sizeof(uint32_t);
        const uintptr_t r = reinterpret_cast<uintptr_t>(records_.data()) + slot * recordBytes;
        const auto ask = [](uintptr_t address) { __builtin_prefetch(reinterpret_cast<const void*>(address)); };
        ask(r);
        ask(r + 64);
        ask(r + 128);
        ask(r - recordBytes);
        ask(r + recordBytes);
        ask(r - stride * recordBytes);
        ask(r + stride * recordBytes);
    }

    // The words of one array of CellArrayList at slot.
    const uint32_t* WordsOf(const CellArrayInfo& a, size_t slot) const {
        return a.Block == 0 ? &records_[slot * SlotRecordWords + size_t(a.Offset)]
                            : &embryos_[slot * EmbryoWords + size_t(a.Offset)];
    }
    uint32_t* WordsOf(const CellArrayInfo& a, size_t slot) {
        return const_cast<uint32_t*>(static_cast<const CellArrays&>(*this).WordsOf(a, slot));
    }

private:
    void Bind() {
#define QV_SLOT_BIND(name, type) \
    name.records_ = records_.data(); \
    name.slots_ = slots_;
        QV_SLOT_FIELDS(QV_SLOT_BIND)
#undef QV_SLOT_BIND
    }

    SlotWords records_;  // SlotRecordWords a slot
    SlotWords embryos_;  // EmbryoWords a slot
    size_t slots_ = 0;
};

// The name of the first array of CellArrayList in which a and b differ (on any
// slot), or nullptr when they hold the same slots and values.
inline const char* FirstDifferentCellArray(const CellArrays& a, const CellArrays& b) {
    if (a.CellSlots() != b.CellSlots()) return "CellSlots";
    for (const CellArrayInfo& array : CellArrayList)
        for (size_t s = 0; s < a.CellSlots(); ++s)
            if (!std::equal(a.WordsOf(array, s), a.WordsOf(array, s) + array.Words, b.WordsOf(array, s)))
                return array.Name;
    return nullptr;
}

}  // namespace qv
