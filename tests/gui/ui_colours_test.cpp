// Every text the window adds is readable on the ground it stands on.
#include "ui_colours.h"

#include <gtest/gtest.h>

namespace {

TEST(UiColours, EveryAddedTextHasAtLeastTheContrastOfNormalText) {
  struct Case {
    const char* label;
    Rgb8 text, ground;
  };
  const Case cases[] = {
      {"hints on the window", kHintText, kWindowGround},
      {"reasons and the live check on the window", kReasonText, kWindowGround},
      {"a colour counted more than nine times", kTooManyText, kWindowGround},
      {"white status lines", {255, 255, 255}, kWindowGround},
      {"the scramble field's text", {255, 255, 255}, kFieldGround},
      {"button captions", {0, 0, 0}, {200, 200, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_GE(contrast_ratio(c.text, c.ground), 4.5) << c.label;
  }
  // The ratio itself: black on white is 21, equal colours 1, and the old orange on the window's
  // grey fell short (3.97).
  EXPECT_NEAR(contrast_ratio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(contrast_ratio(kWindowGround, kWindowGround), 1.0, 1e-9);
  EXPECT_NEAR(contrast_ratio({255, 161, 0}, kWindowGround), 3.97, 0.01);
}

}  // namespace
