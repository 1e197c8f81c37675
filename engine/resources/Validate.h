// Loads every authored file once, as the game would, and collects what went wrong:
// templates (any JSON object tree under Resources/), scenes (Scenes/*.json), every
// asset file a registered loader reads, and every file the program loads by a path
// of its own rather than through a template's field: the scenes it opens, what its
// start-up and its components ask for by name (numbered level templates, the sound
// effects it plays), the picture a ".sprite" file describes. Each such need is
// declared once, next to the code that loads it, through Validation below. Used by
// `phonerun-tool validate` and tests.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class TypeInfo;

struct ValidationReport {
  int checked = 0;
  std::vector<std::string> problems;  // one line each: the referring file and what is wrong
  bool ok() const { return problems.empty(); }
};

// What a check reports to; `referrer()` is the file (or part of the program) that
// asks for what the check declares.
class ValidationContext {
 public:
  ValidationContext(ValidationReport& report, std::set<std::string>& seen) : _report(report), _seen(seen) {}

  // The resource at `path` (under Resources/, without extension) must exist and load
  // as `type` (GameObject: a template; a component type: a template with it on its
  // root). `why` says what the referrer does with it: "numberMaps is 5".
  void Need(std::string_view path, const TypeInfo& type, std::string_view why);
  // A problem of the referrer that is not a missing file.
  void Problem(std::string_view what);

  const std::string& referrer() const { return _referrer; }
  void SetReferrer(std::string referrer) { _referrer = std::move(referrer); }

 private:
  ValidationReport& _report;
  std::set<std::string>& _seen;  // needs already checked: each is reported once
  std::string _referrer;
};

class Validation {
 public:
  using ComponentCheck = std::function<void(const Component&, ValidationContext&)>;
  using FileCheck = std::function<void(std::string_view resourcePath, const std::string& fullPath, ValidationContext&)>;
  using ProgramCheck = std::function<void(ValidationContext&)>;

  // Asked of every component of `type` (or a derived type) in every template and scene.
  static void OnComponent(const TypeInfo& type, ComponentCheck check);
  // Asked of every file under Resources/`folder` ("" for all) whose name ends in
  // `extension` (".sprite"); the resource path has no extension.
  static void OnFiles(std::string folder, std::string extension, FileCheck check);
  // Asked once of what the program loads whatever the assets hold; `who` names the
  // part of the program in the report ("TRBootstrapper").
  static void OnProgram(std::string who, ProgramCheck check);
};

struct ValidationOptions {
  // Scenes the program opens by name ("Game"); each must exist. `opener` names the
  // program in the report.
  std::vector<std::string> scenes;
  std::string opener = "the program";
  // ProjectSettings.json and the OnProgram checks: off only for a folder of test
  // files that is not a whole game.
  bool programNeeds = true;
};

ValidationReport ValidateAssets(const ValidationOptions& options = {});

}  // namespace engine
