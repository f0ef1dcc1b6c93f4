#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <memory>

#include "table/Risolutore.h"

namespace mz {

// What a behaviour holds of a search it runs off the frame: on a thread of its own where one can
// be had (a future of its answer, `Esito`), otherwise carried on in slices between frames by the
// behaviour itself. A copy of the behaviour (one made from a template) starts with no search; the
// holder's end stops a thread still searching and waits for it before the solver it uses goes.
template <class Esito>
struct RicercaDiFondo {
    RicercaDiFondo() = default;
    RicercaDiFondo(const RicercaDiFondo&) {}
    RicercaDiFondo& operator=(const RicercaDiFondo&) { return *this; }
    ~RicercaDiFondo() { interrompi(); }

    // Read by the thread now and then: true stops its search.
    std::atomic<bool> ferma{false};
    std::future<Esito> futuro;  // on a thread
    bool aFette = false;        // in slices, on the behaviour's own thread

    // The solver, made at its first use with `voci` entries and kept: what it has learnt holds
    // for the next search.
    Risolutore& risolutore(std::size_t voci) {
        if (!risolutore_) risolutore_ = std::make_unique<Risolutore>(voci);
        return *risolutore_;
    }
    // Whether the thread's answer is there; `aspetta` waits for it (a run that must come out the
    // same everywhere, Engine::waitForBackground).
    bool pronta(bool aspetta) const {
        if (!futuro.valid()) return false;
        if (aspetta) futuro.wait();
        return futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // Stops the search under way, whichever way it runs, and forgets it.
    void interrompi() {
        ferma = true;
        if (futuro.valid()) futuro.wait();
        futuro = {};
        aFette = false;
    }

  private:
    std::unique_ptr<Risolutore> risolutore_;
};

}  // namespace mz
