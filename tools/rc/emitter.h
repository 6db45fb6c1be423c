// The C++ source of a module's resources: the tables of user/core/resources.h and a static object
// that registers them when the module loads (and takes them back when it unloads).
#pragma once

#include "resource_set.h"

#include <string>
#include <vector>

namespace rc {

std::string EmitResourceTable(const ResourceSet& set, const std::string& module,
                              const std::vector<std::string>& scripts);

} // namespace rc
