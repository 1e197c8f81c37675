// The five menus in one include, for the game flow that shows and hides them.
#pragma once
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/skins/MenuSkins.h"
#include "game/menus/MenuWin.h"
