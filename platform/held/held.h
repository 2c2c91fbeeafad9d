#pragma once

#include <functional>

// What this process holds that other workstations wait for (a database's
// write lock, from the start of a write transaction to its end, whatever road
// ends it), and what is to be done once it holds nothing any more. The
// database layer takes and lets go; the dialog layer keeps the boxes that
// only inform for the letting go. Neither knows the other: both know this.
namespace held {

// One more is held (a write transaction began).
void take();
// One is let go, once the engine itself has let go of it. When nothing is
// held any more, what waited runs now, in the order it was asked for.
void letGo();
// How many are held now.
int count();
// Runs `then` once nothing is held: at once when nothing is, else at the last
// letGo. What runs must not throw: it may run as a database closes.
void whenLetGo(std::function<void()> then);

}  // namespace held
