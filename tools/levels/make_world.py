#!/usr/bin/env python3
"""Writes the road's authored content under assets/Resources: meshes, materials and
animations of the world, the obstacle and road-piece templates, and the levels
Maps/Map0..Map19. Run from the repository root: python3 tools/levels/make_world.py
The output is deterministic; edit the tables below and run it again."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources")

ROAD_WIDTH = 7.0
LANES = (-2.3, 0.0, 2.3)
RUN_SPEED = 31.25  # the harder variant's normal speed


def write(path, obj, compact=False, packed=False):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        if packed:  # the levels: read by the game only, so no spaces at all
            f.write(json.dumps(obj, separators=(",", ":")) + "\n")
        elif compact:
            f.write(json.dumps(obj, separators=(", ", ": ")) + "\n")
        else:
            f.write(json.dumps(obj, indent=1) + "\n")


def r(v):
    return [round(x, 3) for x in v]


# --- meshes and materials ---------------------------------------------------------
MESHES = {
    "Cube": {"primitive": "Cube"},
    "Rounded": {"primitive": "RoundedBox", "size": [1, 1, 1], "radius": 0.14, "segments": 3},
    "Soft": {"primitive": "RoundedBox", "size": [1, 1, 1], "radius": 0.3, "segments": 4},
    "Cylinder": {"primitive": "Cylinder"},
    "Sphere": {"primitive": "Sphere"},
    "Plane": {"primitive": "Plane"},
    "FinishStrip": {"primitive": "Cube", "size": [7, 0.04, 1.6]},
}

MATERIALS = {
    "Road": {"color": [0.42, 0.46, 0.58, 1], "smoothness": 0.1},
    "RoadLine": {"color": [0.97, 0.97, 1.0, 1], "smoothness": 0.1},
    "Curb": {"color": [1.0, 0.47, 0.45, 1], "smoothness": 0.2},
    "Grass": {"color": [0.52, 0.78, 0.46, 1], "smoothness": 0.05},
    "Tree": {"color": [0.30, 0.66, 0.42, 1], "smoothness": 0.1},
    "Trunk": {"color": [0.55, 0.38, 0.26, 1], "smoothness": 0.05},
    "BlockRed": {"color": [1.0, 0.36, 0.38, 1], "smoothness": 0.45},
    "BlockOrange": {"color": [1.0, 0.66, 0.22, 1], "smoothness": 0.45},
    "Steel": {"color": [0.62, 0.66, 0.74, 1], "smoothness": 0.8},
    # Every obstacle carries a yellow mark; the time stop lights it with this glow.
    "Stripe": {"color": [1.0, 0.86, 0.18, 1], "smoothness": 0.4, "emissionColor": [0.45, 0.95, 1.0, 1]},
    "Dark": {"color": [0.16, 0.18, 0.24, 1], "smoothness": 0.5},
    "Spinner": {"color": [0.98, 0.82, 0.2, 1], "smoothness": 0.6},
    "Slider": {"color": [0.93, 0.45, 0.85, 1], "smoothness": 0.55},
    "Brick": {"color": [0.86, 0.44, 0.30, 1], "smoothness": 0.15},
    "BrickLight": {"color": [0.95, 0.58, 0.42, 1], "smoothness": 0.15},
    "Water": {"color": [0.22, 0.6, 0.95, 0.85], "smoothness": 0.9},
    "Bridge": {"color": [0.76, 0.56, 0.36, 1], "smoothness": 0.2},
    "SideRoad": {"color": [0.62, 0.52, 0.98, 1], "smoothness": 0.3, "emissionColor": [0.32, 0.24, 0.7, 1],
                 "shaderKeywords": ["_EMISSION"]},
    "Finish": {"color": [1, 1, 1, 1], "emissionColor": [0.35, 0.35, 0.35, 1], "shaderKeywords": ["_EMISSION"]},
    "FinishArch": {"color": [0.25, 0.78, 0.6, 1], "smoothness": 0.5},
    "Banner": {"color": [1.0, 0.84, 0.25, 1], "emissionColor": [0.3, 0.22, 0.0, 1], "shaderKeywords": ["_EMISSION"]},
    "Board": {"color": [0.2, 0.24, 0.34, 1], "smoothness": 0.4},
    "ScoreLine": {"color": [0.4, 0.95, 0.55, 1], "emissionColor": [0.1, 0.4, 0.15, 1], "shaderKeywords": ["_EMISSION"]},
    "BestLine": {"color": [1.0, 0.8, 0.2, 1], "emissionColor": [0.4, 0.3, 0.0, 1], "shaderKeywords": ["_EMISSION"]},
    "Slot": {"color": [0.3, 0.88, 1.0, 1], "emissionColor": [0.05, 0.3, 0.4, 1], "shaderKeywords": ["_EMISSION"]},
    "Milestone": {"color": [1, 1, 1, 0.8]},
}


def mesh(name, mat, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, m="Cube", **extra):
    o = {"name": name, "position": r(pos), "scale": r(scale),
         "components": [{"type": "MeshFilter", "mesh": "World/Meshes/" + m},
                        {"type": "MeshRenderer", "materials": ["World/Materials/" + mat]}]}
    if rot:
        o["rotation"] = r(rot)
    o.update(extra)
    return o


def shadow(size):
    return {"type": "BlobShadow", "size": size, "opacity": 0.4, "fadeHeight": 4}


# --- animations ---------------------------------------------------------------------
ANIMS = {
    "Spin": {"length": 2.4, "loop": True, "curves": [
        {"path": "", "property": "LocalRotation", "interpolation": "Linear",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [0, 120, 0]},
                  {"time": 1.6, "value": [0, 240, 0]}, {"time": 2.4, "value": [0, 360, 0]}]}]},
    "Slide": {"length": 2.6, "loop": True, "curves": [
        {"path": "", "property": "LocalPosition", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [-1.1, 0, 0]}, {"time": 1.3, "value": [1.1, 0, 0]},
                  {"time": 2.6, "value": [-1.1, 0, 0]}]}]},
    "Bob": {"length": 1.6, "loop": True, "curves": [
        {"path": "", "property": "LocalPosition", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [0, 0.35, 0]},
                  {"time": 1.6, "value": [0, 0, 0]}]}]},
}
CONTROLLERS = {
    "Spin": {"parameters": [], "states": [{"name": "Spin", "clip": "Obstacles/Anim/Spin"}], "defaultState": "Spin"},
    "Slide": {"parameters": [], "states": [{"name": "Slide", "clip": "Obstacles/Anim/Slide"}], "defaultState": "Slide"},
    "Bob": {"parameters": [], "states": [{"name": "Bob", "clip": "Obstacles/Anim/Bob"}], "defaultState": "Bob"},
}

# --- effects -------------------------------------------------------------------------
FX = {
    "ObstacleBurst": {"name": "ObstacleBurst", "components": [
        {"type": "ParticleSystem", "duration": 0.8, "looping": False, "playOnAwake": True,
         "startLifetime": [0.4, 0.8], "startSpeed": [5, 10], "startSize": [0.2, 0.45],
         "startColor": "#FF7A6B", "startColor2": "#FFE07A", "damping": 2.0, "gravityModifier": 1.2,
         "simulationSpace": "World", "maxParticles": 40, "rateOverTime": 0, "bursts": [{"time": 0, "count": 32}],
         "shape": "Sphere", "shapeRadius": 0.6, "colorOverLifetime": True, "endColor": [1, 1, 1, 0],
         "sizeOverLifetime": True, "endSize": 0.1, "stopAction": "Destroy"}]},
    "WinConfetti": {"name": "WinConfetti", "rotation": [-90, 0, 0], "components": [
        {"type": "ParticleSystem", "duration": 2.0, "looping": False, "playOnAwake": True,
         "startLifetime": [1.2, 2.0], "startSpeed": [8, 14], "startSize": [0.15, 0.3],
         "startColor": "#FF5FA2", "startColor2": "#5FD8FF", "damping": 1.2, "gravityModifier": 0.6,
         "simulationSpace": "World", "maxParticles": 120, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": 70}, {"time": 0.3, "count": 40}],
         "shape": "Cone", "shapeRadius": 1.2, "colorOverLifetime": True, "endColor": [1, 1, 0.6, 0],
         "stopAction": "Destroy"}]},
    "Stunned": {"name": "Stunned", "components": [
        {"type": "ParticleSystem", "duration": 1.0, "looping": True, "playOnAwake": True,
         "startLifetime": [0.5, 0.8], "startSpeed": [0.5, 1.2], "startSize": [0.3, 0.5],
         "startColor": "#FFF27A", "startColor2": "#FFFFFF", "simulationSpace": "Local",
         "maxParticles": 40, "rateOverTime": 36, "shape": "Sphere", "shapeRadius": 0.7}]},
}


# --- obstacles -----------------------------------------------------------------------
def obstacle(name, difficulty, collider, children, destructible=True, extra_components=(), stunned_y=1.8):
    comps = [{"type": "Obstacles", "difficulty": difficulty, "fxDestroy": "Fx/ObstacleBurst",
              "fxStunned": "#fxStunned", "isDestructible": destructible},
             dict({"type": "BoxCollider"}, **collider)]
    comps += list(extra_components)
    kids = list(children) + [{"template": "Fx/Stunned", "name": "fxStunned", "active": False,
                              "position": [0, stunned_y, 0]}]
    return {"name": name, "tag": "Obstacle", "layer": "Obstacle", "components": comps, "children": kids}


def block():
    return obstacle("Block", "Easy", {"center": [0, 0.7, 0], "size": [1.8, 1.4, 1.0]},
                    [mesh("Mesh", "BlockRed", (0, 0.7, 0), (1.8, 1.4, 1.0), m="Rounded"),
                     mesh("Band", "Stripe", (0, 0.95, -0.51), (1.4, 0.16, 0.04), m="Rounded")],
                    extra_components=[shadow(2.4)])


def crate():
    return obstacle("Crate", "Normal", {"center": [0, 1.0, 0], "size": [2.0, 2.0, 1.2]},
                    [mesh("Mesh", "BlockOrange", (0, 1.0, 0), (2.0, 2.0, 1.2), m="Rounded"),
                     mesh("SlatA", "Stripe", (0, 1.5, -0.61), (1.7, 0.18, 0.04)),
                     mesh("SlatB", "Stripe", (0, 0.5, -0.61), (1.7, 0.18, 0.04))],
                    extra_components=[shadow(2.6)], stunned_y=2.4)


def barrier():
    return obstacle("Barrier", "Easy", {"center": [0, 0.6, 0], "size": [2.2, 1.2, 0.5]},
                    [mesh("Mesh", "Steel", (0, 0.6, 0), (2.2, 1.2, 0.5), m="Rounded"),
                     mesh("StripeA", "Stripe", (-0.55, 0.6, -0.26), (0.35, 1.0, 0.03), rot=(0, 0, 30)),
                     mesh("StripeB", "Stripe", (0.0, 0.6, -0.26), (0.35, 1.0, 0.03), rot=(0, 0, 30)),
                     mesh("StripeC", "Stripe", (0.55, 0.6, -0.26), (0.35, 1.0, 0.03), rot=(0, 0, 30))],
                    destructible=False, extra_components=[shadow(2.6)], stunned_y=1.6)


def pillar():
    return obstacle("Pillar", "Hard", {"center": [0, 1.5, 0], "size": [1.2, 3.0, 1.2]},
                    [mesh("Mesh", "Steel", (0, 1.5, 0), (1.2, 1.5, 1.2), m="Cylinder"),
                     mesh("Cap", "Dark", (0, 3.05, 0), (1.35, 0.12, 1.35), m="Cylinder"),
                     mesh("Ring", "Stripe", (0, 1.2, 0), (1.25, 0.1, 1.25), m="Cylinder")],
                    destructible=False, extra_components=[shadow(1.8)], stunned_y=3.5)


def moving_obstacle(name, difficulty, part, collider, part_children, part_components, static_children,
                    stunned_y):
    # The obstacle's root carries the component, so that the level's list, the apps and
    # the difficulty filter all see the whole obstacle; its kinematic body gathers the
    # moving part's collider, so that a hit on the part reaches the component. The part
    # runs its own animator (the obstacle's animators below the root).
    moving = {"name": part, "tag": "Obstacle", "layer": "Obstacle",
              "components": [dict({"type": "BoxCollider"}, **collider)] + list(part_components),
              "children": list(part_children) + [{"template": "Fx/Stunned", "name": "fxStunned", "active": False,
                                                  "position": [0, stunned_y, 0]}]}
    return {"name": name, "tag": "Obstacle", "layer": "Obstacle",
            "components": [{"type": "Obstacles", "difficulty": difficulty, "fxDestroy": "Fx/ObstacleBurst",
                            "fxStunned": "#%s/fxStunned" % part, "isDestructible": True},
                           {"type": "Rigidbody", "isKinematic": True, "useGravity": False}],
            "children": list(static_children) + [moving]}


def spinner():
    return moving_obstacle("Spinner", "Normal", "Rotor", {"center": [0, 0.65, 0], "size": [3.0, 0.5, 0.5]},
                           [mesh("Bar", "Stripe", (0, 0.65, 0), (3.0, 0.5, 0.5), m="Rounded"),
                            mesh("TipL", "BlockRed", (-1.45, 0.65, 0), (0.3, 0.6, 0.6), m="Rounded"),
                            mesh("TipR", "BlockRed", (1.45, 0.65, 0), (0.3, 0.6, 0.6), m="Rounded")],
                           [{"type": "Animator", "runtimeAnimatorController": "Obstacles/Anim/Spin"}],
                           [mesh("Post", "Dark", (0, 0.45, 0), (0.35, 0.45, 0.35), m="Cylinder")], stunned_y=1.8)


def slider():
    return moving_obstacle("Slider", "Hard", "Mover", {"center": [0, 0.7, 0], "size": [1.4, 1.4, 1.0]},
                           [mesh("Mesh", "Slider", (0, 0.7, 0), (1.4, 1.4, 1.0), m="Soft"),
                            mesh("Eye", "Dark", (0, 1.0, -0.5), (0.7, 0.2, 0.04), m="Rounded"),
                            mesh("Band", "Stripe", (0, 0.45, -0.5), (1.0, 0.12, 0.04), m="Rounded")],
                           [{"type": "Animator", "runtimeAnimatorController": "Obstacles/Anim/Slide"}, shadow(1.8)],
                           [mesh("Rail", "Dark", (0, 0.02, 0), (3.6, 0.04, 0.25))], stunned_y=1.8)


def wall():
    cols, rows = 4, 2
    w, h, d = 4.4, 2.0, 0.6
    pw, ph = w / cols, h / rows
    pieces, bricks = [], []
    for j in range(rows):
        for i in range(cols):
            cx = -w / 2 + pw * (i + 0.5)
            cy = ph * (j + 0.5)
            mat = "Brick" if (i + j) % 2 == 0 else "BrickLight"
            bricks.append(mesh("Brick%d%d" % (j, i), mat, (cx, cy, 0), (pw - 0.04, ph - 0.04, d), m="Rounded"))
            # The piece's pivot stays at the wall's centre, so the blast sends it outwards.
            pieces.append({"name": "Piece%d%d" % (j, i), "layer": "Debris",
                           "components": [{"type": "Rigidbody", "mass": 4, "drag": 0.3, "angularDrag": 0.2},
                                          {"type": "BoxCollider", "center": r((cx, cy, 0)),
                                           "size": r((pw - 0.04, ph - 0.04, d))}],
                           "children": [mesh("Mesh", mat, (cx, cy, 0), (pw - 0.04, ph - 0.04, d), m="Rounded")]})
    return {"name": "WallBreakable", "tag": "Obstacle", "layer": "Obstacle",
            "components": [{"type": "WallBreakable", "difficulty": "Normal", "fxDestroy": "Fx/ObstacleBurst",
                            "fxStunned": "#fxStunned", "model": "#Model", "fractures": "#Fractures"},
                           {"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, d]}, shadow(4.5)],
            "children": [{"name": "Model", "children": bricks + [
                             mesh("Cap", "Stripe", (0, h + 0.05, 0), (w, 0.1, d + 0.04), m="Rounded")]},
                         {"name": "Fractures", "active": False, "children": pieces},
                         {"template": "Fx/Stunned", "name": "fxStunned", "active": False, "position": [0, 2.4, 0]}]}


# --- the movement apps, the chat app, photo and time stop on the road --------------------
# Their gates and the stretches of road where they pay off: hurdles across two lanes
# that a jump clears, a long corridor of blocks that the plane or the snap gets past.
# Every stretch keeps one lane open, so that a level is still won without the app.
HURDLE_HEIGHT = 1.0
HURDLE_WIDTH = 4.4


def hurdle():
    # A low steel wall across two lanes, too solid to run through: the jump's wall.
    w, h, d = HURDLE_WIDTH, HURDLE_HEIGHT, 0.5
    return obstacle("Hurdle", "Easy", {"center": [0, h / 2, 0], "size": [w, h, d]},
                    [mesh("Mesh", "Steel", (0, h / 2, 0), (w, h, d), m="Rounded"),
                     mesh("Cap", "Stripe", (0, h + 0.05, 0), (w + 0.05, 0.1, d + 0.05), m="Rounded")] +
                    [mesh("Post%d" % i, "Dark", (x, h / 2, -0.26), (0.12, h * 0.9, 0.03))
                     for i, x in enumerate((-1.6, -0.55, 0.55, 1.6))],
                    destructible=True, extra_components=[shadow(4.8)], stunned_y=1.6)


def corridor(z0, length, free):
    """Blocks every 6 units in the two lanes other than `free`, from z0 on."""
    rows, z, k = [], z0, 0
    while z <= z0 + length:
        for i in range(3):
            if i != free:
                rows.append((z, "Block" if (i + k) % 2 else "Crate", LANES[i]))
        z += 6.0
        k += 1
    return rows


def hurdles(zs, free_side):
    """Hurdles across two lanes, the open lane on the side given (-1 left, 1 right)."""
    return [(z, "Hurdle", -free_side * 1.15) for z in zs]


OBSTACLES = {"Block": block, "Crate": crate, "Barrier": barrier, "Pillar": pillar, "Spinner": spinner,
             "Slider": slider, "WallBreakable": wall, "Hurdle": lambda: hurdle()}
# Half-widths on x of what each obstacle can reach (moving ones: their whole sweep).
REACH = {"Block": 0.9, "Crate": 1.0, "Barrier": 1.1, "Pillar": 0.6, "Spinner": 1.55, "Slider": 1.8,
         "WallBreakable": 2.2, "Hurdle": 2.2}

# --- road pieces ----------------------------------------------------------------------
WATER_LENGTH = 110.0
BRIDGE_WIDTH = 4.0  # a block on it leaves two metres beside it, as wide as a lane
# The safe volume reaches well above the bridge: a phone that jumps or flies over the
# water has not fallen in; only leaving it sideways (off the bridge) loses the run.
WATER_SAFE_HEIGHT = 20.0


def water():
    L = WATER_LENGTH
    return {"name": "Water", "layer": "Trigger",
            "components": [{"type": "Water"},
                           {"type": "BoxCollider", "isTrigger": True, "center": [0, WATER_SAFE_HEIGHT / 2, L / 2],
                            "size": [BRIDGE_WIDTH + 0.2, WATER_SAFE_HEIGHT, L]}],
            "children": [
                {"name": "Bridge", "layer": "Ground", "position": [0, -0.25, L / 2], "scale": [BRIDGE_WIDTH, 0.5, L],
                 "components": [{"type": "MeshFilter", "mesh": "World/Meshes/Cube"},
                                {"type": "MeshRenderer", "materials": ["World/Materials/Bridge"]},
                                {"type": "BoxCollider"}]},
                # The finger may point at the water: the phone then slides off the bridge.
                # A phone that runs off the road's end beside the bridge was never over
                # it: it falls through the surface, and leaving the surface under it
                # loses the run as leaving the bridge's side does.
                {"name": "Surface", "layer": "Ground", "position": [0, -0.6, L / 2], "scale": [40, 0.2, L],
                 "components": [{"type": "MeshFilter", "mesh": "World/Meshes/Cube"},
                                {"type": "MeshRenderer", "materials": ["World/Materials/Water"]},
                                {"type": "BoxCollider", "isTrigger": True}, {"type": "Water"}]},
                mesh("RailL", "Trunk", (-BRIDGE_WIDTH / 2 - 0.05, 0.05, L / 2), (0.1, 0.1, L)),
                mesh("RailR", "Trunk", (BRIDGE_WIDTH / 2 + 0.05, 0.05, L / 2), (0.1, 0.1, L))]}


def side_road():
    # Rides from the left lane up over the road and back down 60 units further on. Laid
    # half a unit up in its own space: raised by the GPS to y -0.5, it meets the road.
    pts = [(-2.3, 0.5, 3.0), (-2.3, 3.1, 18.0), (-2.3, 3.1, 45.0), (-1.0, 0.5, 62.0)]
    deck = []
    for k in range(len(pts) - 1):
        a, b = pts[k], pts[k + 1]
        mid = [(a[i] + b[i]) / 2 for i in range(3)]
        dz, dy = b[2] - a[2], b[1] - a[1]
        length = (dz * dz + dy * dy) ** 0.5
        import math
        pitch = -math.degrees(math.atan2(dy, dz))
        deck.append(mesh("Deck%d" % k, "SideRoad", (mid[0], mid[1] - 0.15, mid[2]), (2.0, 0.2, length),
                         rot=(pitch, 0, 0)))
    return {"name": "SideRoad", "children": deck + [
        {"name": "Entry", "layer": "Trigger",
         "components": [{"type": "SideRoad", "path": ["#Path/P%d" % i for i in range(len(pts))]},
                        {"type": "BoxCollider", "isTrigger": True, "center": [-2.3, 1.0, 1.5], "size": [2.2, 2.0, 2.0]}]},
        {"name": "Path", "children": [{"name": "P%d" % i, "position": r(p)} for i, p in enumerate(pts)]}]}


def label(name, text, pos, size=(360, 140), font=96, color=(1, 1, 1, 1), key=None):
    # A world-space canvas under a plain anchor: the canvas's rect places it at its
    # parent, the anchor places it on the road. Readable from behind the phone. A
    # label with a key shows that text in the player's language.
    components = [{"type": "RectTransform", "sizeDelta": list(size)},
                  {"type": "Text", "text": text, "fontSize": font, "alignment": "MiddleCenter",
                   "horizontalOverflow": "Overflow", "color": list(color)}]
    if key:
        components.append({"type": "I18nElement", "_key": key})
    return {"name": name, "position": r(pos), "children": [
        {"name": "Canvas", "scale": [0.01, 0.01, 0.01],
         "components": [{"type": "RectTransform", "sizeDelta": list(size)}, {"type": "Canvas", "renderMode": "WorldSpace"}],
         "children": [{"name": "Label", "components": components}]}]}


def slot():
    return {"name": "Slot", "layer": "Trigger",
            "components": [{"type": "Slot"},
                           {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0], "size": [ROAD_WIDTH, 2.0, 1.0]}],
            "children": [mesh("Pad", "Slot", (0, 0.01, 0), (2.0, 0.02, 2.0), m="Rounded"),
                         label("Sign", "x2", (0, 1.3, 0.6))]}


def milestone():
    return {"name": "MilestoneLine", "components": [{"type": "MilestoneLine"}],
            "children": [mesh("Line", "Milestone", (0, 0.01, 0), (ROAD_WIDTH, 0.02, 0.3)),
                         label("Distance", "100 m", (ROAD_WIDTH / 2 - 0.8, 0.6, 0), font=64)]}


def empty_chunk():
    return {"name": "EmptyChunk", "layer": "Ground",
            "components": [{"type": "BoxCollider", "center": [0, -0.25, 0], "size": [ROAD_WIDTH, 0.5, 20]}],
            "children": [mesh("Surface", "Road", (0, -0.25, 0), (ROAD_WIDTH, 0.5, 20))]}


# The banner's centre: its lower edge clears the camera rig's height (5 m) by a metre,
# so the camera trailing the phone through the arch at the win passes under it and the
# banner leaves the top of the view a few metres before the line.
ARCH_HEIGHT = 6.4


def finish():
    W = ROAD_WIDTH
    checks = []
    for i in range(7):
        for j in range(2):
            if (i + j) % 2 == 0:
                checks.append(mesh("Check%d%d" % (i, j), "Dark", (-3 + i, 0.045, -0.4 + 0.8 * j), (1.0, 0.02, 0.8)))
    return {"name": "Finish", "layer": "Trigger",
            "components": [{"type": "MeshFilter", "mesh": "World/Meshes/FinishStrip"},
                           {"type": "MeshRenderer", "materials": ["World/Materials/Finish"]},
                           # Deep enough that a phone on a burst of speed (a metre and more
                           # a physics step) cannot step over it; its front is the line.
                           {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 2.5], "size": [W + 4, 3.0, 6.0]},
                           {"type": "End", "winEffect": "Fx/WinConfetti", "scoreLine": "#Board/ScoreLine",
                            "bestScoreLine": "#Board/BestScoreLine", "emptyChunk": "Road/EmptyChunk"}],
            "children": [
                {"name": "Checks", "children": checks},
                {"name": "Arch", "children": [
                    mesh("PostL", "FinishArch", (-W / 2 - 0.3, ARCH_HEIGHT / 2, 0), (0.5, ARCH_HEIGHT, 0.5), m="Rounded"),
                    mesh("PostR", "FinishArch", (W / 2 + 0.3, ARCH_HEIGHT / 2, 0), (0.5, ARCH_HEIGHT, 0.5), m="Rounded"),
                    mesh("Banner", "Banner", (0, ARCH_HEIGHT, 0), (W + 1.6, 0.9, 0.3), m="Rounded"),
                    label("Title", "FINISH", (0, ARCH_HEIGHT, -0.2), size=(700, 120), font=90, color=(0.2, 0.15, 0.05, 1),
                          key="Finish")]},
                {"name": "Board", "position": [W / 2 + 2.2, 0, 4], "children": [
                    mesh("Stand", "Dark", (0, 1.0, 0), (0.2, 2.0, 0.2)),
                    mesh("Panel", "Board", (0, 2.4, 0), (2.4, 1.4, 0.15), m="Rounded"),
                    mesh("ScoreLine", "ScoreLine", (0, 2.7, -0.09), (2.0, 0.12, 0.03)),
                    mesh("BestScoreLine", "BestLine", (0, 2.2, -0.09), (2.0, 0.12, 0.03))]}]}


# --- levels ----------------------------------------------------------------------------
# The grass reaches past everything the camera can see (260 m ahead, and sideways in a
# window as wide as 2.4:1), so no window shape shows the sky below the horizon; ahead it
# runs on past the finish as far as the camera sees from there.
GRASS_HALF_WIDTH = 450.0
GRASS_PAST_END = 300.0


# The road's lines and the trees beside it come in stretches of DECOR_CHUNK metres,
# each one template a level places as often as its road needs: a level's file names
# the stretches instead of carrying every line and tree.
DECOR_CHUNK = 126.0  # eighteen lines, 7 m apart


def decor_lines():
    kids = []
    for j in range(int(DECOR_CHUNK // 7)):
        kids.append(mesh("LineL%d" % j, "RoadLine", (-1.15, 0.005, 6 + 7.0 * j), (0.12, 0.01, 2.6)))
        kids.append(mesh("LineR%d" % j, "RoadLine", (1.15, 0.005, 6 + 7.0 * j), (0.12, 0.01, 2.6)))
    return {"name": "DecorLines", "children": kids}


def decor_trees():
    kids, z, k = [], 0.0, 0
    while z < DECOR_CHUNK:
        for side in (-1, 1):
            x = side * (7.5 + (k * 37 % 5))
            kids.append(mesh("Trunk%d_%d" % (k, side), "Trunk", (x, 0.6, z), (0.35, 0.6, 0.35), m="Cylinder"))
            kids.append(mesh("Tree%d_%d" % (k, side), "Tree", (x, 2.0, z), (2.0, 2.0, 2.0), m="Sphere"))
        z += 18 + (k * 13 % 9)
        k += 1
    return {"name": "DecorTrees", "children": kids}


# Beside the road the grass is two strips that reach half a metre under the road's
# edges: a grass box under the whole road would be drawn, depth-tested and hidden on
# every pixel of the road, which is most of what the camera sees.
GRASS_UNDER_EDGE = 0.5


def grass(length, road_end, start):
    """The grass around the road: in front of its start, beside it, and past its end
    (the water and the finish area), as the children of one "Grass" object."""
    z0, z1 = start - 40, max(length, road_end) + GRASS_PAST_END
    inner = ROAD_WIDTH / 2 - GRASS_UNDER_EDGE
    side = GRASS_HALF_WIDTH - inner
    y = -0.55
    kids = [mesh("Behind", "Grass", (0, y, (z0 + start) / 2), (2 * GRASS_HALF_WIDTH, 0.1, start - z0)),
            mesh("Left", "Grass", (-(inner + side / 2), y, (start + length) / 2), (side, 0.1, length - start)),
            mesh("Right", "Grass", (inner + side / 2, y, (start + length) / 2), (side, 0.1, length - start)),
            mesh("Ahead", "Grass", (0, y, (length + z1) / 2), (2 * GRASS_HALF_WIDTH, 0.1, z1 - length))]
    return {"name": "Grass", "children": kids}


def decor(length, road_end, start=-20.0):
    kids = [grass(length, road_end, start)]
    z, n = start, 0
    while z + DECOR_CHUNK <= length + 10:
        kids.append({"template": "Road/DecorLines", "name": "Lines%d" % n, "position": r((0, 0, z))})
        z += DECOR_CHUNK
        n += 1
    k = 0
    while z + 6 + 7.0 * k < length + 10:  # the last lines, one by one up to the road's end
        kids.append(mesh("LineL%d" % k, "RoadLine", (-1.15, 0.005, z + 6 + 7.0 * k), (0.12, 0.01, 2.6)))
        kids.append(mesh("LineR%d" % k, "RoadLine", (1.15, 0.005, z + 6 + 7.0 * k), (0.12, 0.01, 2.6)))
        k += 1
    kids.append(mesh("CurbL", "Curb", (-ROAD_WIDTH / 2 - 0.15, 0.05, (length + start) / 2), (0.3, 0.3, length - start)))
    kids.append(mesh("CurbR", "Curb", (ROAD_WIDTH / 2 + 0.15, 0.05, (length + start) / 2), (0.3, 0.3, length - start)))
    z, n = start, 0
    while z < length + 40:
        kids.append({"template": "Road/DecorTrees", "name": "Trees%d" % n, "position": r((0, 0, z))})
        z += DECOR_CHUNK
        n += 1
    return {"name": "Decor", "children": kids}


GATE_PAIR_X = 1.75  # two wide gates side by side fill the road


def gate_entries(gates, rows):
    """Gates offer apps: each entry is (z, [app, ...]) with one app for a single wide
    door in the middle of the road, two for a pair side by side, three for one a lane.
    The gates of one entry form a choice group (passing one spends the others). The
    gate templates come from tools/apps/make_apps.py."""
    out = []
    for gate in gates:
        z, apps = gate[0], gate[1]
        near = [oz for oz, _, _ in rows if abs(oz - z) < 6.0]
        assert not near, "gate at %s too close to obstacles at %s" % (z, near)
        if len(apps) == 1:
            xs, suffix = [gate[2] if len(gate) > 2 else 0.0], ""
        elif len(apps) == 2:
            xs, suffix = [-GATE_PAIR_X, GATE_PAIR_X], ""
        else:
            xs, suffix = list(LANES), "Narrow"
        names = ["Gate%s%d" % (app, len(out) + i) for i, app in enumerate(apps)]
        for i, (app, x) in enumerate(zip(apps, xs)):
            entry = {"template": "Gates/Gate%s%s" % (app, suffix), "name": names[i], "position": r((x, 0, z))}
            others = ["#Gates/" + n for j, n in enumerate(names) if j != i]
            if others:
                entry["components"] = [{"type": "Gate", "connectedGates": others}]
            out.append(entry)
    return out


def level(index, rows, length, water_at=None, side_road_at=None, slots=(), milestones=(), boosts=((0.0, 18.0),),
          gates=()):
    ground_end = water_at if water_at is not None else length + 12
    g_len = ground_end + 20
    obstacles = []
    for n, (z, kind, x) in enumerate(rows):
        obstacles.append({"template": "Obstacles/" + kind, "name": "%s%02d" % (kind, n), "position": r((x, 0, z))})
    children = [
        {"name": "Ground", "layer": "Ground", "position": r((0, -0.25, ground_end / 2 - 10)), "scale": r((ROAD_WIDTH, 0.5, g_len)),
         "components": [{"type": "MeshFilter", "mesh": "World/Meshes/Cube"},
                        {"type": "MeshRenderer", "materials": ["World/Materials/Road"]},
                        {"type": "BoxCollider"}]},
        decor(ground_end, length + 12),
        {"name": "Obstacles", "children": obstacles},
        {"name": "SideRoads", "children": [] if side_road_at is None else
            [{"template": "Road/SideRoad", "name": "SideRoad0", "position": [0, 0, side_road_at]}]},
        {"name": "Gates", "children": gate_entries(gates, rows)},
        {"name": "Road", "children":
            [{"template": "Road/Slot", "name": "Slot%d" % i, "position": [0, 0, z]} for i, z in enumerate(slots)] +
            [{"template": "Road/MilestoneLine", "name": "Milestone%d" % i, "position": [0, 0, z]} for i, z in enumerate(milestones)] +
            [{"template": "Road/BoostPad", "name": "BoostPad%d" % i, "position": r((x, 0, z))} for i, (x, z) in enumerate(boosts)] +
            ([{"template": "Road/Water", "name": "Water", "position": [0, 0, water_at]}] if water_at is not None else [])},
        {"template": "Road/Finish", "name": "Finish", "position": [0, 0, length]},
    ]
    return {"name": "Map%d" % index,
            "components": [{"type": "Map", "ground": "#Ground", "obstaclesParent": "#Obstacles",
                            "sideroadsParent": "#SideRoads", "gatesParent": "#Gates"}],
            "children": children}


# --- the helpers on the road, and the gates of the call, road, shape and screen apps ---
# (their own section: the other apps' gates are placed elsewhere in this file)
HELPER_MATERIALS = {
    "Skin": {"color": [0.98, 0.8, 0.64, 1], "smoothness": 0.2},
    "HunterCoat": {"color": [0.42, 0.6, 0.26, 1], "smoothness": 0.2},
    "HunterHat": {"color": [0.55, 0.38, 0.2, 1], "smoothness": 0.2},
    "Gun": {"color": [0.22, 0.22, 0.26, 1], "smoothness": 0.7},
    "Bullet": {"color": [1.0, 0.85, 0.3, 1], "emissionColor": [1.0, 0.7, 0.1, 1], "shaderKeywords": ["_EMISSION"]},
    "Hull": {"color": [0.5, 0.3, 0.16, 1], "smoothness": 0.3},
    "Sail": {"color": [0.97, 0.95, 0.88, 1], "smoothness": 0.1},
    "Flag": {"color": [0.1, 0.1, 0.12, 1], "smoothness": 0.1},
    "Sea": {"color": [0.2, 0.55, 0.95, 1], "smoothness": 0.9},
    "CannonBall": {"color": [0.12, 0.12, 0.14, 1], "smoothness": 0.8},
    "RunnerShirt": {"color": [1.0, 0.55, 0.15, 1], "smoothness": 0.3},
    "RunnerShorts": {"color": [0.2, 0.35, 0.85, 1], "smoothness": 0.3},
    "ThiefShirt": {"color": [0.16, 0.16, 0.2, 1], "smoothness": 0.2},
    "ThiefStripe": {"color": [0.95, 0.95, 0.97, 1], "smoothness": 0.2},
    "Mask": {"color": [0.05, 0.05, 0.07, 1], "smoothness": 0.5},
    "SpotFriend": {"color": [0.35, 0.9, 0.5, 1], "emissionColor": [0.1, 0.35, 0.15, 1], "shaderKeywords": ["_EMISSION"]},
    "SpotFoe": {"color": [1.0, 0.35, 0.35, 1], "emissionColor": [0.4, 0.08, 0.08, 1], "shaderKeywords": ["_EMISSION"]},
}
HELPER_ANIMS = {
    # Legs swing and the body bobs: the runner's and the thief's run.
    "HelperRun": {"length": 0.4, "loop": True, "curves": [
        {"path": "Model/LegL", "property": "LocalRotation", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [40, 0, 0]}, {"time": 0.2, "value": [-40, 0, 0]}, {"time": 0.4, "value": [40, 0, 0]}]},
        {"path": "Model/LegR", "property": "LocalRotation", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [-40, 0, 0]}, {"time": 0.2, "value": [40, 0, 0]}, {"time": 0.4, "value": [-40, 0, 0]}]},
        {"path": "Model/ArmL", "property": "LocalRotation", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [-45, 0, 0]}, {"time": 0.2, "value": [45, 0, 0]}, {"time": 0.4, "value": [-45, 0, 0]}]},
        {"path": "Model/ArmR", "property": "LocalRotation", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [45, 0, 0]}, {"time": 0.2, "value": [-45, 0, 0]}, {"time": 0.4, "value": [45, 0, 0]}]},
        {"path": "Model", "property": "LocalPosition", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.1, "value": [0, 0.08, 0]}, {"time": 0.2, "value": [0, 0, 0]},
                  {"time": 0.3, "value": [0, 0.08, 0]}, {"time": 0.4, "value": [0, 0, 0]}]}]},
    # Standing by: a slow breath.
    "HelperIdle": {"length": 1.6, "loop": True, "curves": [
        {"path": "Model", "property": "LocalScale", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.8, "value": [1.03, 0.97, 1.03]}, {"time": 1.6, "value": [1, 1, 1]}]}]},
    # The pirate ship rolls on the waves.
    "ShipRoll": {"length": 2.0, "loop": True, "curves": [
        {"path": "Model", "property": "LocalRotation", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [0, 0, -4]}, {"time": 1.0, "value": [0, 0, 4]}, {"time": 2.0, "value": [0, 0, -4]}]}]},
    # The sign over a helper's pad bobs.
    "SpotBob": {"length": 1.4, "loop": True, "curves": [
        {"path": "Sign", "property": "LocalPosition", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [0, 2.1, 0]}, {"time": 0.7, "value": [0, 2.4, 0]}, {"time": 1.4, "value": [0, 2.1, 0]}]}]},
}
HELPER_CONTROLLERS = {
    "Helper": {"parameters": [{"name": "Run", "type": "Bool"}],
               "states": [{"name": "Idle", "clip": "Helpers/Anim/HelperIdle"}, {"name": "Run", "clip": "Helpers/Anim/HelperRun"}],
               "defaultState": "Idle",
               "transitions": [{"from": "Idle", "to": "Run", "duration": 0.05, "conditions": [{"parameter": "Run", "mode": "If"}]},
                               {"from": "Run", "to": "Idle", "duration": 0.1, "conditions": [{"parameter": "Run", "mode": "IfNot"}]}]},
    "Ship": {"parameters": [], "states": [{"name": "Roll", "clip": "Helpers/Anim/ShipRoll"}], "defaultState": "Roll"},
    "Spot": {"parameters": [], "states": [{"name": "Bob", "clip": "Helpers/Anim/SpotBob"}], "defaultState": "Bob"},
}


def hmesh(name, mat, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, m="Cube", **extra):
    o = mesh(name, "World/Materials/" + mat, pos, scale, rot, m, **extra)
    o["components"][1]["materials"] = ["Helpers/Materials/" + mat]
    return o


def figure(shirt, legs, head_extra=(), scale=1.0):
    # A chunky little person, about 1.6 m tall: legs and arms hang from pivots so the
    # run clip can swing them.
    k = scale
    def limb(name, x, y, mat, length):
        return {"name": name, "position": r((x * k, y * k, 0)), "children": [
            hmesh("Mesh", mat, (0, -length / 2 * k, 0), (0.22 * k, length * k, 0.22 * k), m="Rounded")]}
    return {"name": "Model", "children": [
        limb("LegL", -0.14, 0.72, legs, 0.72), limb("LegR", 0.14, 0.72, legs, 0.72),
        hmesh("Body", shirt, (0, 1.0 * k, 0), (0.55 * k, 0.62 * k, 0.34 * k), m="Rounded"),
        limb("ArmL", -0.36, 1.26, shirt, 0.55), limb("ArmR", 0.36, 1.26, shirt, 0.55),
        hmesh("Head", "Skin", (0, 1.5 * k, 0), (0.36 * k, 0.36 * k, 0.36 * k), m="Sphere")] + list(head_extra)}


def hunter():
    model = figure("HunterCoat", "HunterHat", [
        hmesh("Hat", "HunterHat", (0, 1.7, 0), (0.46, 0.1, 0.46), m="Cylinder"),
        hmesh("Crown", "HunterHat", (0, 1.8, 0), (0.3, 0.12, 0.3), m="Cylinder"),
        {"name": "Gun", "position": [0.3, 1.2, 0.1], "rotation": [0, 0, -70], "children": [
            hmesh("Barrel", "Gun", (0, 0.45, 0), (0.08, 0.5, 0.08), m="Cylinder"),
            hmesh("Stock", "HunterHat", (0, -0.1, 0), (0.14, 0.3, 0.14), m="Rounded"),
            {"name": "Muzzle", "position": [0, 0.95, 0]}]}])
    # Leaning in from the left edge: the figure stands right of its pivot.
    model["position"] = [0.3, -0.9, 0]
    model["scale"] = [0.7, 0.7, 0.7]
    return {"name": "HHunter", "components": [
        {"type": "HHunter", "sprite": "Sprites/Apps/HelperHunter", "isPositive": True, "shots": 3,
         "bullet": "Helpers/Bullet", "gun": "#Model/Gun/Muzzle"},
        {"type": "Animator", "runtimeAnimatorController": "Helpers/Anim/Helper"}], "children": [model]}


def bullet():
    return {"name": "Bullet", "components": [
        {"type": "TrailRenderer", "time": 0.15, "startWidth": 0.12, "endWidth": 0.0,
         "startColor": [1, 0.9, 0.5, 1], "endColor": [1, 0.6, 0.2, 0]}],
        "children": [hmesh("Mesh", "Bullet", scale=(0.14, 0.14, 0.14), m="Sphere")]}


def pirate():
    cannons, muzzles = [], []
    for i in range(4):
        z = -3.0 + 2.0 * i
        cannons.append(hmesh("Cannon%d" % i, "Gun", (-2.1, 1.6, z), (0.5, 0.9, 0.5), rot=(0, 0, 90), m="Cylinder"))
        muzzles.append({"name": "Muzzle%d" % i, "position": [-3.0, 1.6, z]})
    model = {"name": "Model", "children": [
        hmesh("Sea", "Sea", (0, 0.02, 0), (16, 0.04, 16), m="Cylinder"),
        hmesh("Hull", "Hull", (0, 1.2, 0), (4.0, 2.2, 10.0), m="Soft"),
        hmesh("Deck", "HunterHat", (0, 2.35, 0), (3.6, 0.2, 9.4), m="Rounded"),
        hmesh("Mast", "Hull", (0, 6.5, 0), (0.35, 4.2, 0.35), m="Cylinder"),
        hmesh("SailLow", "Sail", (0, 5.0, 0.2), (0.15, 3.0, 6.0), m="Rounded"),
        hmesh("SailHigh", "Sail", (0, 8.4, 0.2), (0.15, 2.2, 4.4), m="Rounded"),
        hmesh("Flag", "Flag", (0, 11.1, 0.8), (0.08, 1.0, 1.6))] + cannons + muzzles,
             # A hundred metres down the road: big enough to read as a ship.
             "scale": [3, 3, 3]}
    return {"name": "HPirate", "components": [
        {"type": "HPirate", "sprite": "Sprites/Apps/HelperPirate", "isPositive": True, "cannonBall": "Helpers/CannonBall",
         "cannonsHead": ["#Model/Muzzle%d" % i for i in range(4)]},
        {"type": "Animator", "runtimeAnimatorController": "Helpers/Anim/Ship"}], "children": [model]}


def cannon_ball():
    impact = {"name": "Impact", "active": False, "components": [
        {"type": "ParticleSystem", "duration": 0.8, "looping": False, "playOnAwake": True,
         "startLifetime": [0.4, 0.8], "startSpeed": [6, 12], "startSize": [0.5, 1.1],
         "startColor": "#FFD36B", "startColor2": "#FF4A1C", "damping": 2.2, "gravityModifier": -0.2,
         "simulationSpace": "World", "maxParticles": 50, "rateOverTime": 0, "bursts": [{"time": 0, "count": 44}],
         "shape": "Sphere", "shapeRadius": 0.8, "colorOverLifetime": True, "endColor": [0.3, 0.1, 0.05, 0],
         "sizeOverLifetime": True, "endSize": 0.2}]}
    return {"name": "CannonBall", "children": [impact, hmesh("Mesh", "CannonBall", scale=(0.9, 0.9, 0.9), m="Sphere")]}


def runner():
    # It charges through what it knocks down: its body is a trigger, and entering an
    # obstacle is a hit (a solid body moved this way would stop at the first one).
    return {"name": "HRunner", "layer": "Projectile", "components": [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.9, 0], "size": [0.8, 1.6, 0.6]},
        {"type": "HRunner", "sprite": "Sprites/Apps/HelperRunner", "isPositive": True, "runSpeed": 48, "maxDestroy": 3,
         "destroyEffect": "Helpers/RunnerPuff"},
        {"type": "Animator", "runtimeAnimatorController": "Helpers/Anim/Helper"},
        shadow(1.2)],
        "children": [figure("RunnerShirt", "RunnerShorts", [
            hmesh("Band", "SpotFoe", (0, 1.62, 0), (0.38, 0.07, 0.38), m="Cylinder")])]}


def runner_puff():
    return {"name": "RunnerPuff", "components": [
        {"type": "ParticleSystem", "duration": 0.8, "looping": False, "playOnAwake": True,
         "startLifetime": [0.5, 0.9], "startSpeed": [2, 5], "startSize": [0.5, 1.0],
         "startColor": "#FFFFFF", "startColor2": "#FFE3B0", "damping": 1.8, "gravityModifier": -0.3,
         "simulationSpace": "World", "maxParticles": 30, "rateOverTime": 0, "bursts": [{"time": 0, "count": 26}],
         "shape": "Sphere", "shapeRadius": 0.6, "colorOverLifetime": True, "endColor": [1, 1, 1, 0],
         "sizeOverLifetime": True, "endSize": 1.4, "stopAction": "Destroy"}]}


def thief():
    stripes = [hmesh("Stripe%d" % i, "ThiefStripe", (0, 0.85 + 0.16 * i, 0), (0.57, 0.05, 0.36), m="Rounded")
               for i in range(3)]
    model = figure("ThiefShirt", "ThiefShirt", [
        hmesh("Mask", "Mask", (0, 1.53, -0.12), (0.4, 0.1, 0.2), m="Rounded"),
        hmesh("Beanie", "ThiefShirt", (0, 1.66, 0), (0.38, 0.2, 0.38), m="Sphere"),
        hmesh("Sack", "HunterHat", (0.2, 1.2, 0.3), (0.5, 0.5, 0.4), m="Soft")] + stripes)
    # It runs along the road just under the camera: tall enough to show above the
    # bottom of the screen.
    model["scale"] = [1.5, 1.5, 1.5]
    return {"name": "HThief", "components": [
        {"type": "HThief", "sprite": "Sprites/Apps/HelperThief", "isPositive": False},
        {"type": "Animator", "runtimeAnimatorController": "Helpers/Anim/Helper"}], "children": [model]}


HELPERS = {"Hunter": (hunter, 25.0), "Pirate": (pirate, 25.0), "Runner": (runner, 3.0), "Thief": (thief, 25.0)}


def helper_spot(name, positive, summon):
    mat = "SpotFriend" if positive else "SpotFoe"
    sign = {"name": "Sign", "position": [0, 2.1, 0], "children": [
        {"name": "Canvas", "scale": [0.01, 0.01, 0.01],
         "components": [{"type": "RectTransform", "sizeDelta": [130, 130]}, {"type": "Canvas", "renderMode": "WorldSpace"}],
         "children": [
             {"name": "Frame", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [12, 12]},
                 {"type": "Image", "sprite": "Sprites/UI/Circle", "raycastTarget": False}]},
             {"name": "Icon", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-14, -14]},
                 {"type": "Image", "sprite": "Sprites/Apps/Helper" + name, "raycastTarget": False}]}]}]}
    return {"name": "HelperSpot" + name, "layer": "Trigger", "components": [
        {"type": "HelperSpot", "helper": "Helpers/H" + name, "summonAhead": summon, "iIcon": "#Sign/Canvas/Icon",
         "iFrame": "#Sign/Canvas/Frame", "sign": "#Sign"},
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0], "size": [1.8, 2.0, 1.0]},
        {"type": "Animator", "runtimeAnimatorController": "Helpers/Anim/Spot"}],
        "children": [hmesh("Pad", mat, (0, 0.02, 0), (1.8, 0.04, 1.8), m="Cylinder"),
                     hmesh("Post", mat, (0, 1.0, 0), (0.08, 1.0, 0.08), m="Cylinder"), sign]}


def write_helpers():
    for name, desc in HELPER_MATERIALS.items():
        write("Helpers/Materials/%s.mat" % name, desc, compact=True)
    for name, desc in HELPER_ANIMS.items():
        write("Helpers/Anim/%s.anim" % name, desc, compact=True)
    for name, desc in HELPER_CONTROLLERS.items():
        write("Helpers/Anim/%s.controller" % name, desc, compact=True)
    for name, (make, summon) in HELPERS.items():
        write("Helpers/H%s.json" % name, make())
        write("Road/HelperSpot%s.json" % name, helper_spot(name, name != "Thief", summon))
    write("Helpers/Bullet.json", bullet())
    write("Helpers/CannonBall.json", cannon_ball())
    write("Helpers/RunnerPuff.json", runner_puff())


def free_z(want, rows, taken, clear_rows=6.0, clear_taken=14.0, x=None):
    """The z nearest `want` with no obstacle row within `clear_rows` (in the pad's lane
    when `x` is given) and no other gate or pad within `clear_taken`."""
    for d in range(0, 120):
        for z in (want + d, want - d):
            near = [oz for oz, _, ox in rows if abs(oz - z) < clear_rows and (x is None or abs(ox - x) < 2.0)]
            if not near and all(abs(t - z) >= clear_taken for t in taken):
                return float(z)
    raise AssertionError("no room near %s" % want)


# --- the forty levels ----------------------------------------------------------------
# Built from rows of obstacles, each level a little denser than the one before: the gap
# between rows shrinks and moving and hard obstacles come more often. Every row leaves a
# lane free; a row of moving obstacles leaves the far side.
def row(kind, free, z, rng, chicane_gap=0.0):
    L = LANES
    other = L[2] if free == 0 else L[0]
    if kind == "wall":
        return [(z, "WallBreakable", 1.15 if free == 0 else -1.15)]
    if kind == "pair":
        picks = ("Block", "Crate", "Barrier", "Pillar")
        return [(z, picks[(i + int(z)) % len(picks)], L[i]) for i in range(3) if i != free]
    if kind == "spinner":
        return [(z, "Spinner", other)]
    if kind == "slider":
        return [(z, "Slider", other)]
    if kind == "spin_block":
        return [(z, "Spinner", other), (z + 12, "Block", L[free] if free != 1 else L[2])]
    if kind == "chicane":  # a door in the middle, then close behind it only a side open
        side = free if free != 1 else (0, 2)[int(z) % 2]
        return ([(z, "Barrier", -CHICANE_DOOR), (z, "Barrier", CHICANE_DOOR)] +
                [(z + chicane_gap, "Barrier", L[i]) for i in range(3) if i != side])
    if kind == "barriers":
        return [(z, "Barrier", L[i]) for i in range(3) if i != free]
    if kind == "single":
        lanes = [i for i in range(3) if i != free]
        return [(z, rng.choice(("Block", "Crate", "Pillar")), L[rng.choice(lanes)])]
    if kind == "block":  # the first level's: one soft block, two lanes open
        return [(z, "Block", L[free])]
    if kind == "hurdle":
        return [(z, "Hurdle", 1.15 if free == 0 else -1.15)] if free != 1 else [(z, "Barrier", L[0]), (z, "Barrier", L[2])]
    raise ValueError(kind)


# A row's open road: what its obstacles leave free across the road (moving ones their
# whole sweep, as wide as the autopilot's eye counts it), and where the phone's centre
# may be in it. The further the open road moves from one row to the next, the more
# road between them: a player who reacts a little late still has room to cross.
PHONE_ROOM = 0.65  # metres from the phone's centre to what it passes
MOVING_SWEEP = 1.9  # metres either side of a moving obstacle
MOVING = ("Spinner", "Slider")
SWITCH_ROOM = 4.0  # metres of road for every metre the open road moves sideways
# From the seventh level on, some rows come as chicanes: a narrow door in the middle of
# the road, then close behind it a row that leaves only a side lane, so the way through
# asks for a quick, sure hand. There are more of them, and closer, as the levels go on;
# the first levels have none.
CHICANE_FROM = 6  # the first level (counted from 0) with chicanes
CHICANE_EVERY = (4, 2)  # one row in this many is a chicane, on that level and on the last
CHICANE_MOST = 4  # chicanes a level may hold beyond its first, reached on the last level
CHICANE_GAP = (15.0, 12.9)  # metres from the door to the row behind it, on that level and on the last
CHICANE_DOOR = 1.85  # the door's barriers stand this far from the road's middle: the phone goes through it
# Along the shooting star's dash the chicane is made of blocks, which leave the phone a less
# certain line through the door: the row behind stands this much further on.
CHICANE_STAR = 1.0
# Where the level offers an app that leaps, a hand may take the chicane in the air, a tap
# late or early: the row behind stands this much further on.
LEAPS = ("Jump", "Wifi", "Music")
CHICANE_LEAP = 0.4
# Metres more between a chicane's rows on the levels (counted from 0) that played harder
# than the ones either side of them with the simulated players.
CHICANE_EASED = {33: 0.4, 34: 0.4, 39: 0.3}


def open_spans(objs):
    """Where the phone's centre may pass a group of obstacles standing at one z."""
    blocked = sorted((x - max(REACH[kind], MOVING_SWEEP if kind in MOVING else 0),
                      x + max(REACH[kind], MOVING_SWEEP if kind in MOVING else 0)) for _, kind, x in objs)
    spans, edge = [], -ROAD_WIDTH / 2
    for a, b in blocked:
        if a > edge:
            spans.append((edge, a))
        edge = max(edge, b)
    if edge < ROAD_WIDTH / 2:
        spans.append((edge, ROAD_WIDTH / 2))
    return [(a + PHONE_ROOM, b - PHONE_ROOM) for a, b in spans if b - a >= 2 * PHONE_ROOM]


def sideways(a, b):
    """Metres the phone's centre must move from somewhere in spans a to spans b."""
    if not a or not b:
        return 0.0
    return min(max(0.0, lo2 - hi1, lo1 - hi2) for lo1, hi1 in a for lo2, hi2 in b)


def groups(objs):
    """The obstacles of a row, grouped by where they stand along the road, in order."""
    by_z = {}
    for o in objs:
        by_z.setdefault(o[0], []).append(o)
    return [by_z[z] for z in sorted(by_z)]


# The order in which the apps are met: fire from the first level, then one new app a
# level, so that the progress road shows one unlock on each of levels 2 to 18.
CURRICULUM = ["Fire", "Elec", "Jump", "Photo", "Discord", "Time", "Wifi", "Plane", "Music", "GPS",
              "ShootingStar", "Snap", "Landscape", "Speed", "Shape", "CallPresident", "Settings", "WhatsPhone"]
NUMBER_MAPS = 40
# Levels past the last replay a random one of the later, mixed half.
IGNORE_FIRST_MAP_RANDOM = 20

# The stretch of road just past a new app's gate, built for what the app does: blocks
# for the apps that shoot, hurdles for the jumps, moving obstacles for the photo and the
# time stop, a corridor of blocks for the apps that fly, dash or pass through, a crowd
# for the chat characters and the music, a raised side road for the GPS, open road for
# the speed. Each keeps one lane open: a player who ignores the app still gets through.
INTRO_STRETCH = {"Fire": "blocks", "Elec": "blocks", "Jump": "hurdles", "Photo": "moving", "Discord": "crowd",
                 "Time": "moving", "Wifi": "hops", "Plane": "corridor", "Music": "long_corridor", "GPS": "sideroad",
                 "ShootingStar": "corridor", "Snap": "corridor", "Landscape": "blocks", "Speed": "open",
                 "Shape": "blocks", "CallPresident": "blocks", "Settings": "blocks", "WhatsPhone": "crowd"}
# A single gate's door is wide; it stands where the stretch after it is in the phone's
# way, so that the app has something to do.
INTRO_GATE_X = {"hops": -1.75, "corridor": -1.75, "long_corridor": -1.75}
# The introduction's hurdles stand a little further to the side than a lane pair's, so
# that the open lane beside them is wide enough for a first-time player's aim.
INTRO_HURDLE_X = 1.5
# Metres the shooting star's dash runs (five times the running speed for 2.5 s), and
# what stands in for an obstacle it cannot break along it.
STAR_DASH = 400.0
BREAKABLE_FOR = {"Barrier": "Block", "Pillar": "Crate"}
# Stretches that one app of the family gets the phone past as well as another.
STRETCH_FAMILIES = [("corridor", "long_corridor"), ("hurdles", "hops"), ("moving",), ("crowd",)]
STRETCH_FROM = 45.0  # metres after the gate: the app is on the phone and ready well before
SIDE_ROAD_SPAN = (-8.0, 110.0)  # metres around a side road's entry kept free of rows: the ride and the
# road after its landing, where the phone carries on straight for a moment

KIND_STAGES = [
    ("single", "pair", "single", "barriers"),
    ("pair", "wall", "spinner", "single", "barriers"),
    ("slider", "hurdle", "pair", "wall", "spin_block", "barriers"),
    ("slider", "hurdle", "pair", "spin_block", "wall", "pair", "spinner"),
]


def stretch_rows(kind, z0, free):
    """The rows of an introduction stretch from z0 on, and where it ends."""
    if kind == "blocks":
        own = [(z0 + 14 * k, "Block" if (i + k) % 2 else "Crate", LANES[i]) for k in range(5) for i in range(3) if i != free]
    elif kind == "hurdles":  # two hurdles 45 m apart, the same lane open beside both
        own = [(z0 + 10 + 45 * k, "Hurdle", -INTRO_HURDLE_X) for k in range(2)]
    elif kind == "hops":  # three hurdles 16 m apart on one side: the wifi hops them all
        own = [(z0 + 10 + 16 * k, "Hurdle", -INTRO_HURDLE_X) for k in range(3)]
    elif kind == "moving":
        other = LANES[2] if free == 0 else LANES[0]
        own = [(z0 + 16 * k, ("Spinner", "Slider")[k % 2], other) for k in range(4)]
    elif kind == "corridor":  # open on the right; short enough to cross on one burst
        own = corridor(z0 + 6, 36, 2)
    elif kind == "long_corridor":  # three seconds of it: the music's march breaks through
        own = corridor(z0 + 6, 54, 2)
    elif kind == "crowd":
        own = corridor(z0 + 6, 42, free)
    elif kind == "open":
        return [], z0 + 150
    else:
        raise ValueError(kind)
    return own, max(z for z, _, _ in own) + 6


def least_offered(known, offered, k, exclude=()):
    """The k known apps offered least so far (the latest met first among equals)."""
    pool = [a for a in known if a not in exclude]
    pool.sort(key=lambda a: (offered[a], -CURRICULUM.index(a)))
    return pool[:k]


def curriculum_level(index, offered, rng):
    new = CURRICULUM[index] if index < len(CURRICULUM) else None
    known = CURRICULUM[:min(index, len(CURRICULUM))]
    d = index / (NUMBER_MAPS - 1)  # 0 on the first level, 1 on the last
    first = index == 0
    # The first level opens on 4.5 s of empty road, its gate well before the first
    # block; the ones after start sooner.
    first_row = 140.0 if first else (75.0 if index < 5 else 55.0)
    gap = 42.0 if first else 31.0 - 5.0 * d
    length = 560.0 if first else 560.0 + 330.0 * d
    stage = ("block",) if first else KIND_STAGES[min(len(KIND_STAGES) - 1, int(d * 4.6))]
    with_water = index >= 7 and index % 3 == 1
    # The bridge runs on 50 m past the finish: a phone on the upgraded burst of speed
    # (eight times the run) is still on it when the win comes, a moment after the line.
    water_at = length - WATER_LENGTH + 50.0 if with_water else None
    road_end = water_at if with_water else length - 30.0

    # Gates and the stretches kept free of rows, planned first.
    gates, keep_free, own_rows = [], [], []
    side_road_at = None
    if first:
        gates = [(55.0, ["Fire"]), (245.0, ["Fire"]), (420.0, ["Fire", "Fire"])]
    else:
        # The first gate: an app met before, neither the one the last level brought nor
        # one built for the same kind of stretch (either would do the new app's work on
        # its own stretch).
        exclude = []
        if new and len(known) > 1:
            family = next((f for f in STRETCH_FAMILIES if INTRO_STRETCH[new] in f), ())
            exclude = [a for a in known if a == known[-1] or INTRO_STRETCH[a] in family]
            if len(exclude) == len(known):
                exclude = known[-1:]
        gates.append((40.0, least_offered(known, offered, 1, exclude=exclude)))
        intro_z = 150.0 + 40.0 * d
        if new:
            kind = INTRO_STRETCH[new]
            gates.append((intro_z, [new], INTRO_GATE_X.get(kind, 0.0)))
            z0 = intro_z + STRETCH_FROM
            if kind == "sideroad":
                side_road_at = z0
                keep_free.append((z0 + SIDE_ROAD_SPAN[0], z0 + SIDE_ROAD_SPAN[1]))
                after = z0 + SIDE_ROAD_SPAN[1]
            else:
                # The shooting apps' blocks stand in the lane the gate leaves the phone in.
                own, end = stretch_rows(kind, z0, 2 if kind in INTRO_GATE_X or kind == "blocks" else 1)
                own_rows += own
                keep_free.append((intro_z, end + 12))  # the phone meets the stretch as it leaves the gate
                after = end + 12
        else:
            after = intro_z
        # Apps met before, two or three at a gate, the least offered first.
        later = [after + 40.0, (after + road_end) / 2 + 30.0]
        if not new:
            later = [intro_z, (intro_z + road_end) / 2, road_end - 70.0]
        for z in later:
            if z < road_end - 40:
                gates.append((z, least_offered(known + ([new] if new else []), offered, 3 if not new and len(gates) % 2 else 2)))
        # A side road on some later levels, a GPS gate before it.
        if not new and index % 3 == 0:
            side_road_at = (gates[1][0] + gates[2][0]) / 2 + 20 if len(gates) > 2 else None
            if side_road_at:
                gates.append((side_road_at - 45.0, ["GPS"]))
                keep_free.append((side_road_at + SIDE_ROAD_SPAN[0], side_road_at + SIDE_ROAD_SPAN[1]))
    for gate in gates:
        for a in set(gate[1]):
            offered[a] += 1
        # Room after a gate: the phone leaves a door of a pair off its lane's centre.
        keep_free.append((gate[0] - 8, gate[0] + 24))

    rows, z, last, k, spans = [], first_row, None, 0, None
    # The chicanes: none on the first levels, then more of them, and tighter.
    ramp = (index - CHICANE_FROM) / (NUMBER_MAPS - 1 - CHICANE_FROM)
    chicane_every = 0 if index < CHICANE_FROM else int(round(CHICANE_EVERY[0] + (CHICANE_EVERY[1] - CHICANE_EVERY[0]) * ramp))
    chicanes, chicane_most = 0, 1 + int(round(CHICANE_MOST * max(0.0, ramp)))
    chicane_base = CHICANE_GAP[0] + (CHICANE_GAP[1] - CHICANE_GAP[0]) * max(0.0, ramp) + CHICANE_EASED.get(index, 0.0)
    def kept_free(at):
        return at >= road_end - 12 or any(a <= at <= b or a <= at + 12 <= b for a, b in keep_free)

    while z < road_end - 12:
        if kept_free(z):
            spans = None  # past a gate or a stretch of its own the phone starts afresh
        else:
            free = 1 if k == 0 and not first else rng.choice([f for f in range(3) if f != last])
            kind = stage[k % len(stage)]
            chicane_gap = chicane_base
            # A chicane follows a row: past a gate the phone may come to its door from anywhere.
            if chicane_every and k % chicane_every == chicane_every - 1 and chicanes < chicane_most and spans:
                kind = "chicane"
                free = 0 if sum(a + b for a, b in spans) < 0 else 2  # out on the side the phone came in from
                if any(-20 < z - g[0] < STAR_DASH for g in gates if "ShootingStar" in g[1]):
                    chicane_gap += CHICANE_STAR
                if any(a in LEAPS for g in gates for a in g[1]):
                    chicane_gap += CHICANE_LEAP
            objs = row(kind, free, z, rng, chicane_gap)
            parts = groups(objs)
            extra = 0.0 if first else SWITCH_ROOM * sideways(spans, open_spans(parts[0]))
            if kept_free(z + extra):
                z += gap
                spans = None
                continue
            rows.extend((oz + extra, okind, ox) for oz, okind, ox in objs)
            z += extra
            last = free
            spans = open_spans(parts[-1])
            k += 1
            if kind == "spin_block":  # two rows in one: the next comes a gap after its block
                z += 12.0
            if kind == "chicane":
                z += chicane_gap
                chicanes += 1
        z += gap
    rows = [r_ for r_ in rows if not any(a <= r_[0] <= b for a, b in keep_free[-len(gates):])] + own_rows
    # The shooting star dashes on far faster than a hand steers and breaks what it
    # meets: along its dash from any gate that offers it, what it could not break is
    # made of what it can.
    stars = [g[0] for g in gates if "ShootingStar" in g[1]]
    def breakable(z_, kind_, x_):
        if not any(0 < z_ - s_ < STAR_DASH for s_ in stars) or kind_ not in BREAKABLE_FOR:
            return z_, kind_, x_
        made = BREAKABLE_FOR[kind_]
        if abs(abs(x_) - CHICANE_DOOR) < 1e-6:  # a chicane's door keeps its width
            x_ -= (REACH[made] - REACH[kind_]) * (1 if x_ > 0 else -1)
        return z_, made, x_
    rows = [breakable(*row_) for row_ in rows]
    rows.sort(key=lambda row_: row_[0])
    if with_water:
        rows.append((water_at + 22, "Block", 0.95 if index % 2 else -0.95))
        rows.append((water_at + 44, "Block", -0.95 if index % 2 else 0.95))
    gates.sort(key=lambda g: g[0])
    m = level(index, rows, length, water_at=water_at, side_road_at=side_road_at,
              slots=tuple(sz for sz in (130 + index * 3, 380 + index * 4) if sz < road_end - 20),
              milestones=tuple(mz for mz in (250, 500, 750) if mz < road_end - 20),
              boosts=() if first else ((0.0, 18.0),), gates=tuple(gates))
    # Helpers on every other level from the fourth: each stands by in a lane clear of rows.
    if index >= 3 and index % 2 == 1:
        name = ("Hunter", "Runner", "Pirate", "Thief")[(index // 2) % 4]
        x = {"Hunter": 0.0, "Pirate": 0.0, "Runner": 2.3, "Thief": -2.3}[name]
        taken = [g[0] for g in gates] + [s + k_ for s in ([side_road_at] if side_road_at else []) for k_ in (0, 30, 60)]
        hz = free_z(road_end * 0.72, rows, taken, clear_rows=4.0, clear_taken=10.0, x=x)
        kids = {c["name"]: c for c in m["children"]}
        kids["Road"]["children"].append({"template": "Road/HelperSpot" + name, "name": "HelperSpot0", "position": r((x, 0, hz))})
    return m


# The seed of each level's rows, where the first one tried did not give a layout the
# autopilot wins (tests/e2e/LevelsTest.cpp plays every level).
LAYOUT_SEEDS = {8: 45008, 18: 5018, 19: 21019, 25: 8025, 27: 4027, 34: 7034, 36: 4036, 37: 4037, 39: 6039}


# The first level after the last new app goes over the road and screen apps once more,
# each with its own gate, and brings every helper onto the road.
RECAP = {"index": 18, "gates": [(100, ["Landscape"]), (215, ["CallPresident"]), (520, ["Shape"])],
         "helpers": [(150, "Hunter", 0.0), (250, "Runner", 2.3), (470, "Pirate", 0.0), (560, "Thief", -2.3)]}


def add_recap(m):
    kids = {c["name"]: c for c in m["children"]}
    rows = [(c["position"][2], None, c["position"][0]) for c in kids["Obstacles"]["children"]]
    gates = kids["Gates"]["children"]
    taken = [g["position"][2] for g in gates]
    taken += [sr["position"][2] + k for sr in kids["SideRoads"]["children"] for k in (0, 30, 60, 90)]
    placed = []
    for z, apps in RECAP["gates"]:
        z = free_z(z, rows, taken)
        taken.append(z)
        placed.append((z, apps))
    extra = gate_entries(placed, rows)
    for e in extra:  # numbered after the level's own gates
        e["name"] = e["name"] + "b"
    gates.extend(extra)
    for i, (z, helper, x) in enumerate(RECAP["helpers"]):
        z = free_z(z, rows, taken, clear_rows=4.0, clear_taken=10.0, x=x)
        taken.append(z)
        kids["Road"]["children"].append(
            {"template": "Road/HelperSpot" + helper, "name": "HelperSpot%d" % i, "position": r((x, 0, z))})


def curriculum():
    import random
    offered = {a: 0 for a in CURRICULUM}
    maps = [curriculum_level(i, offered, random.Random(LAYOUT_SEEDS.get(i, 3000 + i))) for i in range(NUMBER_MAPS)]
    add_recap(maps[RECAP["index"]])
    return maps


def main():
    for name, desc in MESHES.items():
        write("World/Meshes/%s.mesh" % name, desc, compact=True)
    for name, desc in MATERIALS.items():
        write("World/Materials/%s.mat" % name, desc, compact=True)
    for name, desc in ANIMS.items():
        write("Obstacles/Anim/%s.anim" % name, desc, compact=True)
    for name, desc in CONTROLLERS.items():
        write("Obstacles/Anim/%s.controller" % name, desc, compact=True)
    for name, desc in FX.items():
        write("Fx/%s.json" % name, desc)
    for name, make in OBSTACLES.items():
        write("Obstacles/%s.json" % name, make())
    write("Road/Water.json", water())
    write("Road/SideRoad.json", side_road())
    write("Road/Slot.json", slot())
    write("Road/MilestoneLine.json", milestone())
    write("Road/EmptyChunk.json", empty_chunk())
    write("Road/Finish.json", finish())
    write("Road/DecorLines.json", decor_lines(), packed=True)
    write("Road/DecorTrees.json", decor_trees(), packed=True)
    write_helpers()
    for old in os.listdir(os.path.join(ROOT, "Maps")):
        if old.startswith("Map"):
            os.remove(os.path.join(ROOT, "Maps", old))
    for i, m in enumerate(curriculum()):
        write("Maps/Map%d.json" % i, m, packed=True)
        length = m["children"][-1]["position"][2]
        print("Map%d: %.0f units, %.1f s at %.2f u/s, %d obstacles" % (
            i, length, length / RUN_SPEED, RUN_SPEED, len(m["children"][2]["children"])))


if __name__ == "__main__":
    main()
