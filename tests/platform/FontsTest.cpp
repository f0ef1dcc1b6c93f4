/*
 * Checks which font file goes with a family and weight, and that a cairo face loaded from such a
 * file draws like the configured one. The comparison goes through write(), which draws a text
 * offscreen and measures it, once per face. The DejaVu files must be readable where fontFile()
 * points.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>

#include "platform/Fonts.h"

namespace mz {
namespace {

TEST(FontsTest, EachFaceHasItsFileInTheFontFolder) {
    struct Case {
        FontFamily family;
        bool bold;
        const char* name;
    };
    for (const Case& c : {Case{FontFamily::Sans, false, "/DejaVuSans.ttf"},
                          Case{FontFamily::Sans, true, "/DejaVuSans-Bold.ttf"},
                          Case{FontFamily::Serif, false, "/DejaVuSerif.ttf"},
                          Case{FontFamily::Serif, true, "/DejaVuSerif-Bold.ttf"}}) {
        const std::string file = fontFile(c.family, c.bold);
        // Strictly longer, so the subtraction below can't wrap around and a folder must stand
        // before the name.
        ASSERT_GT(file.size(), std::string(c.name).size());
        EXPECT_EQ(file.substr(file.size() - std::string(c.name).size()), c.name);
    }
}

// How wide a text is, and how many pixels it inks, in a face at 40 px.
struct Written {
    double width;
    int inked;
};
// A null face selects the configured bold serif, the counterpart of the file the comparison loads.
Written write(cairo_font_face_t* face, const char* text) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 400, 60);
    cairo_t* cr = cairo_create(s);
    if (face)
        cairo_set_font_face(cr, face);
    else
        selectFontFace(cr, FontFamily::Serif, true);
    cairo_set_font_size(cr, 40);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, 5, 45);
    cairo_show_text(cr, text);
    cairo_destroy(cr);
    // Cairo may hold drawing back, so it is flushed before the bytes are read directly.
    cairo_surface_flush(s);
    int inked = 0;
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows lie a stride apart, which may exceed the 400 bytes of pixels. Counting above 128 leaves
    // out faint antialiased edges.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x)
            inked += data[y * cairo_image_surface_get_stride(s) + x] > 128 ? 1 : 0;
    cairo_surface_destroy(s);
    return {e.x_advance, inked};
}

// Where there is no font configuration the painted titles are written with the face read from
// its file: the same DejaVu letters as the configured face, not cairo's stand-in.
TEST(FontsTest, AFaceReadFromItsFileWritesAsTheConfiguredFace) {
    cairo_font_face_t* face = fontFaceFromFile(fontFile(FontFamily::Serif, true));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(fontFaceFromFile(fontFile(FontFamily::Serif, true)), face) << "read once";
    const Written fromFile = write(face, "Mazzetti 1234");
    const Written configured = write(nullptr, "Mazzetti 1234");
    // Two blank drawings would agree with each other, so a minimum of ink is required first.
    EXPECT_GT(fromFile.inked, 1500);
    EXPECT_NEAR(fromFile.width, configured.width, configured.width * 0.02);
    EXPECT_NEAR(fromFile.inked, configured.inked, configured.inked * 0.1);
    EXPECT_NE(fontFaceFromFile(fontFile(FontFamily::Sans, false)), face);
}

TEST(FontsTest, AFileThatCannotBeReadGivesNoFace) {
    EXPECT_EQ(fontFaceFromFile("/nonexistent/DejaVuSans.ttf"), nullptr);
    // Asked again, since a remembered failure must still give null.
    EXPECT_EQ(fontFaceFromFile("/nonexistent/DejaVuSans.ttf"), nullptr);
    EXPECT_EQ(fontFaceFromFile("/"), nullptr) << "a folder";
}

}  // namespace
}  // namespace mz
