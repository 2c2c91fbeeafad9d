#pragma once

// The check, at the start of each program, that the user's regional settings
// use a comma or a point as decimal separator. Every amount the programs read
// and write relies on it.
namespace BFG_ConfigRegional {

// Returns silently when the decimal separator is "," or "."; otherwise shows
// a critical message naming the separator found and ends the program
// (vb::End), as it also does when the separator cannot be determined.
void ComprobarConfigRegional();

}  // namespace BFG_ConfigRegional
