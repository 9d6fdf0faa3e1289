#pragma once

// The unified ideograph that a CJK radical or stroke character stands for
// (Unicode's EquivalentUnifiedIdeograph.txt, version 15.0): U+2F24 KANGXI
// RADICAL BIG is 大 (U+5927), U+2EEC CJK RADICAL C-SIMPLIFIED EVEN is 齐.
// 0 for a character that is no such radical or stroke.
namespace EquivalentIdeographs {
char32_t of(char32_t radical);
}
