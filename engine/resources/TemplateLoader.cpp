#include "engine/resources/TemplateLoader.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

struct PendingFields {
  Component* component;
  const Json* json;
  std::string pointer;
};

class Builder {
 public:
  explicit Builder(bool scene) : _scene(scene) {}

  std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& ptr, std::string_view defaultName) {
    if (!j.is_object()) throw JsonLoadError(ptr, "expected an object entry");
    std::unique_ptr<GameObject> go;
    if (j.contains("template")) {
      const Json& t = j.at("template");
      if (!t.is_string()) throw JsonLoadError(ptr + "/template", "expected a resource path");
      GameObject* src = Resources::Load<GameObject>(t.get<std::string>());
      if (!src) throw JsonLoadError(ptr + "/template", "template \"" + t.get<std::string>() + "\" did not load");
      go = CloneDormant(src);
    } else {
      go = GameObject::CreateDormant(defaultName);
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      const std::string p = ptr + "/" + k;
      if (k == "template" || k == "components" || k == "children") continue;
      if (k == "name") {
        if (!v.is_string()) throw JsonLoadError(p, "expected a string");
        go->name = v.get<std::string>();
      } else if (k == "tag") {
        if (!v.is_string()) throw JsonLoadError(p, "expected a string");
        const auto& tags = ProjectSettings::Get().tags;
        if (std::find(tags.begin(), tags.end(), v.get<std::string>()) == tags.end())
          throw JsonLoadError(p, "unknown tag \"" + v.get<std::string>() + "\"");
        go->tag = v.get<std::string>();
      } else if (k == "layer") {
        if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) go->SetLayer(v.get<int>());
        else if (v.is_string() && LayerMask::NameToLayer(v.get<std::string>()) >= 0)
          go->SetLayer(LayerMask::NameToLayer(v.get<std::string>()));
        else throw JsonLoadError(p, "unknown layer " + v.dump());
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
        Vector3 s;
        if (v.is_number()) s = Vector3(v.get<float>());
        else ReadFieldValue(*FieldTypeOf<Vector3>(), v, &s, p, nullptr);
        go->transform()->SetLocalScale(s);
      } else {
        throw JsonLoadError(p, "unknown key \"" + k + "\"");
      }
    }
    if (j.contains("components")) {
      const Json& cs = j.at("components");
      if (!cs.is_array()) throw JsonLoadError(ptr + "/components", "expected an array");
      for (size_t i = 0; i < cs.size(); ++i) {
        const std::string p = ptr + "/components/" + std::to_string(i);
        const Json& c = cs[i];
        if (!c.is_object() || !c.contains("type") || !c.at("type").is_string())
          throw JsonLoadError(p, "expected an object with a \"type\"");
        const std::string typeName = c.at("type").get<std::string>();
        const TypeInfo* type = TypeInfo::Find(typeName);
        if (!type || !type->IsA(Component::StaticType())) throw JsonLoadError(p + "/type", "unknown component \"" + typeName + "\"");
        Component* comp = nullptr;
        if (j.contains("template") || type->IsA(Transform::StaticType())) comp = go->GetComponent(*type);
        if (!comp) {
          if (!type->factory) throw JsonLoadError(p + "/type", "component \"" + typeName + "\" cannot be created");
          comp = go->AddComponent(*type);
        }
        _pending.push_back({comp, &c, p});
      }
    }
    if (j.contains("children")) {
      const Json& ch = j.at("children");
      if (!ch.is_array()) throw JsonLoadError(ptr + "/children", "expected an array");
      for (size_t i = 0; i < ch.size(); ++i) {
        auto child = BuildObject(ch[i], ptr + "/children/" + std::to_string(i), "GameObject");
        go->AdoptChild(std::move(child));
      }
    }
    return go;
  }

  void FillAll() {
    for (auto& pf : _pending) {
      const Component* self = pf.component;
      RefResolver refs = [this, self](std::string_view text, const TypeInfo& type, const std::string& p) {
        return Resolve(text, type, p, self);
      };
      ReadObjectFields(pf.component->GetType(), *pf.component, *pf.json, pf.pointer, refs, {"type"});
    }
  }

  std::vector<GameObject*> roots;

 private:
  GameObject* FindPath(std::string_view path, const std::string& ptr) const {
    if (roots.empty()) throw JsonLoadError(ptr, "no objects to refer to");
    if (!_scene) {
      if (path.empty()) return roots[0];
      Transform* t = roots[0]->transform()->Find(path);
      return t ? t->gameObject() : nullptr;
    }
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

  const Object* Resolve(std::string_view text, const TypeInfo& type, const std::string& ptr, const Component*) const {
    if (!text.empty() && text[0] == '#') {
      GameObject* g = FindPath(text.substr(1), ptr);
      if (!g) throw JsonLoadError(ptr, "dangling reference \"" + std::string(text) + "\"");
      if (type.IsA(GameObject::StaticType())) return g;
      if (type.IsA(Component::StaticType()) || &type == &Component::StaticType()) {
        Component* c = g->GetComponent(type);
        if (!c) throw JsonLoadError(ptr, "\"" + std::string(text) + "\" has no " + type.name);
        return c;
      }
      throw JsonLoadError(ptr, "a " + type.name + " cannot live inside a template");
    }
    Object* o = Resources::Load(text, type);
    if (!o) throw JsonLoadError(ptr, "dangling reference to resource \"" + std::string(text) + "\" (" + type.name + ")");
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
  try {
    auto root = b.BuildObject(j, "", defaultName);
    b.roots.push_back(root.get());
    b.FillAll();
    return root;
  } catch (const JsonLoadError& e) {
    Debug::LogError("[Resources] " + std::string(what) + " at " + (e.pointer.empty() ? std::string("/") : e.pointer) + ": " + e.what());
  } catch (const std::exception& e) {
    Debug::LogError("[Resources] " + std::string(what) + ": " + e.what());
  }
  return nullptr;
}

std::unique_ptr<GameObject> TemplateLoader::LoadFile(const std::string& fullPath, std::string_view defaultName) {
  std::string text;
  if (!ReadTextFile(fullPath, text)) {
    Debug::LogError("[Resources] cannot read " + fullPath);
    return nullptr;
  }
  return LoadText(text, fullPath, defaultName);
}

bool TemplateLoader::LoadSceneFile(const std::string& fullPath, std::vector<std::unique_ptr<GameObject>>& roots,
                                   std::string& sceneName) {
  std::string text;
  if (!ReadTextFile(fullPath, text)) {
    Debug::LogError("[Resources] cannot read " + fullPath);
    return false;
  }
  Json j;
  if (!ParseJson(text, j, fullPath)) return false;
  Builder b(true);
  std::vector<std::unique_ptr<GameObject>> built;
  try {
    if (!j.is_object() || !j.contains("objects") || !j.at("objects").is_array())
      throw JsonLoadError("", "expected { \"name\": ..., \"objects\": [ ... ] }");
    sceneName = j.value("name", std::string("Scene"));
    const Json& objs = j.at("objects");
    for (size_t i = 0; i < objs.size(); ++i) {
      built.push_back(b.BuildObject(objs[i], "/objects/" + std::to_string(i), "GameObject"));
      b.roots.push_back(built.back().get());
    }
    b.FillAll();
  } catch (const JsonLoadError& e) {
    Debug::LogError("[Resources] " + fullPath + " at " + (e.pointer.empty() ? std::string("/") : e.pointer) + ": " + e.what());
    return false;
  } catch (const std::exception& e) {
    Debug::LogError("[Resources] " + fullPath + ": " + e.what());
    return false;
  }
  roots = std::move(built);
  return true;
}

}  // namespace engine
