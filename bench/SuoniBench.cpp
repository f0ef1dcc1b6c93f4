// What the music costs: a piece made whole (as it was once held), and the same piece made as it
// plays, in the blocks the mixer asks for. bench/RESULTS.md has the figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "content/suoni/SuoniBrani.h"

namespace {

const mz::suoni::Spartito& brano(benchmark::State& state) {
    static const std::vector<mz::suoni::Spartito> brani = mz::suoni::brani();
    return brani[static_cast<size_t>(state.range(0))];
}

void BM_MusicWhole(benchmark::State& state) {
    const mz::suoni::Spartito& b = brano(state);
    for (auto _ : state) {
        const mz::AudioClip c = mz::suoni::clipIntero(b.nome, b.scrivi());
        benchmark::DoNotOptimize(c.samples.data());
    }
    state.SetLabel(b.nome);
}
BENCHMARK(BM_MusicWhole)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The playing alone (its preparation done first, untimed); `play_cpu_pct`: the share of one core
// the piece takes while it plays in real time.
void BM_MusicStreamed(benchmark::State& state) {
    const mz::suoni::Spartito& b = brano(state);
    const auto p = std::make_shared<const mz::suoni::Partitura>(b.scrivi());
    const mz::AudioClip c =
        mz::suoni::clipInFlusso(b.nome, p, mz::suoni::Preparazione::AllaPrimaLettura);
    std::vector<std::int16_t> buf(2 * 1024);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<mz::AudioStream> s = c.stream();
        s->read(buf.data(), 0);  // prepared here, untimed
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        while (s->read(buf.data(), 1024) == 1024) {
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(buf.data());
    }
    state.counters["play_cpu_pct"] =
        benchmark::Counter(100 * seconds / (static_cast<double>(state.iterations()) * c.seconds()));
    state.SetLabel(b.nome);
}
BENCHMARK(BM_MusicStreamed)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
