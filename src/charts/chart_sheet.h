#pragma once
// Every chart of a run laid out in one picture: the statistics window's
// "Export All Charts" and quilvane-cli graph both draw it here, so the
// two give the same picture for the same records.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <vector>

#include "sim/surface_statistics.h"

namespace qv::charts {

// The picture's size when none is asked for: six charts of 600 x 500.
inline constexpr int DefaultSheetWidth = 1800;
inline constexpr int DefaultSheetHeight = 1000;
// Below these a chart's title, axes and key no longer fit; above them the
// picture alone would take more than 64 MiB.
inline constexpr int MinSheetSide = 300;
inline constexpr int MaxSheetSide = 4096;

// The charts of ChartPages in a grid, three across when the picture is
// wider than high and two across otherwise, on white. Needs a
// QApplication (Qt Charts draws with Qt Widgets' styles).
QImage ChartSheet(const std::vector<StepStatistics>& points, QSize size);

// The same picture as PNG bytes; empty if it could not be encoded.
QByteArray ChartSheetPng(const std::vector<StepStatistics>& points, QSize size);

}  // namespace qv::charts
