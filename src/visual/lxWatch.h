#pragma once

#include <functional>

#include "platform/Classes.h"

namespace lexhound {

// A widget's stand-in in the component model: a widget is no component, so it holds one of these to
// hear when a component it refers to (a data source, a search) is freed.
class TlxComponentWatch : public TComponent {
  LEXHOUND_CLASS(TlxComponentWatch, TComponent)

 public:
  explicit TlxComponentWatch(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TlxComponentWatch() override;

  // Registers for `component`'s free notification (null: nothing).
  void Watch(TComponent* component);
  void Unwatch(TComponent* component);

  // Told of a watched component that is going away, before it is freed.
  std::function<void(TComponent* component)> OnRemove;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
};

}  // namespace lexhound
