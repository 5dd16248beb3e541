// The properties dialog's pictures: a small software renderer that draws the planets from
// their own texture maps (ray-cast spheres, Saturn's rings from the ring image, the planet's
// shadow on the rings) over a starry sky, plus title lettering baked with FreeType.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Generators.h"
#include "Noise.h"
#include "Surface.h"

namespace orbelia::tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kAboutWidth = 300, kAboutHeight = 160;
constexpr int kConfigWidth = 120, kConfigHeight = 160;
constexpr int kSamples = 4;  // per axis, per pixel

// The lettering along the About pictures' top and bottom edges.
constexpr const char* kTopTitle = "ORBELIA";
constexpr const char* kBottomTitle = "SOLAR SYSTEM SCREENSAVER";
constexpr int kTopTitlePx = 26, kBottomTitlePx = 13;
constexpr int kTopBaseline = 27, kBottomBaseline = 153;

Vec3 normalise(Vec3 v) { return v * (1.0 / std::sqrt(dot(v, v))); }
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The light comes from the upper left and a little from the viewer's side.
const Vec3 kLight = normalise({-0.75, 0.45, 0.5});

struct Rgba {
  Colour colour;
  double alpha = 0;
};

Colour sampleMap(const RgbImage& map, double latDeg, double lonDeg) {
  const double u = std::fmod(lonDeg / 360.0 + 1.0, 1.0) * map.width;
  const double v = (90.0 - latDeg) / 180.0 * map.height;
  const int x = std::clamp(static_cast<int>(u), 0, map.width - 1);
  const int y = std::clamp(static_cast<int>(v), 0, map.height - 1);
  const Rgb8 p = map.at(x, y);
  return rgb255(p.r, p.g, p.b);
}

// A planet seen from the +Z side (x right, y up), its north pole tilted by `tiltDeg`
// towards the viewer and by `rollDeg` in the picture's plane.
struct Planet {
  double cx, cy, radius;  // pixels; y grows upwards here
  double tiltDeg, rollDeg, turnDeg;
  const RgbImage* map;
  const RgbaImage* rings = nullptr;  // face-on, the image's edge at ringOuter radii
  double ringInner = 0, ringOuter = 0;

  Vec3 axis() const {
    const double t = tiltDeg * kPi / 180, r = rollDeg * kPi / 180;
    return normalise({-std::sin(r) * std::cos(t), std::cos(r) * std::cos(t), std::sin(t)});
  }
  // An orthonormal frame: e1 and e2 span the equator, e3 is the axis.
  void frame(Vec3& e1, Vec3& e2, Vec3& e3) const {
    e3 = axis();
    e1 = normalise(cross(e3, {0, 0, 1}));
    if (dot(e1, e1) < 1e-9) e1 = {1, 0, 0};
    e2 = cross(e3, e1);
  }
  // Distance along the ray from z = +inf to the sphere's front, if it is hit.
  bool hitSphere(double x, double y, Vec3& normal) const {
    const double dx = (x - cx) / radius, dy = (y - cy) / radius;
    const double d2 = dx * dx + dy * dy;
    if (d2 > 1.0) return false;
    normal = {dx, dy, std::sqrt(1.0 - d2)};
    return true;
  }
  Colour shadeSphere(Vec3 n) const {
    Vec3 e1, e2, e3;
    frame(e1, e2, e3);
    const double lat = std::asin(std::clamp(dot(n, e3), -1.0, 1.0)) * 180 / kPi;
    const double lon = std::atan2(dot(n, e1), dot(n, e2)) * 180 / kPi + turnDeg;
    const double lambert = std::max(0.0, dot(n, kLight));
    // A soft terminator and a faint night side, like the scene's lighting.
    const double light = 0.06 + 0.94 * std::pow(lambert, 0.8);
    Colour c = sampleMap(*map, lat, lon) * light;
    // Ring shadow: the ring plane between this point and the light.
    if (rings) {
      const double along = dot(n, e3), towards = dot(kLight, e3);
      if (std::abs(towards) > 1e-6 && along * towards < 0) {
        const Vec3 q = n + kLight * (-along / towards);
        const Rgba ring = sampleRing(q);
        c = c * (1.0 - 0.7 * ring.alpha);
      }
    }
    return c;
  }
  // A point of the ring plane in planet radii from the centre.
  Rgba sampleRing(Vec3 q) const {
    Vec3 e1, e2, e3;
    frame(e1, e2, e3);
    const double a = dot(q, e1), b = dot(q, e2);
    const double r = std::sqrt(a * a + b * b);
    if (r < ringInner || r > ringOuter) return {};
    const double s = 0.5 + a / (2 * ringOuter), t = 0.5 + b / (2 * ringOuter);
    const int x = std::clamp(static_cast<int>(s * rings->width), 0, rings->width - 1);
    const int y = std::clamp(static_cast<int>(t * rings->height), 0, rings->height - 1);
    const Rgba8 p = rings->at(x, y);
    return {rgb255(p.r, p.g, p.b), p.a / 255.0};
  }
  // Draws over `under`: the ring's far half, the sphere, the ring's near half.
  Colour draw(double x, double y, Colour under) const {
    Vec3 n;
    const bool sphere = hitSphere(x, y, n);
    Colour c = under;
    Rgba ring;
    double ringZ = 0;
    if (rings) {
      Vec3 e1, e2, e3;
      frame(e1, e2, e3);
      // The ray x, y (in radii) along -z meets the plane dot(p, e3) = 0.
      const double px = (x - cx) / radius, py = (y - cy) / radius;
      if (std::abs(e3.z) > 1e-6) {
        ringZ = -(px * e3.x + py * e3.y) / e3.z;
        const Vec3 q{px, py, ringZ};
        ring = sampleRing(q);
        if (ring.alpha > 0) {
          // Lit by the light's angle to the plane; in the planet's shadow where the way
          // to the light passes through the sphere.
          double lit = 0.35 + 0.65 * std::abs(dot(kLight, e3));
          const double b = dot(q, kLight), cc = dot(q, q) - 1.0;
          if (cc > 0 && b < 0 && b * b - cc > 0) lit *= 0.12;
          ring.colour = ring.colour * lit;
        }
      }
    }
    if (!sphere) return ring.alpha > 0 ? mix(c, ring.colour, ring.alpha) : c;
    // The ring's far half goes behind the sphere, its near half over it.
    c = shadeSphere(n);
    if (ring.alpha > 0 && ringZ >= n.z) c = mix(c, ring.colour, ring.alpha);
    return c;
  }
};

// A dark blue sky, lighter towards the bottom, with stars of many brightnesses.
struct Sky {
  RgbImage image;
  Sky(int width, int height, std::uint64_t seed) : image(width, height) {
    for (int y = 0; y < height; ++y) {
      const double t = double(y) / (height - 1);
      const Colour c = mix(rgb255(2, 4, 22), rgb255(10, 22, 64), t);
      for (int x = 0; x < width; ++x) image.at(x, y) = toRgb8(c);
    }
    Rng rng(seed);
    const int count = width * height / 90;
    for (int i = 0; i < count; ++i) {
      const double x = rng.uniform(0, width), y = rng.uniform(0, height);
      // Few bright stars, many faint ones.
      const double brightness = std::pow(rng.uniform(), 3.0) * 0.9 + 0.1;
      const double hue = rng.uniform();
      const Colour tint = hue < 0.2   ? rgb255(255, 210, 170)
                          : hue < 0.4 ? rgb255(190, 210, 255)
                                      : rgb255(240, 240, 255);
      addStar(x, y, brightness, tint);
    }
  }
  void addStar(double x, double y, double brightness, Colour tint) {
    const double spread = 0.45 + brightness * 0.6;
    for (int py = int(y) - 2; py <= int(y) + 2; ++py) {
      for (int px = int(x) - 2; px <= int(x) + 2; ++px) {
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        const double d2 = (px + 0.5 - x) * (px + 0.5 - x) + (py + 0.5 - y) * (py + 0.5 - y);
        const double w = brightness * std::exp(-d2 / (2 * spread * spread));
        Rgb8& p = image.at(px, py);
        const Colour now = rgb255(p.r, p.g, p.b);
        p = toRgb8(now + tint * w);
      }
    }
  }
  // A thin anti-aliased line in the figures' pale blue.
  void addLine(double x0, double y0, double x1, double y1) {
    const Colour colour = rgb255(90, 120, 190);
    const double len = std::hypot(x1 - x0, y1 - y0);
    for (int py = 0; py < image.height; ++py) {
      for (int px = 0; px < image.width; ++px) {
        const double qx = px + 0.5 - x0, qy = py + 0.5 - y0;
        const double t = std::clamp((qx * (x1 - x0) + qy * (y1 - y0)) / (len * len), 0.0, 1.0);
        const double d = std::hypot(qx - t * (x1 - x0), qy - t * (y1 - y0));
        const double w = std::clamp(0.9 - d, 0.0, 1.0) * 0.55;
        if (w <= 0) continue;
        Rgb8& p = image.at(px, py);
        p = toRgb8(mix(rgb255(p.r, p.g, p.b), colour, w));
      }
    }
  }
};

// Renders planets over a picture, each pixel the average of kSamples² samples.
RgbImage renderPlanets(const RgbImage& under, const std::vector<Planet>& planets) {
  RgbImage out(under.width, under.height);
  for (int y = 0; y < under.height; ++y) {
    for (int x = 0; x < under.width; ++x) {
      const Rgb8 u = under.at(x, y);
      Colour sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double fx = x + (sx + 0.5) / kSamples;
          const double fy = under.height - (y + (sy + 0.5) / kSamples);  // y up
          Colour c = rgb255(u.r, u.g, u.b);
          for (const Planet& planet : planets) c = planet.draw(fx, fy, c);
          sum = sum + c;
        }
      }
      out.at(x, y) = toRgb8(sum * (1.0 / (kSamples * kSamples)));
    }
  }
  return out;
}

// Coverage (0..1) of a line of text, centred, its baseline at `baseline`.
std::vector<double> letteringCoverage(const std::string& fontPath, const char* text, int pixelSize,
                                      int baseline, int width, int height) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType failed to start");
  std::unique_ptr<std::remove_pointer_t<FT_Library>, decltype(&FT_Done_FreeType)> libGuard(
      lib, &FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Face(lib, fontPath.c_str(), 0, &face) != 0) {
    throw std::runtime_error("cannot open font " + fontPath);
  }
  std::unique_ptr<std::remove_pointer_t<FT_Face>, decltype(&FT_Done_Face)> faceGuard(face,
                                                                                     &FT_Done_Face);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  // Letter-spaced a little, as titles are.
  const int tracking = pixelSize / 6;
  int advance = 0;
  for (const char* c = text; *c; ++c) {
    FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_DEFAULT);
    advance += static_cast<int>(face->glyph->advance.x >> 6) + tracking;
  }
  advance -= tracking;
  std::vector<double> coverage(static_cast<std::size_t>(width) * height, 0.0);
  int penX = (width - advance) / 2;
  for (const char* c = text; *c; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
      for (unsigned col = 0; col < slot->bitmap.width; ++col) {
        const int x = penX + slot->bitmap_left + static_cast<int>(col);
        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        coverage[static_cast<std::size_t>(y) * width + x] =
            slot->bitmap.buffer[row * slot->bitmap.pitch + col] / 255.0;
      }
    }
    penX += static_cast<int>(slot->advance.x >> 6) + tracking;
  }
  return coverage;
}

struct Lettering {
  std::vector<double> top, bottom;
};

Lettering aboutLettering(const std::string& fontPath) {
  return {
      letteringCoverage(fontPath, kTopTitle, kTopTitlePx, kTopBaseline, kAboutWidth, kAboutHeight),
      letteringCoverage(fontPath, kBottomTitle, kBottomTitlePx, kBottomBaseline, kAboutWidth,
                        kAboutHeight)};
}

// Paints the lettering: the top title shaded from `upper` to `lower` over its height.
void paintLettering(RgbImage& image, const Lettering& lettering, Colour upper, Colour lower,
                    Colour bottomColour) {
  for (int y = 0; y < image.height; ++y) {
    const double t =
        std::clamp((y - (kTopBaseline - kTopTitlePx * 0.75)) / (kTopTitlePx * 0.75), 0.0, 1.0);
    const Colour topColour = mix(upper, lower, t);
    for (int x = 0; x < image.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
      Rgb8& p = image.at(x, y);
      Colour c = rgb255(p.r, p.g, p.b);
      c = mix(c, topColour, lettering.top[i]);
      c = mix(c, bottomColour, lettering.bottom[i]);
      p = toRgb8(c);
    }
  }
}

// Hue 0..1 to a soft pastel colour.
Colour pastel(double hue) {
  const double h = std::fmod(hue, 1.0) * 6.0;
  const double x = 1.0 - std::abs(std::fmod(h, 2.0) - 1.0);
  Colour c = h < 1   ? Colour{1, x, 0}
             : h < 2 ? Colour{x, 1, 0}
             : h < 3 ? Colour{0, 1, x}
             : h < 4 ? Colour{0, x, 1}
             : h < 5 ? Colour{x, 0, 1}
                     : Colour{1, 0, x};
  return mix(c, {1, 1, 1}, 0.55);
}

}  // namespace

RgbImage makeAboutForeground(const std::string& letteringFont) {
  Sky sky(kAboutWidth, kAboutHeight, 0xD1A1);
  // Two small figures of bright stars joined by lines: a W on the left, a hook on the right.
  const double figures[][2] = {{18, 52}, {34, 70}, {48, 58}, {62, 78}, {80, 66}};
  for (int i = 0; i + 1 < 5; ++i) {
    sky.addLine(figures[i][0], figures[i][1], figures[i + 1][0], figures[i + 1][1]);
  }
  const double hook[][2] = {{236, 112}, {252, 100}, {270, 104}, {284, 92}, {278, 128}};
  for (int i = 0; i + 1 < 5; ++i)
    sky.addLine(hook[i][0], hook[i][1], hook[i + 1][0], hook[i + 1][1]);
  for (const auto& s : figures) sky.addStar(s[0], s[1], 0.9, rgb255(230, 235, 255));
  for (const auto& s : hook) sky.addStar(s[0], s[1], 0.8, rgb255(255, 230, 200));

  const RgbImage saturn = makeSaturn();
  const RgbaImage rings = makeSaturnRings();
  Planet planet{150, 78, 30, 22, -18, 40, &saturn, &rings, 1.23, 2.27};
  RgbImage image = renderPlanets(sky.image, {planet});
  paintLettering(image, aboutLettering(letteringFont), rgb255(255, 236, 170), rgb255(214, 140, 52),
                 rgb255(170, 190, 235));
  return image;
}

RgbImage makeAboutBackground(const std::string& letteringFont) {
  RgbImage image(kAboutWidth, kAboutHeight);
  for (int y = 0; y < kAboutHeight; ++y) {
    for (int x = 0; x < kAboutWidth; ++x) {
      // The rainbow runs diagonally, with a gentle wave.
      const double hue =
          (x + 0.6 * y) / (kAboutWidth + 0.6 * kAboutHeight) + 0.03 * std::sin(y * 0.08);
      image.at(x, y) = toRgb8(pastel(hue));
    }
  }
  paintLettering(image, aboutLettering(letteringFont), rgb255(70, 30, 110), rgb255(40, 20, 90),
                 rgb255(60, 40, 110));
  return image;
}

RgbImage makeConfigurationPicture() {
  Sky sky(kConfigWidth, kConfigHeight, 0xC0F1);
  const RgbImage jupiter = makeJupiter();
  const RgbImage saturn = makeSaturn();
  const RgbaImage rings = makeSaturnRings();
  // Jupiter large in the lower left, cut by the edge; Saturn small above it on the right.
  const Planet giant{34, 40, 62, 8, 12, 200, &jupiter};
  const Planet ringed{82, 122, 16, 26, -24, 10, &saturn, &rings, 1.23, 2.27};
  return renderPlanets(sky.image, {giant, ringed});
}

}  // namespace orbelia::tools
