/*
 * Checks the helpers for panel edges, texture and sprite copies, and renderer colours. The common
 * thread is ownership: a changed copy or renderer must leave the source texture, the shared
 * material and other renderers as they were.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "game/foundation/RenderExtensions.h"

using namespace Tovrin::Vantro;
using phonerun_test::EngineTest;

namespace {

class RenderExtensions : public EngineTest {};

TEST_F(RenderExtensions, EdgeSettersMoveTheOffsetsFromTheAnchors) {
  engine::RectTransform* rt = engine::RectTransform::Ensure(Make("Panel"));
  // With the anchors on the parent's corners, the offsets are the distances from its edges. Right
  // and top count inwards, so they are stored negated: 30 from the right gives an offsetMax x of
  // -30.
  rt->SetAnchors({0, 0}, {1, 1});
  TrRectTransformExtensions::SetLeft(rt, 10);
  TrRectTransformExtensions::SetBottom(rt, 20);
  TrRectTransformExtensions::SetRight(rt, 30);
  TrRectTransformExtensions::SetTop(rt, 40);
  EXPECT_EQ(rt->offsetMin(), engine::Vector2(10, 20));
  EXPECT_EQ(rt->offsetMax(), engine::Vector2(-30, -40));
}

TEST_F(RenderExtensions, DuplicatesCopyThePixelsAndCoverTheWholeCopy) {
  engine::Texture2D tex(4, 2, engine::Color::red());
  // One odd pixel in the far corner tells a true copy from a plain red fill of the same size.
  tex.SetPixel(3, 1, engine::Color::blue());
  auto copy = TrTexture2DExtensions::Duplicate(&tex);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->width, 4);
  EXPECT_EQ(copy->height, 2);
  EXPECT_EQ(copy->GetPixel(3, 1), engine::Color::blue());
  tex.SetPixel(0, 0, engine::Color::green());
  EXPECT_EQ(copy->GetPixel(0, 0), engine::Color::red()) << "a copy, not a view";

  // The sprite shows only a 2 by 2 part with a corner pivot. Its duplicate spans the full width of
  // 4 from x 0 and has a centred pivot, so neither the part nor the pivot is carried over.
  auto sprite = engine::Sprite::Create(&tex, engine::Rect(1, 0, 2, 2), {0, 1});
  auto dup = TrSpriteExtensions::Duplicate(sprite.get());
  ASSERT_TRUE(dup && dup->texture);
  EXPECT_NE(dup->texture.get(), &tex);
  EXPECT_EQ(dup->rect.width, 4);
  EXPECT_EQ(dup->rect.x, 0);
  EXPECT_EQ(dup->pivot, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(TrSpriteExtensions::Duplicate(nullptr), nullptr);
}

TEST_F(RenderExtensions, ColourAndOpacityGoToThisRenderersOwnMaterials) {
  engine::Material shared(engine::Color(0.2f, 0.4f, 0.6f, 1));
  auto* a = MakeWith<engine::MeshRenderer>("A");
  auto* b = MakeWith<engine::MeshRenderer>("B");
  // The same material fills both slots, which lets the checks on index 1 show that the opacity
  // reaches more than the first slot.
  a->SetSharedMaterials({&shared, &shared});
  b->SetSharedMaterial(&shared);
  EXPECT_FLOAT_EQ(TrRendererExtensions::GetOpacity(a), 1.0f);
  TrRendererExtensions::SetOpacity(a, 0.25f);
  EXPECT_FLOAT_EQ(TrRendererExtensions::GetOpacity(a), 0.25f);
  EXPECT_FLOAT_EQ(a->materials()[1]->color.a, 0.25f);
  EXPECT_FLOAT_EQ(a->materials()[1]->color.g, 0.4f) << "red, green and blue kept";
  EXPECT_FLOAT_EQ(TrRendererExtensions::GetOpacity(b), 1.0f) << "the other object is untouched";
  TrRendererExtensions::SetColor(b, engine::Color::yellow());
  EXPECT_EQ(b->material()->color, engine::Color::yellow());
  EXPECT_EQ(shared.color, engine::Color(0.2f, 0.4f, 0.6f, 1));
  // A renderer without materials reads as opacity 0 instead of failing.
  EXPECT_FLOAT_EQ(TrRendererExtensions::GetOpacity(MakeWith<engine::MeshRenderer>("C")), 0.0f);
}

}  // namespace
