#pragma once
// The temporary files this process is writing, kept where a signal handler
// can reach them: a program that ends itself from a handler (_exit, where
// no destructor runs) removes them first, so that abandoning a run leaves
// no half-written file behind.
#include <string>

namespace qv {

// Notes a temporary file from its creation until it is renamed or removed.
// Up to TemporariesNoted files at a time; one more is not noted (it is then
// left for the next save into its folder, as the file of a killed process
// is). Safe to call from any thread.
inline constexpr int TemporariesNoted = 8;
void NoteTemporaryInWriting(const std::string& path);
void ForgetTemporaryInWriting(const std::string& path);

// Removes every file noted and not forgotten. Async-signal-safe: it takes
// no lock and allocates nothing.
void RemoveTemporariesInWriting();

}  // namespace qv
