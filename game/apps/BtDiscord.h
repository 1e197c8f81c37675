// BtDiscord: the chat app. While the run goes on it stocks one little chat character
// every second and a half and shows the count on its button; a tap launches the whole
// stock, four a second, each homing on a different obstacle ahead (CharaDiscord).
#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/TextBase.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtDiscord : public BtApp {
  PR_OBJECT(BtDiscord, BtApp)

  static constexpr float SPAWN_INTERVAL = 0.25f;  // seconds between two launches
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr float PULSE_TIME = 0.2f;       // seconds one way

  engine::Ref<engine::GameObject> charaDiscord;
  // Shows nbChara; its parent pulses when a character joins the stock.
  engine::Ref<engine::Text> tChara;
  // Characters ready to launch.
  int nbChara = 0;

  static void DeclareFields(engine::FieldBuilder<BtDiscord>& f) {
    f.Field("charaDiscord", &BtDiscord::charaDiscord).Field("tChara", &BtDiscord::tChara);
  }

  void Action() override;
  // One more character in the stock (only during a run).
  void AddChara();
  // Launches one character from the stock and the next one a quarter second later.
  void SpawnChara();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ShowCount();
  void StockTick();

  // Seconds between two characters joining the stock.
  float _spawnDelay = 1.5f;
  engine::RoutineHandle _stockRoutine;
};

}  // namespace Tovrin
