/*
 * Turns raw measurements into text and a verdict, then prints them twice. Every figure goes
 * through add, which prints it at once and stores it. The methods that take a limit or bound judge
 * the unrounded numbers, while plain leaves the verdict empty. printTable and notMet see only what
 * add has stored so far, so they belong after the last figure.
 */
#include "report.h"

#include <cstdio>
#include <utility>

namespace quorvel::bench {

namespace {

// The format must consume exactly one double; snprintf cuts a longer result to 63 characters plus
// the terminator.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "≤ 1.5×": a limit as the targets are written.
std::string atMost(double limit) {
    return formatted("\u2264 %g\u00d7", limit);
}

}  // namespace

std::string milliseconds(double seconds) {
    return formatted("%.1f ms", seconds * 1000);
}

std::string megabytes(double bytes) {
    // A megabyte here is 1,048,576 bytes, so 1,572,864 bytes print as 1.5 MB.
    return formatted("%.1f MB", bytes / (1 << 20));
}

std::string times(double ratio, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f\u00d7", decimals, ratio);
    return text;
}

void Report::ratio(const std::string& name, double seconds, double baseline,
                   const std::string& baselineName, double limit) {
    const double r = seconds / baseline;
    // The verdict uses r before rounding: with a limit of 1.5, a ratio of 1.504 prints as 1.50×
    // and is still not met.
    add({name, milliseconds(seconds) + ", " + times(r) + " " + baselineName,
         atMost(limit) + " " + baselineName, r <= limit});
}

void Report::peak(const std::string& name, std::uint64_t bytes, double bound,
                  const std::string& boundText) {
    add({name, megabytes(static_cast<double>(bytes)),
         "\u2264 " + boundText + " = " + megabytes(bound), static_cast<double>(bytes) <= bound});
}

void Report::peakRatio(const std::string& name, std::uint64_t bytes, std::uint64_t other,
                       const std::string& otherName, double limit) {
    const double r = static_cast<double>(bytes) / static_cast<double>(other);
    add({name, megabytes(static_cast<double>(bytes)) + ", " + times(r, 3) + " " + otherName,
         atMost(limit) + " " + otherName, r <= limit});
}

void Report::plain(const std::string& name, const std::string& result) {
    add({name, result, "", std::nullopt});
}

void Report::add(Figure figure) {
    std::printf("%s: %s", figure.name.c_str(), figure.result.c_str());
    // This tests whether a verdict exists; *figure.met is the verdict itself.
    if (figure.met) {
        std::printf(" (target %s: %s)", figure.target.c_str(), *figure.met ? "met" : "NOT MET");
    }
    std::printf("\n");
    // Flushing shows the line while later figures are still being measured, even when stdout is a
    // pipe.
    std::fflush(stdout);
    // The move comes last because the printing above still reads the strings.
    figures_.push_back(std::move(figure));
}

void Report::printTable() const {
    std::printf("\n| figure | result | target | met |\n|---|---|---|---|\n");
    int targets = 0;
    for (const Figure& f : figures_) {
        std::printf("| %s | %s | %s | %s |\n", f.name.c_str(), f.result.c_str(),
                    f.target.empty() ? "\u2014" : f.target.c_str(),
                    !f.met ? "\u2014" : (*f.met ? "met" : "**not met**"));
        targets += f.met ? 1 : 0;
    }
    std::printf("\n%d of %d targets met.\n", targets - notMet(), targets);
    std::fflush(stdout);
}

int Report::notMet() const {
    int count = 0;
    for (const Figure& f : figures_) {
        count += f.met && !*f.met ? 1 : 0;
    }
    return count;
}

}  // namespace quorvel::bench
