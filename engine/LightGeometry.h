// The geometry and shading figures behind the renderer's light effects, free of GL so that
// they can be tested: a sphere's shadow and a ring's shadow, the fixed-function lighting of a
// flat face worked out on the processor, limb darkening, and how wide a ring looks on screen.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/SphereGrid.h"

namespace orbelia::engine {

// The outward unit vector of a sphere at latitude and longitude in degrees: (cos φ sin λ,
// sin φ, cos φ cos λ), longitude 0 on +z and 90 on +x.
Vec3d sphereUnitVector(double latDeg, double lonDeg);

// Brightness across a star's disc relative to its centre, at mu = the cosine of the angle
// between the surface normal and the line of sight: Eddington's (2 + 3 mu) / 5, so the limb
// keeps kLimbBrightness and the centre all of it.
constexpr double kLimbBrightness = 0.4;
double limbDarkening(double mu);

// The share (0 to 1) of a distant light that reaches `point` past a sphere, the light lying
// along the unit vector towardsLight. The border of the shadow is softened over edgeUnits on
// either side, standing in for the penumbra and keeping the edge from stair-stepping.
double lightPastSphere(const Vec3d& point, const Vec3d& towardsLight, const Vec3d& centre,
                       double radius, double edgeUnits);

// On a plane through a sphere's centre lit from sinElevation above it (the sine of the light's
// elevation over the plane): the half-angle in radians, about the direction pointing away from
// the light, of the points at distanceFromCentre that lie within axisDistance of the shadow's
// axis (the line through the centre along the light). Negative when none do; at most pi / 2,
// since the points towards the light are never shaded.
double shadowHalfAngle(double distanceFromCentre, double axisDistance, double sinElevation);

// Where the ray from `point` towards the light meets the plane through `origin` with the
// given normal; false when it runs along the plane or the plane lies behind the point.
bool crossingTowardsLight(const Vec3d& point, const Vec3d& towardsLight, const Vec3d& origin,
                          const Vec3d& normal, Vec3d& crossing);

// Object planes for glTexGen: s = s[0] x + s[1] y + s[2] z + s[3], and t alike.
struct TexGenPlanes {
  double s[4] = {0, 0, 0, 0};
  double t[4] = {0, 0, 0, 0};
};

// A disk in a body's coordinates: its centre, and its local x and y axes with their scale (at
// right angles). Texture coordinates are s = 0.5 + x / (2 outerRadius), t = 0.5 + y /
// (2 outerRadius) in its own units, as a disk's image is laid on it.
struct DiskFrame {
  Vec3d origin;
  Vec3d xAxis{1, 0, 0};
  Vec3d yAxis{0, 1, 0};
  double outerRadius = 1;
};

// The texture coordinates of the disk's image at the point where the ray from each point
// towards the light crosses the disk's plane: linear in the point, so glTexGen draws the disk's
// shadow on a body behind it exactly, point by point. The light must not lie in the plane.
TexGenPlanes diskShadowPlanes(const DiskFrame& disk, const Vec3d& towardsLight);

// The colours of one light, as glLightfv takes them.
struct LightColors {
  Color ambient{0, 0, 0, 1};
  Color diffuse{1, 1, 1, 1};
  Color specular{1, 1, 1, 1};
};

// The fixed-function colour of a face lit by one light: emission + ambient × (global + light
// ambient) + diffuse × light diffuse × n·l + specular × light specular × (n·h)^shininess, the
// last two only where n·l > 0; each channel clamped to [0, 1], alpha the diffuse's.
Color litColor(const FaceProperties& face, const Color& globalAmbient, const LightColors& light,
               double cosIncidence, double cosHalfway);

// Per channel, the part of the (unclamped) lit colour that the light's diffuse term makes:
// what a shadow cast on the face takes away. Alpha is 1.
Color directLightShare(const FaceProperties& face, const Color& globalAmbient,
                       const LightColors& light, double cosIncidence);

// Opacity of a layer of face-on opacity `opacity` crossed at an angle whose sine is
// sinCrossing: 1 − (1 − opacity)^(1 / sin), the path capped at eight times the face-on one.
double slantOpacity(double opacity, double sinCrossing);

// Whether any part of a sphere (centre in eye coordinates, looking down −z) can lie within
// the frustum, whose far plane is at infinity.
bool sphereInFrustum(const Vec3d& centreEye, double radius, const Frustum& frustum);

// The radius in pixels of a sphere's disc on screen (centre in eye coordinates), for a view
// widthPx wide; measured as at the middle of the view.
double apparentRadiusPx(const Vec3d& centreEye, double radius, const Frustum& frustum, int widthPx);

// A ball about an object's origin as the view sees it: its centre in eye coordinates, its
// radius as placed (the local radius times the largest of the placement's axis scales),
// whether any of it may lie within the frustum, and its radius on screen in pixels. The one
// measure behind culling, coarse facets, glows, rings and night lights.
struct BallInView {
  Vec3d centreEye;
  double radius = 0;
  bool inFrustum = false;
  double radiusPx = 0;
};
BallInView ballInView(const Matrix4d& modelView, double localRadius, const Frustum& frustum,
                      int widthPx);

// A body as the eye sees it, for the glows laid about it: the direction to its centre with two
// axes across it, the distance, its angular radius, and where the glow is laid (a plane facing
// the eye that touches the body's nearest point, but no nearer than 1.5 near distances).
struct ApparentDisc {
  Vec3d centreEye;
  Vec3d towardsCentre;
  Vec3d across;
  Vec3d up;
  double distance = 0;
  double radius = 0;
  double angularRadiusRad = 0;
  double planeDistance = 0;
};
// False when the body is too near the eye to glow about: the eye within a thousandth of its
// radius of it, or nearer than two near distances.
bool apparentDisc(const Vec3d& centreEye, double radius, double nearDistance, ApparentDisc& disc);

// The Sun as the processor lights a face with it: where it is, its colours, and the scene's
// global ambient light.
struct SunLight {
  Vec3d positionWorld;
  LightColors colors;
  Color ambient{0.2f, 0.2f, 0.2f, 1};
};

// The colour of a ring's face towards the eye before its texture, lit as GL would light it (the
// disk's normal is its placement's z axis): white where the texture replaces the colour, the
// diffuse colour unlit without a Sun. Seen from behind with culling off, the back face shows.
Color ringFaceColor(const Material& material, const Matrix4d& placement, const Vec3d& eyeWorld,
                    const SunLight* sun);

// The sphere at a ring's centre seen from the ring, in the ring's own coordinates: where it is,
// how big, where the light comes from, and how soft its shadow's edge is drawn.
constexpr double kShadowEdgeRadii = 0.02;  // the soft edge, in planet radii
struct RingShadowGeometry {
  Vec3d planetCentre;
  double planetRadius = 0;
  Vec3d towardsLight;
  double edgeUnits = 0;
};
// A ring (placement, radii and sweep in its own units) about a planet (world centre and radius):
// false when it is no whole ring or the planet is not at its centre (within a ten-thousandth of
// its outer radius).
bool ringShadowGeometry(const Matrix4d& ringPlacement, double innerRadius, double outerRadius,
                        double sweepDeg, const Vec3d& planetWorld, double planetRadiusWorld,
                        const Vec3d& sunWorld, RingShadowGeometry& geometry);

// The ring's band on screen, at kRingSegments + 1 angles round it (the disk's own angles, from
// +y, clockwise seen from +z): how wide it looks there (bandWidthPx), and where it is thinnest.
constexpr int kRingSegments = 128;
struct RingOnScreen {
  std::vector<double> anglesRad;
  std::vector<double> widthsPx;
  double thinnestPx = 0;
};
// The ring through its model-view into a view widthPx × heightPx; false when part of it lies
// behind the eye, or it has no width.
bool ringOnScreen(const Matrix4d& modelView, const Frustum& frustum, int widthPx, int heightPx,
                  double innerRadius, double outerRadius, double startDeg, double sweepDeg,
                  RingOnScreen& screen);
// Below this width anywhere the ring is drawn as a thin one.
constexpr double kThinRingPx = 2;

// Brightness weight of an atmosphere's limb at a point whose outward direction makes cosSun
// with the direction of the Sun: none well past the terminator, full where the Sun is high.
double limbSunlight(double cosSun);

// How a band of a ring that is widthPx wide on screen is drawn. Polygons cover a band of two
// pixels or more; thinner, they break into dots, and a line of one pixel takes over, carrying
// the light of the band it stands for. Edge-on (width 0) it keeps kEdgeOnLineWeight, so that
// the ring stays a faint continuous line.
constexpr double kEdgeOnLineWeight = 0.5;
struct BandWeights {
  double polygon = 1;  // alpha factor of the band's polygons
  double line = 0;     // alpha factor of the line along it (times the band's opacity)
};
BandWeights thinBandWeights(double widthPx);

// The patch of a ring that the sphere at its centre shades, worked out in a frame of its own
// where the light lies towards +x (and above the plane by sinElevation): the patch then depends
// on the elevation alone, so a spinning ring keeps it, turned to where the light is. Rows run
// from the inner radius out to the outer one or to the shadow's tip; along each, the columns
// cross the shadow from one side of its soft edge to the other, the first and last two columns
// on the edge's two sides, so that the edge lies on the mesh at any elevation. No rows when the
// ring is not shaded.
struct RingVertex {
  double x = 0;
  double y = 0;
  double light = 1;  // share of the light reaching it (lightPastSphere)
};
struct RingShadowMesh {
  int rows = 0;
  int columns = 0;
  std::vector<RingVertex> vertices;  // rows × columns, row by row

  const RingVertex& at(int row, int column) const {
    return vertices[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
  }
};
RingShadowMesh ringShadowMesh(double innerRadius, double outerRadius, double sphereRadius,
                              double sinElevation, double edgeUnits);

// What a ring's face-on image says of its light over the annulus between innerRadius and
// outerRadius (the image's edges touch the outer radius): its colour and radius weighted by
// opacity, and its mean opacity, the image's alpha times opacityScale. Without an image, the
// ring is white at opacityScale throughout.
struct RingProfile {
  Color meanColor{1, 1, 1, 1};
  double meanOpacity = 0;
  double meanRadius = 0;
};
RingProfile ringProfile(const RgbaImage* image, double innerRadius, double outerRadius,
                        double opacityScale);
// The same for `bands` rings of equal width from the inner radius outwards.
std::vector<RingProfile> ringProfiles(const RgbaImage* image, double innerRadius,
                                      double outerRadius, double opacityScale, int bands);

// A ring's shadow map, sizePx square and laid like its image: the opacity (0 to 255) met by light
// crossing the ring at an angle whose sine is sinCrossing (slantOpacity), 0 off the annulus and
// on the border texels. Rows bottom-up, as glTexImage2D takes them.
std::vector<std::uint8_t> ringShadowMap(const RgbaImage* image, double innerRadius,
                                        double outerRadius, double opacityScale, double sinCrossing,
                                        int sizePx);

// How much of a pixel's light the ring makes where it lies over the dark sky (whose blue is a
// luminance of a few hundredths), laid out as ringShadowMap: with opacity a and brightness L
// (the luminance of its colour), a L / (a L + kSkyLuminance (1 − a)). The planet's shadow on the
// ring takes that share of a pixel away, so a faint ring still darkens and a gap leaves the sky as
// it was.
constexpr double kSkyLuminance = 0.04;
std::vector<std::uint8_t> ringLightShare(const RgbaImage* image, double innerRadius,
                                         double outerRadius, double opacityScale, int sizePx);

// What a ring's shadow on its planet needs of the planet's grid, its vertices at `positions`
// (x, y, z each, in the planet's frame) with the grid's unit normals: how much of each vertex's
// colour the Sun's direct light makes (r, g, b, 1 each: directLightShare), and the quads, four
// vertex indices each in the grid's order, that the shadow can reach: lit, reaching the side of
// the ring plane away from the light, and with rays towards the light that meet the ring
// between its radii (ring units, in the frame's axes).
struct RingShadeOnSphere {
  std::vector<float> colors;
  std::vector<unsigned> quads;
};
// Below this share of its colour made by the light, a quad is unlit: no shadow shows on it.
constexpr double kLeastDirectShare = 1e-3;
void shadeSphereUnderRing(const SphereGrid& grid, const std::vector<double>& positions,
                          const FaceProperties& face, const Color& ambient, const LightColors& sun,
                          const DiskFrame& ring, double innerRadius, double outerRadius,
                          const Vec3d& towardsLight, RingShadeOnSphere& shade);

}  // namespace orbelia::engine
