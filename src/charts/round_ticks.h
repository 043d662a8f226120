#pragma once
// An axis over round numbers: ticks at steps of 1, 2 or 5 times a power
// of ten, the range widened to whole steps, so that a chart reads 0, 200,
// 400 ... rather than 0, 173, 346.
namespace qv::charts {

struct RoundScale {
    double Low = 0;
    double High = 1;
    double Step = 1;
    int Decimals = 0;  // the digits after the point a label needs for Step
};

// The scale over [low, high] with at most mostTicks steps (at least 2);
// an empty range (high <= low) is widened to one step above low.
RoundScale RoundTicks(double low, double high, int mostTicks = 8);

}  // namespace qv::charts
