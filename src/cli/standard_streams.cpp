/*
 * Moves whole surfaces and pictures through the standard descriptors with plain read and write
 * calls, outside the stdio buffers. Both loops carry on after short transfers and interrupted
 * calls, and throw Failure on other errors.
 */
#include "cli/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/cli_common.h"

namespace qv::cli {

std::vector<uint8_t> ReadStandardInput(uint64_t limit) {
    if (::isatty(STDIN_FILENO))
        throw Failure("-: standard input is a terminal; give a surface file there, for example \"< world.qvf\"");
    std::vector<uint8_t> bytes;
    uint8_t piece[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, piece, sizeof piece);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Failure(std::string("-: standard input cannot be read: ") + std::strerror(errno));
        }
        // Tested before the piece is added, so bytes never grows past limit. With a limit of 100
        // and 60 held, 40 more pass and 41 throw.
        if (bytes.size() + size_t(n) > limit)
            throw Failure("-: standard input holds more than the largest surface file (" + std::to_string(limit) +
                          " bytes)");
        bytes.insert(bytes.end(), piece, piece + n);
    }
    return bytes;
}

void RefuseBinaryToTerminal(const std::string& option) {
    if (::isatty(STDOUT_FILENO))
        throw Failure(option + " -: standard output is a terminal; redirect it to a file or a pipe");
}

void WriteStandardOutput(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part: if 65536 of 100000 bytes go, the next call offers the
        // remaining 34464.
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as a failure too, or the loop might never end.
        if (n <= 0) throw Failure(std::string("-: standard output cannot be written: ") + std::strerror(errno));
        done += size_t(n);
    }
}

}  // namespace qv::cli
