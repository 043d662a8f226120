#include "cli/output_check.h"

#include "cli/cli_common.h"
#include "cli/standard_streams.h"
#include "store/file_io.h"

namespace qv::cli {

void CheckCanWrite(const std::string& option, const std::string& path, bool regularOnly) {
    if (IsStandardStream(path)) {
        // a surface is binary; the statistics are text and may go to a terminal
        if (regularOnly) RefuseBinaryToTerminal(option);
        return;
    }
    const StoreResult check = CheckWriteTarget(path, regularOnly ? WriteKind::Replacing : WriteKind::InPlace);
    if (check.Failed) throw Failure(option + " " + path + ": " + check.Message);
}

}  // namespace qv::cli
