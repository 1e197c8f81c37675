/*
 * Builds, finds, clones and tears down the tree of scene objects, and turns changes of active
 * state into component hooks. An object brought to life under a live parent is linked first, then
 * given its scene by SetLive, then passed to RefreshActive, which walks down the tree and lets
 * RefreshComponent call the hooks that are due. A null _scene marks a dormant tree: its flags are
 * kept up to date, but no hook runs. Tear-down has separate steps for marking, for hooks and for
 * freeing, so hooks can still look at the whole tree.
 */
#include "engine/core/GameObject.h"

#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

PR_REGISTER(GameObject)

GameObject::GameObject() {
  name = "GameObject";
  // The transform goes in directly as component 0, so no object is ever without one and the
  // destructor, which pops from the back, frees it last.
  auto t = std::make_unique<Transform>();
  t->_gameObject = this;
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, then components in reverse order of addition, the transform last.
  _children.clear();
  while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string_view n, Transform* parent) {
  Engine* e = Engine::Find();
  if (!e) {
    Debug::LogError("[Engine] GameObject::Create without an engine");
    return nullptr;
  }
  auto go = std::make_unique<GameObject>();
  go->name = std::string(n);
  GameObject* raw = go.get();
  // Only a live parent is used. With a dormant one the new object becomes a root of the active
  // scene instead.
  if (parent && parent->gameObject()->isLive()) {
    raw->_transform->_parent = parent;
    parent->gameObject()->_children.push_back(std::move(go));
    raw->SetLive(parent->gameObject()->scene());
    raw->RefreshActive(parent->gameObject()->activeInHierarchy());
  } else {
    e->activeScene().Adopt(std::move(go));
  }
  return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDormant(std::string_view n) {
  auto go = std::make_unique<GameObject>();
  go->name = std::string(n);
  return go;
}

// Only an object active in the hierarchy matches, so an inactive one with the right name is passed
// over and the search goes on.
static GameObject* FindIn(const GameObject* g, std::string_view n) {
  if (g->name == n && g->activeInHierarchy()) return const_cast<GameObject*>(g);
  for (const auto& c : g->children())
    if (GameObject* r = FindIn(c.get(), n)) return r;
  return nullptr;
}

GameObject* GameObject::Find(std::string_view n) {
  Engine* e = Engine::Find();
  if (!e) return nullptr;
  // The active scene comes first, so it wins when both scenes hold an object of that name.
  for (Scene* s : {&e->activeScene(), &e->persistentScene()})
    for (const auto& r : s->roots())
      if (GameObject* g = FindIn(r.get(), n)) return g;
  return nullptr;
}

GameObject* GameObject::parentObject() const {
  return _transform->_parent ? _transform->_parent->gameObject() : nullptr;
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  if (!child) return nullptr;
  GameObject* raw = child.get();
  raw->_transform->_parent = _transform;
  raw->_transform->_dirty = false;
  raw->_transform->MarkDirty();
  raw->_activeInHierarchy = false;
  _children.push_back(std::move(child));
  ++_parentChanges;
  // The scene must be set before RefreshActive, because RefreshComponent does nothing without one.
  // If this object is dormant, _scene is null and the child only has its flags updated. The
  // listener is told last, when the child is already at its new place.
  raw->SetLive(_scene);
  raw->RefreshActive(_activeInHierarchy);
  NoteTreeChange(raw);
  return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.factory || !type.IsA(Component::StaticType())) {
    Debug::LogError("[Engine] cannot add component " + type.name + " to " + name);
    return nullptr;
  }
  // An object keeps exactly one transform, so asking for another returns the existing one.
  if (type.IsA(Transform::StaticType())) return _transform;
  std::unique_ptr<Component> c(static_cast<Component*>(type.factory()));
  return AddComponent(std::move(c));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  if (!c) return nullptr;
  c->_gameObject = this;
  Component* raw = c.get();
  // The component is stored before RefreshComponent runs, so its Awake can already find it and its
  // siblings. On a dormant or inactive object Awake waits until RefreshActive reaches it with the
  // object live and active.
  _components.push_back(std::move(c));
  ++_structureChanges;
  NoteTreeChange(this);
  RefreshComponent(raw);
  return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : _components)
    if (c->GetType().IsA(type)) return c.get();
  return nullptr;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= 32) {
    Debug::LogWarning("[GameObject] " + name + ": layer " + std::to_string(layer) + " is not a layer (0-31); it stays on " +
                      std::to_string(_layer));
    return;
  }
  // Setting the same layer again leaves the counter alone, so physics does not recheck for
  // nothing.
  if (layer == _layer) return;
  _layer = layer;
  ++_layerChanges;
}

void GameObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  ++_structureChanges;
  NoteTreeChange(this);
  GameObject* p = parentObject();
  // A root counts as having an active parent. Under an inactive parent, switching this object on
  // changes only _activeSelf, and no hook runs until the parent is switched on too.
  RefreshActive(p ? p->_activeInHierarchy : true);
}

// Brings one component's hooks in line with the current state, and calls nothing when they already
// agree. Each flag is set before its hook is called, so a hook that leads back here does not run
// twice. A component that is itself disabled on an active object still gets Awake, but not
// EngineEnable.
void GameObject::RefreshComponent(Component* c) {
  if (!_scene || c->_destroyMarked) return;
  if (_activeInHierarchy && !c->_awoken) {
    c->_awoken = true;
    c->Awake();
    // Awake may have destroyed the component or switched the object off, so both are checked again
    // before enabling.
    if (c->_destroyMarked || !_activeInHierarchy) return;
  }
  const bool should = _activeInHierarchy && c->_awoken && c->IsSelfEnabled();
  if (should && !c->_enabledCalled) {
    c->_enabledCalled = true;
    c->EngineEnable();
  } else if (!should && c->_enabledCalled) {
    c->_enabledCalled = false;
    c->EngineDisable();
  }
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  const bool changed = now != _activeInHierarchy;
  _activeInHierarchy = now;
  // An object that stays active is visited as well, since it may hold components that have not
  // woken: a new object starts with _activeInHierarchy true, so going live is no change of that
  // flag.
  if (_scene && (changed || now)) {
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < _components.size(); ++i) {
      Component* c = _components[i].get();
      if (now) {
        RefreshComponent(c);
      } else if (c->_enabledCalled) {
        c->_enabledCalled = false;
        c->EngineDisable();
      }
      // Routines stop even for a behaviour that was not enabled when its object went inactive.
      if (!now)
        if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) mb->StopAllRoutines();
    }
  }
  if (!changed && !_scene) {
    // Dormant trees still keep activeInHierarchy current for lookups.
  }
  // Children come after this object's own components, so a parent wakes before its children. The
  // member is passed rather than the local value, because a hook above may have changed it.
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive(_activeInHierarchy);
}

// Only sets the scene pointers down the tree; the hooks come from the RefreshActive call that
// follows.
void GameObject::SetLive(Scene* scene) {
  _scene = scene;
  for (auto& ch : _children) ch->SetLive(scene);
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
  for (auto it = _children.begin(); it != _children.end(); ++it)
    if (it->get() == child) {
      // The listener is told while the child is still in its old place. The child's own parent and
      // scene pointers are left as they are, for the caller to update.
      NoteTreeChange(this);
      auto owned = std::move(*it);
      _children.erase(it);
      return owned;
    }
  return nullptr;
}

// Frees nothing and calls no hook. Once marked, a component is refused by RefreshComponent, so it
// cannot wake or be enabled during tear-down.
void GameObject::MarkDestroyedRecursive() {
  _destroyMarked = true;
  for (auto& c : _components) c->_destroyMarked = true;
  for (auto& ch : _children) ch->MarkDestroyedRecursive();
}

void GameObject::RunDestroyHooks() {
  // Children first: a parent's destruction hook still sees its children's last state
  // (nothing is freed until every hook has run), and a child's hook still finds its
  // parent whole.
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->RunDestroyHooks();
  // Runs from the last component to the first: with three, i takes 2, 1, 0, so the transform comes
  // last.
  for (size_t i = _components.size(); i-- > 0;) {
    Component* c = _components[i].get();
    if (c->_enabledCalled) {
      c->_enabledCalled = false;
      c->EngineDisable();
    }
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) mb->StopAllRoutines();
    // A component that never woke gets no OnDestroy, which keeps the two hooks paired.
    if (c->_awoken) c->OnDestroy();
  }
}

// ---------------------------------------------------------------------------
// Cloning

struct Cloner {
  // From each original object, transform and component to its copy; CopyAllFields uses it to
  // redirect references.
  std::unordered_map<const Object*, Object*> map;
  // Copy first, original second. Transforms are not listed, because CloneTree copies their pose
  // itself.
  std::vector<std::pair<Component*, const Component*>> pairs;

  // First pass: builds the whole tree without copying component fields. The copy has no scene and
  // components are added directly, so nothing wakes here.
  std::unique_ptr<GameObject> CloneTree(const GameObject* src) {
    auto dst = std::make_unique<GameObject>();
    dst->name = src->name;
    dst->tag = src->tag;
    dst->_layer = src->_layer;
    dst->_activeSelf = src->_activeSelf;
    dst->_activeInHierarchy = false;
    map[src] = dst.get();
    Transform* dt = dst->_transform;
    const Transform* st = src->_transform;
    dt->_localPosition = st->_localPosition;
    dt->_localRotation = st->_localRotation;
    dt->_localScale = st->_localScale;
    map[st] = dt;
    for (const auto& c : src->_components) {
      if (c.get() == st) continue;
      const TypeInfo& type = c->GetType();
      // A skipped component gets no map entry, so copied references to it still point at the
      // original.
      if (!type.factory) {
        Debug::LogError("[Engine] cannot clone component " + type.name + " of " + src->name);
        continue;
      }
      std::unique_ptr<Component> nc(static_cast<Component*>(type.factory()));
      nc->_gameObject = dst.get();
      map[c.get()] = nc.get();
      pairs.push_back({nc.get(), c.get()});
      dst->_components.push_back(std::move(nc));
    }
    for (const auto& ch : src->_children) {
      auto nch = CloneTree(ch.get());
      nch->_transform->_parent = dt;
      dst->_children.push_back(std::move(nch));
    }
    return dst;
  }

  void CopyAllFields() {
    auto remap = [this](const Object* o) -> const Object* {
      if (!o) return nullptr;
      auto it = map.find(o);
      // A reference to an object outside the cloned tree is kept, so copy and original share it.
      return it == map.end() ? o : it->second;
    };
    const std::function<const Object*(const Object*)> fn = remap;
    // Must wait until the whole tree exists: a component on the first child may refer to the
    // second child, which has no copy until CloneTree reaches it.
    for (auto& [dst, src] : pairs) CopyFields(src->GetType(), dst, src, fn);
  }

  static std::unique_ptr<GameObject> Dormant(const GameObject* original);
  static GameObject* Live(const GameObject* original, Transform* parent, bool worldPositionStays);
  static GameObject* LiveAt(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent);
  static void KeepAcrossLoads(GameObject* go);
  template <class Pose>
  static GameObject* Spawn(const GameObject* original, Transform* parent, Pose&& pose);
};

std::unique_ptr<GameObject> CloneDormant(const GameObject* original) { return Cloner::Dormant(original); }
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return Cloner::Live(original, parent, worldPositionStays);
}
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return Cloner::LiveAt(original, position, rotation, parent);
}
void DontDestroyOnLoad(GameObject* go) { Cloner::KeepAcrossLoads(go); }

std::unique_ptr<GameObject> Cloner::Dormant(const GameObject* original) {
  if (!original) return nullptr;
  Cloner c;
  auto root = c.CloneTree(original);
  c.CopyAllFields();
  // CloneTree leaves every copy inactive in the hierarchy; this works the flags out as for a root,
  // without hooks.
  root->RefreshActive(true);
  return root;
}

// Clones `original` and hangs the copy under `parent` (a live one) or at the root of
// the active scene; `pose` places it there before any of it wakes.
template <class Pose>
GameObject* Cloner::Spawn(const GameObject* original, Transform* parent, Pose&& pose) {
  Engine* e = Engine::Find();
  if (!original || !e) {
    Debug::LogError("[Engine] Instantiate of a missing object");
    return nullptr;
  }
  Cloner c;
  auto root = c.CloneTree(original);
  // Fields are copied before the tree goes live, so Awake sees the original's values and not
  // defaults.
  c.CopyAllFields();
  GameObject* raw = root.get();
  Transform* t = raw->transform();
  if (parent && parent->gameObject()->isLive()) {
    t->_parent = parent;
    parent->gameObject()->_children.push_back(std::move(root));
    // The parent link was set directly, so the transform has to be marked before pose works with
    // world coordinates.
    t->MarkDirty();
    pose(t);
    raw->SetLive(parent->gameObject()->scene());
    raw->RefreshActive(parent->gameObject()->activeInHierarchy());
  } else {
    pose(t);
    e->activeScene().Adopt(std::move(root));
  }
  return raw;
}

// For a template at (1,0,0) and an unrotated, unscaled parent at (5,0,0), the copy lands at world
// (6,0,0) by default, and at (1,0,0) with worldPositionStays.
GameObject* Cloner::Live(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return Spawn(original, parent, [&](Transform* t) {
    // The template's own pose is its world pose; keep it under the parent if asked.
    if (worldPositionStays && t->parent()) t->SetPositionAndRotation(original->transform()->localPosition(),
                                                                       original->transform()->localRotation());
  });
}

GameObject* Cloner::LiveAt(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                           Transform* parent) {
  return Spawn(original, parent, [&](Transform* t) {
    // Without a parent, local and world pose are the same, so the local setter is enough.
    if (t->parent()) t->SetPositionAndRotation(position, rotation);
    else t->SetLocalPositionAndRotation(position, rotation);
  });
}

void Cloner::KeepAcrossLoads(GameObject* go) {
  Engine* e = Engine::Find();
  if (!go || !e || !go->isLive()) return;
  // The whole tree moves, even when `go` is a child deep inside it. RefreshActive is not called
  // here, so components that are awake do not wake again.
  GameObject* root = go->transform()->root()->gameObject();
  if (root->scene() == &e->persistentScene()) return;
  auto owned = root->scene()->DetachRoot(root);
  if (!owned) return;
  root->SetLive(&e->persistentScene());
  e->persistentScene().AddRoot(std::move(owned));
}

// ---------------------------------------------------------------------------
// Destruction

void Object::Destroy(Object* obj, float delay) {
  if (!obj) return;
  if (Engine* e = Engine::Find()) e->QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj) return;
  // Without an engine, game objects and components are left alone, since a unique_ptr elsewhere
  // may own them and deleting here would free them twice.
  if (Engine* e = Engine::Find()) e->DestroyNow(obj);
  else if (!dynamic_cast<GameObject*>(obj) && !dynamic_cast<Component*>(obj)) delete obj;
}

}  // namespace engine
