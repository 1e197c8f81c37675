#!/usr/bin/env python3
"""Writes the apps' authored content under assets/Resources: one button template per
app (Apps/Bt<App>), the fire ball and its burst, the lightning strike, the gates that
offer each app (Gates/Gate<App>, a wide door for one or two side by side, and
Gates/Gate<App>Narrow, one lane wide, for three side by side), and the bonus offer.
The icons come from tools/appicons. Run from the repository root:
    python3 tools/apps/make_apps.py
The output is deterministic; edit the tables below and run it again."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources")

# name, component type, cooldown in seconds (about as long as the app's effect lasts),
# tile colour of the icon (the gate takes it for its door), extra fields.
APPS = [
    ("Fire", "BtFire", 0.8, (1.0, 0.45, 0.2), {"fireBall": "Apps/FireBall"}),
    ("Elec", "BtElec", 1.2, (0.36, 0.42, 1.0), {"fxElec": "Fx/Lightning"}),
    ("Discord", "BtApp", 0.5, (0.35, 0.4, 0.95), {}),
    ("Photo", "BtApp", 3.0, (1.0, 0.5, 0.69), {}),
    ("Time", "BtApp", 3.5, (0.28, 0.88, 0.82), {}),
    ("Jump", "BtApp", 1.0, (0.6, 0.89, 0.35), {}),
    ("Wifi", "BtApp", 1.6, (0.35, 0.78, 0.98), {}),
    ("Plane", "BtApp", 2.2, (0.56, 0.83, 1.0), {}),
    ("Music", "BtApp", 3.2, (1.0, 0.42, 0.54), {}),
    ("Speed", "BtApp", 1.6, (1.0, 0.83, 0.23), {}),
    ("ShootingStar", "BtApp", 2.5, (0.62, 0.42, 1.0), {}),
    ("Snap", "BtApp", 3.2, (1.0, 0.95, 0.48), {}),
    ("CallPresident", "BtCallPresident", 2.0, (0.32, 0.85, 0.54), {"Template_CallPresident": "Apps/CallPresident"}),
    ("GPS", "BtGPS", 1.0, (0.44, 0.89, 0.63), {}),
    ("Landscape", "BtLandscape", 1.0, (1.0, 0.72, 0.42), {"fxEdge": "Fx/RoadEdge"}),
    ("Shape", "BtShape", 1.0, (1.0, 0.55, 0.88), {}),
    ("Settings", "BtSettings", 0.5, (0.72, 0.76, 0.8), {}),
    ("WhatsPhone", "BtWhatsPhone", 0.5, (0.36, 0.9, 0.52), {}),
]
BUTTON_SIZE = 250  # canvas units on the phone's 660 x 1360 screen
GATE_WIDE = 3.4    # one door, or two side by side across the road
GATE_NARROW = 2.3  # three side by side, one lane each


def write(path, obj):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")


def write_compact(path, obj):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(json.dumps(obj, separators=(", ", ": ")) + "\n")


def r(v):
    return [round(x, 3) for x in v]


# --- the app buttons --------------------------------------------------------------
ANIMS = {
    # The tap: a quick wiggle of the icon (the squeeze is the button's own).
    "AppAction": {"length": 0.3, "loop": False, "curves": [
        {"path": "", "property": "LocalRotation", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.08, "value": [0, 0, -12]},
                  {"time": 0.18, "value": [0, 0, 9]}, {"time": 0.3, "value": [0, 0, 0]}]}]},
    # The tutorial finger taps at its button.
    "FingerTap": {"length": 0.9, "loop": True, "curves": [
        {"path": "", "property": "LocalScale", "interpolation": "Smooth",
         "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.45, "value": [0.82, 0.82, 1]},
                  {"time": 0.9, "value": [1, 1, 1]}]}]},
    # The lightning bolt flickers and thins out.
    "Strike": {"length": 0.45, "loop": False, "curves": [
        {"path": "Bolt", "property": "LocalScale", "interpolation": "Linear",
         "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.06, "value": [0.35, 1, 0.35]},
                  {"time": 0.1, "value": [1.3, 1, 1.3]}, {"time": 0.22, "value": [0.9, 1, 0.9]},
                  {"time": 0.45, "value": [0, 1, 0]}]}]},
}
CONTROLLERS = {
    "AppButton": {"parameters": [{"name": "Action", "type": "Trigger"}],
                  "states": [{"name": "Idle"}, {"name": "Action", "clip": "Apps/Anim/AppAction"}],
                  "defaultState": "Idle",
                  "transitions": [
                      {"from": "Any", "to": "Action", "duration": 0.0, "conditions": [{"parameter": "Action", "mode": "If"}]},
                      {"from": "Action", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0.0}]},
    "Finger": {"parameters": [], "states": [{"name": "Tap", "clip": "Apps/Anim/FingerTap"}], "defaultState": "Tap"},
    "Lightning": {"parameters": [], "states": [{"name": "Strike", "clip": "Apps/Anim/Strike"}], "defaultState": "Strike"},
}


def button(name, kind, cooldown, extra):
    comp = {"type": kind, "bAction": "#", "icon": "#", "finger": "#Finger", "iCooldown": "#Cooldown", "cooldown": cooldown,
            "upgradedICon": "Sprites/Apps/%sUp" % name}
    comp.update(extra)
    return {"name": "Bt" + name, "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "sizeDelta": [BUTTON_SIZE, BUTTON_SIZE]},
        {"type": "Image", "sprite": "Sprites/Apps/" + name, "preserveAspect": True},
        {"type": "Button", "transition": "ColorTint"},
        {"type": "Animator", "runtimeAnimatorController": "Apps/Anim/AppButton"},
        comp],
        "children": [
            # The tap area: invisible, as large as the button's cell on the screen (the
            # grid sizes it), so a thumb that lands beside the picture still takes the app.
            {"name": "Tap", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [1, 1, 1, 0]}]},
            # The cooldown: a dark clock over the picture that unwinds while the app waits.
            {"name": "Cooldown", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.9], "sizeDelta": [0, 0]},
                {"type": "Image", "sprite": "Sprites/UI/Circle", "color": [0.05, 0.07, 0.16, 0.62], "imageType": "Filled",
                 "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": False, "fillAmount": 1,
                 "raycastTarget": False}]},
            {"name": "Finger", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0.45, -0.2], "anchorMax": [1.05, 0.4], "sizeDelta": [0, 0],
                 "pivot": [0.2, 0.8]},
                {"type": "Image", "sprite": "Sprites/Apps/Finger", "raycastTarget": False},
                {"type": "Animator", "runtimeAnimatorController": "Apps/Anim/Finger"}]}]}


# --- the fire ball, its burst and the lightning ---------------------------------------
MATERIALS = {
    "FireBall": {"color": [1.0, 0.55, 0.15, 1], "emissionColor": [1.0, 0.45, 0.05, 1], "shaderKeywords": ["_EMISSION"]},
    "FireCore": {"color": [1.0, 0.95, 0.6, 1], "emissionColor": [1.0, 0.9, 0.4, 1], "shaderKeywords": ["_EMISSION"]},
    "Bolt": {"color": [0.92, 0.96, 1.0, 1], "emissionColor": [0.8, 0.9, 1.0, 1], "shaderKeywords": ["_EMISSION"]},
    "BoltGlow": {"color": [0.55, 0.7, 1.0, 0.35], "renderMode": "Transparent", "emissionColor": [0.4, 0.55, 1.0, 1],
                 "shaderKeywords": ["_EMISSION"]},
    "GatePost": {"color": [0.96, 0.97, 1.0, 1], "smoothness": 0.5},
    "RoadEdge": {"color": [1.0, 0.86, 0.4, 1], "emissionColor": [1.0, 0.72, 0.25, 1], "shaderKeywords": ["_EMISSION"]},
}


def mesh(name, mat, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, m="Cube", **extra):
    o = {"name": name, "position": r(pos), "scale": r(scale),
         "components": [{"type": "MeshFilter", "mesh": "World/Meshes/" + m},
                        {"type": "MeshRenderer", "materials": [mat]}]}
    if rot:
        o["rotation"] = r(rot)
    o.update(extra)
    return o


def fire_ball():
    # Light and fast: the one push of the throw sends it well ahead of the running
    # phone, and the extra pull keeps it rolling along the road into the blocks.
    return {"name": "FireBall", "layer": "Projectile", "components": [
        {"type": "Rigidbody", "mass": 0.16, "drag": 0.05, "angularDrag": 0.05, "useGravity": True},
        {"type": "SphereCollider", "radius": 0.45, "sharedMaterial": "Apps/FireBall"},
        {"type": "FireBall", "fxExplose": "Fx/FireExplosion", "extraGravity": 180}],
        "children": [
            mesh("Ball", "Apps/Materials/FireBall", scale=(0.9, 0.9, 0.9), m="Sphere"),
            mesh("Core", "Apps/Materials/FireCore", pos=(0, 0.05, -0.1), scale=(0.55, 0.55, 0.55), m="Sphere"),
            {"name": "Flames", "components": [
                {"type": "ParticleSystem", "duration": 1.0, "looping": True, "playOnAwake": True,
                 "startLifetime": [0.18, 0.32], "startSpeed": [0.5, 1.5], "startSize": [0.45, 0.8],
                 "startColor": "#FFB347", "startColor2": "#FF5A1F", "simulationSpace": "World",
                 "maxParticles": 40, "rateOverTime": 90, "shape": "Sphere", "shapeRadius": 0.35,
                 "colorOverLifetime": True, "endColor": [1, 0.3, 0.1, 0], "sizeOverLifetime": True, "endSize": 0.25}]}]}


def fire_explosion():
    return {"name": "FireExplosion", "components": [
        {"type": "ParticleSystem", "duration": 0.9, "looping": False, "playOnAwake": True,
         "startLifetime": [0.35, 0.75], "startSpeed": [6, 13], "startSize": [0.35, 0.8],
         "startColor": "#FFD36B", "startColor2": "#FF4A1C", "damping": 2.5, "gravityModifier": -0.3,
         "simulationSpace": "World", "maxParticles": 60, "rateOverTime": 0, "bursts": [{"time": 0, "count": 54}],
         "shape": "Sphere", "shapeRadius": 0.7, "colorOverLifetime": True, "endColor": [0.4, 0.1, 0.05, 0],
         "sizeOverLifetime": True, "endSize": 0.15, "stopAction": "Destroy"},
        {"type": "FxSound", "effect": "FireBallHit", "volume": 1.0, "minPitch": 0.9, "maxPitch": 1.1}],
        "children": [
            {"name": "Smoke", "components": [
                {"type": "ParticleSystem", "duration": 0.6, "looping": False, "playOnAwake": True,
                 "startLifetime": [0.6, 1.0], "startSpeed": [1.5, 3.5], "startSize": [0.8, 1.4],
                 "startColor": "#5A5560", "startColor2": "#2E2A33", "damping": 1.5, "gravityModifier": -0.2,
                 "simulationSpace": "World", "maxParticles": 16, "rateOverTime": 0,
                 "bursts": [{"time": 0.05, "count": 12}], "shape": "Hemisphere", "shapeRadius": 0.6,
                 "colorOverLifetime": True, "endColor": [1, 1, 1, 0], "sizeOverLifetime": True, "endSize": 1.6}]}]}


def lightning():
    # A zigzag from the sky down to the struck obstacle, a glow round it, sparks and
    # a flash where it lands. The sparks end the effect.
    pts = [(0.0, 15.0), (0.7, 12.2), (-0.5, 9.4), (0.6, 6.6), (-0.4, 3.9), (0.3, 1.8), (0.0, 0.2)]
    bolt, glow = [], []
    for i in range(len(pts) - 1):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        length = math.hypot(x1 - x0, y1 - y0)
        angle = -math.degrees(math.atan2(x1 - x0, y0 - y1))
        mid = ((x0 + x1) / 2, (y0 + y1) / 2, 0)
        bolt.append(mesh("Seg%d" % i, "Apps/Materials/Bolt", mid, (0.16, length + 0.1, 0.16), rot=(0, 0, angle)))
        glow.append(mesh("Glow%d" % i, "Apps/Materials/BoltGlow", mid, (0.7, length + 0.3, 0.7), rot=(0, 0, angle)))
    return {"name": "Lightning", "components": [
        {"type": "ParticleSystem", "duration": 0.5, "looping": False, "playOnAwake": True,
         "startLifetime": [0.3, 0.6], "startSpeed": [5, 11], "startSize": [0.15, 0.35],
         "startColor": "#E8F1FF", "startColor2": "#7FA8FF", "damping": 2.0, "gravityModifier": 0.8,
         "simulationSpace": "World", "maxParticles": 48, "rateOverTime": 0, "bursts": [{"time": 0, "count": 40}],
         "shape": "Hemisphere", "shapeRadius": 0.8, "colorOverLifetime": True, "endColor": [1, 1, 1, 0],
         "sizeOverLifetime": True, "endSize": 0.2, "stopAction": "Destroy"},
        {"type": "Animator", "runtimeAnimatorController": "Apps/Anim/Lightning"},
        {"type": "FxSound", "effect": "Thunder", "volume": 1.0, "minPitch": 0.9, "maxPitch": 1.15}],
        "children": [
            {"name": "Bolt", "children": bolt + glow},
            {"name": "Flash", "components": [
                {"type": "ParticleSystem", "duration": 0.2, "looping": False, "playOnAwake": True,
                 "startLifetime": [0.18, 0.25], "startSpeed": [0, 0], "startSize": [4.0, 5.0],
                 "startColor": "#DDE8FF", "startColor2": "#FFFFFF", "simulationSpace": "World",
                 "maxParticles": 2, "rateOverTime": 0, "bursts": [{"time": 0, "count": 2}], "shape": "Point",
                 "colorOverLifetime": True, "endColor": [1, 1, 1, 0]}]}]}


# --- gates ---------------------------------------------------------------------------
def gate(name, tint, width):
    door = {"color": [tint[0], tint[1], tint[2], 0.42], "renderMode": "Transparent",
            "emissionColor": r((tint[0] * 0.5, tint[1] * 0.5, tint[2] * 0.5, 1)), "shaderKeywords": ["_EMISSION"]}
    bar = {"color": [tint[0], tint[1], tint[2], 1], "smoothness": 0.5,
           "emissionColor": r((tint[0] * 0.25, tint[1] * 0.25, tint[2] * 0.25, 1)), "shaderKeywords": ["_EMISSION"]}
    write_compact("Gates/Materials/Door%s.mat" % name, door)
    write_compact("Gates/Materials/Bar%s.mat" % name, bar)
    w = width
    # Low enough that the camera, riding above the road behind the phone, passes over it.
    sign = 110 if width < 3 else 120
    return {"name": "Gate" + name + ("" if width >= 3 else "Narrow"), "tag": "Gate", "layer": "Trigger", "components": [
        {"type": "Gate", "app": "Apps/Bt" + name, "door": "#Door"},
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.3, 0], "size": [w, 2.6, 1.0]}],
        "children": [
            mesh("PostL", "Apps/Materials/GatePost", (-w / 2 + 0.12, 1.4, 0), (0.22, 2.8, 0.22), m="Rounded"),
            mesh("PostR", "Apps/Materials/GatePost", (w / 2 - 0.12, 1.4, 0), (0.22, 2.8, 0.22), m="Rounded"),
            mesh("Bar", "Gates/Materials/Bar" + name, (0, 2.75, 0), (w, 0.26, 0.3), m="Rounded"),
            mesh("Door", "Gates/Materials/Door" + name, (0, 1.3, 0), (w - 0.3, 2.5, 0.05)),
            {"name": "Sign", "position": [0, 2.95 + sign / 200.0, 0], "children": [
                {"name": "Canvas", "scale": [0.01, 0.01, 0.01], "components": [
                    {"type": "RectTransform", "sizeDelta": [sign, sign]}, {"type": "Canvas", "renderMode": "WorldSpace"}],
                 "children": [{"name": "Icon", "components": [
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     {"type": "Image", "sprite": "Sprites/Apps/" + name, "raycastTarget": False}]}]}]}]}


def bonus_app():
    # The offer on the home menu: the rolled app's icon on a card with the ad mark.
    return {"name": "BonusApp", "components": [
        {"type": "RectTransform", "sizeDelta": [260, 260]},
        {"type": "Image", "sprite": "Sprites/UI/Button", "imageType": "Sliced", "color": [1, 1, 1, 0.95]},
        {"type": "Button", "transition": "ColorTint"},
        {"type": "BonusApp", "apps": ["Apps/BtFire", "Apps/BtElec"], "bBonus": "#", "iApp": "#Icon"}],
        "children": [
            {"name": "Icon", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [190, 190],
                 "anchoredPosition": [0, 8]},
                {"type": "Image", "sprite": "Sprites/Apps/Fire", "raycastTarget": False, "preserveAspect": True}]},
            {"name": "AdBadge", "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [96, 96],
                 "anchoredPosition": [-30, 30]},
                {"type": "Image", "sprite": "Sprites/Apps/AdBadge", "raycastTarget": False, "preserveAspect": True}]}]}


# --- the president's call and the phone's own screens -----------------------------
# (kept together, apart from the other apps' content, so that each group of apps
# edits its own part of this file)
def ui(name, size=(0, 0), pos=(0, 0), anchors=((0.5, 0.5), (0.5, 0.5)), comps=(), children=(), **extra):
    o = {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": list(anchors[0]), "anchorMax": list(anchors[1]),
         "sizeDelta": list(size), "anchoredPosition": list(pos)}] + list(comps)}
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def image(sprite=None, color=(1, 1, 1, 1), raycast=False, sliced=False):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    return c


def text(t, size, color=(1, 1, 1, 1), align="MiddleCenter", bold=False):
    c = {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": list(color),
         "horizontalOverflow": "Overflow", "raycastTarget": False}
    if bold:
        c["fontStyle"] = "Bold"
    return c


FULL = ((0, 0), (1, 1))


def call_scene():
    # Floats above the phone's top, read from behind: the ask bubble on the left, the
    # president in the middle, his answer on the right.
    canvas = ui("Canvas", size=(320, 220), comps=[{"type": "Canvas", "renderMode": "WorldSpace"}], children=[
        ui("BubbleAskRedButton", size=(120, 120), pos=(-105, 95), comps=[image("Sprites/Apps/BubbleRedButton")]),
        ui("PresidentIcon", size=(130, 130), pos=(0, 40), comps=[image("Sprites/Apps/President")]),
        ui("AnswerBubble", size=(150, 120), pos=(110, 105), comps=[image("Sprites/Apps/BubbleAnswer")]),
        ui("AnswerText", size=(140, 60), pos=(110, 112), comps=[text("NUKE IT!", 30, (0.45, 0.2, 0.05, 1), bold=True)])])
    canvas["scale"] = [0.01, 0.01, 0.01]
    canvas["position"] = [0, 1.1, 0]
    return {"name": "CallPresident", "components": [
        {"type": "Standalone_CallPresident", "_presidentIcon": "#Canvas/PresidentIcon",
         "_presidentAnswerBubble": "#Canvas/AnswerBubble", "_presidentAnswerText": "#Canvas/AnswerText",
         "_BubbleAskRedButton": "#Canvas/BubbleAskRedButton", "_templateNuke": "Apps/Nuke"}],
        "children": [canvas]}


CALL_MATERIALS = {
    "NukeBody": {"color": [0.33, 0.42, 0.3, 1], "smoothness": 0.55},
    "NukeFin": {"color": [0.2, 0.24, 0.2, 1], "smoothness": 0.4},
    "NukeStripe": {"color": [1.0, 0.83, 0.1, 1], "emissionColor": [0.3, 0.22, 0.0, 1], "shaderKeywords": ["_EMISSION"]},
    "Shockwave": {"color": [1.0, 0.85, 0.55, 0.55], "renderMode": "Transparent", "emissionColor": [1.0, 0.6, 0.2, 1],
                  "shaderKeywords": ["_EMISSION"]},
}
NUKE_HEIGHT = 14.0  # metres it falls


def nuke():
    m = "Apps/Materials/"
    bomb = {"name": "Bomb", "position": [0, NUKE_HEIGHT, 0], "children": [
        {"name": "Mesh", "children": [
            mesh("Body", m + "NukeBody", (0, 0.9, 0), (0.8, 1.5, 0.8), m="Sphere"),
            mesh("Stripe", m + "NukeStripe", (0, 0.75, 0), (0.82, 0.12, 0.82), m="Cylinder"),
            mesh("FinA", m + "NukeFin", (0, 1.75, 0), (1.1, 0.5, 0.08), m="Rounded"),
            mesh("FinB", m + "NukeFin", (0, 1.75, 0), (0.08, 0.5, 1.1), m="Rounded")]}]}
    blast = {"name": "Blast", "active": False, "components": [
        {"type": "ParticleSystem", "duration": 1.2, "looping": False, "playOnAwake": True,
         "startLifetime": [0.6, 1.2], "startSpeed": [8, 18], "startSize": [0.8, 1.8],
         "startColor": "#FFE08A", "startColor2": "#FF5A1F", "damping": 2.6, "gravityModifier": -0.4,
         "simulationSpace": "World", "maxParticles": 120, "rateOverTime": 0, "bursts": [{"time": 0, "count": 110}],
         "shape": "Hemisphere", "shapeRadius": 1.0, "colorOverLifetime": True, "endColor": [0.35, 0.1, 0.05, 0],
         "sizeOverLifetime": True, "endSize": 0.4},
        {"type": "FxSound", "effect": "Nuke", "volume": 1.0, "minPitch": 0.8, "maxPitch": 0.9}],
        "children": [
            {"name": "Mushroom", "position": [0, 1.5, 0], "components": [
                {"type": "ParticleSystem", "duration": 1.0, "looping": False, "playOnAwake": True,
                 "startLifetime": [1.2, 2.0], "startSpeed": [2, 5], "startSize": [1.6, 2.8],
                 "startColor": "#8C7B70", "startColor2": "#4A4048", "damping": 1.2, "gravityModifier": -0.9,
                 "simulationSpace": "World", "maxParticles": 40, "rateOverTime": 0,
                 "bursts": [{"time": 0.05, "count": 30}], "shape": "Sphere", "shapeRadius": 0.8,
                 "colorOverLifetime": True, "endColor": [1, 1, 1, 0], "sizeOverLifetime": True, "endSize": 3.5}]},
            mesh("Shockwave", m + "Shockwave", (0, 0.1, 0), (6.0, 0.05, 6.0), m="Cylinder"),
            {"name": "Flash", "components": [
                {"type": "ParticleSystem", "duration": 0.3, "looping": False, "playOnAwake": True,
                 "startLifetime": [0.25, 0.35], "startSpeed": [0, 0], "startSize": [9.0, 11.0],
                 "startColor": "#FFF6D0", "startColor2": "#FFFFFF", "simulationSpace": "World",
                 "maxParticles": 2, "rateOverTime": 0, "bursts": [{"time": 0, "count": 2}], "shape": "Point",
                 "colorOverLifetime": True, "endColor": [1, 1, 1, 0]}]}]}
    return {"name": "Nuke", "components": [
        {"type": "Nuke", "TimeToFall": 0.3, "AreaOfEffect": 3.0, "_vfxExplosionNuke": "#Blast", "_nuke": "#Bomb",
         "_nukeMesh": "#Bomb/Mesh", "_vfxExplose": "Fx/NukeHit"}],
        "children": [bomb, blast]}


def nuke_hit():
    return {"name": "NukeHit", "components": [
        {"type": "ParticleSystem", "duration": 0.8, "looping": False, "playOnAwake": True,
         "startLifetime": [0.4, 0.8], "startSpeed": [4, 9], "startSize": [0.4, 0.9],
         "startColor": "#FFC94D", "startColor2": "#FF3D1F", "damping": 2.0, "gravityModifier": -0.2,
         "simulationSpace": "World", "maxParticles": 30, "rateOverTime": 0, "bursts": [{"time": 0, "count": 26}],
         "shape": "Sphere", "shapeRadius": 0.6, "colorOverLifetime": True, "endColor": [0.3, 0.1, 0.05, 0],
         "sizeOverLifetime": True, "endSize": 0.2}]}


# The phone's screen is 660 x 1360 canvas units; both screens cover it and swallow
# the taps meant for the apps underneath.
INK = (0.13, 0.15, 0.2, 1)


def round_button(name, label, pos, color):
    return ui(name, size=(230, 230), pos=pos, comps=[
        image("Sprites/UI/Circle", color, raycast=True), {"type": "Button", "transition": "ColorTint",
                                                         "colors": {"disabledColor": [0.6, 0.6, 0.6, 0.35]}}],
        children=[ui("Label", anchors=FULL, comps=[text(label, 120, (1, 1, 1, 1), bold=True)])])


def back_button(color):
    return ui("Back", size=(460, 170), pos=(0, 130), anchors=((0.5, 0), (0.5, 0)), comps=[
        image("Sprites/UI/Pill", color, raycast=True, sliced=True), {"type": "Button", "transition": "ColorTint"}],
        children=[ui("Label", anchors=FULL, comps=[text("BACK", 80, (1, 1, 1, 1), bold=True)])])


def step_row(name, title, y):
    blue = (0.27, 0.52, 0.98, 1)
    return ui(name, size=(620, 380), pos=(0, y), comps=[image("Sprites/UI/Panel", (1, 1, 1, 1), sliced=True)], children=[
        ui("Title", size=(560, 90), pos=(0, 125), comps=[text(title, 72, INK, bold=True)]),
        round_button("Minus", "-", (-180, -45), blue),
        ui("Count", size=(140, 120), pos=(0, -45), comps=[text("0", 96, INK, bold=True)]),
        round_button("Plus", "+", (180, -45), blue)])


def screen_settings():
    grey = (0.93, 0.94, 0.96, 1)
    return ui("ScreenSettings", anchors=FULL, comps=[
        image(color=grey, raycast=True),
        {"type": "ScreenSettings", "bBack": "#Back", "bSizePlus": "#Size/Plus", "bSizeMinus": "#Size/Minus",
         "bSpeedPlus": "#Speed/Plus", "bSpeedMinus": "#Speed/Minus", "tSize": "#Size/Count", "tSpeed": "#Speed/Count"}],
        children=[
            ui("Header", size=(0, 190), pos=(0, -95), anchors=((0, 1), (1, 1)), comps=[image(color=(0.36, 0.4, 0.46, 1))],
               children=[ui("Title", anchors=FULL, comps=[text("SETTINGS", 84, bold=True)])]),
            step_row("Size", "SIZE", 290), step_row("Speed", "SPEED", -120),
            back_button((0.36, 0.4, 0.46, 1))])


def chat_line(name, words, y, mine):
    green, white = (0.86, 0.97, 0.78, 1), (1, 1, 1, 1)
    x = 70 if mine else -70
    return ui(name, size=(470, 150), pos=(x, y), comps=[image("Sprites/UI/Panel", green if mine else white, sliced=True)],
              children=[ui("Words", anchors=FULL, comps=[text(words, 52, INK)])])


def screen_whatsphone():
    green = (0.09, 0.64, 0.29, 1)
    return ui("ScreenWhatsPhone", anchors=FULL, comps=[
        image(color=(0.92, 0.89, 0.84, 1), raycast=True), {"type": "WhatsPhone", "bBack": "#Back"}],
        children=[
            ui("Header", size=(0, 190), pos=(0, -95), anchors=((0, 1), (1, 1)), comps=[image(color=green)], children=[
                ui("Avatar", size=(120, 120), pos=(-220, 0), comps=[image("Sprites/UI/Circle", (1, 0.8, 0.55, 1))]),
                ui("Name", size=(360, 100), pos=(60, 0), comps=[text("MOM", 76, bold=True)])]),
            chat_line("Line0", "Where are you??", 360, False),
            chat_line("Line1", "Running! No time", 190, True),
            chat_line("Line2", "Mind the blocks!", 20, False),
            chat_line("Line3", "I'm a phone, Mom", -150, True),
            back_button(green)])


def write_call_and_screens():
    for name, desc in CALL_MATERIALS.items():
        write_compact("Apps/Materials/%s.mat" % name, desc)
    write("Apps/CallPresident.json", call_scene())
    write("Apps/Nuke.json", nuke())
    write("Fx/NukeHit.json", nuke_hit())
    write("Apps/ScreenSettings.json", screen_settings())
    write("Apps/ScreenWhatsPhone.json", screen_whatsphone())
# --- movement apps, the chat app, photo and time stop ----------------------------------
# The behaviour components of these apps and the effects they spawn; main() lays them
# over the table above (kind and fields per app).
MOVES_APPS = {
    "Discord": ("BtDiscord", {"charaDiscord": "Apps/CharaDiscord", "tChara": "#Badge/Count"}),
    "Photo": ("BtPhoto", {"fxFlash": "Fx/ScreenTint"}),
    "Time": ("BtTime", {"obstacleMat": "World/Materials/Stripe", "fxTint": "Fx/ScreenTint", "fxSlowed": "Fx/Slowed"}),
    "Jump": ("BtJump", {}),
    "Wifi": ("BtWifi", {"fxWave": "Fx/WifiWave"}),
    "Plane": ("BtPlane", {"fxPlane": "Fx/PlaneWings"}),
    "Music": ("BtMusic", {}),
    "Speed": ("BtSpeed", {}),
    "ShootingStar": ("BtShootingStar", {"changeColor": [1.0, 0.93, 0.35, 1]}),
    "Snap": ("BtSnap", {}),
}
MOVES_MATERIALS = {
    "Wing": {"color": [0.95, 0.97, 1.0, 1], "smoothness": 0.6},
    "WingTip": {"color": [1.0, 0.36, 0.38, 1], "smoothness": 0.5},
    "Chara": {"color": [0.42, 0.45, 1.0, 1], "smoothness": 0.55, "emissionColor": [0.08, 0.09, 0.3, 1],
              "shaderKeywords": ["_EMISSION"]},
    "CharaEye": {"color": [1, 1, 1, 1], "smoothness": 0.2, "unlit": True},
    "CharaPupil": {"color": [0.08, 0.08, 0.16, 1], "smoothness": 0.6},
}


def moves_button(name, base):
    """The app's button with its behaviour; the chat app also carries its stock badge."""
    kind, fields = MOVES_APPS[name]
    comp = base["components"][-1]
    comp["type"] = kind
    comp.update(fields)
    if name == "Discord":
        base["children"].append({"name": "Badge", "components": [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [110, 110],
             "anchoredPosition": [-22, -22]},
            {"type": "Image", "sprite": "Sprites/UI/Circle", "color": [1.0, 0.27, 0.33, 1], "raycastTarget": False}],
            "children": [{"name": "Count", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "0", "fontSize": 64, "fontStyle": "Bold", "alignment": "MiddleCenter",
                 "horizontalOverflow": "Overflow", "color": [1, 1, 1, 1], "raycastTarget": False}]}]})
    return base


def plane_wings():
    # Worn by the phone for the flight: in the phone's own axes the wings span x and
    # lie along its height, so that once the phone pitches nose down along the road
    # they are level, with the tail fin standing up at the back.
    wing = "Apps/Materials/Wing"
    return {"name": "PlaneWings", "children": [
        mesh("Wing", wing, (0, 0.95, 0.05), (2.4, 0.42, 0.05), m="Rounded"),
        mesh("TipL", "Apps/Materials/WingTip", (-1.18, 0.95, 0.05), (0.12, 0.44, 0.07), m="Rounded"),
        mesh("TipR", "Apps/Materials/WingTip", (1.18, 0.95, 0.05), (0.12, 0.44, 0.07), m="Rounded"),
        mesh("Tail", wing, (0, 0.18, 0.05), (0.95, 0.22, 0.05), m="Rounded"),
        mesh("Fin", "Apps/Materials/WingTip", (0, 0.2, -0.22), (0.05, 0.26, 0.42), m="Rounded"),
        {"name": "Contrail", "position": [0, 0.1, 0.05], "components": [
            {"type": "TrailRenderer", "time": 0.45, "startWidth": 0.35, "endWidth": 0.02,
             "startColor": [1, 1, 1, 0.7], "endColor": [0.8, 0.9, 1.0, 0.0], "minVertexDistance": 0.2}]}]}


def wifi_wave():
    # A shell of blue sparks that swells out from the phone and fades.
    return {"name": "WifiWave", "components": [
        {"type": "ParticleSystem", "duration": 0.6, "looping": False, "playOnAwake": True,
         "startLifetime": [0.45, 0.5], "startSpeed": [6.5, 7.0], "startSize": [0.22, 0.3],
         "startColor": "#6FD6FF", "startColor2": "#E6F8FF", "damping": 2.6, "simulationSpace": "World",
         "maxParticles": 60, "rateOverTime": 0, "bursts": [{"time": 0, "count": 56}], "shape": "Hemisphere",
         "shapeRadius": 0.15, "colorOverLifetime": True, "endColor": [1, 1, 1, 0], "sizeOverLifetime": True,
         "endSize": 0.4, "stopAction": "Destroy"}]}


def chara_discord():
    # A round little chat buddy: it flies on its own, so no gravity; its layer meets
    # only obstacles, so it skims the road and passes the phone without a bump.
    body = "Apps/Materials/Chara"
    return {"name": "CharaDiscord", "layer": "Chara", "components": [
        {"type": "Rigidbody", "mass": 0.2, "drag": 0, "angularDrag": 0.05, "useGravity": False, "constraints": 112},
        {"type": "SphereCollider", "radius": 0.45},
        {"type": "CharaDiscord", "fxExplose": "Fx/CharaBurst", "speed": 30}],
        "children": [
            mesh("Body", body, scale=(0.8, 0.7, 0.75), m="Sphere"),
            mesh("EarL", body, (-0.26, 0.3, 0), (0.22, 0.26, 0.2), m="Sphere"),
            mesh("EarR", body, (0.26, 0.3, 0), (0.22, 0.26, 0.2), m="Sphere"),
            mesh("EyeL", "Apps/Materials/CharaEye", (-0.15, 0.06, -0.33), (0.17, 0.2, 0.08), m="Sphere"),
            mesh("EyeR", "Apps/Materials/CharaEye", (0.15, 0.06, -0.33), (0.17, 0.2, 0.08), m="Sphere"),
            mesh("PupilL", "Apps/Materials/CharaPupil", (-0.15, 0.05, -0.37), (0.08, 0.1, 0.04), m="Sphere"),
            mesh("PupilR", "Apps/Materials/CharaPupil", (0.15, 0.05, -0.37), (0.08, 0.1, 0.04), m="Sphere"),
            {"name": "Trail", "position": [0, 0, 0.3], "components": [
                {"type": "TrailRenderer", "time": 0.3, "startWidth": 0.45, "endWidth": 0.02,
                 "startColor": [0.55, 0.6, 1.0, 0.8], "endColor": [0.8, 0.5, 1.0, 0.0], "minVertexDistance": 0.15}]}]}


def chara_burst():
    return {"name": "CharaBurst", "components": [
        {"type": "ParticleSystem", "duration": 0.7, "looping": False, "playOnAwake": True,
         "startLifetime": [0.3, 0.6], "startSpeed": [5, 11], "startSize": [0.25, 0.55],
         "startColor": "#7B83FF", "startColor2": "#FF8BF0", "damping": 2.4, "gravityModifier": 0.4,
         "simulationSpace": "World", "maxParticles": 48, "rateOverTime": 0, "bursts": [{"time": 0, "count": 42}],
         "shape": "Sphere", "shapeRadius": 0.5, "colorOverLifetime": True, "endColor": [1, 1, 1, 0],
         "sizeOverLifetime": True, "endSize": 0.15, "stopAction": "Destroy"},
        {"type": "FxSound", "effect": "CharaBurst", "volume": 1.0, "minPitch": 0.9, "maxPitch": 1.15}]}


def road_edge():
    # The landscape app's glowing edge, swept outward along the stretch of road ahead.
    return {"name": "RoadEdge", "children": [
        mesh("Strip", "Apps/Materials/RoadEdge", pos=(0, 0.03, 0), scale=(0.3, 0.06, 80))]}


def screen_tint():
    # A colour over the whole screen, under the menus: the photo's flash, a time stop's blue.
    return {"name": "ScreenTint", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5}, {"type": "CanvasScaler"},
        {"type": "ScreenTint", "image": "#Tint"}],
        "children": [{"name": "Tint", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": False}]}]}


def slowed():
    # The mark of an obstacle slowed by a time stop: big pale-blue sparks drifting round it.
    return {"name": "Slowed", "components": [
        {"type": "ParticleSystem", "duration": 1.0, "looping": True, "playOnAwake": True,
         "startLifetime": [0.6, 1.0], "startSpeed": [0.2, 0.6], "startSize": [0.3, 0.55],
         "startColor": "#8FEFFF", "startColor2": "#FFFFFF", "simulationSpace": "Local",
         "maxParticles": 36, "rateOverTime": 30, "shape": "Sphere", "shapeRadius": 0.9,
         "colorOverLifetime": True, "endColor": [0.55, 0.8, 1.0, 0]}]}


def write_moves_content():
    for name, desc in MOVES_MATERIALS.items():
        write_compact("Apps/Materials/%s.mat" % name, desc)
    write("Fx/ScreenTint.json", screen_tint())
    write("Fx/RoadEdge.json", road_edge())
    write("Fx/Slowed.json", slowed())
    write("Fx/PlaneWings.json", plane_wings())
    write("Fx/WifiWave.json", wifi_wave())
    write("Apps/CharaDiscord.json", chara_discord())
    write("Fx/CharaBurst.json", chara_burst())


def main():
    for name, desc in ANIMS.items():
        write_compact("Apps/Anim/%s.anim" % name, desc)
    for name, desc in CONTROLLERS.items():
        write_compact("Apps/Anim/%s.controller" % name, desc)
    for name, desc in MATERIALS.items():
        write_compact("Apps/Materials/%s.mat" % name, desc)
    write_compact("Apps/FireBall.physicMaterial", {"dynamicFriction": 0.05, "staticFriction": 0.05, "bounciness": 0.25})
    for name, kind, cooldown, tint, extra in APPS:
        desc = button(name, kind, cooldown, extra)
        write("Apps/Bt%s.json" % name, moves_button(name, desc) if name in MOVES_APPS else desc)
        write("Gates/Gate%s.json" % name, gate(name, tint, GATE_WIDE))
        write("Gates/Gate%sNarrow.json" % name, gate(name, tint, GATE_NARROW))
    write("Apps/FireBall.json", fire_ball())
    write("Fx/FireExplosion.json", fire_explosion())
    write("Fx/Lightning.json", lightning())
    write("Apps/BonusApp.json", bonus_app())
    write_call_and_screens()
    write_moves_content()
    print("%d apps, %d gates" % (len(APPS), 2 * len(APPS)))


if __name__ == "__main__":
    main()
