#pragma once

// Layouts and windows name Windows' Chinese faces ("宋体", "黑体", ...). These map
// them to installed faces of the same kind, on screen and on paper. With an
// application running, the windows' default font also takes its Chinese from
// 宋体's face, so the first window loads one Chinese face, not several.
namespace FontSubstitutes {
void install();
}
