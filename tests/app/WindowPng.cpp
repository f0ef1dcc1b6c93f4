// Checks and shrinks the window program's screenshots, for its smoke test and for the pictures
// in docs/. Compiled into the test binary, this file is the checker's own tests; built alone with
// MZ_WINDOW_PNG_MAIN (tests/smoke.cmake does) it is the tool:
//   mz_window_png check FILE...   status 1 if any file cannot be read or is all one colour
//   mz_window_png half IN OUT     IN at half its width and height, opaque (smaller to commit)
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

namespace mz::windowpng {

// `oneColour` means something only when `readable` is true. The size is filled in for any file
// cairo can open, even one whose pixel format is then refused.
struct Verdict {
    bool readable = false;
    bool oneColour = false;
    int width = 0, height = 0;
};

// Compares every pixel with the first and stops at the first difference, so only a blank picture
// is read to its end.
inline Verdict inspect(const std::string& path) {
    Verdict v;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        // Cairo requires a flush before the pixels are read directly from memory.
        cairo_surface_flush(s);
        const cairo_format_t format = cairo_image_surface_get_format(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        v.width = cairo_image_surface_get_width(s);
        v.height = cairo_image_surface_get_height(s);
        // The stride is the distance in bytes between rows and may exceed four times the width, so
        // each row's start is computed from it.
        const int stride = cairo_image_surface_get_stride(s);
        // The top byte of an opaque pixel is unused, not necessarily 0xff.
        const std::uint32_t mask = format == CAIRO_FORMAT_RGB24 ? 0x00ffffffu : 0xffffffffu;
        // The loop reads each pixel as one 32-bit word, so formats with another size or layout are
        // refused as unreadable. Refusing empty pictures also makes it possible to read the first
        // pixel below.
        v.readable = data && v.width > 0 && v.height > 0 &&
                     (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24);
        if (v.readable) {
            const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(data) & mask;
            v.oneColour = true;
            // The `break` leaves only the inner loop; the test of `oneColour` here ends the outer
            // one.
            for (int y = 0; y < v.height && v.oneColour; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
                for (int x = 0; x < v.width; ++x)
                    if ((row[x] & mask) != first) {
                        v.oneColour = false;
                        break;
                    }
            }
        }
    }
    cairo_surface_destroy(s);
    return v;
}

// False if IN cannot be read or OUT cannot be written.
inline bool half(const std::string& in, const std::string& out) {
    cairo_surface_t* src = cairo_image_surface_create_from_png(in.c_str());
    bool ok = cairo_surface_status(src) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        // Odd sides round down, 37 to 18, and a side of one pixel stays at one instead of becoming
        // zero.
        const int w = std::max(1, cairo_image_surface_get_width(src) / 2);
        const int h = std::max(1, cairo_image_surface_get_height(src) / 2);
        // RGB24 has no alpha. A new surface starts out black, so transparent parts of the source
        // come out over black.
        cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(dst);
        // The real ratio is used and not 0.5: for a width of 37 it is 18/37, so the whole source
        // fits and no column is cut off.
        cairo_scale(cr, static_cast<double>(w) / cairo_image_surface_get_width(src),
                    static_cast<double>(h) / cairo_image_surface_get_height(src));
        cairo_set_source_surface(cr, src, 0, 0);
        // The filter belongs to the pattern that the line above has just made, so it has to be set
        // after it and before painting.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        // A cairo context keeps its first error, so one check here covers all the drawing calls,
        // and it must come before the context is destroyed.
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        // Nothing is written when the drawing failed.
        ok = ok && cairo_surface_write_to_png(dst, out.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(dst);
    }
    cairo_surface_destroy(src);
    return ok;
}

}  // namespace mz::windowpng

#ifdef MZ_WINDOW_PNG_MAIN

// Exit status is 0 for success, 1 when a file fails and 2 for wrong usage, which includes `check`
// with no files.
int main(int argc, char** argv) {
    using namespace mz::windowpng;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "check" && argc > 2) {
        int status = 0;
        // A bad file does not end the loop: the others are still reported, and the status stays at
        // 1 once set.
        for (int i = 2; i < argc; ++i) {
            const Verdict v = inspect(argv[i]);
            if (!v.readable) {
                std::cerr << argv[i] << ": not a readable PNG\n";
                status = 1;
            } else if (v.oneColour) {
                std::cerr << argv[i] << ": blank (" << v.width << " x " << v.height
                          << ", all one colour)\n";
                status = 1;
            } else {
                std::cout << argv[i] << ": " << v.width << " x " << v.height << "\n";
            }
        }
        return status;
    }
    if (command == "half" && argc == 4) {
        if (half(argv[2], argv[3])) return 0;
        std::cerr << "cannot halve " << argv[2] << " into " << argv[3] << "\n";
        return 1;
    }
    std::cerr << "usage: mz_window_png check FILE... | half IN OUT\n";
    return 2;
}

#else

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

namespace mz::windowpng {
namespace {

namespace fs = std::filesystem;

class WindowPng : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mz_window_png_" + std::to_string(::getpid()) + "_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A w x h PNG painted by `paint`, in the format the window's screenshots use.
    std::string png(const char* name, int w, int h, const std::function<void(cairo_t*)>& paint) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        paint(cr);
        // The context is finished with before the surface is written out.
        cairo_destroy(cr);
        const std::string path = (dir / name).string();
        // An EXPECT, because googletest's ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
        return path;
    }
    static void fill(cairo_t* cr, double r, double g, double b) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
    }

    fs::path dir;
};

TEST_F(WindowPng, OneColourIsBlankAndOneOddPixelAnywhereIsNot) {
    // 37 wide: rows are padded, so a checker that walks the bytes as one run would misjudge.
    const auto green = [](cairo_t* cr) { fill(cr, 0.05, 0.23, 0.13); };
    const Verdict blank = inspect(png("verde.png", 37, 21, green));
    EXPECT_TRUE(blank.readable);
    EXPECT_TRUE(blank.oneColour);
    EXPECT_EQ(blank.width, 37);
    EXPECT_EQ(blank.height, 21);
    // Black is a colour like any other: a picture that is black all over is blank too.
    EXPECT_TRUE(inspect(png("nero.png", 8, 8, [](cairo_t* cr) { fill(cr, 0, 0, 0); })).oneColour);

    // The places are the first pixel, the middle one and the last, (36, 20) in a picture of 37 by
    // 21. With the first pixel odd, the reference itself is white, and the scan stops at the green
    // pixel next to it.
    struct Odd {
        const char* name;
        int x, y;
    };
    for (const Odd odd :
         {Odd{"primo.png", 0, 0}, Odd{"mezzo.png", 18, 10}, Odd{"ultimo.png", 36, 20}}) {
        const std::string path = png(odd.name, 37, 21, [&](cairo_t* cr) {
            green(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            // Whole coordinates and a side of 1 cover exactly one pixel, with no blending into its
            // neighbours.
            cairo_rectangle(cr, odd.x, odd.y, 1, 1);
            cairo_fill(cr);
        });
        const Verdict v = inspect(path);
        EXPECT_TRUE(v.readable) << odd.name;
        EXPECT_FALSE(v.oneColour) << odd.name;
    }
}

TEST_F(WindowPng, WhatIsNotAPngIsUnreadable) {
    EXPECT_FALSE(inspect((dir / "assente.png").string()).readable);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before it is inspected.
    std::ofstream((dir / "testo.png").string()) << "not a picture";
    EXPECT_FALSE(inspect((dir / "testo.png").string()).readable);
    EXPECT_FALSE(half((dir / "assente.png").string(), (dir / "mezza.png").string()));
}

TEST_F(WindowPng, HalfKeepsWhereTheColoursAreAndDropsAlpha) {
    // The left half is red and the right half blue, with the border at column 20, which becomes
    // column 10 in the result.
    const std::string in = png("due.png", 40, 20, [](cairo_t* cr) {
        fill(cr, 1, 0, 0);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 20, 0, 20, 20);
        cairo_fill(cr);
    });
    const std::string out = (dir / "mezza.png").string();
    ASSERT_TRUE(half(in, out));
    cairo_surface_t* s = cairo_image_surface_create_from_png(out.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 20);
    EXPECT_EQ(cairo_image_surface_get_height(s), 10);
    EXPECT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_RGB24);
    // Row 5 of 10, away from the top and bottom edges. Columns 2 and 17 are far enough from the
    // border at 10 that the filter cannot have mixed the two colours there. The masks below drop
    // the unused top byte.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                             5 * cairo_image_surface_get_stride(s));
    EXPECT_EQ(row[2] & 0xffffff, 0xff0000u);   // well inside the red half
    EXPECT_EQ(row[17] & 0xffffff, 0x0000ffu);  // well inside the blue half
    cairo_surface_destroy(s);
    // Unwritable destination.
    EXPECT_FALSE(half(in, (dir / "no" / "such" / "folder.png").string()));
}

}  // namespace
}  // namespace mz::windowpng

#endif
