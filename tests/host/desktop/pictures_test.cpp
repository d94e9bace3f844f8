// SPDX-License-Identifier: MIT
// The picture sources besides the desktop: PNG and JPEG files, a random one from a folder tree,
// the program's own picture, and the aspect-keeping fit to the screen.
#include "host/desktop/own_picture.h"
#include "host/desktop/picture.h"
#include "host/desktop/picture_file.h"
#include "host/desktop/picture_folder.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Quadrants: red, green / blue, white.
RgbPicture quadrants(int width, int height) {
    // The colours are pure (0 or 255 in each channel) and differ in every quadrant, so a mirrored,
    // turned or channel-swapped picture fails a check at one of the four sample points.
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    // Three bytes a pixel with no padding between rows. The cast comes first so that the product
    // is computed in size_t, not int: 64 by 48 gives 9216 bytes.
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With an odd size the right and bottom halves get the extra column and row, as the
            // integer division rounds down: of width 5, columns 2 to 4 are right.
            bool right = x >= width / 2;
            bool bottom = y >= height / 2;
            std::uint8_t* p = picture.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            // Red is on in two opposite quadrants, top left for red itself and bottom right as a
            // part of white.
            p[0] = !right && !bottom ? 255 : right && bottom ? 255 : 0;
            p[1] = right ? 255 : 0;
            p[2] = bottom ? 255 : 0;
        }
    }
    return picture;
}

// Nothing checks the range, so x and y must lie inside the picture. The pointer goes into
// picture.rgb and lasts only until that vector is resized. With x = 0 it is the start of a row,
// which is how writeJpeg uses it.
const std::uint8_t* pixel(const RgbPicture& picture, int x, int y) {
    return picture.rgb.data() + (static_cast<size_t>(y) * picture.width + x) * 3;
}

// The tolerance holds for each channel on its own; 0 asks for the exact colour.
void expectColour(const RgbPicture& picture, int x, int y, int red, int green, int blue,
                  int tolerance) {
    const std::uint8_t* p = pixel(picture, x, y);
    EXPECT_NEAR(p[0], red, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], green, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], blue, tolerance) << "at " << x << "," << y;
}

void writePng(const std::string& path, const RgbPicture& picture) {
    png_image image;
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // The zero row stride tells libpng that the rows are packed, which matches RgbPicture. A
    // failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr));
}

void writeJpeg(const std::string& path, const RgbPicture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so no return codes are
    // checked below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that field is set first; the quality then changes
    // the tables which the defaults have put in.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const although the compressor only reads the row, hence the
        // cast.
        JSAMPROW row =
            const_cast<JSAMPROW>(pixel(picture, 0, static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes out what is still buffered, so it must come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

class PictureFiles : public ::testing::Test {
  protected:
    // Declared before folder, which is initialised from it: members are built in the order of
    // their declaration.
    TempFolder temp{"quorvane-pictures"};
    const std::string folder = temp.path();
};

TEST_F(PictureFiles, PngAndJpegDecodeToTheirPixels) {
    RgbPicture original = quadrants(64, 48);
    // The names lie on purpose: the first bytes decide the decoder.
    writePng(folder + "/a.jpg", original);
    writeJpeg(folder + "/b.png", original);
    struct Case {
        const char* name;
        int tolerance;
    };
    // PNG is lossless, so its colours must match exactly; JPEG gets 12 steps a channel. The sample
    // points keep at least 16 pixels away from the edges at x = 32 and y = 24, where JPEG blurs
    // the colours into each other.
    for (Case c : {Case{"/a.jpg", 0}, Case{"/b.png", 12}}) {
        RgbPicture loaded;
        ASSERT_TRUE(pictureLoadFile(folder + c.name, loaded)) << c.name;
        ASSERT_EQ(loaded.width, 64);
        ASSERT_EQ(loaded.height, 48);
        expectColour(loaded, 8, 8, 255, 0, 0, c.tolerance);
        expectColour(loaded, 56, 8, 0, 255, 0, c.tolerance);
        expectColour(loaded, 8, 40, 0, 0, 255, c.tolerance);
        expectColour(loaded, 56, 40, 255, 255, 255, c.tolerance);
    }
}

TEST_F(PictureFiles, DamagedOrForeignFilesAreRefusedAndLeaveThePictureAlone) {
    RgbPicture original = quadrants(64, 48);
    writePng(folder + "/whole.png", original);
    writeJpeg(folder + "/whole.jpg", original);
    const std::string pngBytes = readFileBytes(folder + "/whole.png");
    const std::string jpgBytes = readFileBytes(folder + "/whole.jpg");
    // The half file still has the PNG signature, so it gets as far as a decoder and fails there.
    // Each temporary stream closes at the end of its statement, so the bytes are on file before
    // the loading starts.
    std::ofstream(folder + "/cut.png", std::ios::binary) << pngBytes.substr(0, pngBytes.size() / 2);
    // Forty bytes hold the JPEG start marker but end before any picture data.
    std::ofstream(folder + "/head.jpg", std::ios::binary) << jpgBytes.substr(0, 40);
    std::ofstream(folder + "/text.png") << "not a picture at all\n";
    std::ofstream(folder + "/empty.jpg");
    for (const char* name : {"/cut.png", "/head.jpg", "/text.png", "/empty.jpg", "/missing.png"}) {
        RgbPicture picture;
        // A mark that no file here could give: if a failed load wrote its size into the picture,
        // the 7 would be gone.
        picture.width = 7;
        EXPECT_FALSE(pictureLoadFile(folder + name, picture)) << name;
        EXPECT_EQ(picture.width, 7) << name;
    }
}

TEST_F(PictureFiles, FolderGivesAPictureFromItsTreeAndSkipsWhatCannotBeRead) {
    ASSERT_EQ(mkdir((folder + "/holiday").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/.cache").c_str(), 0755), 0);
    // The extension in capitals must count as a picture too. The width tells the files apart: 32
    // is this one, 16 the one in the hidden folder.
    writePng(folder + "/holiday/beach.PNG", quadrants(32, 32));
    writePng(folder + "/.cache/hidden.png", quadrants(16, 16));
    std::ofstream(folder + "/broken.jpg") << "nothing";
    std::ofstream(folder + "/notes.txt") << "nothing";
    // The choice is random, so one good pick proves little. If the hidden picture were as likely
    // as the other, ten rounds would all miss it only once in 1024 runs. Each round must also get
    // past broken.jpg instead of failing on it.
    for (int attempt = 0; attempt < 10; ++attempt) {
        RgbPicture picture;
        ASSERT_TRUE(pictureLoadFromFolder(folder, picture));
        EXPECT_EQ(picture.width, 32);
    }
}

TEST_F(PictureFiles, FolderWithoutPicturesGivesNone) {
    std::ofstream(folder + "/broken.png") << "nothing";
    // One picture goes through all three calls, so the last check covers what any of them might
    // have left in it.
    RgbPicture picture;
    EXPECT_FALSE(pictureLoadFromFolder(folder, picture));
    EXPECT_FALSE(pictureLoadFromFolder(folder + "/absent", picture));
    EXPECT_FALSE(pictureLoadFromFolder("", picture));
    EXPECT_TRUE(picture.empty());
}

TEST(OwnPicture, IsTheSameForASizeAndFarFromUniform) {
    RgbPicture first = pictureDrawOwn(320, 200);
    RgbPicture second = pictureDrawOwn(320, 200);
    ASSERT_EQ(first.rgb.size(), 320u * 200 * 3);
    EXPECT_EQ(first.rgb, second.rgb);
    EXPECT_FALSE(first.uniform());
    // Its top is darker than the horizon, so that an upside-down picture would show.
    const std::uint8_t* top = pixel(first, 20, 2);
    // Row 110 lies just below the middle of the 200 rows. The sum of the three channels serves as
    // brightness, and both samples share column 20.
    const std::uint8_t* horizon = pixel(first, 20, 110);
    EXPECT_LT(top[0] + top[1] + top[2], horizon[0] + horizon[1] + horizon[2]);
}

TEST(OwnPicture, AbsurdSizesGiveNothing) {
    // The first element names its type so that the list's type can be deduced; the others are then
    // plain braces. In the last pair each side is within the limit by itself, so the refusal must
    // come from the two together.
    for (auto size : {std::pair<int, int>{0, 100},
                      {100, -1},
                      {pictureMaxSide + 1, 10},
                      {pictureMaxSide, pictureMaxSide}}) {
        EXPECT_TRUE(pictureDrawOwn(size.first, size.second).empty());
    }
    EXPECT_FALSE(pictureDrawOwn(1, 1).empty());
}

TEST(PictureFit, KeepsTheAspectCentredOnBlack) {
    RgbPicture square = quadrants(100, 100);
    // The square grows to 200 by 200, as the height is the tighter side, and the remaining 200
    // columns are split into two bands of 100.
    RgbPicture wide = pictureFitInto(square, 400, 200);
    ASSERT_EQ(wide.width, 400);
    ASSERT_EQ(wide.height, 200);
    expectColour(wide, 50, 100, 0, 0, 0, 0);   // left band
    expectColour(wide, 350, 100, 0, 0, 0, 0);  // right band
    expectColour(wide, 120, 20, 255, 0, 0, 0); // the square fills x 100..299
    expectColour(wide, 280, 20, 0, 255, 0, 0);
    expectColour(wide, 120, 180, 0, 0, 255, 0);
    expectColour(wide, 280, 180, 255, 255, 255, 0);

    // Both shapes are 2:1, so there are no bands and each target pixel covers 10 by 10 source
    // pixels. Those under the two samples lie wholly inside one quadrant, so the colours stay
    // exact.
    RgbPicture shrunk = pictureFitInto(quadrants(1000, 500), 100, 50);
    expectColour(shrunk, 10, 10, 255, 0, 0, 0);
    expectColour(shrunk, 90, 40, 255, 255, 255, 0);
    EXPECT_TRUE(pictureFitInto(RgbPicture{}, 10, 10).empty());
    EXPECT_TRUE(pictureFitInto(square, 0, 10).empty());
}

TEST(PictureUniform, TellsOneColourFromMany) {
    RgbPicture picture;
    picture.width = 4;
    picture.height = 2;
    // 4 * 2 pixels of 3 bytes make 24, all equal.
    picture.rgb.assign(24, 17);
    EXPECT_TRUE(picture.uniform());
    // The last byte is the blue of the last pixel, so a comparison that stops early would miss it.
    picture.rgb[23] = 18;
    EXPECT_FALSE(picture.uniform());
    // A picture without pixels counts as uniform.
    EXPECT_TRUE(RgbPicture{}.uniform());
}

} // namespace
