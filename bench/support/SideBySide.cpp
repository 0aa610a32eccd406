/*
 * Collects paired timings of the program and a reference, one pair per round, and turns them into
 * benchmark counters: minima, medians and the median of the per-round ratios, plus the load and,
 * when given the data size, the largest peak memory recorded against it. Memory figures come from
 * /proc/self/status, and resetPeak clears the kernel's peak mark so that a later peakBytes covers
 * only the work after it.
 */
#include "bench/support/SideBySide.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace {

// Sorts a copy; an even count averages the two middle values, so {3, 1, 4, 2} gives (2 + 3) / 2 =
// 2.5, and an empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double minimum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// VmRSS or VmHWM of this process in bytes.
double statusBytes(const char *key)
{
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toDouble() * 1024;
    }
    return 0;
}

} // namespace

void SideBySide::add(double ours, double reference)
{
    m_ours.push_back(ours);
    m_reference.push_back(reference);
}

void SideBySide::report(benchmark::State &state, double dataBytes) const
{
    std::vector<double> ratios;
    for (size_t i = 0; i < m_ours.size(); ++i)
        ratios.push_back(m_reference[i] > 0 ? m_ours[i] / m_reference[i] : 0);
    state.counters["ours_ms"] = minimum(m_ours) * 1000;
    state.counters["raw_ms"] = minimum(m_reference) * 1000;
    state.counters["ours_median_ms"] = median(m_ours) * 1000;
    state.counters["raw_median_ms"] = median(m_reference) * 1000;
    state.counters["ratio"] = median(ratios);
    state.counters["rounds"] = double(m_ours.size());
    state.counters["load_1min"] = loadAverage();
    if (dataBytes > 0) {
        state.counters["peak_mb"] = m_peak / 1e6;
        state.counters["data_mb"] = dataBytes / 1e6;
        state.counters["peak_per_data"] = m_peak / dataBytes;
    }
}

QList<qint64> SideBySide::rowCounts(const char *variable)
{
    QList<qint64> counts;
    for (const QByteArray &item : qgetenv(variable).split(',')) {
        bool ok = false;
        const qint64 n = item.trimmed().toLongLong(&ok);
        // Items that fail to parse or are not positive are dropped, so an unset or wholly invalid
        // variable falls back to the defaults.
        if (ok && n > 0)
            counts.append(n);
    }
    if (!counts.isEmpty())
        return counts;
    counts = {10000, 100000, 1000000};
    if (!qEnvironmentVariableIsEmpty("TEVRANDI_BENCH_LARGE"))
        counts.append(3000000);
    return counts;
}

double SideBySide::loadAverage()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : 0;
}

double SideBySide::residentBytes()
{
    return statusBytes("VmRSS:");
}

double SideBySide::peakBytes()
{
    return statusBytes("VmHWM:");
}

double SideBySide::resetPeak()
{
    QFile file("/proc/self/clear_refs");
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
    return residentBytes();
}
