#pragma once
// The X display of a desktop session can refuse a connection for a moment (a
// virtual screen still starting, a server busy under load). Qt gives up at the
// first refusal and aborts the program before any window, so the start tries
// the display itself a few times first.

// True once a connection to the display succeeds, or at once when the program
// will not use X (another platform asked for, no display named). False after
// the attempts all failed: Qt then reports the display as it always does.
bool WaitForDisplay(int attempts = 20, int pauseMs = 250);
