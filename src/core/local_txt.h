#pragma once
// Localises the label it sits on once, when it starts: the text placed on the label is the
// key; the translation may be upper-cased and filled with one or two arguments.
#include <string>

#include "platform/gameobject.h"

class LocalTxt : public platform::Component {
 public:
  SA_COMPONENT(LocalTxt)
  bool ToUpper = false;
  std::string val;   // first argument ("" none)
  std::string val1;  // second argument, used only with the first
  void Start() override;
};
