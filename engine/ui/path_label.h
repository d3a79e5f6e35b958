#pragma once
// Shows a path in a one-line label: whole when short or when it fits, else with its folder part
// shortened in the middle to the label's width so that the file name stays readable. The whole
// path is the label's tooltip.

#include <string>

class QLabel;

namespace kolvane {

void ShowPathInLabel(QLabel* label, const std::string& path);

}  // namespace kolvane
