#pragma once
// Genetic operators shared by the action step and the initialisation: the
// column view of a genome, mutation, and the sparse random genome.
#include <array>
#include <cstdint>

namespace qv {

struct World;
struct RandomState;

// Bit k of A[j] is bit j of word k (k < 32); bit i of B[j] is bit j of word 32 + i.
using GenomeColumns = std::array<uint32_t, 32>;
void ToColumns(const uint32_t* g, GenomeColumns& A, GenomeColumns& B);
void FromColumns(const GenomeColumns& A, const GenomeColumns& B, uint32_t* g);

// Possibly mutates words 0..34 of g, the genome whose mark goes into cell c.
// spvrNow is the drift exponent carried from the previous mutation to this
// one: the stream's own (StepStream), or w.D.SpvrNow in the form without it.
void Mutate(World& w, RandomState& rnd, uint32_t& spvrNow, uint32_t* g, int32_t c, uint32_t rate, uint32_t parentW0);
void Mutate(World& w, RandomState& rnd, uint32_t* g, int32_t c, uint32_t rate, uint32_t parentW0);

// Writes a sparse random genome into words 0..34 of g.
void RandomGenome(const World& w, RandomState& rnd, uint32_t* g);

}  // namespace qv
