// The console table of a benchmark program, plus each benchmark's time per iteration kept
// for the ratios the program prints after the run: the median when the benchmark ran with
// repetitions, otherwise its one run.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class RunTimeReporter : public benchmark::ConsoleReporter {
public:
    RunTimeReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            auto& slot = times_[run.run_name.function_name];
            if (median || !slot.second) slot = {run.GetAdjustedRealTime(), median};
            auto& cpu = cpuTimes_[run.run_name.function_name];
            if (median || !cpu.second) cpu = {run.GetAdjustedCPUTime(), median};
            auto& counters = counters_[run.run_name.function_name];
            if (median || !counters.second) {
                counters.first.clear();
                for (const auto& counter : run.counters)
                    counters.first[counter.first] = counter.second;
                counters.second = median;
            }
        }
    }

    // The time per iteration of the benchmark function `name`; 0 when it did not run.
    double timeOf(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second.first;
    }

    // The CPU time per iteration of `name` (of every thread, for a benchmark that measures
    // the process's CPU time); 0 when it did not run.
    double cpuTimeOf(const std::string& name) const {
        const auto found = cpuTimes_.find(name);
        return found == cpuTimes_.end() ? 0 : found->second.first;
    }

    // The time per iteration of `numerator` over that of `denominator`; 0 when either did
    // not run, so a caller prints a ratio only where there is one.
    double ratio(const std::string& numerator, const std::string& denominator) const {
        return quotient(timeOf(numerator), timeOf(denominator));
    }
    // The same of their CPU times.
    double cpuRatio(const std::string& numerator, const std::string& denominator) const {
        return quotient(cpuTimeOf(numerator), cpuTimeOf(denominator));
    }

    // The counter `counter` of `name` (the median of its repetitions, when it ran with
    // them); 0 when it did not run or has no such counter.
    double counterOf(const std::string& name, const std::string& counter) const {
        const auto found = counters_.find(name);
        if (found == counters_.end()) return 0;
        const auto value = found->second.first.find(counter);
        return value == found->second.first.end() ? 0 : value->second;
    }

private:
    static double quotient(double numerator, double denominator) {
        return numerator > 0 && denominator > 0 ? numerator / denominator : 0;
    }

    // Time per iteration by benchmark function, and whether it is a median of repetitions.
    std::map<std::string, std::pair<double, bool>> times_;
    std::map<std::string, std::pair<double, bool>> cpuTimes_;
    std::map<std::string, std::pair<std::map<std::string, double>, bool>> counters_;
};
