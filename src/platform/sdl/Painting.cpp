/*
 * Paints pictures in horizontal bands, either all at once over several threads or a few bands at a
 * time up to a deadline. A job is started, which gives it a cairo surface (its own memory or a
 * locked streaming texture); its bands are then painted, and what each reports about its pixels is
 * merged into the job. bandsDone_ records progress, so that a later call can go on where the last
 * one stopped. The surface and texture belong to one Painting at a time, and a finished texture is
 * handed over by takeTexture.
 */
#include "Painting.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <future>
#include <system_error>
#include <thread>

#include "Drawing.h"
#include "platform/Async.h"

namespace mz {

namespace {

// One band for each bandPixels begun, at most one per row, so no band is empty. With bandPixels
// 100000, a 500 by 500 picture gets 3 if `most` allows. The height must be at least 1 for the
// clamp's bounds to hold.
int bandsOf(int w, int h, int most, long long bandPixels) {
    const long long n = (static_cast<long long>(w) * h + bandPixels - 1) / bandPixels;
    return static_cast<int>(std::clamp<long long>(n, 1, std::min(most, h)));
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

Painting& Painting::operator=(Painting&& o) noexcept {
    if (this == &o) return *this;
    drop();
    key_ = std::move(o.key_);
    painter_ = o.painter_;
    surface_ = o.surface_;
    // The source gives up its surface and texture, or both objects would free them.
    o.surface_ = nullptr;
    texture_ = o.texture_;
    o.texture_ = nullptr;
    opaque_ = o.opaque_;
    uniform_ = o.uniform_;
    bands_ = o.bands_;
    bandsDone_ = o.bandsDone_;
    first_ = o.first_;
    ms_ = o.ms_;
    return *this;
}

void Painting::drop() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    SDL_DestroyTexture(takeTexture());
}

SDL_Texture* Painting::takeTexture() {
    SDL_Texture* t = texture_;
    texture_ = nullptr;
    if (t) {
        // The surface points into the texture's locked pixels, so it has to go before they are
        // unlocked. Without a texture the surface is left alone, since it owns its memory.
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = nullptr;
        SDL_UnlockTexture(t);
    }
    return t;
}

bool Painting::start(int mostBands, long long bandPixels, SDL_Renderer* streaming) {
    const int w = key_.w, h = key_.h;
    drop();
    if (streaming) {
        texture_ = SDL_CreateTexture(streaming, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        void* pixels = nullptr;
        int pitch = 0;
        if (!texture_ || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            return false;
        }
        // Cleared, as a painter expects its surface to be.
        for (int y = 0; y < h; ++y)
            std::memset(static_cast<unsigned char*>(pixels) + static_cast<size_t>(y) * pitch, 0,
                        static_cast<size_t>(w) * 4);
        surface_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                       CAIRO_FORMAT_ARGB32, w, h, pitch);
    } else {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    // Cairo reports failure through the surface's status, not by a null pointer.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        drop();
        return false;
    }
    bands_ = bandsOf(w, h, mostBands, bandPixels);
    bandsDone_ = 0;
    ms_ = 0;
    // Both start true because add() can only clear them.
    opaque_ = uniform_ = true;
    return true;
}

// Touches only its own rows and changes no member, which is what lets paintAll run bands of one
// job side by side. The painter is called once per band, possibly on several threads at once, and
// must draw the same picture each time.
Painting::Band Painting::paintBand(int band) const {
    const int w = key_.w, h = key_.h;
    // Each band ends where the next begins, whatever the remainder: 10 rows in 3 bands are 0 to 3,
    // 3 to 6 and 6 to 10.
    const int y0 = h * band / bands_, y1 = h * (band + 1) / bands_;
    const int stride = cairo_image_surface_get_stride(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_) + static_cast<size_t>(y0) * stride;
    cairo_surface_t* rows =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, y1 - y0, stride);
    cairo_t* cr = cairo_create(rows);
    // The painter draws in whole-picture coordinates; the shift brings this band's rows into view
    // and the rest is clipped.
    cairo_translate(cr, 0, -y0);
    if (painter_)
        (*painter_)(cr, w, h);
    else
        paintPlaceholder(cr, w, h, key_.name);
    cairo_destroy(cr);
    // Cairo's pending drawing must reach memory before the pixels are changed directly.
    cairo_surface_flush(rows);
    cairo_surface_destroy(rows);
    unpremultiply(data, w, y1 - y0, stride);
    Band b;
    b.first = *reinterpret_cast<const std::uint32_t*>(data);
    for (int y = 0; y < y1 - y0 && (b.opaque || b.uniform); ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            b.opaque = b.opaque && (row[x] >> 24) == 0xff;
            b.uniform = b.uniform && row[x] == b.first;
        }
    }
    return b;
}

// Band 0 has to be added first, as the others are compared with its first pixel: two bands of one
// colour each, but not the same one, are not uniform together.
void Painting::add(int band, const Band& b) {
    if (band == 0) first_ = b.first;
    opaque_ = opaque_ && b.opaque;
    uniform_ = uniform_ && b.uniform && b.first == first_;
}

void Painting::paintNextBand() {
    const auto started = std::chrono::steady_clock::now();
    add(bandsDone_, paintBand(bandsDone_));
    ++bandsDone_;
    ms_ += msSince(started);
}

void Painting::paintAll(std::vector<Painting>& jobs, SDL_Renderer* streaming) {
    struct Work {
        Painting* job;
        int index;
        Band painted;
    };
    std::vector<Work> bands;
    for (Painting& job : jobs) {
        if (!job.start(kMostBands, kBandPixels, streaming)) continue;
        for (int i = 0; i < job.bands_; ++i) bands.push_back({&job, i, {}});
    }
    // Side by side, this thread taking its share; the caller makes textures after, on this one.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The counter gives each index to one thread, which writes only that entry, so the list
        // needs no lock.
        for (size_t i; (i = next.fetch_add(1)) < bands.size();)
            bands[i].painted = bands[i].job->paintBand(bands[i].index);
    };
    // hardware_concurrency may return 0, hence the max before subtracting. With 8 threads and 5
    // bands there are 4 helpers, and this thread makes the fifth.
    const size_t helpers =
        !kThreadsAvailable || bands.size() < 2
            ? 0
            : std::min<size_t>(bands.size() - 1,
                               std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::future<void>> running;
    try {
        for (size_t i = 0; i < helpers; ++i)
            running.push_back(std::async(std::launch::async, work));
    } catch (const std::system_error&) {
        // No more threads to be had: this one paints what the others do not.
    }
    std::exception_ptr failed;
    try {
        work();
    } catch (...) {
        failed = std::current_exception();
        // Leaves the helpers nothing more to take; they still have to be waited for, since they
        // use this function's locals.
        next = bands.size();
    }
    for (auto& f : running) try {
            f.get();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    if (failed) {
        for (Painting& job : jobs) job.drop();
        std::rethrow_exception(failed);
    }
    // Merged on this thread in list order, so each job's band 0 comes first.
    for (const Work& b : bands) b.job->add(b.index, b.painted);
    for (Painting& job : jobs)
        if (job.surface_) job.bandsDone_ = job.bands_;
}

bool Painting::paintWithin(std::vector<Painting>& jobs,
                           std::chrono::steady_clock::time_point deadline,
                           SDL_Renderer* streaming) {
    bool all = true, painted = false;
    std::chrono::steady_clock::duration lastBand{0};
    for (Painting& job : jobs) {
        // No surface and no bands done means not yet started; the -1 below keeps a job that failed
        // from being tried at every call.
        if (!job.surface_ && job.bandsDone_ == 0 &&
            !job.start(kMostSlicedBands, kBandPixels, streaming)) {
            job.bandsDone_ = -1;  // cannot be painted: left without a raster
            continue;
        }
        if (!job.surface_) continue;
        while (job.bandsDone_ < job.bands_) {
            // After the first band, none that would end past the deadline if it took as long as
            // the band before it.
            const auto now = std::chrono::steady_clock::now();
            // The first band of a call is painted even when the deadline has passed, so repeated
            // calls get to the end. With 8 ms left and a first band of 5 ms, a second would end at
            // 10, so it waits for the next call.
            if (painted && now + lastBand >= deadline) {
                all = false;
                break;
            }
            painted = true;
            try {
                job.paintNextBand();
            } catch (...) {
                for (Painting& j : jobs) j.drop();
                throw;
            }
            lastBand = std::chrono::steady_clock::now() - now;
        }
    }
    return all;
}

}  // namespace mz
