#pragma once

// Layouts and windows name Windows' Chinese faces ("宋体", "黑体", ...). These map
// them to installed faces of the same kind, on screen and on paper.
namespace FontSubstitutes {
void install();
}
