/*
 * Builds two demo scenes from nested rectangles, with small helpers that each create or dress one
 * piece. Rect and Fill make the rectangles, Img and Label put a picture or text on them, and
 * MenuButton combines these. Later siblings draw over earlier ones, so the order of calls is the
 * order of layers, with backgrounds and shadows first. One builder lays out a flat menu; the other
 * sets up a camera, a light and meshes, then puts a canvas on a model.
 */
#include "UISample.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace phonerun_tool {

namespace {

Sprite* UISprite(const char* name) { return Resources::Load<Sprite>(std::string("Sprites/UI/") + name); }

RectTransform* Rect(Transform* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 pos) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  // Both anchors on one point make the size delta the full size and pos an offset from that point
  // of the parent: {0.5, 1} with a negative y hangs below the top edge.
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

RectTransform* Fill(Transform* parent, const char* name) {
  RectTransform* rt = Rect(parent, name, {0, 0}, {0, 0}, {0, 0});
  // Anchors on opposite corners with a zero size delta leave no margin, so the rect follows its
  // parent's size.
  rt->SetAnchors({0, 0}, {1, 1});
  return rt;
}

Image* Img(RectTransform* rt, const char* sprite, Color c, ImageType type = ImageType::Sliced) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->sprite = sprite ? UISprite(sprite) : nullptr;
  img->type = type;
  img->color = c;
  return img;
}

Text* Label(Transform* parent, const char* name, const std::string& s, int size, Color c, TextAnchor align,
            FontStyle style = FontStyle::Bold) {
  RectTransform* rt = Fill(parent, name);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->fontStyle = style;
  // A caption lies over its button's image, so it must let the touch through.
  t->raycastTarget = false;
  return t;
}

Button* MenuButton(Transform* parent, const char* caption, Color c, float y, bool interactable) {
  // Made before the button so that it lies behind it, 30 units larger on each side and 14 lower.
  RectTransform* shadow = Rect(parent, "Shadow", {0.5f, 1}, {820, 230}, {0, y - 14});
  Img(shadow, "Shadow", {0, 0, 0, 0.35f});
  RectTransform* rt = Rect(parent, caption, {0.5f, 1}, {760, 170}, {0, y});
  Img(rt, "Button", c);
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->SetInteractable(interactable);
  Text* t = Label(rt->transform(), "Caption", caption, 76, Color::white(), TextAnchor::MiddleCenter);
  // Raising the bottom edge by 10 lifts the centred caption by 5.
  t->rectTransform()->SetOffsetMin({0, 10});
  return b;
}

}  // namespace

void BuildUISample() {
  GameObject* root = GameObject::Create("Menu");
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>();
  Transform* canvas = root->transform();

  Img(Fill(canvas, "Background"), nullptr, {0.33f, 0.60f, 0.96f, 1});
  // Soft discs behind the card, for depth.
  Img(Rect(canvas, "Disc", {0, 1}, {900, 900}, {80, -420}), "Circle", {1, 1, 1, 0.10f}, ImageType::Simple);
  Img(Rect(canvas, "Disc", {1, 0}, {1100, 1100}, {-60, 360}), "Circle", {1, 1, 1, 0.08f}, ImageType::Simple);

  RectTransform* titleArea = Rect(canvas, "Title", {0.5f, 1}, {1200, 260}, {0, -250});
  Text* title = Label(titleArea->transform(), "TitleText", "PHONE RUN", 170, Color::white(), TextAnchor::MiddleCenter);
  auto* shade = title->gameObject()->AddComponent<Shadow>();
  shade->effectColor = {0.10f, 0.25f, 0.55f, 0.45f};
  shade->effectDistance = {6, -10};

  Img(Rect(canvas, "CardShadow", {0.5f, 0.5f}, {1090, 1900}, {0, -110}), "Shadow", {0, 0, 0, 0.4f});
  RectTransform* card = Rect(canvas, "Card", {0.5f, 0.5f}, {1000, 1820}, {0, -80});
  Img(card, "Panel", {0.97f, 0.98f, 1.0f, 1});

  MenuButton(card->transform(), "PLAY", {0.27f, 0.78f, 0.42f, 1}, -150, true);
  MenuButton(card->transform(), "SKINS", {1.0f, 0.60f, 0.20f, 1}, -360, true);
  MenuButton(card->transform(), "NO ADS", {0.35f, 0.55f, 1.0f, 1}, -570, false);

  // Battery gauge: a ring filled to 0.4 clockwise from the top, and its caption.
  RectTransform* gauge = Rect(card->transform(), "Gauge", {0.5f, 1}, {280, 280}, {-230, -900});
  Img(gauge, "Circle", {0.86f, 0.89f, 0.95f, 1}, ImageType::Simple);
  Image* fill = Img(Fill(gauge->transform(), "Fill"), "Circle", {1.0f, 0.78f, 0.18f, 1}, ImageType::Filled);
  fill->fillMethod = FillMethod::Radial360;
  fill->fillOrigin = 2;
  // A fraction of the full turn: 0.4 is 144 degrees. The 40% label below is fixed text and does
  // not follow it.
  fill->SetFillAmount(0.4f);
  // Covers the middle in the card's own colour, leaving a ring (280 - 190) / 2 = 45 thick. A
  // change of card colour has to be made here too.
  RectTransform* hole = Rect(gauge->transform(), "Hole", {0.5f, 0.5f}, {190, 190}, {0, 0});
  Img(hole, "Circle", {0.97f, 0.98f, 1.0f, 1}, ImageType::Simple);
  Label(hole->transform(), "Percent", "40%", 56, {0.20f, 0.24f, 0.35f, 1}, TextAnchor::MiddleCenter);
  RectTransform* caption = Rect(card->transform(), "GaugeCaption", {0.5f, 1}, {420, 200}, {150, -900});
  Label(caption->transform(), "Battery", "Battery", 64, {0.20f, 0.24f, 0.35f, 1}, TextAnchor::UpperLeft);
  Label(caption->transform(), "Lvl", "Lvl 4", 56, {0.45f, 0.50f, 0.62f, 1}, TextAnchor::LowerLeft, FontStyle::Normal);

  // A scroll view of twenty rows, scrolled part way down.
  RectTransform* view = Rect(card->transform(), "Scroll", {0.5f, 0}, {880, 640}, {0, 380});
  Img(view, "Panel", {0.90f, 0.92f, 0.97f, 1});
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  // Twenty rows at a pitch of 120, plus 20, make 2420. The width is 0 because the anchors set next
  // stretch it to the view.
  RectTransform* content = Rect(view->transform(), "Content", {0, 1}, {0, 20 * 120.0f + 20}, {0, 0});
  content->SetAnchors({0, 1}, {1, 1});
  // With the pivot on the top edge, position 0 starts the list at the top of the view and the rows
  // run down from there.
  content->SetPivot({0.5f, 1});
  scroll->content = content;
  for (int i = 0; i < 20; ++i) {
    // Row 0 is centred 72 down and 104 tall, so it starts 20 below the top; a gap of 16 follows
    // each row.
    RectTransform* row = Rect(content->transform(), "Row", {0.5f, 1}, {820, 104}, {0, -72.0f - 120.0f * i});
    Img(row, "Panel", i % 2 ? Color{1, 1, 1, 1} : Color{0.98f, 0.99f, 1.0f, 1})->pixelsPerUnitMultiplier = 2;
    Text* t = Label(row->transform(), "Name", "Level " + std::to_string(i + 1), 48, {0.20f, 0.24f, 0.35f, 1},
                    TextAnchor::MiddleLeft, FontStyle::Normal);
    t->rectTransform()->SetOffsetMin({40, 0});
    RectTransform* badge = Rect(row->transform(), "Badge", {1, 0.5f}, {72, 72}, {-60, 0});
    Img(badge, "Circle", i < 6 ? Color{0.27f, 0.78f, 0.42f, 1} : Color{0.80f, 0.83f, 0.90f, 1}, ImageType::Simple);
  }
  // The scroll range depends on the laid-out sizes, so layout has to run first. Position 1 is the
  // top: at 0.8, a fifth of the range 2420 - 640 = 1780 is passed, 356 units.
  Canvas::ForceUpdateCanvases();
  scroll->SetVerticalNormalizedPosition(0.8f);
}

void BuildUIWorldSample() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 1.6f, -3.2f});
  // Pitched down 12 degrees from 3.2 away, the view axis meets z = 0 at about 1.6 - 0.68 = 0.92,
  // near the phone's middle.
  cam->transform()->SetEulerAngles({12, 0, 0});
  cam->AddComponent<Camera>()->fieldOfView = 50;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  auto* ground = GameObject::Create("Ground");
  ground->transform()->SetLocalScale({10, 1, 10});
  ground->AddComponent<MeshFilter>()->mesh = Mesh::Builtin(PrimitiveType::Plane);
  ground->AddComponent<MeshRenderer>()->SetSharedMaterial(new Material({0.55f, 0.8f, 0.45f, 1}));

  // The phone: a dark rounded slab 1 x 2 x 0.1, its screen facing the camera (-z).
  auto* phone = GameObject::Create("Phone");
  phone->transform()->SetPosition({0, 1.05f, 0});
  phone->AddComponent<MeshFilter>()->mesh = Mesh::CreateRoundedBox({1, 2, 0.1f}, 0.08f, 3);
  phone->AddComponent<MeshRenderer>()->SetSharedMaterial(new Material({0.12f, 0.12f, 0.16f, 1}));

  // Its screen: 900 x 1800 canvas units at 1/1000 of a unit each, just in front of the
  // glass; a world canvas reads the right way round when seen along its +z.
  auto* screen = GameObject::Create("Screen", phone->transform());
  auto* canvas = screen->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  // At the scale set below this is 0.9 x 1.8, which leaves a rim of 0.05 at the sides of the slab
  // and 0.1 at its top and bottom.
  canvas->rectTransform()->SetSizeDelta({900, 1800});
  // The glass is at -0.05, half the slab's depth; the extra 0.002 keeps the two surfaces from
  // fighting over depth.
  screen->transform()->SetLocalPosition({0, 0, -0.052f});
  screen->transform()->SetLocalScale({0.001f, 0.001f, 0.001f});
  Img(Fill(screen->transform(), "Wallpaper"), "Panel", {0.30f, 0.55f, 0.95f, 1});
  const Color apps[] = {{1, 0.42f, 0.3f, 1}, {1, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.5f, 1}, {0.7f, 0.45f, 1, 1}};
  const char* names[] = {"Fire", "Zap", "Jump", "Call"};
  for (int i = 0; i < 4; ++i) {
    // Columns go by i % 2 and rows upward by i / 2: Fire is at (-190, 260) and Call at (190, 640),
    // with 80 between icons.
    RectTransform* app = Rect(screen->transform(), names[i], {0.5f, 0}, {300, 300},
                              {(i % 2 ? 1 : -1) * 190.0f, 260.0f + (i / 2) * 380.0f});
    Img(app, "Button", apps[i]);
    app->gameObject()->AddComponent<Button>();
    Text* t = Label(app->transform(), "Name", names[i], 72, Color::white(), TextAnchor::MiddleCenter);
    t->rectTransform()->SetOffsetMin({0, 10});
  }
  Label(Rect(screen->transform(), "Clock", {0.5f, 1}, {800, 200}, {0, -220})->transform(), "Clock", "12:30", 150, Color::white(),
        TextAnchor::MiddleCenter);
}

}  // namespace phonerun_tool
