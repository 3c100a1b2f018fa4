// One line on standard error per distinct problem: a missing asset is named once, not every frame.
#pragma once

#include <string>

namespace eng {

void reportOnce(const std::string& line);
void report(const std::string& line);

}  // namespace eng
