// Building the game window's outline from its 684 x 494 background, against a loop that
// only reads every pixel once. The ratio of the two is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "chrome/module2_window_region.h"
#include "forms/picture.h"

namespace {

constexpr int kW = 684, kH = 494;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

bool insideRounded(int x, int y, int l, int t, int r, int b, int radius) {
  if (x < l || x >= r || y < t || y >= b) return false;
  const int cx = x < l + radius ? l + radius : (x >= r - radius ? r - radius - 1 : x);
  const int cy = y < t + radius ? t + radius : (y >= b - radius ? b - radius - 1 : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

// White outside; a title tab along the top left with rounded top corners; a body with
// rounded corners below it, painted with a varying texture that has near-white in it.
forms::Picture windowBackground() {
  std::vector<std::uint32_t> px(std::size_t(kW) * kH, 0xFFFFFFFFu);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool tab = insideRounded(x, y, 0, 0, 371, 40, 10);
      const bool body = insideRounded(x, y, 0, 22, kW, kH, 36);
      if (!tab && !body) continue;
      const std::uint32_t shade = std::uint32_t((x * 7 + y * 3) ^ (x * y)) & 0xFFu;
      std::uint32_t c = 0xFF000000u | (shade << 16) | ((255 - shade) << 8) | 0x80u;
      if ((x + y) % 97 == 0) c = 0xFFFFFFFEu;  // highlights one step short of white
      px[std::size_t(y) * kW + x] = c;
    }
  return forms::makePicture(kW, kH, std::move(px), "bench background");
}

const forms::Picture& background() {
  static const forms::Picture pic = windowBackground();
  return pic;
}

void BM_ReadEveryPixel(benchmark::State& state) {
  const forms::PictureData& p = *background();
  for (auto _ : state) {
    int keyPixels = 0;
    for (int y = 0; y < p.height; ++y) {
      const std::uint32_t* row = p.pixels.data() + std::size_t(y) * p.width;
      for (int x = 0; x < p.width; ++x) keyPixels += (row[x] & 0x00FFFFFFu) == kWhite;
    }
    benchmark::DoNotOptimize(keyPixels);
  }
}
BENCHMARK(BM_ReadEveryPixel)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_CreateRegionFromPicture(benchmark::State& state) {
  const forms::Picture& pic = background();
  std::size_t rects = 0;
  for (auto _ : state) {
    auto region = Module2::CreateRegionFromPicture(pic, kWhite);
    benchmark::DoNotOptimize(region);
    if (rects == 0) rects = region->outline().size();
  }
  state.counters["outline_rects"] = double(rects);
}
BENCHMARK(BM_CreateRegionFromPicture)->Repetitions(7)->ReportAggregatesOnly(true);

// The console output, then the outline build's median time over the plain read's (the
// machine may be shared, so single runs are noisy).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so the output reads well in a log.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double read = median("BM_ReadEveryPixel"), build = median("BM_CreateRegionFromPicture");
    if (read > 0 && build > 0)
      GetOutputStream() << "CreateRegionFromPicture / read every pixel: " << build / read << "x\n";
  }

 private:
  double median(const std::string& benchmark) const {
    for (const auto& [name, time] : times_)
      if (name.rfind(benchmark, 0) == 0 && name.size() > 7 && name.substr(name.size() - 7) == "_median") return time;
    return 0;
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
