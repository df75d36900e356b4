#pragma once
// What every benchmark program shares: one line per figure for bench/run.sh to collect, order
// statistics of timed samples, and what the system says about this process.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace torvek::bench {

using Clock = std::chrono::steady_clock;

// "FIGURE<TAB>name<TAB>value<TAB>goal<TAB>verdict": run.sh prints these lines as its table.
// An empty goal marks a figure that only explains another one.
void printFigure(const std::string& name, const std::string& value, const std::string& goal = {},
                 const std::string& verdict = {});
std::string verdict(bool met);
std::string fixed(double value, int decimals);

double microseconds(Clock::duration d);
double milliseconds(Clock::duration d);

// The q-quantile (0..1) of the samples, by the nearest rank; the samples get sorted.
double quantile(std::vector<double>& samples, double q);
double median(std::vector<double>& samples);
double mean(const std::vector<double>& samples);

// Resident memory of this process in KiB, and its open file descriptors.
long residentKiB();
int openDescriptors();

}  // namespace torvek::bench
