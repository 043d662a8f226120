#pragma once
// The one result every store operation returns: whether it failed, the
// message to show for the failure, and the notices shown on the way.
#include <string>
#include <utility>
#include <vector>

namespace qv {

struct StoreResult {
    bool Failed = false;       // true: nothing was loaded/saved/mixed/read
    bool CannotOpen = false;   // failed because the file could not be opened; there is no message
    std::string Message;       // the message box text for a failure ("Invalid QVF File", ...), empty otherwise
    std::string Detail;        // what and which: the file and the reason ("a.qvf: bad signature"), or empty
    std::vector<std::string> Notices;  // non-fatal messages shown during the operation, in order
    bool GeometryChanged = false;      // Columns/Rows/BiotSize changed: the window must be refitted

    // Marks the operation failed with the message to show; the notices
    // gathered so far stay.
    StoreResult& Fail(std::string message) {
        Failed = true;
        Message = std::move(message);
        return *this;
    }
    // The same with the detail that follows the message.
    StoreResult& Fail(std::string message, std::string detail) {
        Detail = std::move(detail);
        return Fail(std::move(message));
    }

    // The message followed by its detail, for one line of text.
    std::string MessageWithDetail() const {
        if (Detail.empty()) return Message;
        if (Message.empty()) return Detail;
        return Message + ": " + Detail;
    }

    // Whether a failure has a message for the user. A file that cannot be
    // opened has none: the dialogs that chose it already said so, and a
    // missing configuration file means a first run.
    bool HasMessage() const { return Failed && !CannotOpen; }
};

// A failure of an operation on the file at path, with the file named in
// front of its detail; a success as it is.
inline StoreResult NamingTheFile(StoreResult result, const std::string& path) {
    if (result.Failed) result.Detail = result.Detail.empty() ? path : path + ": " + result.Detail;
    return result;
}

// result with the notices of an earlier step of the same operation in
// front of its own (a reader's notice before the load's); a failure keeps
// only its own, as the earlier ones belong to what did not happen.
inline StoreResult AfterNoticesOf(const StoreResult& earlier, StoreResult result) {
    if (!result.Failed) result.Notices.insert(result.Notices.begin(), earlier.Notices.begin(), earlier.Notices.end());
    return result;
}

// The result of a file that cannot be opened; detail says which and why.
inline StoreResult CannotOpenResult(std::string detail = {}) {
    StoreResult result;
    result.Failed = true;
    result.CannotOpen = true;
    result.Detail = std::move(detail);
    return result;
}

}  // namespace qv
