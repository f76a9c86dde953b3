// Turns the generator's in-memory pictures and models into files: JPEG through
// libjpeg-turbo, 32-bit TGA written by hand, PNG through stb_image_write, and
// the data folder layout.
// Writes only below the directory or file it is given.
#include "tools/DataGenerator.h"
#include "tools/DataGeneratorPaint.h"

#include <jpeglib.h>
#include <stb/stb_image_write.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace datagen {
namespace {

// Clamping comes first because sums such as glows and highlights can leave 0..1, and a value above
// 1 would wrap in the byte. Halves round away from zero: 0.5 becomes 127.5 and is stored as 128.
uint8_t ToByte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

// Base must stay the first member: libjpeg only keeps a pointer to it, and JpegErrorExit casts
// that pointer back to the whole struct to reach Jump.
struct JpegErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
};

// libjpeg's default handler ends the process; jump back to the caller instead.
void JpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    // The 1 is what setjmp in CompressJpeg returns the second time, which selects its failure
    // branch. That call must still be on the stack when libjpeg reports an error.
    std::longjmp(manager->Jump, 1);
}

// Kept free of C++ objects with destructors because of the longjmp.
bool CompressJpeg(const uint8_t* rgb, int width, int height, int quality, unsigned char** buffer,
                  unsigned long* size) {
    jpeg_compress_struct info;
    JpegErrorManager errors;
    // jpeg_std_error fills in every handler, so the replacement of error_exit has to follow it or
    // it would be overwritten.
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = JpegErrorExit;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // The caller passes a null buffer, so libjpeg allocates one and enlarges it as needed. Pointer
    // and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before. They also reset quality,
    // sampling and coding options, so those are set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour: the textures have fine coloured detail.
    for (int c = 0; c < info.num_components; ++c) {
        // Only the ratio between components counts. The defaults give brightness 2 x 2 and colour
        // 1 x 1, which would halve the colour resolution both ways; equal factors keep it.
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    // Costs a further pass over the data for fitted Huffman tables; the file shrinks and the
    // decoded pixels stay the same.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter. Rows are
    // packed without padding: at width 256, row 2 starts at byte 1536.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// An empty vector is how EncodeJpeg and EncodePng report failure, so it is caught here before an
// existing file gets truncated.
bool WriteImage(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string& error) {
    if (bytes.empty()) {
        error = "cannot encode " + path.string();
        return false;
    }
    return WriteFileBytes(path.string(), bytes, error);
}

// A directory that already exists is no error, so the generator can run again over its own output.
bool MakeDirectories(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create directory " + dir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteTextures(const std::filesystem::path& dir, const std::string& fontFile,
                   std::string& error) {
    if (!MakeDirectories(dir, error))
        return false;
    Image logo;
    // The logo is made before the first write, so a font that fails leaves the old textures
    // untouched. In the chain below, the first failure stops the rest, but files already written
    // stay.
    if (!MakeLogoStrip(fontFile, 256, 64, logo, error))
        return false;
    // The sky is seen magnified: 4096 texels around keep a texel under 1.5
    // pixels of a 1920-wide, 90-degree view.
    return WriteImage(dir / "envmap2.jpg", EncodeJpeg(MakeSky(4096, 2048), 92), error) &&
           WriteImage(dir / "metal.jpg", EncodeJpeg(MakeBrushedMetal(256, 256), 92), error) &&
           WriteImage(dir / "water.jpg", EncodeJpeg(MakeWater(256, 256), 92), error) &&
           WriteImage(dir / "newtonstrip.tga", EncodeTga32(logo), error);
}

bool WriteModels(const std::filesystem::path& dir, const std::string& fontFile,
                 std::string& error) {
    if (!MakeDirectories(dir, error))
        return false;
    Image plate;
    if (!MakeNamePlate(fontFile, 256, 64, plate, error))
        return false;
    // The three JPEG names must match the TextureFile entries in MakeChassisModel, and they lie
    // beside the models that refer to them.
    return WriteImage(dir / "chrome.jpg", EncodeJpeg(MakeChrome(256, 256), 92), error) &&
           WriteImage(dir / "marble.jpg", EncodeJpeg(MakeMarble(256, 256), 92), error) &&
           WriteImage(dir / "plate.jpg", EncodeJpeg(plate, 92), error) &&
           WriteImage(dir / "sphere.3ds", Encode3ds(MakeSphereModel()), error) &&
           WriteImage(dir / "rope.3ds", Encode3ds(MakeRopeModel()), error) &&
           WriteImage(dir / "chassis.3ds", Encode3ds(MakeChassisModel()), error);
}

} // namespace

// Alpha is dropped, not blended, since JPEG cannot hold it. The result is empty when compression
// fails.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
    std::vector<uint8_t> rgb(size_t(image.Width) * size_t(image.Height) * 3);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const float* p = image.At(x, y);
            uint8_t* q = &rgb[(size_t(y) * size_t(image.Width) + size_t(x)) * 3];
            q[0] = ToByte(p[0]);
            q[1] = ToByte(p[1]);
            q[2] = ToByte(p[2]);
        }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> bytes;
    if (CompressJpeg(rgb.data(), image.Width, image.Height, quality, &buffer, &size))
        bytes.assign(buffer, buffer + size);
    // The buffer came from libjpeg's malloc, so it is released with free, after its bytes have
    // been copied.
    std::free(buffer);
    return bytes;
}

std::vector<uint8_t> EncodeTga32(const Image& image) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2; // uncompressed true colour
    // Sizes are 16-bit, low byte first: 256 x 64 gives 0, 1, 64, 0. With the 18-byte header that
    // picture takes 65554 bytes.
    bytes[12] = uint8_t(image.Width & 0xFF);
    bytes[13] = uint8_t(image.Width >> 8);
    bytes[14] = uint8_t(image.Height & 0xFF);
    bytes[15] = uint8_t(image.Height >> 8);
    bytes[16] = 32;
    bytes[17] = 8; // 8 alpha bits, origin bottom left
    // Image rows run top first while the header declares a bottom origin, so the last row is
    // written first.
    for (int y = image.Height - 1; y >= 0; --y)
        for (int x = 0; x < image.Width; ++x) {
            const float* p = image.At(x, y);
            bytes.push_back(ToByte(p[2]));
            bytes.push_back(ToByte(p[1]));
            bytes.push_back(ToByte(p[0]));
            bytes.push_back(ToByte(p[3]));
        }
    return bytes;
}

// 8-bit RGBA, rows top first, nothing else: what a window icon is made of.
std::vector<uint8_t> RawRgba(const Image& image) {
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(image.Width) * size_t(image.Height) * 4);
    for (float v : image.Pixels)
        rgba.push_back(ToByte(v));
    return rgba;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    const std::vector<uint8_t> rgba = RawRgba(image);
    std::vector<uint8_t> bytes;
    // A lambda without captures converts to the plain function pointer stb needs; the output
    // vector travels through context instead. Appending keeps the pieces in order.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &bytes, image.Width, image.Height, 4, rgba.data(),
                                image.Width * 4))
        bytes.clear();
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
    // Binary mode prevents newline translation on Windows, which would corrupt the data.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also ends up here, because the stream keeps its error state and the write was
    // skipped.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteDataFolder(const std::string& dir, const std::string& fontFile, std::string& error) {
    const std::filesystem::path root(dir);
    return WriteTextures(root / "textures", fontFile, error) &&
           WriteModels(root / "3ds", fontFile, error);
}

bool WriteBanner(const std::string& file, const std::string& fontFile, std::string& error) {
    Image banner;
    // The default CradleLayout is in pixels for this size: its posts at 4.5 and 81.5 centre on 43,
    // half of 86. Another size needs another layout.
    if (!MakeBanner(fontFile, 86, 263, banner, error))
        return false;
    const std::filesystem::path path(file);
    // A bare file name has no parent path, and creating an empty path would fail.
    if (path.has_parent_path() && !MakeDirectories(path.parent_path(), error))
        return false;
    return WriteImage(path, EncodeJpeg(banner, 94), error);
}

bool WriteIcon(const std::string& file, int size, bool rawPixels, std::string& error) {
    // Checked before anything touches the disk.
    if (size < 16 || size > 1024) {
        error = "icon size must be 16 to 1024 pixels";
        return false;
    }
    const std::filesystem::path path(file);
    if (path.has_parent_path() && !MakeDirectories(path.parent_path(), error))
        return false;
    const Image icon = MakeIcon(size);
    // Raw output has no header, so its reader must know the size: 16 x 16 pixels are just 1024
    // bytes.
    return WriteImage(path, rawPixels ? RawRgba(icon) : EncodePng(icon), error);
}

} // namespace datagen
