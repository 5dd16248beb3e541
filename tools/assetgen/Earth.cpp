// Earth from NASA's Blue Marble (xplanet-images' earth.jpg): decoded with libjpeg, area-averaged
// down to 1024 x 512 and turned half a revolution so the left edge is longitude 0, not -180.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

#include "Generators.h"

namespace orbelia::tools {
namespace {

constexpr int kWidth = 1024, kHeight = 512;

struct DecodedJpeg {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

DecodedJpeg decodeJpeg(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot open " + path);
  DecodedJpeg out;
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = onJpegError;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    throw std::runtime_error("cannot decode " + path);
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file.get());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;  // the exact integer transform: same bytes on every machine
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

// Average of the source area under one destination pixel, with fractional edge coverage.
double areaAverage(const DecodedJpeg& src, int channel, double x0, double x1, double y0,
                   double y1) {
  double sum = 0, weight = 0;
  for (int sy = static_cast<int>(y0); sy < y1 && sy < src.height; ++sy) {
    const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
    for (int sx = static_cast<int>(x0); sx < x1 && sx < src.width; ++sx) {
      const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
      sum += w * src.rgb[(static_cast<std::size_t>(sy) * src.width + sx) * 3 + channel];
      weight += w;
    }
  }
  return sum / weight;
}

}  // namespace

RgbImage makeEarth(const std::string& jpegPath) {
  const DecodedJpeg src = decodeJpeg(jpegPath);
  const double sx = static_cast<double>(src.width) / kWidth;
  const double sy = static_cast<double>(src.height) / kHeight;
  RgbImage image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The source starts at longitude -180; destination column x is longitude x * 360 / width.
      const int from = (x + kWidth / 2) % kWidth;
      std::uint8_t c[3];
      for (int ch = 0; ch < 3; ++ch) {
        const double v = areaAverage(src, ch, from * sx, (from + 1) * sx, y * sy, (y + 1) * sy);
        c[ch] = static_cast<std::uint8_t>(std::lround(v));
      }
      image.at(x, y) = {c[0], c[1], c[2]};
    }
  }
  return image;
}

}  // namespace orbelia::tools
