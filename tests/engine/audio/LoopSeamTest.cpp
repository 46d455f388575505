// The shipped loops repeat without a click. Each loop is run through a linear
// predictor fitted to the whole clip, read round the loop: where the last sample
// leads into the first, the prediction must be no worse than anywhere inside the
// clip. A step or a kink at the seam shows as a prediction error far above the
// clip's own; cutting a few samples off a good loop is caught the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"

namespace {

constexpr int kOrder = 32;

struct SeamReport {
    double seamError = 0;      // largest prediction error over windows that cross the seam
    double interiorError = 0;  // largest prediction error anywhere else
};

SeamReport MeasureSeam(const std::vector<double>& x) {
    const std::size_t n = x.size();
    // Autocorrelation and Levinson-Durbin give the predictor coefficients.
    std::vector<double> r(kOrder + 1, 0.0);
    for (int k = 0; k <= kOrder; ++k)
        for (std::size_t i = std::size_t(k); i < n; ++i) r[std::size_t(k)] += x[i] * x[i - std::size_t(k)];
    r[0] *= 1.0 + 1e-9;
    std::vector<double> a(kOrder + 1, 0.0), previous;
    a[0] = 1;
    double e = r[0];
    for (int i = 1; i <= kOrder; ++i) {
        double acc = r[std::size_t(i)];
        for (int j = 1; j < i; ++j) acc += a[std::size_t(j)] * r[std::size_t(i - j)];
        const double k = -acc / e;
        previous = a;
        for (int j = 1; j < i; ++j) a[std::size_t(j)] = previous[std::size_t(j)] + k * previous[std::size_t(i - j)];
        a[std::size_t(i)] = k;
        e *= 1 - k * k;
    }
    auto error = [&](std::size_t i) {
        double s = x[i % n];
        for (int j = 1; j <= kOrder; ++j) s += a[std::size_t(j)] * x[(i + n - std::size_t(j)) % n];
        return std::fabs(s);
    };
    SeamReport report;
    for (std::size_t i = 0; i < std::size_t(kOrder); ++i) report.seamError = std::max(report.seamError, error(i));
    for (std::size_t i = kOrder; i < n; ++i) report.interiorError = std::max(report.interiorError, error(i));
    return report;
}

std::vector<double> Samples(const dl::AudioClip& clip, std::size_t drop = 0) {
    std::vector<double> x(clip.FrameCount() - drop);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = clip.Sample(i);
    return x;
}

TEST(ShippedLoops, RepeatWithoutAClick) {
    struct Case {
        const char* name;
        bool checkCut;  // also prove the measure catches a loop cut short
    };
    // The menu music has drum hits inside whose onsets dwarf any seam error, so
    // for it the measure can only show there is no step larger than those.
    const Case cases[] = {{"engine_idle", true}, {"engine_lowgas", true}, {"engine_full", true},
                          {"skid", true},        {"music_menu", false}};
    dl::AudioClipLibrary library(DRIFTLINE_TEST_CONTENT_DIR "/sounds");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = library.Get(c.name);
        ASSERT_TRUE(clip);
        ASSERT_GT(clip->FrameCount(), std::size_t(4 * kOrder));
        const SeamReport good = MeasureSeam(Samples(*clip));
        EXPECT_LE(good.seamError, good.interiorError)
            << "the seam is less predictable than the clip: a click where the loop restarts";
        if (c.checkCut)
            for (std::size_t cut : {7u, 37u, 200u}) {
                const SeamReport bad = MeasureSeam(Samples(*clip, cut));
                EXPECT_GT(bad.seamError, bad.interiorError) << "a loop cut by " << cut << " samples went unnoticed";
            }
    }
}

}  // namespace
