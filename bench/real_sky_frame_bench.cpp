// real_sky_frame_bench [FRAMES]: processor time per whole frame (the form's step and the
// drawing, through OSMesa) with the real sky off beside on, on the same views, with the ratio.
// The last line is the form's step alone, what the ephemeris adds to a frame; the rest of any
// difference is what the view holds (the Earth's tilt, how far Saturn's rings open).
// The main form runs as the program runs it, over the test platform's fakes. The two forms
// take turns in short runs, each from the same camera place, so that the machine's other load
// falls on both alike.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

#include "astro/Time.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "form/Motion.h"
#include "form/SScene.h"
#include "tests/unit/FakePlatform.h"

namespace {

using namespace orbelia;
using engine::Vec3d;

constexpr int kWidthPx = 1024;
constexpr int kHeightPx = 768;
constexpr double kStepS = 1.0 / 60.0;
constexpr int kFramesPerTurn = 20;
// A fixed moment, so that every run shows the same real sky.
constexpr const char* kMoment = "2026-12-17T14:00Z";

// A view: a tour target and where the camera stands, from the body's centre towards the Sun
// turned about the world's up by phaseDeg, at the target's approach distance times distance.
struct View {
  const char* label;
  std::uint32_t target;  // index into the tour's targets
  double phaseDeg;
  double elevationDeg;
  double distance;
};
// clang-format off
constexpr View kViews[] = {
    {"the Sun with the sky about it", 0, 0, 15, 1},
    {"the Earth's day side", 3, 20, 10, 1},
    {"the Earth across the terminator", 3, 100, 10, 1},
    {"Jupiter from afar", 6, 25, 8, 3},
    {"Saturn and its rings", 7, 35, 28, 1},
};
// clang-format on

// A main form drawing into the OSMesa target, with the real sky on or off.
struct BenchForm {
  BenchForm(engine::OsMesaTarget& target, bool realSky) {
    fake.os.arguments = {"/s"};
    fake.os.monitorList = {{{0, 0, kWidthPx, kHeightPx}, 96, true}};
    form::FormServices services;
    services.renderer = engine::createGlRenderer();
    if (realSky) {
      services.overrides.realSky = true;
      services.startUnixSeconds = astro::parseIso8601Utc(kMoment);
    }
    form = std::make_unique<form::TForm1>(fake.platform, std::move(services));
    fake.lastForm->glSurface = [&target] { return target.makeCurrent(); };
    form->Random().Seed(1);
    form->GLCadencer1Progress(kStepS, 0);
  }

  // Puts the camera at the view's place: the tour then moves it as it always does.
  void show(const View& view) {
    form->SelectTarget(view.target);
    const scene::SolarSystem& objects = form->Objects();
    const engine::Sphere& body = *(objects.*form::kTargets[view.target].body);
    const Vec3d centre = body.absolutePositionD();
    Vec3d toSun = -centre;
    toSun.y = 0;
    toSun = engine::length(toSun) > 0 ? engine::normalized(toSun) : Vec3d(0, 0, 1);
    const double a = engine::degToRad(view.phaseDeg), e = engine::degToRad(view.elevationDeg);
    const Vec3d across(toSun.x * std::cos(a) + toSun.z * std::sin(a), 0,
                       -toSun.x * std::sin(a) + toSun.z * std::cos(a));
    objects.GLCamera1->setAbsolutePosition(centre +
                                           (across * std::cos(e) + Vec3d(0, 1, 0) * std::sin(e)) *
                                               (view.distance * form->ApproachDistance()));
    form->Timer1Timer();  // the HUD's texts, as the program shows them
  }

  // Processor time of frames whole frames, in milliseconds.
  double frames(engine::OsMesaTarget& target, int count) {
    if (!target.makeCurrent()) return 0;
    const std::clock_t start = std::clock();
    for (int i = 0; i < count; ++i) {
      form->GLCadencer1Progress(kStepS, 0);
      form->GLSceneViewer1().render(kWidthPx, kHeightPx);
      target.finish();
    }
    return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
  }

  testing::FakePlatform fake;
  std::unique_ptr<form::TForm1> form;
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (frames < kFramesPerTurn) {
    std::fprintf(stderr, "real_sky_frame_bench: FRAMES must be at least %d\n", kFramesPerTurn);
    return 2;
  }
  engine::OsMesaTarget target(kWidthPx, kHeightPx);
  if (!target.valid()) {
    std::fprintf(stderr, "real_sky_frame_bench: no OSMesa context\n");
    return 1;
  }
  BenchForm off(target, false);
  BenchForm on(target, true);
  std::printf("processor time per frame at %d x %d, %d frames a view each, real sky at %s\n",
              kWidthPx, kHeightPx, frames, kMoment);
  std::printf("%-34s %10s %10s %7s\n", "view", "off (ms)", "on (ms)", "on/off");
  double allMs[2] = {0, 0};
  for (const View& view : kViews) {
    // The first frames of a view upload its textures: drawn once, not counted.
    for (BenchForm* form : {&off, &on}) {
      form->show(view);
      form->frames(target, 2);
    }
    double ms[2] = {0, 0};
    for (int done = 0; done + kFramesPerTurn <= frames; done += kFramesPerTurn) {
      for (const int realSky : {0, 1}) {
        BenchForm& form = realSky ? on : off;
        form.show(view);
        ms[realSky] += form.frames(target, kFramesPerTurn);
      }
    }
    const int counted = frames / kFramesPerTurn * kFramesPerTurn;
    std::printf("%-34s %10.3f %10.3f %7.3f\n", view.label, ms[0] / counted, ms[1] / counted,
                ms[1] / ms[0]);
    allMs[0] += ms[0] / counted;
    allMs[1] += ms[1] / counted;
  }
  std::printf("%-34s %10.3f %10.3f %7.3f\n", "all views", allMs[0] / std::size(kViews),
              allMs[1] / std::size(kViews), allMs[1] / allMs[0]);
  // What the astronomy itself costs a frame: the step without the drawing.
  constexpr int kSteps = 6000;
  double stepUs[2] = {0, 0};
  for (const int realSky : {0, 1}) {
    BenchForm& form = realSky ? on : off;
    const std::clock_t start = std::clock();
    for (int i = 0; i < kSteps; ++i) form.form->GLCadencer1Progress(kStepS, 0);
    stepUs[realSky] = double(std::clock() - start) * 1.0e6 / CLOCKS_PER_SEC / kSteps;
  }
  std::printf("%-34s %10.4f %10.4f %7.3f\n", "of which the step alone", stepUs[0] / 1000,
              stepUs[1] / 1000, stepUs[1] / stepUs[0]);
  return 0;
}
