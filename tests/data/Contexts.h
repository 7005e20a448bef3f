/*
 * Pairs each backend's name with a maker of its test context; AllBackends lists them for
 * parameterized suites.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackendContext.h"
#include "data/Query.h"

namespace lexhound::test {

struct ContextFactory {
  std::string name;
  std::function<std::unique_ptr<TBackendContext>()> make;
};
std::vector<ContextFactory> AllBackends();

}  // namespace lexhound::test
