#pragma once
// The fixed message texts of the file and surface operations.
namespace qv {

inline constexpr const char* MsgInvalidQvf = "Invalid QVF File";
inline constexpr const char* MsgInvalidFile = "Invalid File";
inline constexpr const char* MsgTooBig = "Too Big to fit Screen";
inline constexpr const char* MsgBiotSizeReduced = "Biot Size reduced to fit Screen";
inline constexpr const char* MsgNoMemory = "Not Enough Memory !!";
inline constexpr const char* MsgInvalidStatistics = "Invalid Statistics File";
inline constexpr const char* MsgInvalidHistory = "Invalid History File";

}  // namespace qv
