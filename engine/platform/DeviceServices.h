// Device services the game and its service layer ask the platform for: a stable
// per-install identifier, network reachability, the application version, the
// system language, whether this is a development build, and opening a web page
// in the system browser. Everything here runs on the main thread.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
  Faroese, Finnish, French, German, Greek, Hebrew, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian,
  Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish,
  Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown, Hungarian, Hindi
};

class DeviceServices {
 public:
  // The folder of the player's data: $PHONERUN_DATA_DIR, else
  // $XDG_DATA_HOME/phonerun, else ~/.local/share/phonerun (the store's folder);
  // empty when there is no home at all.
  static std::string DataDirectory();

  // 32 hex digits drawn at random on first use and kept in the data folder as
  // "device-id"; never derived from anything about the player or the machine. A
  // data folder that cannot be written gives an identifier for this run only.
  static std::string DeviceUniqueIdentifier();

  // Whether the machine has a way out: an interface that is up carrying a default
  // route (IPv4 or IPv6). Checked at most once a second of real time;
  // $PHONERUN_OFFLINE=1 reports no network.
  static NetworkReachability InternetReachability();
  // Replaces the answer of InternetReachability (tests, tools); nullopt: the real check.
  static void SetReachability(std::optional<NetworkReachability> answer);
  // The check itself over the text of /proc/net/route and /proc/net/ipv6_route;
  // `interfaceUp` answers for an interface name.
  static bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes,
                              bool (*interfaceUp)(std::string_view name));

  static std::string ApplicationVersion();
  static bool IsDevelopmentBuild();

  // From the locale of the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  static SystemLanguage GetSystemLanguage();
  // "uk_UA.UTF-8" → Ukrainian, "zh_TW" → ChineseTraditional, "C" → Unknown.
  static SystemLanguage LanguageFromLocale(std::string_view locale);
  static const char* LanguageName(SystemLanguage language);

  // Opens an http or https address in the system browser (xdg-open, started
  // with an argument vector, no shell). Anything else is refused with a log line.
  static bool OpenURL(std::string_view url);
  static bool IsWebAddress(std::string_view url);
  // Replaces the process start (tests); returns whether it started. Null: xdg-open.
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetSpawner(Spawner spawner);
};

}  // namespace engine
