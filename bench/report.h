// What the benchmark prints: each figure on a line of its own as it is measured, with its target
// and whether it met it, and at the end the same figures as one Markdown table (the README's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::bench {

class Report {
public:
    // A time against a baseline measured in the same run; met when seconds ≤ limit × baseline.
    void ratio(const std::string& name, double seconds, double baseline,
               const std::string& baselineName, double limit);

    // A peak of resident memory against a bound in bytes.
    void peak(const std::string& name, std::uint64_t bytes, double bound,
              const std::string& boundText);

    // A peak against another peak; met when bytes ≤ limit × other.
    void peakRatio(const std::string& name, std::uint64_t bytes, std::uint64_t other,
                   const std::string& otherName, double limit);

    // A quantity with no target: a baseline, or a figure printed for comparison.
    void plain(const std::string& name, const std::string& result);

    // The Markdown table of every figure, and how many met their targets.
    void printTable() const;

    // Figures whose target was not met.
    int notMet() const;

private:
    struct Figure {
        std::string name;
        std::string result;
        std::string target;       // empty: none
        std::optional<bool> met;  // empty: nothing to meet
    };
    void add(Figure figure);

    std::vector<Figure> figures_;
};

// "23.1 ms" from seconds; "111.9 MB" from bytes; "1.17×".
std::string milliseconds(double seconds);
std::string megabytes(double bytes);
std::string times(double ratio, int decimals = 2);

}  // namespace quorvel::bench
