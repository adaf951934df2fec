#pragma once
// The publisher's host around the game on phones: the game calls its methods by name (adverts,
// the more-games and privacy pages, leaving the game) and the host answers by invoking named
// operations on game objects, as SendMessage does. Without a host every call does nothing.
#include <memory>
#include <string>

namespace platform {

class HostActivity {
 public:
  virtual ~HostActivity() = default;
  // A method without arguments ("ShowAddCRAD", "GameExit", ...).
  virtual void Call(const std::string& method) = 0;
  // A method that asks the host to answer `callback` on the object named `objectName`.
  virtual void Call(const std::string& method, const std::string& objectName, const std::string& callback,
                    const std::string& testValue) = 0;

  // The installed host, or null (no host: the desktop).
  static HostActivity* Current();
  static void Install(std::unique_ptr<HostActivity> host);

  // What a host does to answer: the operation on the object of that name (found in every
  // scene, inactive objects excepted). False, with a log line, when nothing took it.
  static bool Answer(const std::string& objectName, const std::string& operation, const std::string* argument = nullptr);
};

}  // namespace platform
