#pragma once

// What both backends' forms share about handlers: the layout's properties that name them, the
// table a form keeps of them, and the search that fails at start-up for a name that does not
// resolve.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zindle::platform {

// The dynamic properties of a stored layout that name a handler: a menu item's click, and the
// form's closing.
inline constexpr const char* kClickProperty = "onClick";
inline constexpr const char* kCloseProperty = "onClose";

// One entry of a form's table of handlers: a name from the layout and what it runs.
template <typename Form>
struct HandlerEntry {
  const char* name;
  void (*run)(Form& form);
};

// The handler that a name from the layout stands for; throws std::logic_error, naming the form,
// the name and the component that names it, when none does.
template <typename Form>
auto FindHandler(std::span<const HandlerEntry<Form>> entries, std::string_view name,
                 const std::string& form, const std::string& owner) -> void (*)(Form&) {
  for (const HandlerEntry<Form>& entry : entries) {
    if (name == entry.name) return entry.run;
  }
  throw std::logic_error("The layout of " + form + " names the handler \"" + std::string(name) +
                         "\" for " + owner + ", but the form has no such handler");
}

}  // namespace zindle::platform

// An entry of a form's handler table: the method `name` of the form class `Form`.
#define ZINDLE_HANDLER(Form, name)                                                 \
  zindle::platform::TForm::HandlerEntry {                                          \
#name, [](zindle::platform::TForm & form) { static_cast<Form&>(form).name(); } \
  }
