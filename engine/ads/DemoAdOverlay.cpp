/*
 * Draws the ads of DemoAdNetwork over the game: a full-screen card with progress bar, countdown
 * and close control, and a banner strip. Awake() builds both once, hidden, and from then on they
 * are only switched on and off. onScreenChanged leads to Refresh(), which shows or hides the card,
 * while Update() runs Tick() to move the bar, the X and the texts and to match the banner to the
 * network. No ad state is kept here beyond the last text drawn: taps and the back button go to
 * CloseAd() and ClickAd(), and the result is read back from screen().
 */
#include "engine/ads/DemoAdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Validate.h"
#include "engine/ui/UI.h"

namespace engine {

PR_REGISTER(DemoAdOverlay)

namespace {

constexpr int kSortingOrder = 30000;  // above every canvas of the game

// The overlay draws with these pictures of Sprites/UI (plain boxes without them).
const bool g_validation = [] {
  // Registered during static initialisation: the lambda runs to initialise g_validation, and the
  // bool exists only to give it something to set.
  Validation::OnProgram("DemoAdOverlay", [](ValidationContext& v) {
    for (const char* name : {"Panel", "Pill", "Circle"})
      v.Need(std::string("Sprites/UI/") + name, Sprite::StaticType(), "drawn by the advertisement overlay");
  });
  return true;
}();

// The size is added to the span between the anchors. With equal anchors it is the plain size; with
// stretched ones it is a difference, so the title's -80 on the 1000-wide card gives 920.
RectTransform* MakeRect(Transform* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                    Vector2 pos) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Image* Img(RectTransform* rt, const char* sprite, Color c, ImageType type = ImageType::Sliced) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  if (sprite) img->sprite = Resources::Load<Sprite>(std::string("Sprites/UI/") + sprite);
  // Without a sprite there are no borders to slice, so the image falls back to a simple coloured
  // box.
  img->type = img->sprite ? type : ImageType::Simple;
  img->color = c;
  return img;
}

Text* Label(RectTransform* rt, int size, Color c, FontStyle style = FontStyle::Bold) {
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->fontSize = size;
  t->color = c;
  t->alignment = TextAnchor::MiddleCenter;
  t->fontStyle = style;
  // Labels sit on top of buttons, so they must let taps through to the button beneath.
  t->raycastTarget = false;
  return t;
}

}  // namespace

// Makes a new overlay on each call, so call it once; the object outlives scene changes.
DemoAdOverlay* DemoAdOverlay::Install() {
  GameObject* go = GameObject::Create("DemoAdOverlay");
  DontDestroyOnLoad(go);
  return go->AddComponent<DemoAdOverlay>();
}

void DemoAdOverlay::Awake() {
  // This overlay now takes over closing: an ad whose time is up stays until CloseAd() is called.
  DemoAdNetwork::Get().config().autoClose = false;
  Build();
}

void DemoAdOverlay::Build() {
  auto* canvas = gameObject()->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  // Like the game's screens: the width on a phone, the height on anything wider,
  // so the card and the banner keep their size in landscape.
  auto* scaler = gameObject()->AddComponent<CanvasScaler>();
  scaler->screenMatchMode = ScreenMatchMode::Expand;
  scaler->referenceResolution = {1248, 2200};
  Transform* root = transform();

  RectTransform* content = MakeRect(root, "Ad", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  _content = content->gameObject();
  // The backdrop is a raycast target: taps on the ad never reach the game below.
  Img(MakeRect(content->transform(), "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}), nullptr, {0.04f, 0.05f, 0.09f, 0.97f});

  RectTransform* card = MakeRect(content->transform(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1400}, {0, 80});
  Img(card, "Panel", {0.98f, 0.76f, 0.22f, 1});
  _card = card->gameObject()->AddComponent<Button>();
  _card->onClick.AddListener([] { DemoAdNetwork::Get().ClickAd(); });
  _title = Label(MakeRect(card->transform(), "Title", {0, 1}, {1, 1}, {-80, 300}, {0, -220}), 92, {0.2f, 0.12f, 0.02f, 1});
  _title->resizeTextForBestFit = true;
  _title->resizeTextMaxSize = 92;
  Text* body = Label(MakeRect(card->transform(), "Body", {0, 0.5f}, {1, 0.5f}, {-120, 420}, {0, 40}), 64,
                     {0.25f, 0.16f, 0.04f, 1}, FontStyle::Normal);
  body->text = "Your ad could be here.\nTap to learn more.";

  RectTransform* bar = MakeRect(card->transform(), "ProgressBack", {0.5f, 0}, {0.5f, 0}, {820, 60}, {0, 190});
  Img(bar, "Pill", {0, 0, 0, 0.25f});
  // The bar grows by its width (a sliced pill keeps its rounded ends).
  _progress = Img(MakeRect(bar->transform(), "Progress", {0, 0}, {0, 1}, {0, 0}, {0, 0}), "Pill", {1, 1, 1, 0.95f});
  _progress->raycastTarget = false;
  // Pivot and anchors are on the left edge, so the bar grows to the right only.
  _progress->rectTransform()->SetPivot({0, 0.5f});

  _countdown = Label(MakeRect(content->transform(), "Countdown", {0.5f, 0}, {0.5f, 0}, {1100, 120}, {0, 260}), 64,
                     Color::white());
  _hint = Label(MakeRect(content->transform(), "Hint", {0.5f, 0}, {0.5f, 0}, {1100, 90}, {0, 150}), 44,
                {1, 1, 1, 0.7f}, FontStyle::Normal);

  RectTransform* close = MakeRect(content->transform(), "Close", {1, 1}, {1, 1}, {150, 150}, {-120, -160});
  Img(close, "Circle", {1, 1, 1, 0.92f}, ImageType::Simple);
  _close = close->gameObject()->AddComponent<Button>();
  _close->onClick.AddListener([] { DemoAdNetwork::Get().CloseAd(); });
  Text* x = Label(MakeRect(close->transform(), "X", {0, 0}, {1, 1}, {0, 0}, {0, 0}), 84, {0.1f, 0.1f, 0.12f, 1});
  x->text = "X";

  _content->SetActive(false);

  // The banner: the size of a 320 x 50 banner on a phone about 400 points wide.
  RectTransform* strip = MakeRect(root, "Banner", {0.5f, 0}, {0.5f, 0}, {1000, 156}, {0, 90});
  Img(strip, "Panel", {0.95f, 0.96f, 0.98f, 1});
  strip->gameObject()->AddComponent<Button>()->onClick.AddListener([] { DemoAdNetwork::Get().ClickAd(); });
  RectTransform* badge = MakeRect(strip->transform(), "Badge", {0, 0.5f}, {0, 0.5f}, {100, 64}, {80, 0});
  Img(badge, "Pill", {0.98f, 0.76f, 0.22f, 1});
  Label(MakeRect(badge->transform(), "Ad", {0, 0}, {1, 1}, {0, 0}, {0, 0}), 40, {0.2f, 0.12f, 0.02f, 1})->text = "Ad";
  Text* line = Label(MakeRect(strip->transform(), "Line", {0, 0}, {1, 1}, {-200, 0}, {60, 0}), 48,
                     {0.2f, 0.22f, 0.3f, 1}, FontStyle::Normal);
  line->text = "Demo banner - your ad here";
  line->resizeTextForBestFit = true;
  line->resizeTextMaxSize = 48;
  _banner = strip->gameObject();
  _banner->SetActive(false);
}

bool DemoAdOverlay::isBannerShowing() const { return _banner && _banner->activeSelf(); }

void DemoAdOverlay::UpdateBanner() {
  if (!_banner) return;
  const DemoAdNetwork& net = DemoAdNetwork::Get();
  // A full-screen ad takes the banner's place; the strip returns once the screen is empty.
  const bool show = net.AnyBannerVisible() && !net.screen();
  if (show != _banner->activeSelf()) _banner->SetActive(show);
}

void DemoAdOverlay::OnEnable() {
  _listener = DemoAdNetwork::Get().onScreenChanged.AddListener([this] { Refresh(); });
  // Picks up an ad that started or ended while this component was disabled and not listening.
  Refresh();
}

void DemoAdOverlay::OnDisable() {
  // Find() rather than Get(), so that a teardown never creates the network just to unsubscribe.
  if (auto* net = DemoAdNetwork::Find())
    net->onScreenChanged.RemoveListener(_listener);
}

bool DemoAdOverlay::isShowing() const { return _content && _content->activeSelf(); }

void DemoAdOverlay::Refresh() {
  if (!_content) return;
  const DemoAdScreen* s = DemoAdNetwork::Get().screen();
  _content->SetActive(s != nullptr);
  // No real phase is -1, so the next Tick() must rewrite both texts, even if the new ad starts on
  // the same second and phase as the last.
  _shownSeconds = _shownPhase = -1;
  if (!s) return;
  _title->text = s->format == AdFormat::Rewarded ? "Demo rewarded video" : "Demo ad";
  Tick();
}

void DemoAdOverlay::Update() {
  // The back button belongs to a full-screen ad while it shows: it closes the ad
  // once the ad allows closing, and before that it does nothing, as the X is not
  // there yet. Either way the game under the ad never sees the press.
  if (DemoAdNetwork::Get().screen())
    if (Input* input = Input::Find(); input && input->UseBackButton()) DemoAdNetwork::Get().CloseAd();
  Tick();
}

void DemoAdOverlay::Tick() {
  UpdateBanner();
  // Fetched again on every tick, never stored: CloseAd() in Update() may just have ended the ad.
  const DemoAdScreen* s = DemoAdNetwork::Get().screen();
  if (!s || !_content || !_content->activeSelf()) return;
  // An ad without a duration counts as finished, which also avoids dividing by zero.
  const float done = s->duration > 0 ? Mathf::Clamp01(s->elapsed / s->duration) : 1.0f;
  _progress->rectTransform()->SetAnchorMax({done, 1});
  // The width is 820 * done + 60 * (1 - done): 60 at the start, equal to the bar's height, 440
  // halfway and 820 at the end.
  _progress->rectTransform()->SetSizeDelta({60.0f * (1.0f - done), 0});  // never thinner than its round ends
  _close->gameObject()->SetActive(s->closeAvailable());
  // Texts change once a second, not every frame.
  int phase = 0;
  float left = 0;
  if (s->format == AdFormat::Rewarded) {
    // Rewarded ads skip the close countdown, since what matters to the player is whether closing
    // now loses the reward.
    phase = s->rewardGranted ? 2 : 1;
    left = s->remaining();
  } else if (!s->closeAvailable()) {
    // With the default 5 s interstitial closable after 2 s, 0.5 s in gives phase 3 with 1.5 s
    // left, shown as 2; at 2 s it becomes phase 4 with 3 s left.
    phase = 3;
    left = s->closeAfter - s->elapsed;
  } else {
    phase = 4;
    left = s->remaining();
  }
  // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is really up.
  const int seconds = static_cast<int>(std::ceil(left));
  // The phase is compared too, because it can change while the number stays: a 3 s ad closable
  // after 2 s goes from 1 s until closing to 1 s until the end.
  if (seconds == _shownSeconds && phase == _shownPhase) return;
  _shownSeconds = seconds;
  _shownPhase = phase;
  switch (phase) {
    case 1:
      _countdown->text = "Reward in " + std::to_string(seconds) + " s";
      _hint->text = "Closing now gives no reward";
      break;
    case 2:
      _countdown->text = "Reward earned!";
      _hint->text = "Tap X to go back to the game";
      break;
    case 3:
      _countdown->text = "You can close this ad in " + std::to_string(seconds) + " s";
      _hint->text = "";
      break;
    default:
      // The ad can outstay its time until the player closes it, so at zero the line goes blank.
      _countdown->text = seconds > 0 ? "Ad ends in " + std::to_string(seconds) + " s" : "";
      _hint->text = "Tap X to go back to the game";
      break;
  }
}

}  // namespace engine
