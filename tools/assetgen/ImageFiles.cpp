// JPEG and PNG decoding for the real maps. The exact integer DCT and libpng's plain
// expansions give the same samples on every machine, so the generator's output stays the same.
#include "ImageFiles.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace orbelia::tools {
namespace {

// Decodes a JPEG or PNG file into a SourceMap with three double samples a pixel. decodeMapFile
// picks the decoder from the name's ending; both decoders open the file through openForReading,
// whose handle closes it on return and on throw alike. The libraries report errors by longjmp, so
// each decoder sets its jump target before it reads, frees the library's structures there and
// throws std::runtime_error.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot open " + path);
  return file;
}

struct JpegError {
  // Must stay the first member: onJpegError casts the address of base back to the whole JpegError.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process; the jump lands in decodeJpeg's
// setjmp.
void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool endsWith(const std::string& s, const std::string& suffix) {
  // The size test comes first because the subtraction below would wrap round for a name shorter
  // than the suffix.
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

SourceMap decodeJpeg(const std::string& path) {
  File file = openForReading(path);
  SourceMap out;
  std::vector<std::uint8_t> row;
  jpeg_decompress_struct info{};
  JpegError error{};
  // jpeg_std_error fills in the default handlers, so our own error_exit has to be set after it,
  // and both before jpeg_create_decompress, which can already report an error.
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = onJpegError;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    throw std::runtime_error("cannot decode " + path);
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file.get());
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header sets the output defaults, so these choices come after it and before
  // jpeg_start_decompress, which fixes the output size.
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;  // the exact integer transform: same bytes on every machine
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  row.resize(static_cast<std::size_t>(out.width) * 3);
  while (info.output_scanline < info.output_height) {
    // Read before the call below, which advances output_scanline.
    const std::size_t y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (std::size_t i = 0; i < row.size(); ++i) out.rgb[y * row.size() + i] = row[i];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

SourceMap decodePng(const std::string& path) {
  File file = openForReading(path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("libpng: out of memory");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw std::runtime_error("libpng: out of memory");
  }
  // A null error handler leaves libpng's own, which jumps here when reading fails.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("cannot decode " + path);
  }
  png_init_io(png, file.get());
  // Palettes and low-bit greys to 8 bits, grey to RGB, alpha dropped; 16 bits stay 16.
  png_read_png(png, info,
               PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_ALPHA | PNG_TRANSFORM_GRAY_TO_RGB,
               nullptr);
  SourceMap out;
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  const int bitDepth = png_get_bit_depth(png, info);
  const int channels = png_get_channels(png, info);
  // The loop below reads exactly three samples a pixel of one or two bytes each, so any other
  // layout is refused.
  if (channels != 3 || (bitDepth != 8 && bitDepth != 16)) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("unexpected PNG layout in " + path);
  }
  // The rows belong to the libpng structures, so they are copied out before those are destroyed.
  png_bytepp rows = png_get_rows(png, info);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  std::size_t next = 0;
  for (int y = 0; y < out.height; ++y) {
    const png_bytep row = rows[y];
    // Counts samples, not bytes: at 16 bits sample i takes bytes 2i and 2i + 1. Bytes 128, 0 make
    // 32768, which becomes about 127.5.
    for (int i = 0; i < out.width * 3; ++i) {
      // PNG stores 16-bit samples big-endian; 65535 is 255 on the 8-bit scale.
      out.rgb[next++] = bitDepth == 8 ? row[i] : (row[2 * i] << 8 | row[2 * i + 1]) / 257.0;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

SourceMap decodeMapFile(const std::string& path) {
  return endsWith(path, ".png") ? decodePng(path) : decodeJpeg(path);
}

}  // namespace orbelia::tools
