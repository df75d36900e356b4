/*
 * Writes figures as tab-separated lines and derives order statistics and process figures from what
 * Linux reports under /proc. quantile sorts the caller's vector in place, so median reorders it
 * too; mean leaves it as it is. Empty sample sets give 0.
 */
#include "bench/Figures.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>

namespace torvek::bench {

void printFigure(const std::string& name, const std::string& value, const std::string& goal,
                 const std::string& verdict) {
    // std::endl flushes, so each figure is out as soon as it is printed.
    std::cout << "FIGURE\t" << name << '\t' << value << '\t' << goal << '\t' << verdict
              << std::endl;
}

std::string verdict(bool met) {
    return met ? "met" : "MISSED";
}

std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double quantile(std::vector<double>& samples, double q) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank: with 4 samples and q 0.5 the rank is 2, so the second smallest is returned;
    // the clamp turns q 0 into the smallest and never indexes past the end.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

double median(std::vector<double>& samples) {
    return quantile(samples, 0.5);
}

double mean(const std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    return std::accumulate(samples.begin(), samples.end(), 0.0) /
           static_cast<double>(samples.size());
}

// The second field of statm is the resident set in pages.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    // The page size is divided into KiB first: 4096-byte pages make each resident page count 4.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int openDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    // -1 stands for a count that could not be read.
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Skips the "." and ".." entries, which are not descriptors.
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
    return count - 1;  // the directory stream itself
}

}  // namespace torvek::bench
