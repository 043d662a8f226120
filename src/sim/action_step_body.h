// The body of an action step and of the pick loop, compiled once for each
// instruction set the step can run on: action_step.cpp includes this file
// with QV_STEP_NS naming the variant's namespace, QV_STEP_VECTOR set when
// the senses and scores run in SSE4 registers and QV_STEP_WIDE set when
// AVX2 may be used as well. Every variant makes exactly the same draws and
// writes exactly the same values; only the instructions differ.
// (No include guard: it is meant to be included more than once.)

// Inside the file's anonymous namespace: each variant stays private to it.
namespace qv {
namespace {
namespace QV_STEP_NS {

// What the four senses found: the words each neighbour switches into the
// decision, the colour distances, and which neighbours are of the own
// species, related or alien (bit d for neighbour d; empty cells are none).
#if QV_STEP_WIDE
// The kinds are kept as pairs of bits, same species in bit 2d and alien in
// bit 2d + 1, as one movemask gives them; the context number is looked up
// by the pairs, and the masks are taken apart only when an action needs
// them.
struct Sensed {
    alignas(16) uint32_t Words[4];
    alignas(16) uint32_t Distance[4];
    uint32_t Pairs, LivingMask;
    uint32_t ContextNumber() const { return ContextByPairs[Pairs]; }
    uint32_t SameMask() const { return _pext_u32(Pairs, 0x55); }
    uint32_t AlienMask() const { return _pext_u32(Pairs, 0xAA); }
    uint32_t RelatedMask() const { return LivingMask & ~(SameMask() | AlienMask()); }
};
#else
struct Sensed {
    alignas(16) uint32_t Words[4];
    alignas(16) uint32_t Distance[4];
    uint32_t Same = 0, Related = 0, Alien = 0;
    uint32_t ContextNumber() const { return ContextByMasks[Same | (Alien << 4)]; }
    uint32_t SameMask() const { return Same; }
    uint32_t AlienMask() const { return Alien; }
    uint32_t RelatedMask() const { return Related; }
};
#endif

#if QV_STEP_VECTOR

// A word in memory copied into every lane. With AVX2 this is one
// instruction; the compiler would rather build the copy in a general
// register first, and even builds repeated constants that way.
#if QV_STEP_WIDE
inline __m128i Broadcast(const uint32_t& v) {
    __m128i r;
    __asm__("vpbroadcastd %1, %0" : "=x"(r) : "m"(v));
    return r;
}
inline __m256i Broadcast256(const uint32_t& v) {
    __m256i r;
    __asm__("vpbroadcastd %1, %0" : "=x"(r) : "m"(v));
    return r;
}
#else
inline __m128i Broadcast(const uint32_t& v) { return _mm_set1_epi32(int(v)); }
#endif
inline __m128i Broadcast(const int32_t& v) { return Broadcast(reinterpret_cast<const uint32_t&>(v)); }

// Repeated constants, broadcast from memory.
inline constexpr uint32_t OneInEveryLane = 1;
inline constexpr uint32_t TwoWordsOf256 = 0x01000100;

// Lanes with a word in every lane of mask, zero elsewhere.
inline __m128i Where(__m128i mask, const uint32_t& word) { return _mm_and_si128(mask, Broadcast(word)); }


inline uint32_t LaneMask(__m128i mask) { return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(mask))); }

// What stays fixed for one batch of picks (the clock, the geometry and the
// parameters do not change within it).
//
// The four neighbours of a slot on the torus, north, east, south and west,
// as lanes: slot + step, plus the wrap where the slot lies on the edge the
// step leaves by (row part 0 going north, the last column going east, the
// last row going south, the first column going west).
//
// The squared-distance limits, in lanes: colour distances are at most
// 3 x 255^2, so "distance >= limit" is the signed test
// "distance > limit - 1", with limit - 1 kept within the int range.
struct Batch {
    AgeTest Age;
    __m128i Sign, Threshold, Step, Wrap, RowMask;
    __m128i NotSameAbove, AlienAbove, FarAbove;
    explicit Batch(const World& w)
        : Age(w),
          Sign(_mm_setr_epi32(-1, 1, 1, -1)),
          Threshold(_mm_setr_epi32(-1, w.LastColumnBase - 1, w.LastRow - 1, -w.Stride)),
          Step(_mm_setr_epi32(-1, w.Stride, 1, -w.Stride)),
          Wrap(_mm_setr_epi32(w.Rows, -w.SlotCount, -w.Rows, w.SlotCount)),
          RowMask(_mm_set1_epi32(w.RowMask)),
          NotSameAbove(LimitLess1(w.P.SpeciesRadiusSq)),
          AlienAbove(LimitLess1(w.P.FightLimitSq)),
          FarAbove(LimitLess1(w.P.FarAlienSq)) {}

    static __m128i LimitLess1(uint32_t limit) {
        return _mm_set1_epi32(limit == 0 ? -1 : int32_t(std::min<uint32_t>(limit - 1, 0x7FFFFFFF)));
    }

    __m128i NeighboursOf(int32_t a) const {
        const __m128i slot = _mm_set1_epi32(a);
        // the row part for north and south, the slot for east and west;
        // the north and west tests (row < 1, slot < Stride) are taken negated
        const __m128i x = _mm_blend_epi16(slot, _mm_and_si128(slot, RowMask), 0x33);
        const __m128i wraps = _mm_cmpgt_epi32(_mm_sign_epi32(x, Sign), Threshold);
        return _mm_add_epi32(_mm_add_epi32(slot, Step), _mm_and_si128(wraps, Wrap));
    }
};

// The four neighbours' entries of a per-cell array, and of one genome word.
struct Neighbours {
    const int32_t* Slots;
#if QV_STEP_WIDE
    __m128i Index;  // the words where the four slot records start, as lanes
    Neighbours(const int32_t* nb, __m128i lanes)
        : Slots(nb), Index(_mm_mullo_epi32(lanes, _mm_set1_epi32(SlotRecordWords))) {}
    template <typename Field>
    __m128i Of(const Field& array) const {
        return _mm_i32gather_epi32(reinterpret_cast<const int*>(array.Base()), Index, 4);
    }
    __m128i GenomeWord(const World& w, int word) const {
        return _mm_i32gather_epi32(reinterpret_cast<const int*>(w.GenomeOf(0) + word), Index, 4);
    }
#else
    Neighbours(const int32_t* nb, __m128i) : Slots(nb) {}
    template <typename Field>
    __m128i Of(const Field& array) const {
        const auto at = [&](int d) { return int(array[size_t(Slots[d])]); };
        return _mm_set_epi32(at(3), at(2), at(1), at(0));
    }
    __m128i GenomeWord(const World& w, int word) const {
        const auto at = [&](int d) { return int(w.GenomeOf(Slots[d])[word]); };
        return _mm_set_epi32(at(3), at(2), at(1), at(0));
    }
#endif
};

// The level inputs of four levels: of the two genome words at words,
// level / 1024 of 1 or 2 gives the first (low), 2 or more the second (high).
#if QV_STEP_WIDE
inline constexpr uint32_t HighestQuarter = 3;

// The four possible words 0, low, low ^ high, high are looked up by the
// quarter, clamped to 3.
inline __m128i LevelInputs(__m128i levels, const uint32_t* words) {
    const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words));  // low, high, 0, 0
    const __m128i table = _mm_xor_si128(_mm_shuffle_epi32(pair, _MM_SHUFFLE(1, 0, 0, 2)),   // 0, low, low, high
                                        _mm_shuffle_epi32(pair, _MM_SHUFFLE(2, 1, 2, 2)));  // 0, 0, high, 0
    const __m128i quarter = _mm_min_epu32(_mm_srli_epi32(levels, 10), Broadcast(HighestQuarter));
    return _mm_castps_si128(_mm_permutevar_ps(_mm_castsi128_ps(table), quarter));
}
#else
inline __m128i LevelInputs(__m128i levels, const uint32_t* words) {
    const __m128i one = Broadcast(OneInEveryLane);
    const __m128i q = _mm_srli_epi32(levels, 10);
    const __m128i qLess1 = _mm_sub_epi32(q, one);
    const __m128i isLow = _mm_cmpeq_epi32(_mm_min_epu32(qLess1, one), qLess1);  // q - 1 is 0 or 1
    const __m128i isHigh = _mm_cmpgt_epi32(q, one);
    return _mm_xor_si128(Where(isLow, words[0]), Where(isHigh, words[1]));
}
#endif

// The colour bytes of lanes 0-1 (or 2-3) spread into words: blue, green,
// red, 0 for each lane.
inline __m128i LowColourWords(__m128i c) {
    return _mm_shuffle_epi8(c, _mm_setr_epi8(0, -1, 1, -1, 2, -1, -1, -1, 4, -1, 5, -1, 6, -1, -1, -1));
}
inline __m128i HighColourWords(__m128i c) {
    return _mm_shuffle_epi8(c, _mm_setr_epi8(8, -1, 9, -1, 10, -1, -1, -1, 12, -1, 13, -1, 14, -1, -1, -1));
}

// Sums of word pairs, then of those pairs: one dword per lane, lanes 0-1
// from lo and 2-3 from hi.
inline __m128i LaneSums(__m128i lo, __m128i hi) { return _mm_hadd_epi32(lo, hi); }

// The words only a same-species neighbour adds: hormone levels, the other
// gender, and its output flag.
template <bool Hormones, bool Genders>
inline __m128i SameSpeciesWords(const World& w, const uint32_t* G, uint32_t ownGender, bool bcomActive,
                                const Neighbours& n) {
    __m128i word = _mm_setzero_si128();
    if (Hormones) word = LevelInputs(n.Of(w.Hormone), G + 10);
    if (Genders) {
        const __m128i partner = _mm_and_si128(_mm_srli_epi32(n.GenomeWord(w, 0), 5), Broadcast(OneInEveryLane));
        const __m128i sameGender = _mm_cmpeq_epi32(partner, _mm_set1_epi32(int(ownGender)));
        word = _mm_xor_si128(word, _mm_andnot_si128(sameGender, Broadcast(ownGender == 1 ? G[14] : G[15])));
    }
    if (bcomActive) {
        // bit 0 of the flag spread over its lane
        const __m128i flagSet = _mm_srai_epi32(_mm_slli_epi32(n.Of(w.OutputFlag), 31), 31);
        word = _mm_xor_si128(word, Where(flagSet, G[22]));
    }
    return word;
}

// Senses the four neighbours nb (also as lanes) of the biot in slot a
// (genome G).
template <bool Hormones, bool Genders>
inline Sensed SenseNeighbours(const World& w, const Batch& batch, const uint32_t* G, int32_t a, uint32_t ownGender,
                              bool bcomActive, const int32_t* nb, __m128i lanes) {
    const Parameters& p = w.P;
    const Neighbours n(nb, lanes);
    const __m128i zero = _mm_setzero_si128();

    // Squared colour distances, one lane per neighbour.
    const __m128i colours = n.GenomeWord(w, 1);
    const __m128i own = LowColourWords(Broadcast(G[1]));
    const __m128i lo = LowColourWords(colours), hi = HighColourWords(colours);
    const __m128i dLo = _mm_sub_epi16(lo, own), dHi = _mm_sub_epi16(hi, own);
    const __m128i distance = LaneSums(_mm_madd_epi16(dLo, dLo), _mm_madd_epi16(dHi, dHi));

    const __m128i dead = _mm_cmpeq_epi32(n.Of(w.Alive), zero);
    __m128i word = LevelInputs(n.Of(w.Energy), G + 8);
    word = _mm_xor_si128(word, _mm_andnot_si128(_mm_cmpeq_epi32(n.Of(w.Pregnancy), zero), Broadcast(G[31])));

    const __m128i notSame = _mm_cmpgt_epi32(distance, batch.NotSameAbove);
    __m128i alien = _mm_cmpgt_epi32(distance, batch.AlienAbove);
    if (p.FarAliensRelated) alien = _mm_andnot_si128(_mm_cmpgt_epi32(distance, batch.FarAbove), alien);
    alien = _mm_and_si128(alien, notSame);
    const __m128i related = _mm_andnot_si128(alien, notSame);

    __m128i other = _mm_xor_si128(Broadcast(G[12]), Where(related, G[13]));
    if (p.AlienRules) {
        __m128i alienWord = zero;
        if (Hormones && p.HDiffOn) {
            const __m128i gap = _mm_abs_epi32(_mm_sub_epi32(n.Of(w.Hormone), Broadcast(w.Hormone[size_t(a)])));
            alienWord = Where(_mm_cmpgt_epi32(gap, Broadcast(w.D.HDiff)), G[33]);
        }
        // (c - 128)^2 - (o - 128)^2 = (c - o)(c + o - 256), summed over the
        // three components: the neighbour's grey distance less the own
        const auto radiusDiff = [&] {
            const __m128i ownLess256 = _mm_sub_epi16(own, Broadcast(TwoWordsOf256));  // the top words multiply 0
            return LaneSums(_mm_madd_epi16(dLo, _mm_add_epi16(lo, ownLess256)),
                            _mm_madd_epi16(dHi, _mm_add_epi16(hi, ownLess256)));
        };
        if (p.CentralOuter)
            alienWord = _mm_xor_si128(alienWord, Where(_mm_cmpgt_epi32(radiusDiff(), zero), G[34]));
        else if (p.CentralInner)
            alienWord = _mm_xor_si128(alienWord, Where(_mm_cmpgt_epi32(zero, radiusDiff()), G[34]));
        other = _mm_xor_si128(other, _mm_and_si128(alien, alienWord));
    }
    word = _mm_xor_si128(word, _mm_and_si128(notSame, other));
    word = _mm_xor_si128(word, _mm_andnot_si128(notSame, SameSpeciesWords<Hormones, Genders>(w, G, ownGender, bcomActive, n)));
    // an empty neighbour is sensed as word 7 and nothing else
    word = _mm_blendv_epi8(word, Broadcast(G[7]), dead);

    Sensed s;
    _mm_store_si128(reinterpret_cast<__m128i*>(s.Words), word);
    _mm_store_si128(reinterpret_cast<__m128i*>(s.Distance), distance);
#if QV_STEP_WIDE
    (void)related;
    // words 0 of each lane tell the same species, words 1 the aliens
    const __m128i same = _mm_andnot_si128(_mm_or_si128(dead, notSame), _mm_cmpeq_epi32(zero, zero));
    const __m128i kinds = _mm_blend_epi16(same, _mm_andnot_si128(dead, alien), 0xAA);
    s.Pairs = _pext_u32(uint32_t(_mm_movemask_epi8(kinds)), 0x5555);
    s.LivingMask = ~LaneMask(dead) & 15u;
#else
    const uint32_t living = ~LaneMask(dead) & 15u;
    s.Same = living & ~LaneMask(notSame);
    s.Related = living & LaneMask(related);
    s.Alien = living & LaneMask(alien);
#endif
    return s;
}

#if QV_STEP_WIDE
inline constexpr uint32_t LowNibbles = 0x0F0F0F0F;
inline constexpr uint32_t OneInEveryByte = 0x01010101;

// The bit counts of the eight dwords of x, as bytes, four to a dword.
inline __m256i ByteCounts(__m256i x) {
    const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                                  0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i lowNibbles = Broadcast256(LowNibbles);
    return _mm256_add_epi8(_mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(x, lowNibbles)),
                           _mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(_mm256_srli_epi16(x, 4), lowNibbles)));
}

// The sixteen directed misses pop(flipped ^ words[d] ^ G[17 + j]) as bytes
// 4d + j, counted eight at a time.
inline __m128i DirectedMisses(const uint32_t* G, uint32_t flipped, const uint32_t* words) {
    const __m128i y = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(words)), _mm_set1_epi32(int(flipped)));
    const __m256i spread = _mm256_cvtepu32_epi64(y);  // y0, 0, y1, 0 | y2, 0, y3, 0
    const __m256i weights = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(G + 17)));
    // neighbours 0 and 2 in one register, 1 and 3 in the other, so that the
    // lane-wise packing below puts them back in order
    const __m256i even = _mm256_xor_si256(_mm256_shuffle_epi32(spread, _MM_SHUFFLE(0, 0, 0, 0)), weights);
    const __m256i odd = _mm256_xor_si256(_mm256_shuffle_epi32(spread, _MM_SHUFFLE(2, 2, 2, 2)), weights);
    const __m256i ones = Broadcast256(OneInEveryByte);
    // byte pairs to words, then word pairs to one word per dword, in the
    // order 0, 1 | 2, 3
    const __m256i sums = _mm256_hadd_epi16(_mm256_maddubs_epi16(ByteCounts(even), ones),
                                           _mm256_maddubs_epi16(ByteCounts(odd), ones));
    return _mm_packus_epi16(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
}
#else
// The bit counts of the four dwords of x, as bytes, four to a dword.
inline __m128i ByteCounts(__m128i x) {
    const __m128i nibbleCounts = _mm_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m128i lowNibbles = _mm_set1_epi8(0x0F);
    return _mm_add_epi8(_mm_shuffle_epi8(nibbleCounts, _mm_and_si128(x, lowNibbles)),
                        _mm_shuffle_epi8(nibbleCounts, _mm_and_si128(_mm_srli_epi16(x, 4), lowNibbles)));
}

// The sixteen directed misses pop(flipped ^ words[d] ^ G[17 + j]) as bytes
// 4d + j, counted four at a time.
inline __m128i DirectedMisses(const uint32_t* G, uint32_t flipped, const uint32_t* words) {
    const __m128i y = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(words)), _mm_set1_epi32(int(flipped)));
    const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(G + 17));
    const __m128i ones = _mm_set1_epi8(1);
    const auto counts = [&](__m128i yd) { return _mm_maddubs_epi16(ByteCounts(_mm_xor_si128(yd, weights)), ones); };
    // byte pairs to words, then word pairs to one word per dword
    const __m128i first = _mm_hadd_epi16(counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(0, 0, 0, 0))),
                                         counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(1, 1, 1, 1))));
    const __m128i second = _mm_hadd_epi16(counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(2, 2, 2, 2))),
                                          counts(_mm_shuffle_epi32(y, _MM_SHUFFLE(3, 3, 3, 3))));
    return _mm_packus_epi16(first, second);
}
#endif

// The fewest misses among the sixteen bytes, by the hardware's minimum
// search over eight words.
inline uint32_t FewestMisses(__m128i v) {
    const __m128i halves = _mm_min_epu8(v, _mm_srli_si128(v, 8));
    return uint32_t(_mm_extract_epi16(_mm_minpos_epu16(_mm_cvtepu8_epi16(halves)), 0));
}

// Bit k set where byte k of v equals n.
inline uint32_t BytesEqualTo(__m128i v, uint32_t n) {
    const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(int(n)), _mm_setzero_si128());
    return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, spread)));
}

#else  // the scalar senses

// What stays fixed for one batch of picks.
struct Batch {
    AgeTest Age;
    explicit Batch(const World& w) : Age(w) {}
};

// The word a neighbour n at colour distance d switches into the decision.
template <bool Hormones, bool Genders>
inline uint32_t Sense(const World& w, const uint32_t* G, int32_t a, uint32_t ownGender, bool bcomActive, int32_t n,
                      uint32_t d, uint32_t bit, Sensed& s) {
    if (w.Alive[size_t(n)] == 0) return G[7];
    uint32_t word = LevelInput(w.Energy[size_t(n)], G[8], G[9]);
    if (w.Pregnancy[size_t(n)] != 0) word ^= G[31];
    const uint32_t* other = w.GenomeOf(n);
    if (d < w.P.SpeciesRadiusSq) {
        if (Hormones) word ^= LevelInput(w.Hormone[size_t(n)], G[10], G[11]);
        if (Genders) {
            const uint32_t partnerGender = (other[0] >> 5) & 1u;
            if (partnerGender != ownGender) word ^= ownGender == 1 ? G[14] : G[15];
        }
        if (bcomActive && (w.OutputFlag[size_t(n)] & 1u)) word ^= G[22];
        s.Same |= bit;
        return word;
    }
    word ^= G[12];
    if (NotAlienAt(w.P.FightLimitSq, w.P.FarAliensRelated, w.P.FarAlienSq, d)) {
        word ^= G[13];
        s.Related |= bit;
        return word;
    }
    s.Alien |= bit;
    if (w.P.AlienRules) {
        if (Hormones && w.P.HDiffOn) {
            const int32_t gap = int32_t(w.Hormone[size_t(n)]) - int32_t(w.Hormone[size_t(a)]);
            if ((gap < 0 ? -int64_t(gap) : int64_t(gap)) > int64_t(w.D.HDiff)) word ^= G[33];
        }
        if (w.P.CentralOuter) {
            if (GreyDistanceSq(other[1]) - GreyDistanceSq(G[1]) > 0) word ^= G[34];
        } else if (w.P.CentralInner) {
            if (GreyDistanceSq(other[1]) - GreyDistanceSq(G[1]) < 0) word ^= G[34];
        }
    }
    return word;
}

template <bool Hormones, bool Genders>
inline Sensed SenseNeighbours(const World& w, const uint32_t* G, int32_t a, uint32_t ownGender, bool bcomActive,
                              const int32_t* nb) {
    Sensed s{};
    for (int32_t d = 0; d < 4; ++d) {
        s.Distance[d] = ColourWordDistance(G[1], w.GenomeOf(nb[d])[1]);
        s.Words[d] = Sense<Hormones, Genders>(w, G, a, ownGender, bcomActive, nb[d], s.Distance[d], 1u << d, s);
    }
    return s;
}

#endif

// Scores the 17 choices and returns the best; ties are broken by a draw of
// the position among the indices that reach the best score, in index order.
// The scores are counted as misses against the complemented input (32 less
// the score), so the best choice is the one with the fewest.
inline int32_t Choose(const uint32_t* G, uint32_t ownInput, const uint32_t* words, RandomState& rnd) {
    const uint32_t flipped = ~ownInput;
    const uint32_t restMisses = PopCount(flipped ^ G[16]);
    uint32_t fewest, others;
#if QV_STEP_VECTOR
    const __m128i misses = DirectedMisses(G, flipped, words);  // choices 1 to 16
    fewest = std::min(FewestMisses(misses), restMisses);
    others = BytesEqualTo(misses, fewest);
#else
    uint8_t misses[16];  // choices 1 to 16
    for (int d = 0; d < 4; ++d) {
        const uint32_t y = flipped ^ words[d];
        for (int j = 0; j < 4; ++j) misses[4 * d + j] = uint8_t(PopCount(y ^ G[17 + j]));
    }
    fewest = restMisses;
    for (uint8_t v : misses) fewest = std::min<uint32_t>(fewest, v);
    others = 0;
    for (int k = 0; k < 16; ++k) others |= uint32_t(misses[k] == fewest) << k;
#endif
    // bit k of the mask: choice k reaches the best score
    uint32_t reaching = (others << 1) | uint32_t(restMisses == fewest);
    const uint32_t ties = PopCount(reaching);
    if (ties > 1) {
        for (uint32_t pick = Draw(rnd, ties); pick > 0; --pick) reaching &= reaching - 1;
    }
    return int32_t(__builtin_ctz(reaching));
}

// The neighbourhood context: selectors pick context inputs by the counts,
// then bits all four neighbours agree on override the own bit.
inline uint32_t MixContext(const uint32_t* G, uint32_t in, const Sensed& s) {
    const uint32_t c = s.ContextNumber();
    if ((G[25] >> c) & 1u) in ^= G[27];
    if ((G[25] >> (c + 16)) & 1u) in ^= G[28];
    if ((G[26] >> c) & 1u) in ^= G[29];
    if ((G[26] >> (c + 16)) & 1u) in ^= G[30];
#if QV_STEP_VECTOR
    // across the four lanes: swap halves, then neighbours
    const __m128i n = _mm_load_si128(reinterpret_cast<const __m128i*>(s.Words));
    __m128i both = _mm_and_si128(n, _mm_shuffle_epi32(n, _MM_SHUFFLE(1, 0, 3, 2)));
    __m128i either = _mm_or_si128(n, _mm_shuffle_epi32(n, _MM_SHUFFLE(1, 0, 3, 2)));
    both = _mm_and_si128(both, _mm_shuffle_epi32(both, _MM_SHUFFLE(2, 3, 0, 1)));
    either = _mm_or_si128(either, _mm_shuffle_epi32(either, _MM_SHUFFLE(2, 3, 0, 1)));
    const uint32_t all = uint32_t(_mm_cvtsi128_si32(both));
    const uint32_t any = uint32_t(_mm_cvtsi128_si32(either));
#else
    const uint32_t* n = s.Words;
    const uint32_t all = n[0] & n[1] & n[2] & n[3];
    const uint32_t any = n[0] | n[1] | n[2] | n[3];
#endif
    in = (in & any) | all;
    return in ^ G[24];
}

// The level input of the biot's own energy or hormone, from the two genome
// words at words.
inline uint32_t OwnLevelInput(uint32_t level, const uint32_t* words) {
#if QV_STEP_WIDE
    return uint32_t(_mm_cvtsi128_si32(LevelInputs(_mm_cvtsi32_si128(int(level)), words)));
#else
    return LevelInput(level, words[0], words[1]);
#endif
}

template <bool Hormones, bool Genders>
inline uint32_t OwnInputWord(const World& w, const uint32_t* G, int32_t a, uint32_t ownGender, bool pregnant) {
    uint32_t in = OwnLevelInput(w.Energy[size_t(a)], G + 3);
    if (Hormones) in ^= OwnLevelInput(w.Hormone[size_t(a)], G + 5);
    if (Genders && ownGender == 0) in ^= G[32];
    if (pregnant) in ^= G[2];
    return in;
}

// Hormones and Genders stand for the parameters HormoneOn and GenderOn, so
// that each combination gets a step without their tests.
template <bool Hormones, bool Genders>
[[gnu::always_inline]] inline void Act(World& w, const Batch& batch, int32_t a) {
    if (batch.Age.TooOld(w.BirthStamp[size_t(a)])) {
        w.Alive[size_t(a)] = 0;  // the event code stays; no tax is paid
        return;
    }
    RandomState& rnd = w.WorkerRandom;
    uint32_t* const G = w.GenomeOf(a);
    const uint32_t W0 = G[0];
    const uint32_t ownGender = (W0 >> 5) & 1u;
    const bool pregnant = w.Pregnancy[size_t(a)] != 0;
    alignas(16) int32_t nb[4];
#if QV_STEP_VECTOR
    const __m128i lanes = batch.NeighboursOf(a);
    _mm_store_si128(reinterpret_cast<__m128i*>(nb), lanes);
#else
    (void)batch;
    for (int32_t d = 0; d < 4; ++d) nb[d] = Neighbour(w, a, d);
#endif
    const bool contextActive = w.P.ContextGenetic ? ((W0 >> 9) & 1u) : w.P.ContextDefault;
    const bool bcomActive = w.P.BcomGenetic ? ((W0 >> 7) & 1u) : w.P.BcomDefault;
    uint32_t ownInput = OwnInputWord<Hormones, Genders>(w, G, a, ownGender, pregnant);
#if QV_STEP_VECTOR
    const Sensed sensed = SenseNeighbours<Hormones, Genders>(w, batch, G, a, ownGender, bcomActive, nb, lanes);
#else
    const Sensed sensed = SenseNeighbours<Hormones, Genders>(w, G, a, ownGender, bcomActive, nb);
#endif
    if (contextActive) ownInput = MixContext(G, ownInput, sensed);

    int32_t k = Choose(G, ownInput, sensed.Words, rnd);
    const uint32_t rate = w.MutationRate[size_t(a)];
    // Low mutation rates force frequent rests: rate 0 rests one action in two.
    if (rate < 5 && Draw(rnd, rate + 2) == 0) k = 0;
    const int32_t action = k == 0 ? ActRest : ((k - 1) & 3) + 1;
    const int32_t direction = k == 0 ? 0 : (k - 1) >> 2;  // north for Rest
    const uint32_t decisionWord = action == ActRest ? ownInput : ownInput ^ sensed.Words[direction];

    uint32_t newOutputFlag = 0;
    if (bcomActive) {
        const uint32_t p = PopCount(decisionWord ^ G[23]);
        newOutputFlag = p > 16 ? 1u : p < 16 ? 0u : (Coin(rnd) ? 1u : 0u);
    }
    w.EventCode[size_t(a)] = uint32_t(action);

    // Accounting: the working energy and hormone, income and hormone dynamics.
    Working x;
    x.OwnEnergy = int32_t(w.Energy[size_t(a)]);
    if (Hormones) x.OwnHormone = HormoneDynamics(int32_t(w.Hormone[size_t(a)]), W0, decisionWord, G[21]);
    const int32_t income = WrapAdd(w.BoostMap[size_t(a)], w.D.NurseryBoostNow);
    if (action == ActRest) {
        // the clamp comes after the rest gain and the income together
        x.OwnEnergy = ClampLevel(WrapAdd(WrapAdd(x.OwnEnergy, w.P.RestGain), income));
        x.OwnEnergy = Taxed(w, x.OwnEnergy);
        CloseRest(w, a, x, Hormones);
        return;
    }
    const int32_t target = nb[direction];
    const int32_t moveCell = action == ActAvoid ? nb[Opposite(direction)] : target;
    x.OtherEnergy = int32_t(w.Energy[size_t(moveCell)]);
    x.OtherHormone = int32_t(w.Hormone[size_t(moveCell)]);
    x.OwnEnergy = ClampLevel(WrapAdd(x.OwnEnergy, income));
    x.OtherAlive = w.Alive[size_t(moveCell)] != 0;

    if (action == ActSwap || action == ActAvoid) {
        SwapOrAvoid(w, a, moveCell, int32_t(PopCount(sensed.AlienMask())), pregnant, newOutputFlag, x);
    } else {
        // Fight and Share run on a record of the step's values; the closing
        // takes their energies and the target's state back.
        StepContext s{w,
                      rnd,
                      a,
                      G,
                      nb[Opposite(direction)],
                      target,
                      sensed.Distance[direction],
                      newOutputFlag,
                      sensed.RelatedMask() | (sensed.AlienMask() << 4),
                      x.OwnEnergy,
                      x.OtherEnergy,
                      x.OtherHormone,
                      x.OtherAlive};
        if (action == ActFight)
            FightPath(s);
        else
            SharePath(s);
        x.OwnEnergy = s.OwnEnergy;
        x.OtherEnergy = s.OtherEnergy;
        x.OtherHormone = s.OtherHormone;
        x.OtherAlive = s.OtherAlive;
    }
    Closing(w, action, a, moveCell, x, Hormones);
}

// One action, for callers outside the pick loop.
template <bool Hormones, bool Genders>
[[gnu::noinline]] void ActOnce(World& w, int32_t a) {
    Act<Hormones, Genders>(w, Batch(w), a);
}

// Calls run.template operator()<Hormones, Genders>() with the parameters'
// HormoneOn and GenderOn.
template <class Run>
inline void WithSwitches(const World& w, Run&& run) {
    if (w.P.HormoneOn)
        w.P.GenderOn ? run.template operator()<true, true>() : run.template operator()<true, false>();
    else
        w.P.GenderOn ? run.template operator()<false, true>() : run.template operator()<false, false>();
}

inline void ActOnce(World& w, int32_t a) {
    WithSwitches(w, [&]<bool Hormones, bool Genders>() { ActOnce<Hormones, Genders>(w, a); });
}

// Draws ahead whose slots are asked for (bench/README.md: three paid most).
inline constexpr int LookAheadDraws = 3;

// Makes count picks: uniform draws over the slots, spare slots (row part
// Rows or more) drawn again so that every real cell has the same chance;
// the biot of a living cell drawn acts.
template <bool Hormones, bool Genders>
[[gnu::noinline]] void MakePicks(World& w, uint32_t count) {
    const uint32_t slots = uint32_t(w.SlotCount), rowMask = uint32_t(w.RowMask), rows = uint32_t(w.Rows);
    const size_t stride = size_t(w.Stride);
    RandomState& rnd = w.WorkerRandom;
    const Batch batch(w);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a;
        do {
            a = Draw(rnd, slots);
        } while ((a & rowMask) >= rows);
        // The memory of this pick is asked for at once, and so is that of the
        // next pick for each of the first few draws it may land on (this
        // pick drawing nothing more, once or twice): the draws are known
        // before they are made, and the memory then arrives while this pick
        // is worked out.
        w.PrefetchNeighbourhood(a, stride);
        RandomState ahead = rnd;
        for (int k = 0; k < LookAheadDraws; ++k) w.PrefetchNeighbourhood(Draw(ahead, slots), stride);
        if (w.Alive[a] != 0) Act<Hormones, Genders>(w, batch, int32_t(a));
    }
}

inline void MakePicks(World& w, uint32_t count) {
    if (w.SlotCount <= 0 || w.Alive.size() < size_t(w.SlotCount)) return;  // no surface to act on
    WithSwitches(w, [&]<bool Hormones, bool Genders>() { MakePicks<Hormones, Genders>(w, count); });
}

}  // namespace QV_STEP_NS
}  // namespace
}  // namespace qv
