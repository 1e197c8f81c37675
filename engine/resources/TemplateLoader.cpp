/*
 * Builds object trees from JSON in two passes. BuildObject makes the objects and components of an
 * entry, recursing into its children, and queues each component's JSON in _pending; FillAll then
 * reads the queued fields, so a "#" reference can name an object that comes later in the file. The
 * roots must be listed between the two passes, because references are looked up from them. Errors
 * are thrown as JsonLoadError inside GuardedRead, and a result is handed out only when that
 * reports success, so callers get a whole tree or none.
 */
#include "engine/resources/TemplateLoader.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Both pointers are borrowed: the component belongs to the tree being built and the entry to the
// parsed document, so both must outlive FillAll.
struct PendingFields {
  Component* component;
  const Json* json;
  std::string pointer;  // where the entry sits, for the errors its fields may raise
};

class Builder {
 public:
  explicit Builder(bool scene) : _scene(scene) {}

  // Recursion is bounded by the nesting limit the parser checked: an object entry is
  // at least two containers (the entry and its "children"), so at most half of it.
  std::unique_ptr<GameObject> BuildObject(const Json& j, const JsonPath& at, std::string_view defaultName) {
    if (!j.is_object()) throw JsonLoadError(at, "expected an object entry");
    std::unique_ptr<GameObject> go;
    const auto templ = j.find("template");
    if (templ != j.end()) {
      const JsonPath p(at, "template");
      if (!templ->is_string()) throw JsonLoadError(p, "expected a resource path");
      const std::string& path = templ->get_ref<const std::string&>();
      // The loaded template is shared through the cache of Resources, so the entry's changes go to
      // a clone and leave the cached one as it was. defaultName is not used on this branch.
      GameObject* src = Resources::Load<GameObject>(path);
      if (!src) throw JsonLoadError(p, "template \"" + ShowText(path) + "\" did not load");
      go = CloneDormant(src);
    } else {
      go = GameObject::CreateDormant(defaultName);
    }
    // Applies what the entry says about the object itself, on top of the template's values when it
    // is a copy. A key not known here fails the whole load, so a misspelt "postion" is reported
    // instead of ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      const JsonPath p(at, k);
      if (k == "template" || k == "components" || k == "children") continue;
      if (k == "name") {
        if (!v.is_string()) throw JsonLoadError(p, "expected a string");
        go->name = v.get<std::string>();
      } else if (k == "tag") {
        if (!v.is_string()) throw JsonLoadError(p, "expected a string");
        const std::string& tag = v.get_ref<const std::string&>();
        const auto& tags = ProjectSettings::Get().tags;
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
          throw JsonLoadError(p, "unknown tag \"" + ShowText(tag) + "\"");
        go->tag = tag;
      } else if (k == "layer") {
        // A layer is a number, with 0 to 31 as the bounds passed on, or a name. A name for which
        // NameToLayer gives a negative result ends in the error branch, as do booleans, arrays and
        // null.
        if (v.is_number()) go->SetLayer(ReadIntInRange(v, 0, 31, p));
        else if (v.is_string() && LayerMask::NameToLayer(v.get_ref<const std::string&>()) >= 0)
          go->SetLayer(LayerMask::NameToLayer(v.get_ref<const std::string&>()));
        else throw JsonLoadError(p, "unknown layer " + ShowValue(v));
      } else if (k == "active") {
        if (!v.is_boolean()) throw JsonLoadError(p, "expected a boolean");
        go->SetActive(v.get<bool>());
      } else if (k == "position") {
        Vector3 pos;
        ReadFieldValue(*FieldTypeOf<Vector3>(), v, &pos, p, nullptr);
        go->transform()->SetLocalPosition(pos);
      } else if (k == "rotation") {
        Quaternion q;
        ReadFieldValue(*FieldTypeOf<Quaternion>(), v, &q, p, nullptr);
        go->transform()->SetLocalRotation(q);
      } else if (k == "scale") {
        Vector3 sc;
        if (v.is_number()) sc = Vector3(ReadFloat(v, p));
        else ReadFieldValue(*FieldTypeOf<Vector3>(), v, &sc, p, nullptr);
        go->transform()->SetLocalScale(sc);
      } else {
        throw JsonLoadError(p, "unknown key \"" + ShowText(k) + "\"");
      }
    }
    if (const auto cs = j.find("components"); cs != j.end()) {
      const JsonPath list(at, "components");
      if (!cs->is_array()) throw JsonLoadError(list, "expected an array");
      CheckSize(*cs, kMaxListElements, list);
      for (size_t i = 0; i < cs->size(); ++i) {
        const JsonPath p(list, i);
        const Json& c = (*cs)[i];
        const auto type_ = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type_ == c.end() || !type_->is_string())
          throw JsonLoadError(p, "expected an object with a \"type\"");
        const std::string& typeName = type_->get_ref<const std::string&>();
        const TypeInfo* type = TypeInfo::Find(typeName);
        if (!type || !type->IsA(Component::StaticType()))
          throw JsonLoadError(JsonPath(p, "type"), "unknown component \"" + ShowText(typeName) + "\"");
        Component* comp = nullptr;
        // On a copy, an entry changes the component already there, so two entries of one type can
        // reach the same one. On a fresh object each entry adds a component of its own, except for
        // a Transform, which the object already has.
        if (templ != j.end() || type->IsA(Transform::StaticType())) comp = go->GetComponent(*type);
        if (!comp) {
          if (!type->factory) throw JsonLoadError(JsonPath(p, "type"), "component \"" + typeName + "\" cannot be created");
          comp = go->AddComponent(*type);
        }
        // The fields wait because the children and later roots do not exist yet. The pointer is
        // stored as text since the local path p is gone when FillAll runs.
        _pending.push_back({comp, &c, p.ToString()});
      }
    }
    if (const auto ch = j.find("children"); ch != j.end()) {
      const JsonPath list(at, "children");
      if (!ch->is_array()) throw JsonLoadError(list, "expected an array");
      CheckSize(*ch, kMaxListElements, list);
      for (size_t i = 0; i < ch->size(); ++i) go->AdoptChild(BuildObject((*ch)[i], JsonPath(list, i), "GameObject"));
    }
    return go;
  }

  // Entries are filled in the order they were queued: an object's own components, then those of
  // its children, root by root. roots must be set by then, or FindPath throws on the first "#"
  // reference.
  void FillAll() {
    for (auto& pf : _pending) {
      const Component* self = pf.component;
      RefResolver refs = [this, self](std::string_view text, const TypeInfo& type, const JsonPath& p) {
        return Resolve(text, type, p, self);
      };
      ReadObjectFields(pf.component->GetType(), *pf.component, *pf.json, JsonPath(pf.pointer), refs, {"type"});
    }
  }

  std::vector<GameObject*> roots;

 private:
  GameObject* FindPath(std::string_view path, const JsonPath& ptr) const {
    if (roots.empty()) throw JsonLoadError(ptr, "no objects to refer to");
    if (!_scene) {
      if (path.empty()) return roots[0];
      Transform* t = roots[0]->transform()->Find(path);
      return t ? t->gameObject() : nullptr;
    }
    // For "Gate/Lamp", first is "Gate" and "Lamp" is searched below that root; without a slash,
    // first is the whole path. The first root with the name decides: if the rest is not under it,
    // later roots of that name are not tried.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots)
      if (r->name == first) {
        if (slash == std::string_view::npos) return r;
        Transform* t = r->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
      }
    return nullptr;
  }

  // A text starting with '#' names an object of the tree being built and gives that object or its
  // component of the wanted type; other text is a resource path, loaded at once. A target that is
  // not found throws, which fails the whole file and not just the field.
  const Object* Resolve(std::string_view text, const TypeInfo& type, const JsonPath& ptr, const Component*) const {
    if (!text.empty() && text[0] == '#') {
      GameObject* g = FindPath(text.substr(1), ptr);
      if (!g) throw JsonLoadError(ptr, "dangling reference \"" + ShowText(text) + "\"");
      if (type.IsA(GameObject::StaticType())) return g;
      if (type.IsA(Component::StaticType()) || &type == &Component::StaticType()) {
        Component* c = g->GetComponent(type);
        if (!c) throw JsonLoadError(ptr, "\"" + ShowText(text) + "\" has no " + type.name);
        return c;
      }
      throw JsonLoadError(ptr, "a " + type.name + " cannot live inside a template");
    }
    Object* o = Resources::Load(text, type);
    if (!o) throw JsonLoadError(ptr, "dangling reference to resource \"" + ShowText(text) + "\" (" + type.name + ")");
    return o;
  }

  bool _scene;
  std::vector<PendingFields> _pending;
};

}  // namespace


std::unique_ptr<GameObject> TemplateLoader::LoadText(std::string_view text, std::string_view what, std::string_view defaultName) {
  Json j;
  if (!ParseJson(text, j, what)) return nullptr;
  Builder b(false);
  std::unique_ptr<GameObject> root;
  const bool ok = GuardedRead("[Resources]", what, [&] {
    root = b.BuildObject(j, JsonPath(), defaultName);
    b.roots.push_back(root.get());
    b.FillAll();
  });
  // A tree whose fields failed to read may be complete in shape, but it is dropped here, so a
  // half-filled template does not reach the caller.
  return ok ? std::move(root) : nullptr;
}

std::unique_ptr<GameObject> TemplateLoader::LoadFile(const std::string& fullPath, std::string_view defaultName) {
  std::string text, why;
  if (!ReadFileBounded(fullPath, text, kMaxJsonBytes, &why)) {
    Debug::LogError("[Resources] " + fullPath + ": " + why);
    return nullptr;
  }
  return LoadText(text, fullPath, defaultName);
}

bool TemplateLoader::LoadSceneText(std::string_view text, std::string_view what,
                                   std::vector<std::unique_ptr<GameObject>>& roots, std::string& sceneName) {
  Json j;
  if (!ParseJson(text, j, what)) return false;
  Builder b(true);
  std::vector<std::unique_ptr<GameObject>> built;
  std::string name = "Scene";
  const bool ok = GuardedRead("[Resources]", what, [&] {
    const JsonPath root;
    const auto objs = j.is_object() ? j.find("objects") : j.end();
    if (objs == j.end() || !objs->is_array()) throw JsonLoadError(root, "expected { \"name\": ..., \"objects\": [ ... ] }");
    if (const auto n = j.find("name"); n != j.end()) {
      if (!n->is_string()) throw JsonLoadError(JsonPath(root, "name"), "expected a string");
      name = n->get<std::string>();
    }
    const JsonPath list(root, "objects");
    CheckSize(*objs, kMaxListElements, list);
    // All roots are built and listed before FillAll, so the first object may refer to the last.
    for (size_t i = 0; i < objs->size(); ++i) {
      built.push_back(b.BuildObject((*objs)[i], JsonPath(list, i), "GameObject"));
      b.roots.push_back(built.back().get());
    }
    b.FillAll();
  });
  if (!ok) return false;
  // The outputs are written only from here on, so after a failure the caller's roots and name keep
  // their old values.
  roots = std::move(built);
  sceneName = std::move(name);
  return true;
}

bool TemplateLoader::LoadSceneFile(const std::string& fullPath, std::vector<std::unique_ptr<GameObject>>& roots,
                                   std::string& sceneName) {
  std::string text, why;
  if (!ReadFileBounded(fullPath, text, kMaxJsonBytes, &why)) {
    Debug::LogError("[Resources] " + fullPath + ": " + why);
    return false;
  }
  return LoadSceneText(text, fullPath, roots, sceneName);
}

}  // namespace engine
