#pragma once

#include <benchmark/benchmark.h>

#include <QList>
#include <QtGlobal>

#include <chrono>
#include <vector>

// Times the program and a plain reference loop in turn within one benchmark, so that both see the same load on a
// shared machine, and reports them as counters: the program's and the reference's minimum and median in
// milliseconds, the median of the per-round ratios, the machine's load average over the last minute, and the program's
// peak memory against the data when peaks are added.
class SideBySide
{
public:
    // Runs f and returns the seconds it took.
    template <typename F> static double seconds(F &&f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void add(double ours, double reference);
    void addPeak(double bytes) { m_peak = qMax(m_peak, bytes); }
    // Sets the counters; dataBytes > 0 adds peak_mb, data_mb and peak_per_data.
    void report(benchmark::State &state, double dataBytes = 0) const;

    // The row counts a benchmark runs at: 10^4, 10^5 and 10^6, 3x10^6 too when TEVRANDI_BENCH_LARGE is set; the
    // variable given (a comma-separated list) replaces them.
    static QList<qint64> rowCounts(const char *variable);

    // The machine's load average over the last minute.
    static double loadAverage();

    // This process's resident bytes now, and its peak since the last resetPeak.
    static double residentBytes();
    static double peakBytes();
    // Starts a new peak; returns the resident bytes at the start.
    static double resetPeak();

private:
    std::vector<double> m_ours;
    std::vector<double> m_reference;
    double m_peak = 0;
};
