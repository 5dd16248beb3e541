// The main form lets go of its GL objects while their context is still current, however the
// saver ends; where the context went first it only forgets them. Counted by asking GL itself.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>

#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "form/SScene.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

// Display lists and textures the current context knows by name; the scene makes far fewer
// than the range searched.
int liveGlObjects() {
  int live = 0;
  for (GLuint name = 1; name < 4096; ++name) {
    live += glIsList(name) == GL_TRUE ? 1 : 0;
    live += glIsTexture(name) == GL_TRUE ? 1 : 0;
  }
  return live;
}

// Empty display lists in the current context, numbered from 1 like the form's.
void makeLists(GLsizei count) {
  const GLuint first = glGenLists(count);
  for (GLuint name = first; name < first + GLuint(count); ++name) {
    glNewList(name, GL_COMPILE);
    glEndList();
  }
}

// One frame at each of the tour's targets, so that every body's objects are made.
void drawEveryTarget(testing::FakePlatform& fake, TForm1& form) {
  for (std::uint32_t target = 0; target < 11; ++target) {
    form.SelectTarget(target);
    fake.os.seconds += 0.1;
    form.Idle();
  }
}

enum class Ending { pointer, endKey, previewHostGoneWin32, endSignal };

struct EndingCase {
  const char* name;
  Ending ending;
};

class FormRelease : public ::testing::TestWithParam<EndingCase> {
 protected:
  void SetUp() override {
    fake.os.windows[0x2000] = {0, 0, 152, 112};
    const bool preview = GetParam().ending == Ending::previewHostGoneWin32;
    fake.os.arguments =
        preview ? std::vector<std::string>{"/p", "8192"} : std::vector<std::string>{"/s"};
    form = std::make_unique<TForm1>(fake.platform, FormServices{engine::createGlRenderer()});
    fake.lastForm->glSurface = [this] { return target.makeCurrent(); };
    fake.application.setMainForm(&form->Window());
    fake.application.run();
    ASSERT_TRUE(target.valid()) << "no OSMesa context";
    drawEveryTarget(fake, *form);
    target.finish();
  }

  testing::FakePlatform fake;
  engine::OsMesaTarget target{320, 200};
  std::unique_ptr<TForm1> form;
};

// Another context is current when the saver ends, with objects of the same numbers: the
// form's must go from its own context, and none of the other's with them.
TEST_P(FormRelease, DeletesEveryGlObjectWhileTheContextIsCurrent) {
  ASSERT_TRUE(target.makeCurrent());
  const int drawn = liveGlObjects();
  ASSERT_GT(drawn, 20) << "the frames made hardly any GL objects";
  EXPECT_EQ(form->GLSceneViewer1().resourceCount(), static_cast<std::size_t>(drawn));
  engine::OsMesaTarget other(64, 64);
  ASSERT_TRUE(other.makeCurrent());
  makeLists(64);

  switch (GetParam().ending) {
    case Ending::pointer:
      fake.os.cursor.x += 1;
      fake.os.timers.at(1)->tick();
      ASSERT_TRUE(fake.lastForm->closed_);
      break;
    case Ending::endKey: {
      char key = 'x';
      fake.lastForm->type(key);
      ASSERT_TRUE(fake.lastForm->closed_);
      break;
    }
    case Ending::previewHostGoneWin32:
      fake.lastForm->destroyByParent(true);
      ASSERT_TRUE(fake.application.terminated_);
      break;
    case Ending::endSignal:
      // The loop ends with the window still up; the form goes with the program.
      form.reset();
      break;
  }
  ASSERT_TRUE(target.makeCurrent());
  EXPECT_EQ(liveGlObjects(), 0) << "GL objects outlived the window's end";
  if (form) {
    EXPECT_EQ(form->GLSceneViewer1().resourceCount(), 0u);
  }
  ASSERT_TRUE(other.makeCurrent());
  EXPECT_EQ(liveGlObjects(), 64) << "objects of another context were deleted";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FormRelease,
    ::testing::Values(EndingCase{"Pointer", Ending::pointer}, EndingCase{"EndKey", Ending::endKey},
                      EndingCase{"PreviewHostGone", Ending::previewHostGoneWin32},
                      EndingCase{"EndSignal", Ending::endSignal}),
    [](const auto& info) { return std::string(info.param.name); });

// On X11 the preview host's end takes the window first: the context cannot be made current
// again and goes with all its objects. What the form held then is stale and must never be
// deleted later, in whatever context is current by then.
TEST(FormReleaseWithoutContext, ForgetsWhatTheLostContextTookAndDeletesNothingElse) {
  testing::FakePlatform fake;
  fake.os.windows[0x2000] = {0, 0, 152, 112};
  fake.os.arguments = {"/p", "8192"};
  engine::OsMesaTarget lost(160, 120);
  auto form = std::make_unique<TForm1>(fake.platform, FormServices{engine::createGlRenderer()});
  fake.lastForm->glSurface = [&lost] { return lost.makeCurrent(); };
  fake.application.setMainForm(&form->Window());
  fake.application.run();
  ASSERT_TRUE(lost.valid());
  drawEveryTarget(fake, *form);
  ASSERT_GT(form->GLSceneViewer1().resourceCount(), 20u);

  // Another context, whose objects carry the same numbers as the lost one's.
  engine::OsMesaTarget other(160, 120);
  ASSERT_TRUE(other.makeCurrent());
  makeLists(64);
  ASSERT_EQ(liveGlObjects(), 64);

  fake.lastForm->glSurface = [] { return false; };
  fake.lastForm->destroyByParent(false);
  EXPECT_EQ(form->GLSceneViewer1().resourceCount(), 0u);
  form.reset();
  ASSERT_TRUE(other.makeCurrent());
  EXPECT_EQ(liveGlObjects(), 64) << "the form deleted objects of a context that was not its own";
}

}  // namespace
}  // namespace orbelia::form
