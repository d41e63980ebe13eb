#pragma once
// Hands the practice windows of the single-kind sessions to the main
// window's opener, one factory per window class.

void RegisterSessionWindows();
